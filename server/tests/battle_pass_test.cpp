// The battle pass: seasons on a fixed clock, pass XP earned from collections (and the
// week's challenge they complete), claims refused unless reached, unclaimed and on a
// track the player holds, rewards credited, and the premium upgrade paid in gems.

#include "game/battle_pass.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "app.hpp"
#include "app_call.hpp"
#include "db/database.hpp"
#include "game/alliances.hpp"
#include "server_process.hpp"

using namespace kelvaro;
using kelvaro::testing::TempDir;

namespace {

constexpr std::int64_t kHourMs = 3'600'000;

// sys_days counts from the Unix epoch in UTC, so the result is midnight of that day whatever time
// zone the machine is in.
std::int64_t utc_ms(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return duration_cast<milliseconds>(sys_days{year{y} / month{m} / day{d}}.time_since_epoch())
        .count();
}

// The server without sockets, on a clock the test moves.
struct PassServer {
    // The order of the members matters: the App's construction calls db_path(), which needs the
    // directory, and its clock reads `now`. In reverse, the App is destroyed before the directory
    // it keeps its database in.
    TempDir dir;
    // Atomic, so the clock can be read on another thread while a test moves it. It also makes the
    // struct impossible to copy or move, which keeps the `this` held by the clock's lambda valid.
    std::atomic<std::int64_t> now{utc_ms(2026, 12, 1)};  // a Tuesday early in season 20
    App app{*parse_args({"--db", db_path()}).config, [this] { return now.load(); }};
    std::string token;

    std::string db_path() const { return (dir.path() / "server.db").string(); }

    // The default body is a JSON null, which api_request turns into no body at all; tests that
    // want an empty object pass json::object(). Until sign_up has run the token is empty and no
    // Authorization header is sent.
    Response call(const std::string& method, const std::string& path, const json& body = {}) {
        return app.handle(kelvaro::testing::api_request(method, path, token, body));
    }
    json get(const std::string& path) { return json::parse(call("GET", path).body); }
    Response claim(int tier, const std::string& track) {
        return call("POST", "/api/economy/battle-pass/claim/" + std::to_string(tier),
                    json{{"track", track}});
    }
    std::int64_t stock(const char* resource) {
        return get("/api/kingdom")["kingdom"][resource].get<std::int64_t>();
    }
    // Returns void because ASSERT_EQ leaves the function with a bare return. The token is kept in
    // the struct and goes with each later call.
    void sign_up() {
        Response r = call("POST", "/api/auth/register",
                          json{{"username", "passer"},
                               {"email", "passer@example.test"},
                               {"password", "long enough"}});
        ASSERT_EQ(r.status, 201) << r.body;
        token = json::parse(r.body)["token"].get<std::string>();
    }
};

std::string error_of(const Response& r) {
    return json::parse(r.body).value("error", "");
}

}  // namespace

TEST(ServerBattlePassSeasons, FollowEachOtherEvery56DaysFromTheFirstMonday) {
    struct Case {
        std::int64_t now;
        int number;
        const char* name;
        std::int64_t ends;
    };
    const std::int64_t season_20 = utc_ms(2026, 11, 30);
    // A season starts at its first millisecond and ends just before the next: one millisecond
    // before season_20 is still season 19. Season 20 begins 19 * 56 = 1064 days after 1 January
    // 2024, on 30 November 2026. Seasons 1 and 21 share a name, so names come round again while
    // the numbers go on.
    const Case cases[] = {
        {utc_ms(2024, 1, 1), 1, "Season of Embers", utc_ms(2024, 2, 26)},
        {season_20 - 1, 19, "Season of Shadows", season_20},
        {season_20, 20, "Season of Storms", utc_ms(2027, 1, 25)},
        {utc_ms(2027, 1, 25) - 1, 20, "Season of Storms", utc_ms(2027, 1, 25)},
        {utc_ms(2027, 1, 25), 21, "Season of Embers", utc_ms(2027, 3, 22)},
    };
    for (const auto& c : cases) {
        auto s = game::season_at(c.now);
        EXPECT_EQ(s.number, c.number) << c.now;
        EXPECT_EQ(s.name, c.name) << c.now;
        EXPECT_EQ(s.ends_ms, c.ends) << c.now;
    }
}

