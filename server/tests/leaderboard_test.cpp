// Rankings: the order and ranks of a ranking on made-up players (ties, the asking player
// beyond the listed top), when kept standings may answer a later ranking, and the leaderboard and
// career counters of the real server fed by play: training, construction, battles won and fled,
// quests claimed, collections.

#include "game/leaderboard.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/standings_cache.hpp"
#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using kelvaro::game::RankCategory;
using kelvaro::game::Standing;
using nlohmann::json;

namespace {

Standing player(std::int64_t id, std::int64_t power) {
    Standing s;
    s.user_id = id;
    s.username = "p" + std::to_string(id);
    s.power = power;
    return s;
}

std::vector<std::int64_t> users_of(const kelvaro::game::Ranking& r) {
    std::vector<std::int64_t> out;
    for (const auto& e : r.top) {
        out.push_back(e.standing->user_id);
    }
    return out;
}

std::vector<int> ranks_of(const kelvaro::game::Ranking& r) {
    std::vector<int> out;
    for (const auto& e : r.top) {
        out.push_back(e.rank);
    }
    return out;
}

}  // namespace

TEST(ServerLeaderboardRanking, HighestFirstTiesShareARankAndTheEarlierAccountLeads) {
    std::vector<Standing> players = {player(1, 50), player(2, 80), player(3, 50), player(4, 10),
                                     player(5, 80)};
    auto r = rank_players(players, RankCategory::Power, 4);
    EXPECT_EQ(users_of(r), (std::vector<std::int64_t>{2, 5, 1, 3, 4}));
    EXPECT_EQ(ranks_of(r), (std::vector<int>{1, 1, 3, 3, 5}));
    ASSERT_TRUE(r.own.has_value());
    EXPECT_EQ(r.own->rank, 5);
    EXPECT_EQ(r.own->score, 10);

    // Below a top of two, the asking player shares the rank of the one tied with it.
    auto cut = rank_players(players, RankCategory::Power, 3, 2);
    EXPECT_EQ(users_of(cut), (std::vector<std::int64_t>{2, 5}));
    ASSERT_TRUE(cut.own.has_value());
    EXPECT_EQ(cut.own->rank, 3);
}

TEST(ServerLeaderboardRanking, EachCategoryRanksByItsOwnFigure) {
    Standing a = player(1, 5);
    a.total_exp = 900;
    a.counters.battles_won = 1;
    a.counters.quests_completed = 7;
    a.counters.resources_gathered = 10;
    Standing b = player(2, 9);
    b.total_exp = 100;
    b.counters.battles_won = 4;
    b.counters.quests_completed = 2;
    b.counters.resources_gathered = 3000;
    std::vector<Standing> players = {a, b};
    struct Case {
        RankCategory category;
        std::int64_t first;
        std::int64_t score;
    };
    const Case cases[] = {{RankCategory::Power, 2, 9},
                          {RankCategory::Level, 1, 900},
                          {RankCategory::Victories, 2, 4},
                          {RankCategory::Quests, 1, 7},
                          {RankCategory::Resources, 2, 3000}};
    for (const auto& c : cases) {
        auto r = rank_players(players, c.category, 1);
        ASSERT_EQ(r.top.size(), 2u);
        EXPECT_EQ(r.top[0].standing->user_id, c.first) << static_cast<int>(c.category);
        EXPECT_EQ(r.top[0].score, c.score) << static_cast<int>(c.category);
    }
}

