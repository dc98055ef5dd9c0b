// Quests: the daily and weekly rotation on a fixed clock, and a quest taken from accept
// through progress the server sees to its rewards, credited once.

#include "game/quests.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using nlohmann::json;

namespace {

// Counts whole days from the Unix epoch and adds the time of day, all in UTC, so the machine's
// time zone cannot shift a case: 2026-03-01 00:00 is day 20513, which gives 1772323200000.
std::int64_t utc_ms(int y, unsigned m, unsigned d, int hour = 0, int minute = 0) {
    using namespace std::chrono;
    auto date = sys_days{year{y} / month{m} / day{d}};
    return duration_cast<milliseconds>(date.time_since_epoch() + hours{hour} + minutes{minute})
        .count();
}

// Keeps the order of the offers, so comparing the result with a list also checks the order in
// which quests are offered.
std::vector<std::string> ids(const std::vector<kelvaro::game::QuestOffer>& offers) {
    std::vector<std::string> out;
    for (const auto& o : offers) {
        out.push_back(o.id);
    }
    return out;
}

json find_quest(const json& list, const std::string& id) {
    for (const auto& q : list) {
        if (q["id"] == id) {
            return q;
        }
    }
    // Becomes a JSON null, which lets a caller test is_object() before it reads fields.
    return nullptr;
}

}  // namespace

TEST(ServerQuestRotation, DailyFollowsTheUtcDayAndWeeklyTheIsoWeek) {
    using kelvaro::game::daily_offer;
    using kelvaro::game::weekly_offer;
    struct Case {
        std::int64_t now;
        std::vector<std::string> daily;
        std::vector<std::string> weekly;
    };
    // 2026-03-01 is a Sunday: its week began on Monday 2026-02-23.
    const std::vector<std::string> sunday_daily = {
        "daily_drill-2026-03-01", "daily_crafting-2026-03-01", "daily_harvest-2026-03-01"};
    const std::vector<std::string> that_week = {"weekly_champion-2026-02-23",
                                                "weekly_loyal_member-2026-02-23"};
    // The cases sit on the edges: the first and last minute of Sunday share both offers, and one
    // minute after 23:59 both change. Each list then moves on by one: drill leaves and builder
    // joins, champion leaves and stockpile joins. Weekly ids carry the Monday's date, so Sunday
    // March 1 still shows 2026-02-23.
    const Case cases[] = {
        {utc_ms(2026, 3, 1, 0, 0), sunday_daily, that_week},
        {utc_ms(2026, 3, 1, 23, 59), sunday_daily, that_week},
        {utc_ms(2026, 2, 23, 0, 0),
         {"daily_skirmish-2026-02-23", "daily_drill-2026-02-23", "daily_crafting-2026-02-23"},
         that_week},
        {utc_ms(2026, 3, 2, 0, 0),
         {"daily_crafting-2026-03-02", "daily_harvest-2026-03-02", "daily_builder-2026-03-02"},
         {"weekly_loyal_member-2026-03-02", "weekly_stockpile-2026-03-02"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(daily_offer(c.now)), c.daily) << c.now;
        EXPECT_EQ(ids(weekly_offer(c.now)), c.weekly) << c.now;
        // The lookup gets only the id and no clock, so ids of different days must all resolve.
        for (const auto& id : c.daily) {
            EXPECT_NE(kelvaro::game::find_quest(id), nullptr) << id;
        }
    }
    EXPECT_EQ(kelvaro::game::find_quest("daily_nothing-2026-03-01"), nullptr);
}

TEST(ServerQuests, AcceptProgressCompleteCreditsRewardsOnce) {
    TempDir dir;
    // Fast enough that the castle alone produces the 50 resources within a second.
    ServerProcess server(dir.path(), {"--time-scale", "10000"});
    auto port = server.port();
    std::string token = register_user(port, "questor");
    const std::string id = "story_first_harvest";

    auto list = get(port, "/api/quests", token);
    ASSERT_EQ(list.status, 200) << list.body;
    json q = find_quest(list.json()["quests"], id);
    ASSERT_TRUE(q.is_object());
    EXPECT_EQ(q["status"], "available");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(q["rewards"], (json{{"exp", 100}, {"gold", 250}, {"items", json::array()}}));
    EXPECT_EQ(q["objectives"][0],
              (json{{"description", "Collect resources"}, {"target", 50}, {"current", 0}}));
    // This server's clock is running, so which quests are on offer is not fixed here; only that
    // there are some is checked.
    for (const char* path : {"/api/quests/daily", "/api/quests/weekly"}) {
        auto r = get(port, path, token).json();
        EXPECT_FALSE(r["quests"].empty()) << path;
    }

    // Not yet accepted is a conflict (409), while accepted but unfinished is a 400 further down.
    EXPECT_EQ(post(port, "/api/quests/" + id + "/complete", json::object(), token).status, 409);
    ASSERT_EQ(post(port, "/api/quests/" + id + "/accept", json::object(), token).status, 200);
    EXPECT_EQ(post(port, "/api/quests/" + id + "/accept", json::object(), token).status, 409);
    auto early = post(port, "/api/quests/" + id + "/complete", json::object(), token);
    EXPECT_EQ(early.status, 400);
    EXPECT_EQ(early.json()["error"], "Objectives not yet met");

    // 800 ms at scale 10000 is 8000 game seconds, about 2.2 hours; at the castle's 60 gold an hour
    // that is some 133 gold, well over the target.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    auto collected = post(port, "/api/kingdom/collect", json::object(), token);
    ASSERT_EQ(collected.status, 200);
    ASSERT_GE(collected.json()["collected"]["gold"].get<int>(), 50);
    json active = find_quest(get(port, "/api/quests", token).json()["quests"], id);
    EXPECT_EQ(active["status"], "active");
    // Progress stops at the target, even when more than 50 was collected.
    EXPECT_EQ(active["objectives"][0]["current"], 50);

    // Both balances are read before the first completion and compared after the second, so a
    // double payment would show as 500 gold. The exact sum also needs gold produced since the last
    // collect to stay out of the balance shown.
    auto gold_before = get(port, "/api/kingdom", token).json()["kingdom"]["gold"].get<int>();
    auto exp_before = get(port, "/api/auth/me", token).json()["total_exp"].get<int>();
    auto done = post(port, "/api/quests/" + id + "/complete", json::object(), token);
    ASSERT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(done.json()["quest"]["status"], "claimed");
    auto again = post(port, "/api/quests/" + id + "/complete", json::object(), token);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json()["error"], "Quest already completed");
    EXPECT_EQ(get(port, "/api/kingdom", token).json()["kingdom"]["gold"], gold_before + 250);
    EXPECT_EQ(get(port, "/api/auth/me", token).json()["total_exp"], exp_before + 100);

    EXPECT_EQ(post(port, "/api/quests/nope/accept", json::object(), token).status, 404);
    // A real daily quest, but with the date of a day long past, cannot be accepted.
    EXPECT_EQ(
        post(port, "/api/quests/daily_harvest-1999-01-01/accept", json::object(), token).status,
        404);
    EXPECT_EQ(get(port, "/api/quests").status, 401);
}