TEST(ServerBattlePass, ClaimsOnlyReachedUnclaimedTiersOnTheTracksThePlayerHolds) {
    PassServer s;
    s.sign_up();
    json pass = s.get("/api/economy/battle-pass");
    // A new player stands on tier 1 at once, because that tier requires 0 XP.
    EXPECT_EQ(pass["currentTier"], 1);
    EXPECT_EQ(pass["currentXp"], 0);
    EXPECT_EQ(pass["xpForNextTier"], 500);
    EXPECT_EQ(pass["isPremium"], false);
    EXPECT_EQ(pass["seasonNumber"], 20);
    // The clock stands one day into the season's 56, which leaves 55 days, given in seconds.
    EXPECT_EQ(pass["timeRemaining"], 55 * 86400);
    ASSERT_EQ(pass["tiers"].size(), 30u);
    // Compares the whole object, so a field added, dropped or renamed fails here as well as a
    // wrong amount.
    EXPECT_EQ(
        pass["tiers"][0],
        (json{{"tier", 1},
              {"xpRequired", 0},
              {"freeReward", {{"name", "Kelvaro Coins"}, {"amount", 250}, {"icon", "coins"}}},
              {"premiumReward", {{"name", "Kelvaro Coins"}, {"amount", 500}, {"icon", "coins"}}},
              {"freeClaimed", false},
              {"premiumClaimed", false},
              {"locked", false}}));
    EXPECT_EQ(pass["tiers"][1]["xpRequired"], 500);
    EXPECT_EQ(pass["tiers"][1]["locked"], true);
    ASSERT_EQ(pass["challenges"].size(), 5u);
    // The date in the id is the Monday of the current week; the test's clock stands on the Tuesday
    // after it.
    EXPECT_EQ(pass["challenges"][1]["id"], "resource_baron-2026-11-30");

    // Refusals change nothing.
    std::int64_t gold = s.stock("gold");
    struct Refusal {
        int tier;
        const char* track;
        int status;
        const char* error;
    };
    // Each row meets a different rule on a fresh pass: a tier not reached, a track not held, a
    // track that does not exist, and the numbers just outside the ladder of 30.
    const Refusal refusals[] = {
        {2, "free", 400, "Tier 2 has not been reached yet"},
        {1, "premium", 403, "The premium pass is needed for this reward"},
        {1, "gold", 400, "track must be \"free\" or \"premium\""},
        {0, "free", 404, "Tier not found"},
        {31, "free", 404, "Tier not found"},
    };
    for (const auto& r : refusals) {
        Response answer = s.claim(r.tier, r.track);
        EXPECT_EQ(answer.status, r.status) << r.tier << r.track;
        EXPECT_EQ(error_of(answer), r.error) << r.tier << r.track;
    }
    EXPECT_EQ(s.call("POST", "/api/economy/battle-pass/claim/1").status, 400);  // no track
    EXPECT_EQ(s.stock("gold"), gold);

    Response claimed = s.claim(1, "free");
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    EXPECT_EQ(json::parse(claimed.body)["reward"]["amount"], 250);
    EXPECT_EQ(s.stock("gold"), gold + 250);
    // Repeating the same claim is a conflict, and the gold stays at one reward's worth.
    Response again = s.claim(1, "free");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(error_of(again), "Reward already claimed");
    EXPECT_EQ(s.stock("gold"), gold + 250);
    EXPECT_EQ(s.get("/api/economy/battle-pass")["tiers"][0]["freeClaimed"], true);

    // 100 hours of the castle's 60 gold: 6000 collected gives 600 XP and meets the
    // 5000-resource challenge (750 XP) on the way: tier 2 (500) with 850 of 1000.
    s.now += 100 * kHourMs;
    ASSERT_EQ(s.call("POST", "/api/kingdom/collect").status, 200);
    pass = s.get("/api/economy/battle-pass");
    EXPECT_EQ(pass["currentTier"], 2);
    EXPECT_EQ(pass["currentXp"], 850);
    EXPECT_EQ(pass["xpForNextTier"], 1000);
    EXPECT_EQ(pass["tiers"][1]["locked"], false);
    // Progress shows everything collected and does not stop at the 5000 the challenge asks for.
    EXPECT_EQ(pass["challenges"][1]["current"], 6000);
    EXPECT_EQ(pass["challenges"][1]["completed"], true);
    // Read after the collection, so that the difference below is the tier's reward alone.
    std::int64_t wood = s.stock("wood");
    ASSERT_EQ(s.claim(2, "free").status, 200);
    EXPECT_EQ(s.stock("wood"), wood + 600);
    EXPECT_EQ(s.claim(3, "free").status, 400);
}

