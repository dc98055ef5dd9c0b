// Reads on the server without sockets: a player's reads show what time has done (a
// finished upgrade, its experience, recovered units) without writing a row, the next
// write stores it, and reads go on while a slow write holds the writer.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "app.hpp"
#include "app_call.hpp"
#include "db/database.hpp"
#include "server_process.hpp"

using namespace kelvaro;
using kelvaro::testing::Answer;
using kelvaro::testing::call_app;
using kelvaro::testing::TempDir;

namespace {

class Server {
  public:
    Server()
        : config_(*parse_args({"--db", db_path()}).config),
          app_(config_, [this] { return now.load(); }) {}

    std::string db_path() const { return (dir_.path() / "server.db").string(); }
    std::atomic<std::int64_t> now{1'800'000'000'000};

    Answer call(const std::string& method, const std::string& path, const std::string& token,
                const json& body = json::object()) {
        return call_app(app_, method, path, token, body);
    }

    std::string sign_up(const std::string& name) { return kelvaro::testing::sign_up(app_, name); }

  private:
    TempDir dir_;
    Config config_;
    App app_;
};

// Bumped on a connection whenever another connection commits a change.
std::int64_t data_version(db::Database& db) {
    auto st = db.prepare("PRAGMA data_version");
    st.step();
    return st.col_int(0);
}

const char* const kPlayerReads[] = {
    "/api/kingdom",
    "/api/kingdom/buildings/available",
    "/api/exp/stats",
    "/api/auth/me",
    "/api/leaderboard?category=power",
    "/api/leaderboard?category=level",
    "/api/economy/battle-pass",
    "/api/combat/units",
    "/api/combat/instances",
    "/api/combat/world-boss",
    "/api/inventory",
    "/api/crafting/recipes",
    "/api/crafting/queue",
    "/api/crafting/inventory",
    "/api/quests",
    "/api/quests/daily",
    "/api/quests/weekly",
    "/api/skills",
    "/api/alliance",
    "/api/alliance/my",
    "/api/archetypes/my/archetype",
    "/api/mobs",
};

TEST(ServerReads, ReadsShowWhatTimeHasDoneWithoutWritingAndTheNextWriteStoresIt) {
    Server s;
    std::string token = s.sign_up("reader");
    Answer built = s.call("POST", "/api/kingdom/buildings", token, {{"type", "farm"}});
    ASSERT_EQ(built.status, 201) << built.body;
    std::int64_t exp_before = s.call("GET", "/api/exp/stats", token).body["totalExp"];
    s.now += 24LL * 3600 * 1000;  // the farm is long finished and production has piled up

    db::Database observer(s.db_path());
    std::int64_t version = data_version(observer);
    for (const char* path : kPlayerReads) {
        Answer a = s.call("GET", path, token);
        EXPECT_EQ(a.status, 200) << path << " " << a.body;
    }
    EXPECT_EQ(data_version(observer), version) << "a read committed a change";

    // What the reads showed: the farm finished, its experience counted.
    json kingdom = s.call("GET", "/api/kingdom", token).body["kingdom"];
    ASSERT_EQ(kingdom["buildings"].size(), 2u);
    EXPECT_EQ(kingdom["buildings"][1]["level"], 1);
    EXPECT_FALSE(kingdom["buildings"][1]["isUpgrading"]);
    EXPECT_GT(kingdom["uncollected"]["food"].get<std::int64_t>(), 0);
    std::int64_t exp_shown = s.call("GET", "/api/exp/stats", token).body["totalExp"];
    EXPECT_GT(exp_shown, exp_before);
    EXPECT_EQ(s.call("GET", "/api/auth/me", token).body["total_exp"], exp_shown);
    auto stored_level = [&] {
        auto st = observer.prepare("SELECT level FROM buildings WHERE type = 'farm'");
        st.step();
        return st.col_int(0);
    };
    EXPECT_EQ(stored_level(), 0);

    // The next write stores it, experience credited once.
    ASSERT_EQ(s.call("POST", "/api/kingdom/collect", token).status, 200);
    EXPECT_NE(data_version(observer), version);
    EXPECT_EQ(stored_level(), 1);
    EXPECT_EQ(s.call("GET", "/api/exp/stats", token).body["totalExp"], exp_shown);
}

TEST(ServerReads, ReadsGoOnWhileASlowWriteHoldsTheWriter) {
    Server s;
    std::string token = s.sign_up("patient");
    // Another program holds the database's write lock, so the server's next write waits
    // for it with the writer taken.
    db::Database other(s.db_path());
    other.exec("BEGIN IMMEDIATE");
    auto write = std::async(std::launch::async,
                            [&] { return s.call("POST", "/api/kingdom/collect", token).status; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    auto read = [&] { return s.call("GET", "/api/kingdom", token).status; };
    auto first = std::async(std::launch::async, read);
    auto second = std::async(std::launch::async, read);
    EXPECT_EQ(first.get(), 200);
    EXPECT_EQ(second.get(), 200);
    EXPECT_EQ(write.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the write finished before the reads: they waited for it";

    other.exec("COMMIT");
    EXPECT_EQ(write.get(), 200);
}

// The blow against a boss and the arena's fighters come from one rule: a player's attack
// skill counts in both.
TEST(ServerReads, AttackSkillsCountAgainstBossesAsInTheArena) {
    Server s;
    std::string plain = s.sign_up("plain");
    std::string skilled = s.sign_up("skilled");
    Answer learnt =
        s.call("POST", "/api/skills/allocate", skilled, {{"skillId", "warrior_strength"}});
    ASSERT_EQ(learnt.body["success"], true) << learnt.body;

    json boss = s.call("GET", "/api/combat/world-boss", plain).body["data"][0];
    std::int64_t defense = boss["defense"];
    auto blow = [&](const std::string& token) -> std::int64_t {
        Answer a = s.call("POST", "/api/combat/world-boss/attack", token, {{"bossId", boss["id"]}});
        EXPECT_EQ(a.status, 200) << a.body;
        return a.body["data"]["damage"];
    };
    // The starting guard: 10 knights of attack 15 and 5 archers of attack 18; one rank of
    // Strength Training (+5 %) makes them 16 and 19.
    EXPECT_EQ(blow(plain), (10 * 15 + 5 * 18) * 1000 / (1000 + defense));
    EXPECT_EQ(blow(skilled), (10 * 16 + 5 * 19) * 1000 / (1000 + defense));

    json units = s.call("GET", "/api/combat/units", skilled).body["units"];
    Answer deployed = s.call("POST", "/api/combat/deploy", skilled,
                             {{"unitIds", {units[0]["id"]}}, {"formation", "balanced"}});
    ASSERT_EQ(deployed.status, 201) << deployed.body;
    EXPECT_EQ(deployed.body["data"]["playerUnits"][0]["attack"], 16);
}

}  // namespace
