// A new player's first days against the real server, played as an ordinary routine: one
// session a day of collecting, building, training, a few arena fights, the quests on offer
// and the battle pass's tiers. The gems that levels pay must let such a player found an
// alliance (1000 gems) within the days the server's README states, and every gem must
// come from a credit that pays once.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using nlohmann::json;

namespace {

// One game day passes in two real seconds.
constexpr double kTimeScale = 43200;
constexpr auto kRealDay = std::chrono::milliseconds(2000);
constexpr int kDays = 3;  // the README's figure for the first 1000 gems
constexpr int kFightsPerDay = 5;
constexpr int kUnitsPerDay = 10;
constexpr int kStartingGems = 50;
const char* const kProducers[] = {"farm", "lumberMill", "quarry", "ironMine", "mine"};

class NewPlayer {
  public:
    explicit NewPlayer(std::uint16_t port) : port_(port), token_(register_user(port, "novice")) {}

    json kingdom() { return get(port_, "/api/kingdom", token_).json()["kingdom"]; }
    std::int64_t gems() { return kingdom()["gems"].get<std::int64_t>(); }
    int level() { return get(port_, "/api/exp/stats", token_).json()["level"].get<int>(); }
    std::int64_t pass_gems() const { return pass_gems_; }
    const std::string& token() const { return token_; }
    const std::string& last_quest() const { return last_quest_; }

    // One day's session, in the order a player would go: take up the quests on offer (they
    // count from then on), collect, build, train, fight, then hand in what is done and
    // claim the pass's tiers.
    void play_a_day() {
        accept_quests();
        expect_ok(post(port_, "/api/kingdom/collect", json::object(), token_), "collect");
        build();
        for (int i = 0; i < kUnitsPerDay; ++i) {
            // Short of gold or food the order is refused, as it would be for a player.
            expect_ok_or_refused(
                post(port_, "/api/combat/units/train", {{"type", "knight"}}, token_), "train");
        }
        for (int i = 0; i < kFightsPerDay; ++i) {
            fight();
        }
        expect_ok(post(port_, "/api/kingdom/collect", json::object(), token_), "collect");
        complete_quests();
        claim_tiers();
    }

  private:
    static void expect_ok(const HttpResult& r, const char* what) {
        EXPECT_TRUE(r.status == 200 || r.status == 201) << what << ": " << r.body;
    }
    static void expect_ok_or_refused(const HttpResult& r, const char* what) {
        EXPECT_TRUE(r.status == 200 || r.status == 201 || r.status == 400)
            << what << ": " << r.body;
    }

    json quests() {
        json all = json::array();
        for (const char* list : {"/api/quests", "/api/quests/daily", "/api/quests/weekly"}) {
            json answer = get(port_, list, token_).json();
            for (const auto& q : answer["quests"]) {
                all.push_back(q);
            }
        }
        return all;
    }

    void accept_quests() {
        for (const auto& q : quests()) {
            if (q["status"] == "available") {
                expect_ok(post(port_, "/api/quests/" + q["id"].get<std::string>() + "/accept",
                               json::object(), token_),
                          "accept");
            }
        }
    }

    void complete_quests() {
        for (const auto& q : quests()) {
            bool met = q["status"] == "active" && !q["objectives"].empty();
            for (const auto& o : q["objectives"]) {
                met = met && o["current"] >= o["target"];
            }
            if (met) {
                last_quest_ = q["id"];
                expect_ok(
                    post(port_, "/api/quests/" + last_quest_ + "/complete", json::object(), token_),
                    "complete");
            }
        }
    }

    // One order for the Castle and for each building a day: build the producers while
    // there are slots, upgrade the rest; what cannot be paid or waits for the Castle is
    // refused and left for another day.
    void build() {
        json k = kingdom();
        std::set<std::string> standing;
        for (const auto& b : k["buildings"]) {
            standing.insert(b["type"].get<std::string>());
            if (!b["isUpgrading"].get<bool>()) {
                expect_ok_or_refused(
                    post(port_, "/api/kingdom/buildings/" + b["id"].get<std::string>() + "/upgrade",
                         json::object(), token_),
                    "upgrade");
            }
        }
        for (const char* type : kProducers) {
            if (!standing.count(type)) {
                expect_ok_or_refused(
                    post(port_, "/api/kingdom/buildings", {{"type", type}}, token_), "construct");
            }
        }
    }

