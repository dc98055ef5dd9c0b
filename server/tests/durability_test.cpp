// State outlives the process: a clean restart keeps everything, and a kill -9 in the
// middle of a stream of changes loses none that was answered.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using nlohmann::json;

// Runs two server processes one after the other on the same directory. The first registers a
// player, changes the kingdom and stops in order, and the second must serve the same state to the
// old token.
TEST(ServerDurability, DataSurvivesARestart) {
    TempDir dir;
    std::string token;
    json before;
    {
        // The inner scope ends the first process before the second opens the same files.
        ServerProcess server(dir.path());
        token = register_user(server.port(), "ivo");
        ASSERT_EQ(
            post(server.port(), "/api/archetypes/select", {{"archetypeId", "runebound"}}, token)
                .status,
            200);
        ASSERT_EQ(post(server.port(), "/api/kingdom/buildings", {{"type", "quarry"}}, token).status,
                  201);
        // Read after the last change and before the stop, so it is the state the second process
        // has to reproduce.
        before = get(server.port(), "/api/kingdom", token).json()["kingdom"];
        EXPECT_EQ(server.stop(), 0);  // SIGTERM ends it cleanly
    }
    ServerProcess again(dir.path());
    auto port = again.port();
    // The session and everything it owns are still there.
    auto after = get(port, "/api/kingdom", token).json()["kingdom"];
    // Only the quarry was ordered, so the other building is one the kingdom already had.
    EXPECT_EQ(after["buildings"].size(), 2u);
    EXPECT_EQ(after["stone"], before["stone"]);
    EXPECT_EQ(after["world_x"], before["world_x"]);
    EXPECT_EQ(get(port, "/api/archetypes/my/archetype", token).json()["archetype"]["id"],
              "runebound");
    // The stored password must work as well as the old session, which the calls above have shown.
    EXPECT_EQ(post(port, "/api/auth/login",
                   {{"email", "ivo@example.test"}, {"password", "correct horse battery"}})
                  .status,
              200);
    // Two reads in a row must agree, so the list is not drawn anew for each request.
    EXPECT_EQ(get(port, "/api/mobs", token).json(), get(port, "/api/mobs", token).json());
}

TEST(ServerDurability, KillNineLosesNoAnsweredChange) {
    TempDir dir;
    // A pair is added only after the 201 has arrived, so the list holds changes the server has
    // confirmed. A farm whose answer was lost in the kill may or may not exist and is not checked.
    std::vector<std::pair<std::string, std::string>> answered;  // (name, token) with a farm
    {
        ServerProcess server(dir.path());
        auto port = server.port();
        std::atomic<bool> stop{false};
        std::mutex m;
        // The thread refers to the locals around it, so it must be joined before this scope ends.
        std::thread writer([&] {
            for (int i = 0; !stop; ++i) {
                try {
                    std::string name = "crash" + std::to_string(i);
                    std::string token = register_user(port, name);
                    auto r = post(port, "/api/kingdom/buildings", {{"type", "farm"}}, token);
                    if (r.status != 201) {
                        return;
                    }
                    std::lock_guard<std::mutex> lock(m);
                    answered.emplace_back(name, token);
                } catch (...) {
                    // An exception leaving a thread's function would end the whole test program.
                    return;  // the server went away mid-request
                }
            }
        });
        // Let a stream of changes run, then kill while requests are in flight.
        for (int i = 0; i < 100; ++i) {
            // Waits at most 100 times 50 ms, about 5 seconds, and leaves early once five changes
            // are confirmed.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::lock_guard<std::mutex> lock(m);
            if (answered.size() >= 5) {
                break;
            }
        }
        // The kill comes before `stop` is set, so that the writer is still sending when the server
        // dies. After the join, the list has one user and needs no lock.
        server.kill_hard();
        stop = true;
        writer.join();
    }
    // With too few confirmed changes, the loop below would pass while proving little.
    ASSERT_GE(answered.size(), 5u);
    ServerProcess again(dir.path());
    for (const auto& [name, token] : answered) {
        auto k = get(again.port(), "/api/kingdom", token);
        ASSERT_EQ(k.status, 200) << name;
        bool has_farm = false;
        json kingdom = k.json()["kingdom"];
        // A kingdom has other buildings too, so the farm is searched for and not expected at a
        // fixed place.
        for (const auto& b : kingdom["buildings"]) {
            has_farm = has_farm || b["type"] == "farm";
        }
        EXPECT_TRUE(has_farm) << name << ": " << k.body;
    }
}
