// What the pages show of a player agrees between the answers that carry it: one power
// figure on the kingdom and the hero's statistics, the collection's running totals, and
// the recent activity recording what happened, newest first, finished work included.

#include <gtest/gtest.h>

#include <atomic>

#include "app.hpp"
#include "app_call.hpp"
#include "temp_dir.hpp"

using namespace kelvaro;
using kelvaro::testing::TempDir;

namespace {

constexpr std::int64_t kHourMs = 3600 * 1000;

struct Player {
    TempDir dir;
    std::atomic<std::int64_t> now{1'700'000'000'000};
    App app{*parse_args({"--db", (dir.path() / "server.db").string()}).config,
            [this] { return now.load(); }};
    std::string token;

    Player() {
        Response r = call(
            "POST", "/api/auth/register",
            json{{"username", "ada"}, {"email", "ada@example.test"}, {"password", "long enough"}});
        token = json::parse(r.body)["token"];
    }
    json call_json(const std::string& method, const std::string& path, const json& body = {}) {
        Response r = call(method, path, body);
        EXPECT_LT(r.status, 300) << method << " " << path << " " << r.body;
        return json::parse(r.body);
    }
    Response call(const std::string& method, const std::string& path, const json& body) {
        return app.handle(kelvaro::testing::api_request(method, path, token, body));
    }
};

}  // namespace

TEST(PlayerView, KingdomPowerIsTheHerosPowerArmyIncluded) {
    Player p;
    json kingdom = p.call_json("GET", "/api/kingdom")["kingdom"];
    json stats = p.call_json("GET", "/api/exp/stats");
    // The starting army (10 knights, 5 archers) counts: more than the castle alone.
    EXPECT_GT(kingdom["power"].get<int>(), 100);
    EXPECT_EQ(kingdom["power"], stats["totalStats"]["power"]);
    p.call_json("POST", "/api/combat/units/train", {{"type", "knight"}});
    EXPECT_EQ(p.call_json("GET", "/api/kingdom")["kingdom"]["power"],
              p.call_json("GET", "/api/exp/stats")["totalStats"]["power"]);
}

TEST(PlayerView, CollectingAnswersTheRunningTotalsTheKingdomThenShows) {
    Player p;
    p.now += kHourMs;  // the castle has made 60 gold
    json got = p.call_json("POST", "/api/kingdom/collect");
    EXPECT_EQ(got["collected"]["gold"], 60);
    EXPECT_EQ(got["total_resources_gathered"]["gold"], 60);
    EXPECT_EQ(got["total_resources_gathered"],
              p.call_json("GET", "/api/kingdom")["kingdom"]["total_resources_gathered"]);
}

TEST(PlayerView, ActivityListsWhatHappenedNewestFirstWithFinishedWorkShownAtOnce) {
    Player p;
    EXPECT_EQ(p.call_json("GET", "/api/activity")["activity"], json::array());
    // Collecting nothing is no event.
    p.call_json("POST", "/api/kingdom/collect");
    EXPECT_EQ(p.call_json("GET", "/api/activity")["activity"].size(), 0u);

    p.now += kHourMs;
    p.call_json("POST", "/api/kingdom/collect");
    p.call_json("POST", "/api/kingdom/buildings", {{"type", "farm"}});
    const std::int64_t ordered = p.now;
    p.now += 24 * kHourMs;  // the farm is long finished, but nothing has stored it yet

    json list = p.call_json("GET", "/api/activity")["activity"];
    ASSERT_EQ(list.size(), 2u) << list.dump();
    EXPECT_EQ(list[0]["kind"], "building");
    EXPECT_EQ(list[0]["subject"], "Farm");
    EXPECT_EQ(list[0]["level"], 1);
    EXPECT_GT(list[0]["at"].get<std::int64_t>(), ordered);
    EXPECT_LT(list[0]["at"].get<std::int64_t>(), p.now.load());
    EXPECT_EQ(list[1]["kind"], "collected");
    EXPECT_EQ(list[1]["amounts"]["gold"], 60);

    // The next write stores the finished farm once: it is listed once, at the same time.
    p.call_json("POST", "/api/kingdom/collect");
    json after = p.call_json("GET", "/api/activity")["activity"];
    ASSERT_EQ(after.size(), 3u) << after.dump();
    EXPECT_EQ(after[0]["kind"], "collected");
    EXPECT_EQ(after[1]["kind"], "building");
    EXPECT_EQ(after[1]["at"], list[0]["at"]);
}

TEST(PlayerView, ActivityKeepsOnlyTheNewestEntries) {
    Player p;
    for (int i = 0; i < 55; ++i) {
        p.now += kHourMs;
        p.call_json("POST", "/api/kingdom/collect");
    }
    json list = p.call_json("GET", "/api/activity")["activity"];
    ASSERT_EQ(list.size(), 50u);
    EXPECT_GT(list.front()["at"].get<std::int64_t>(), list.back()["at"].get<std::int64_t>());
    EXPECT_EQ(list.front()["at"], p.now.load());
}
