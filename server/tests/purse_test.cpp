// The purse on a real database: a price is checked over all seven resources at once, a
// refusal names every resource that is short and takes nothing, exactly enough is
// enough, and credits (resources and experience) are stored; experience that reaches a
// level pays its gems once, whether it comes through the purse or a finished upgrade.

#include "game/purse.hpp"

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "game/exp_rules.hpp"
#include "game/kingdom_store.hpp"
#include "game/settlement.hpp"
#include "game/sign_in_limits.hpp"
#include "temp_dir.hpp"

using namespace kelvaro;
using game::Amounts;

namespace {

constexpr std::int64_t kNow = 1'800'000'000'000;
constexpr Amounts kStock = {100, 200, 300, 400, 500, 600, 70};

class PurseTest : public ::testing::Test {
  protected:
    PurseTest() {
        db.prepare(
              "INSERT INTO users (username, email, display_name, password_hash, created_at) "
              "VALUES ('ada', 'ada@example.org', 'Ada', 'x', '2026-01-01')")
            .run();
        uid = db.last_insert_id();
        game::KingdomState k = game::create_kingdom(db, uid, "Ada's Kingdom", 1, 1, kNow);
        k.stock = kStock;
        game::save_kingdom(db, k);
    }

    Amounts stored_stock() { return game::load_kingdom(db, uid)->stock; }
    std::int64_t stored_exp() {
        auto st = db.prepare("SELECT total_exp FROM users WHERE id = ?");
        st.bind(1, uid);
        st.step();
        return st.col_int(0);
    }

    void set_exp(std::int64_t total) {
        db.prepare("UPDATE users SET total_exp = ? WHERE id = ?").bind(1, total).bind(2, uid).run();
    }

    kelvaro::testing::TempDir dir;
    db::Database db{(dir.path() / "purse.db").string()};
    game::SignInLimits limits;
    Context ctx{db, [] { return kNow; }, 1.0, {}, {}, limits, 50, {}, {}};
    std::int64_t uid = 0;
};

TEST_F(PurseTest, EachResourceShortByOneIsRefusedByNameAndNothingIsTaken) {
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        Amounts price = kStock;  // exactly enough of all the others
        price[r] += 1;
        db::Transaction tx(db);
        game::Purse purse(ctx, uid);
        try {
            purse.pay(price);
            ADD_FAILURE() << "paid while short of " << content::kResourceLabels[r];
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), 400);
            EXPECT_EQ(std::string(e.what()), std::string("Not enough resources: missing 1 ") +
                                                 content::kResourceLabels[r]);
        }
        tx.commit();
        EXPECT_EQ(stored_stock(), kStock) << content::kResourceLabels[r];
    }
}

TEST_F(PurseTest, TheRefusalNamesEveryMissingResourceInOrder) {
    Amounts price{};
    price[content::kGold] = 105;
    price[content::kFood] = 403;
    price[content::kGems] = 71;
    price[content::kWood] = 10;  // affordable: not named
    db::Transaction tx(db);
    game::Purse purse(ctx, uid);
    EXPECT_EQ(purse.refusal(price),
              "Not enough resources: missing 5 Kelvaro Coins, 3 Food, 1 Gems");
    EXPECT_THROW(purse.pay(price), ApiError);
    tx.commit();
    EXPECT_EQ(stored_stock(), kStock);
}

TEST_F(PurseTest, ExactlyEnoughOfAllSevenIsPaidAndStored) {
    {
        db::Transaction tx(db);
        game::Purse purse(ctx, uid);
        EXPECT_FALSE(purse.refusal(kStock));
        purse.pay(kStock);
        tx.commit();
    }
    EXPECT_EQ(stored_stock(), Amounts{});
}

TEST_F(PurseTest, CreditsOfResourcesAndExperienceAreStored) {
    {
        db::Transaction tx(db);
        game::Purse purse(ctx, uid);
        purse.credit(content::kMana, 5);
        Amounts gain{};
        gain[content::kGold] = 7;
        gain[content::kGems] = 1;
        purse.credit(gain);
        purse.credit_exp(120);
        tx.commit();
    }
    Amounts expected = kStock;
    expected[content::kMana] += 5;
    expected[content::kGold] += 7;
    expected[content::kGems] += 1;
    EXPECT_EQ(stored_stock(), expected);
    EXPECT_EQ(stored_exp(), 120);
}

// Level L + 1 starts at 250 × L × (L + 1) experience and pays 100 × L gems.
TEST_F(PurseTest, ExperienceThatReachesALevelPaysItsGemsOnce) {
    constexpr std::int64_t kLevel100 = 250LL * 99 * 100;
    struct Case {
        std::int64_t before, gain, gems;
    } cases[] = {
        {0, 499, 0},                // one short of level 2
        {0, 500, 100},              // level 2
        {499, 1, 100},              // the last point crosses it
        {500, 999, 0},              // within level 2
        {500, 1000, 200},           // level 3
        {0, 1500, 300},             // levels 2 and 3 in one gain
        {4999, 1, 400},             // level 5, the thousandth gem
        {kLevel100 - 1, 1, 9900},   // the cap
        {kLevel100, 1'000'000, 0},  // nothing past it
    };
    for (const auto& c : cases) {
        set_exp(c.before);
        Amounts before = stored_stock();
        {
            db::Transaction tx(db);
            game::Purse purse(ctx, uid);
            purse.credit_exp(c.gain);
            EXPECT_EQ(purse.stock()[content::kGems], before[content::kGems] + c.gems);
            tx.commit();
        }
        Amounts expected = before;
        expected[content::kGems] += c.gems;
        EXPECT_EQ(stored_stock(), expected) << c.before << " + " << c.gain;
        EXPECT_EQ(stored_exp(), c.before + c.gain);
        EXPECT_EQ(game::level_up_gems(c.before, c.before + c.gain), c.gems);
    }
}

TEST_F(PurseTest, AFinishedUpgradeShowsItsLevelsGemsOnAReadAndPaysThemOnceOnTheWrite) {
    // The Castle's upgrade to level 2 (200 experience) ended a moment ago, 100 short of level
    // 2 before it: the read shows level 2's gems, the next write stores them, and a second
    // settling pays nothing more.
    game::KingdomState k = *game::load_kingdom(db, uid);
    k.buildings.at(0).target_level = 2;
    k.buildings.at(0).started_ms = kNow - 10'000;
    k.buildings.at(0).ends_ms = kNow - 1;
    game::save_kingdom(db, k);
    set_exp(400);
    {
        db::Transaction tx(db);
        EXPECT_EQ(game::require_settled(ctx, uid).kingdom.stock[content::kGems],
                  kStock[content::kGems] + 100);
        EXPECT_EQ(stored_stock()[content::kGems], kStock[content::kGems]);  // a read writes nothing
    }
    for (int settling = 0; settling < 2; ++settling) {
        db::Transaction tx(db);
        game::Purse purse(ctx, uid);
        tx.commit();
        EXPECT_EQ(stored_stock()[content::kGems], kStock[content::kGems] + 100) << settling;
        EXPECT_EQ(stored_exp(), 600);
    }
}

TEST_F(PurseTest, APlayerWithoutAKingdomHasNoPurse) {
    db::Transaction tx(db);
    try {
        game::Purse purse(ctx, uid + 1);
        ADD_FAILURE() << "opened a purse without a kingdom";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status(), 404);
    }
}

}  // namespace