TEST(ServerBattlePass, UpgradeCostsGemsAndIsRefusedWhenShort) {
    PassServer s;
    s.sign_up();
    ASSERT_EQ(s.stock("gems"), 50);
    Response short_answer = s.call("POST", "/api/economy/battle-pass/upgrade", json::object());
    EXPECT_EQ(short_answer.status, 400);
    EXPECT_EQ(error_of(short_answer), "Not enough gems: the premium pass costs 1000 gems");
    EXPECT_EQ(s.stock("gems"), 50);
    EXPECT_EQ(s.get("/api/economy/battle-pass")["isPremium"], false);

    {
        // Opens the server's own database file a second time to set the gems directly. The block
        // closes this connection before the next request, and the update needs no condition
        // because only one player is registered.
        db::Database db(s.db_path());
        db.prepare("UPDATE kingdoms SET gems = 1200").run();
    }
    Response bought = s.call("POST", "/api/economy/battle-pass/upgrade", json::object());
    ASSERT_EQ(bought.status, 200) << bought.body;
    EXPECT_EQ(s.stock("gems"), 200);
    EXPECT_EQ(s.get("/api/economy/battle-pass")["isPremium"], true);
    // With 200 gems left the player is also too poor for a second pass. The 409 shows that already
    // holding it is what gets reported, not the shortage.
    Response twice = s.call("POST", "/api/economy/battle-pass/upgrade", json::object());
    EXPECT_EQ(twice.status, 409);
    EXPECT_EQ(s.stock("gems"), 200);

    // Each track of a tier is claimed once, whichever is claimed first.
    std::int64_t gold = s.stock("gold");
    ASSERT_EQ(s.claim(1, "premium").status, 200);
    EXPECT_EQ(s.stock("gold"), gold + 500);
    Response again = s.claim(1, "premium");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(error_of(again), "Reward already claimed");
    EXPECT_EQ(s.stock("gold"), gold + 500);
    ASSERT_EQ(s.claim(1, "free").status, 200);
    EXPECT_EQ(s.claim(1, "premium").status, 409);
    EXPECT_EQ(s.stock("gold"), gold + 750);

    // Premium passes earn half as much XP again: 600 gold collected is 60 XP, 90 with it.
    s.now += 10 * kHourMs;
    ASSERT_EQ(s.call("POST", "/api/kingdom/collect").status, 200);
    EXPECT_EQ(s.get("/api/economy/battle-pass")["totalXp"], 90);
}

TEST(ServerBattlePass, AllianceGiftsEarnByTheirSizeSoSplittingOneEarnsNothingMore) {
    PassServer s;
    s.sign_up();
    {
        db::Database db(s.db_path());
        // 1000 of the 2000 gems go on founding the alliance, and the rest easily covers the gifts.
        db.prepare("UPDATE kingdoms SET gems = 2000").run();
    }
    ASSERT_EQ(s.call("POST", "/api/alliance", json{{"name", "Gift Ring"}, {"tag", "GIFT"}}).status,
              201);
    // Measures a gift by the change in total XP, so whatever was earned earlier does not matter.
    // It really makes the gift, so each call spends resources.
    auto xp_of = [&](const json& gift) {
        std::int64_t before = s.get("/api/economy/battle-pass")["totalXp"];
        Response r = s.call("POST", "/api/alliance/contribute", gift);
        EXPECT_EQ(r.status, 200) << r.body;
        return s.get("/api/economy/battle-pass")["totalXp"].get<std::int64_t>() - before;
    };
    // Five gifts of one gem earn 10 XP each, 50 together, the same as one gift of five. A fixed
    // bonus per gift would make the split worth more.
    std::int64_t split = 0;
    for (int i = 0; i < 5; ++i) {
        split += xp_of({{"type", "gems"}, {"amount", 1}});
    }
    EXPECT_EQ(split, 50);
    EXPECT_EQ(xp_of({{"type", "gems"}, {"amount", 5}}), split);
    // Gold earns by its whole points: 199 is one point, 200 two.
    EXPECT_EQ(xp_of({{"type", "gold"}, {"amount", 199}}), 1);
    EXPECT_EQ(xp_of({{"type", "gold"}, {"amount", 200}}), 2);
}

TEST(BattlePassLadder, NoTierPaysBackMoreGemsThanGiftsToReachItCost) {
    // The cheapest gift, made over and over, never buys a profit: a tier's gems (with the
    // tiers below it) are at most what the gifts to reach it (and the premium pass) cost.
    // A premium pass earns half as much again on each reported event.
    auto boosted = [](std::int64_t xp, bool premium) { return premium ? xp + xp / 2 : xp; };
    for (bool premium : {false, true}) {
        // One gem given reports two events, the gift itself and the points it earned; both count
        // towards the XP a gem buys.
        std::int64_t per_gem =
            boosted(game::pass_xp_for(content::QuestEvent::AllianceContribution, 1), premium) +
            boosted(
                game::pass_xp_for(content::QuestEvent::AlliancePointsGiven, game::kPointsPerGem),
                premium);
        // The division below needs a positive divisor.
        ASSERT_GT(per_gem, 0);
        // Starts over for each kind of pass and then runs on through the tiers, because a player
        // who reaches a tier can claim those below it too.
        std::int64_t returned = 0;
        for (const auto& tier : content::pass_tiers()) {
            for (const auto* reward : {&tier.free_reward, &tier.premium_reward}) {
                // Comparing addresses tells which track the reward belongs to: the premium track's
                // gems count only for a player who bought the pass.
                if (reward->resource == content::kGems &&
                    (premium || reward == &tier.free_reward)) {
                    returned += reward->amount;
                }
            }
            // Rounds up, since part of a gem cannot be given: at 10 XP per gem, 505 XP take (505 +
            // 9) / 10 = 51 gems. The price of the pass is part of the outlay on the premium side.
            std::int64_t given =
                (tier.xp_required + per_gem - 1) / per_gem + (premium ? game::kPremiumPassGems : 0);
            EXPECT_LE(returned, given) << "tier " << tier.tier << (premium ? " premium" : " free");
        }
    }
}
