// Production, storage caps, finishing upgrades and costs, on plain kingdom state.

#include "game/kingdom_rules.hpp"

#include <gtest/gtest.h>

#include "game/purse.hpp"

using namespace kelvaro::game;
using kelvaro::content::kFood;
using kelvaro::content::kGold;

namespace {

constexpr std::int64_t kHour = 3'600'000;

// Sets the clock to 0, so the time given to advance() equals the milliseconds produced so far.
// That argument is a point in time, not a duration.
KingdomState kingdom_with(std::vector<BuildingState> buildings) {
    KingdomState k;
    k.accrued_ms = 0;
    k.buildings = std::move(buildings);
    return k;
}

BuildingState building(const char* type, int level) {
    BuildingState b;
    b.type = type;
    b.level = level;
    return b;
}

}  // namespace

TEST(KingdomRules, ProductionAccruesCollectsWholeUnitsAndKeepsTheFraction) {
    KingdomState k = kingdom_with({building("castle", 1), building("farm", 2)});
    // Half an hour at 2 × 120 food gives 120, and at 60 gold gives 30.
    advance(k, kHour / 2, Speed{});
    EXPECT_DOUBLE_EQ(k.pending[kFood], 120.0);  // farm: 120 per level per hour
    EXPECT_DOUBLE_EQ(k.pending[kGold], 30.0);   // castle: 60 per level per hour
    advance(k, kHour / 2 + 1000, Speed{});      // one more second: 0.0667 food
    // Moves the whole 120 into stock and total and leaves the 0.0667 pending, so frequent
    // collecting loses nothing.
    auto got = collect(k);
    EXPECT_EQ(got[kFood], 120);
    EXPECT_EQ(k.stock[kFood], 120);
    EXPECT_EQ(k.total[kFood], 120);
    EXPECT_GT(k.pending[kFood], 0.0);
    EXPECT_LT(k.pending[kFood], 1.0);
}

TEST(KingdomRules, ProductionStopsAtTheFreeStorage) {
    KingdomState k = kingdom_with({building("castle", 1), building("farm", 10)});
    auto cap = max_storage(k.buildings)[kFood];
    EXPECT_EQ(cap, kBaseStorage + 5000);
    k.stock[kFood] = cap - 100;
    // A level 10 farm would make 12000 food in ten hours, but only 100 fit, so pending stops there
    // and collecting lands exactly on the cap.
    advance(k, 10 * kHour, Speed{});
    EXPECT_DOUBLE_EQ(k.pending[kFood], 100.0);
    collect(k);
    EXPECT_EQ(k.stock[kFood], cap);
}

TEST(KingdomRules, AnUpgradeFinishingMidwayChangesTheRateFromThatMoment) {
    BuildingState farm = building("farm", 1);
    farm.target_level = 2;
    farm.started_ms = 0;
    farm.ends_ms = kHour / 2;
    KingdomState k = kingdom_with({building("castle", 2), farm});
    // A quarter hour into a half-hour upgrade. Checked before advance(), which completes the
    // upgrade and clears it.
    EXPECT_EQ(upgrade_progress(k.buildings[1], kHour / 4), 50);

    auto done = advance(k, kHour, Speed{});
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].type, "farm");
    EXPECT_EQ(done[0].new_level, 2);
    EXPECT_EQ(k.buildings[1].level, 2);
    EXPECT_FALSE(k.buildings[1].upgrading());
    // 60 from the half hour at level 1 plus 120 at level 2, 180 in all. A single rate for the
    // whole hour would give 120 or 240.
    EXPECT_DOUBLE_EQ(k.pending[kFood], 120 * 0.5 + 240 * 0.5);
    EXPECT_TRUE(advance(k, 2 * kHour, Speed{}).empty());  // reported once only
}

TEST(KingdomRules, TimeScaleShortensWorkAndSpeedsProduction) {
    Speed fast{100.0};
    // 60 s are 60000 ms, divided by 100.
    EXPECT_EQ(fast.duration_ms(60), 600);
    KingdomState k = kingdom_with({building("castle", 1), building("farm", 1)});
    // 36 real seconds count as a full game hour.
    advance(k, kHour / 100, fast);
    EXPECT_NEAR(k.pending[kFood], 120.0, 1e-9);
}

TEST(KingdomRules, CostsGrowWithLevelAndExactAmountsAreAffordable) {
    const auto* farm = kelvaro::content::find_building_type("farm");
    ASSERT_NE(farm, nullptr);
    auto c0 = level_cost(*farm, 0);
    auto c1 = level_cost(*farm, 1);
    EXPECT_GT(c1.gold, c0.gold);
    EXPECT_GT(level_seconds(*farm, 1), level_seconds(*farm, 0));

    // Only three resources are filled in and the rest stay zero, so this also requires that a farm
    // costs nothing else.
    Amounts stock{};
    stock[kGold] = c0.gold;
    stock[kelvaro::content::kWood] = c0.wood;
    stock[kelvaro::content::kStone] = c0.stone;
    EXPECT_FALSE(shortfall(stock, amounts_of(c0)).has_value());
    // One coin short is enough for a refusal, and the message must name the missing amount, not
    // the price.
    stock[kGold] -= 1;
    auto why = shortfall(stock, amounts_of(c0));
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("1 Kelvaro Coins"), std::string::npos) << *why;
}

TEST(KingdomRules, BuildingLimitGrowsWithTheCastle) {
    // 5 + 2 × 1 = 7 and 5 + 2 × 5 = 15.
    EXPECT_EQ(max_buildings(1), 7);
    EXPECT_EQ(max_buildings(5), 15);
}