TEST(ServerLeaderboardRanking, TheTopIsCutAtTheLimitAndTheAskingPlayerBelowItStillHasARank) {
    std::vector<Standing> players;
    for (std::int64_t id = 1; id <= 105; ++id) {
        players.push_back(player(id, 1000 - id));  // player 105 is last
    }
    auto r = rank_players(players, RankCategory::Power, 105);
    ASSERT_EQ(r.top.size(), kelvaro::game::kLeaderboardSize);
    EXPECT_EQ(r.top.back().rank, 100);
    ASSERT_TRUE(r.own.has_value());
    EXPECT_EQ(r.own->rank, 105);
    EXPECT_EQ(r.own->standing->username, "p105");

    auto small = rank_players(players, RankCategory::Power, 999, 3);
    EXPECT_EQ(users_of(small), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_FALSE(small.own.has_value());
}

TEST(ServerStandingsCache, KeptStandingsAnswerOnlyWhileNothingHasChanged) {
    using kelvaro::game::Standings;
    using kelvaro::game::StandingsCache;
    // Kept at commit count 7, read at t=1000, the next upgrade finishing at t=5000.
    struct Case {
        const char* what;
        std::uint64_t commits;
        std::int64_t now;
        bool answered;
    };
    const Case cases[] = {
        {"same state, later", 7, 4999, true},
        {"same moment", 7, 1000, true},
        {"the upgrade has finished", 7, 5000, false},
        {"a commit has landed", 8, 1000, false},
        {"a read that began before the kept one", 6, 1000, false},
        {"the clock set back", 7, 999, false},
    };
    StandingsCache cache;
    EXPECT_EQ(cache.find(7, 1000), nullptr);
    auto kept = std::make_shared<const Standings>(Standings{player(1, 10)});
    cache.keep(7, 1000, 5000, kept);
    for (const auto& c : cases) {
        EXPECT_EQ(cache.find(c.commits, c.now) == kept, c.answered) << c.what;
    }
    // What a slower, earlier read brings back does not replace the later one.
    cache.keep(6, 900, 9000, std::make_shared<const Standings>());
    EXPECT_EQ(cache.find(7, 1000), kept);
    auto newer = std::make_shared<const Standings>();
    cache.keep(8, 1100, 9000, newer);
    EXPECT_EQ(cache.find(8, 1100), newer);
}

TEST(ServerStandingsCache, ARankingsTopIsWrittenOnceWhileItsStandingsAreKept) {
    using kelvaro::game::Standings;
    using kelvaro::game::StandingsCache;
    StandingsCache cache;
    int written = 0;
    auto write = [&] { return "top " + std::to_string(++written); };
    auto kept = std::make_shared<const Standings>(Standings{player(1, 10)});
    cache.keep(7, 1000, 5000, kept);
    EXPECT_EQ(*cache.top_text(kept, 0, write), "top 1");
    EXPECT_EQ(*cache.top_text(kept, 0, write), "top 1");  // the same ranking again
    EXPECT_EQ(*cache.top_text(kept, 1, write), "top 2");  // another ranking of them
    // Standings that are not the kept ones get their top written each time.
    auto other = std::make_shared<const Standings>(Standings{player(2, 20)});
    EXPECT_EQ(*cache.top_text(other, 0, write), "top 3");
    EXPECT_EQ(*cache.top_text(other, 0, write), "top 4");
    EXPECT_EQ(*cache.top_text(kept, 0, write), "top 1");
    // Newer standings kept: the old tops go with the old standings.
    cache.keep(8, 1000, 5000, other);
    EXPECT_EQ(*cache.top_text(other, 0, write), "top 5");
    EXPECT_EQ(*cache.top_text(kept, 0, write), "top 6");
}

namespace {

class ServerLeaderboard : public ::testing::Test {
  protected:
    TempDir dir;
    // Fast enough that constructions finish and the castle produces within moments.
    ServerProcess server{dir.path(), {"--time-scale", "10000"}};
    std::uint16_t port = server.port();

    std::string train(const std::string& token, const std::string& name) {
        auto r = post(port, "/api/combat/units/train", {{"type", "knight"}, {"name", name}}, token);
        EXPECT_EQ(r.status, 201) << r.body;
        return r.json()["data"]["id"];
    }
    // Deploys `units` and repeats `action` until the battle ends; returns its status.
    std::string fight(const std::string& token, const json& units, const std::string& action) {
        auto dep = post(port, "/api/combat/deploy",
                        {{"unitIds", units}, {"formation", "offensive"}}, token);
        EXPECT_EQ(dep.status, 201) << dep.body;
        std::string path =
            "/api/combat/instances/" + dep.json()["data"]["id"].get<std::string>() + "/action";
        for (int i = 0; i < 30; ++i) {
            auto state = post(port, path, {{"action", action}}, token).json()["data"];
            if (state["status"] != "active") {
                return state["status"];
            }
        }
        return "active";
    }
    json board(const std::string& token, const std::string& query) {
        auto r = get(port, "/api/leaderboard" + query, token);
        EXPECT_EQ(r.status, 200) << query << ": " << r.body;
        return r.json();
    }
    static std::vector<std::string> names(const json& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) {
            out.push_back(e["username"]);
        }
        return out;
    }
};

}  // namespace