    void fight() {
        json ids = json::array();
        json units = get(port_, "/api/combat/units", token_).json();
        for (const auto& u : units["data"]) {
            if (u["status"] == "idle" && ids.size() < 100) {
                ids.push_back(u["id"]);
            }
        }
        if (ids.empty()) {
            return;  // everyone is recovering
        }
        auto dep = post(port_, "/api/combat/deploy", {{"unitIds", ids}, {"formation", "offensive"}},
                        token_);
        ASSERT_EQ(dep.status, 201) << dep.body;
        std::string battle = dep.json()["data"]["id"];
        for (int round = 0; round < 20; ++round) {
            auto r = post(port_, "/api/combat/instances/" + battle + "/action",
                          {{"action", "attack"}}, token_);
            ASSERT_EQ(r.status, 200) << r.body;
            if (r.json()["data"]["status"] != "active") {
                break;
            }
        }
    }

    void claim_tiers() {
        auto pass = get(port_, "/api/economy/battle-pass", token_).json();
        for (const auto& t : pass["tiers"]) {
            if (t["locked"].get<bool>() || t["freeClaimed"].get<bool>()) {
                continue;
            }
            auto r = post(port_,
                          "/api/economy/battle-pass/claim/" + std::to_string(t["tier"].get<int>()),
                          {{"track", "free"}}, token_);
            expect_ok(r, "claim");
            if (t["freeReward"]["icon"] == "gems") {
                pass_gems_ += t["freeReward"]["amount"].get<std::int64_t>();
                last_gem_tier_ = t["tier"];
            }
        }
    }

  public:
    int last_gem_tier() const { return last_gem_tier_; }

  private:
    std::uint16_t port_;
    std::string token_;
    std::int64_t pass_gems_ = 0;
    int last_gem_tier_ = 0;
    std::string last_quest_;
};

}  // namespace

TEST(ServerNewPlayerEconomy, OrdinaryPlayFoundsAnAllianceWithinTheStatedDaysAndReplaysPayNothing) {
    TempDir dir;
    ServerProcess server(dir.path(), {"--time-scale", std::to_string(kTimeScale)});
    auto port = server.port();
    NewPlayer player(port);
    ASSERT_EQ(player.gems(), kStartingGems);

    int days = 0;
    while (days < kDays && player.gems() < 1000) {
        auto started = std::chrono::steady_clock::now();
        player.play_a_day();
        ++days;
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // The rest of the day passes before the next session.
        std::this_thread::sleep_until(started + kRealDay);
    }
    std::int64_t gems = player.gems();
    int level = player.level();
    // Every gem is accounted for: the start, each level once, the pass's gem tiers once.
    EXPECT_EQ(gems, kStartingGems + 50LL * level * (level - 1) + player.pass_gems())
        << "level " << level;
    ASSERT_GE(gems, 1000) << "after " << days << " days, level " << level;

    // Handing in a quest again and claiming a gem tier again pay nothing.
    ASSERT_FALSE(player.last_quest().empty());
    EXPECT_EQ(post(port, "/api/quests/" + player.last_quest() + "/complete", json::object(),
                   player.token())
                  .status,
              409);
    if (player.last_gem_tier() > 0) {
        EXPECT_EQ(
            post(port, "/api/economy/battle-pass/claim/" + std::to_string(player.last_gem_tier()),
                 {{"track", "free"}}, player.token())
                .status,
            409);
    }
    EXPECT_EQ(player.gems(), gems);

    // What the gems are for: the player founds an alliance.
    auto founded =
        post(port, "/api/alliance",
             {{"name", "First Founders"}, {"tag", "FRST"}, {"description", ""}}, player.token());
    ASSERT_EQ(founded.status, 201) << founded.body;
    EXPECT_EQ(player.gems(), gems - 1000);
}