TEST_F(ServerLeaderboard, RanksPlayersByWhatTheyDidAndCountsTheirCareer) {
    std::string ada = register_user(port, "ada");
    std::string bram = register_user(port, "bram");
    std::string cato = register_user(port, "cato");
    // Everyone starts alike; bram trains two knights and wins with them, cato one knight.
    std::string k1 = train(bram, "Knight 2");
    std::string k2 = train(bram, "Knight 3");
    train(cato, "Knight 2");
    EXPECT_EQ(fight(bram, {k1, k2}, "attack"), "completed");
    // ada claims a quest met by one collection, and flees a battle.
    const std::string quest = "story_first_harvest";
    ASSERT_EQ(post(port, "/api/quests/" + quest + "/accept", json::object(), ada).status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    auto collected = post(port, "/api/kingdom/collect", json::object(), ada).json()["collected"];
    std::int64_t gathered = 0;
    for (const auto& [name, amount] : collected.items()) {
        gathered += amount.get<std::int64_t>();
    }
    ASSERT_GE(gathered, 50);
    ASSERT_EQ(post(port, "/api/quests/" + quest + "/complete", json::object(), ada).status, 200);
    std::string guard = get(port, "/api/combat/units", ada).json()["data"][0]["id"];
    EXPECT_EQ(fight(ada, {guard}, "retreat"), "retreated");

    auto stats = get(port, "/api/exp/stats", ada).json()["totalStats"];
    EXPECT_EQ(stats["battlesWon"], 0);
    EXPECT_EQ(stats["battlesLost"], 1);
    EXPECT_EQ(stats["questsCompleted"], 1);
    EXPECT_EQ(stats["resourcesGathered"], gathered);
    EXPECT_EQ(get(port, "/api/exp/stats", bram).json()["totalStats"]["battlesWon"], 1);

    auto power = board(ada, "?category=power");
    EXPECT_EQ(power["category"], "power");
    EXPECT_EQ(names(power["entries"]), (std::vector<std::string>{"bram", "cato", "ada"}));
    EXPECT_GT(power["entries"][0]["power"], power["entries"][1]["power"]);
    EXPECT_GT(power["entries"][1]["power"], power["entries"][2]["power"]);
    EXPECT_EQ(power["own"]["username"], "ada");
    EXPECT_EQ(power["own"]["rank"], 3);
    EXPECT_EQ(power["own"]["questsCompleted"], 1);
    EXPECT_EQ(power["totalPlayers"], 3);

    // A farm cato builds and never looks at again still counts once it is finished.
    int cato_before = power["entries"][1]["power"];
    ASSERT_EQ(post(port, "/api/kingdom/buildings", {{"type", "farm"}}, cato).status, 201);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto later = board(ada, "?category=power")["entries"];
    EXPECT_EQ(later[0]["username"], "cato");  // ten more puts cato ahead of bram
    EXPECT_EQ(later[0]["power"], cato_before + 10);

    auto wins = board(cato, "?category=victories");
    EXPECT_EQ(names(wins["entries"]), (std::vector<std::string>{"bram", "ada", "cato"}));
    EXPECT_EQ(wins["entries"][0]["score"], 1);
    EXPECT_EQ(wins["own"]["rank"], 2);  // tied with ada at no victories
    EXPECT_EQ(board(cato, "?category=quests")["entries"][0]["username"], "ada");

    auto alliances = board(ada, "?category=alliance");
    EXPECT_EQ(alliances["entries"], json::array());
    EXPECT_TRUE(alliances["own"].is_null());
}

TEST_F(ServerLeaderboard, UnknownMissingOrRepeatedCategoriesAreRefused) {
    std::string token = register_user(port, "dara");
    for (const char* query : {"?category=gold", "", "?category=", "?category=power&category=level",
                              "?category=POWER"}) {
        auto r = get(port, std::string("/api/leaderboard") + query, token);
        EXPECT_EQ(r.status, 400) << query;
        EXPECT_NE(r.json()["error"].get<std::string>().find("'category'"), std::string::npos)
            << query << ": " << r.body;
    }
    EXPECT_EQ(board(token, "?category=vic%74ories")["category"], "victories");
    EXPECT_EQ(get(port, "/api/leaderboard?category=power").status, 401);
}

TEST(ServerLeaderboardOverTime, AnUpgradeFinishingWithNoWriteSinceChangesTheNextRanking) {
    TempDir dir;
    // A farm takes 60 game seconds: 600 ms here, long enough to rank it unfinished.
    ServerProcess server{dir.path(), {"--time-scale", "100"}};
    std::uint16_t port = server.port();
    std::string ada = register_user(port, "ada");
    auto power_now = [&] {
        auto r = get(port, "/api/leaderboard?category=power", ada);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json()["own"]["power"].get<std::int64_t>();
    };
    std::int64_t before = power_now();
    ASSERT_EQ(post(port, "/api/kingdom/buildings", {{"type", "farm"}}, ada).status, 201);
    EXPECT_EQ(power_now(), before);  // read and kept while the farm is being built
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_EQ(power_now(), before + 10);
}
