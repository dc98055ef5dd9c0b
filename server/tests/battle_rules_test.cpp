// The arena's pure rules: formation bonuses, who strikes first, the end of a battle,
// refusals, and the boss pool's split.

#include "game/battle_rules.hpp"

#include <gtest/gtest.h>

using namespace kelvaro::game;

namespace {

// The same value fills both current and maximum hp, so a fighter starts unhurt.
Fighter unit(int count, int hp, int attack, int defense, int speed) {
    return Fighter{"1", "Knight 1", "knight", count, hp, hp, attack, defense, speed};
}

// Defense is 0, so the damage an army deals can be read from the foe's hp without any reduction.
Fighter foe(int hp, int attack, int speed) {
    return Fighter{"e1", "Orc Brute", "enemy", 1, hp, hp, attack, 0, speed};
}

Battle battle(std::vector<Fighter> army, std::vector<Fighter> enemies,
              const char* formation = "balanced") {
    Battle b;
    // The formation's name must be a known one, since the result of the lookup is dereferenced
    // unchecked.
    b.formation = *kelvaro::content::find_formation(formation);
    b.army = std::move(army);
    b.enemies = std::move(enemies);
    return b;
}

}  // namespace

TEST(BattleRules, ActionAndFormationDecideTheDamageDealt) {
    struct Case {
        const char* formation;
        Action action;
        int foe_hp_left;
    };
    // 10 soldiers × attack 10 = 100 before bonuses, against a foe of 1000.
    const Case cases[] = {
        {"balanced", Action::Attack, 1000 - 105},  {"offensive", Action::Attack, 1000 - 115},
        {"defensive", Action::Attack, 1000 - 100}, {"speed", Action::Attack, 1000 - 100},
        {"offensive", Action::Defend, 1000 - 57},  {"offensive", Action::Special, 1000 - 230},
    };
    for (const auto& c : cases) {
        Battle b = battle({unit(10, 500, 10, 0, 5)}, {foe(1000, 1, 1)}, c.formation);
        // play_round gives back a refusal text, or nothing when the round was played, so "false"
        // here means the action was accepted.
        ASSERT_FALSE(play_round(b, c.action));
        EXPECT_EQ(b.enemies[0].hp, c.foe_hp_left) << c.formation;
        EXPECT_EQ(b.round, 1);
    }
}

TEST(BattleRules, DefenseAndDefendingSoftenBlows) {
    struct Case {
        const char* formation;
        Action action;
        int hp_left;
    };
    // A blow of 30 against defense 20: 20 (×1.15 = 23 defensive) halved comes off it.
    const Case cases[] = {
        {"balanced", Action::Attack, 100 - 20},   // 30 - 21 / 2 = 20
        {"defensive", Action::Attack, 100 - 19},  // 30 - 23 / 2 = 19
        {"balanced", Action::Defend, 100 - 10},
    };
    for (const auto& c : cases) {
        Battle b = battle({unit(1, 100, 1, 20, 5)}, {foe(1000, 30, 1)}, c.formation);
        ASSERT_FALSE(play_round(b, c.action));
        EXPECT_EQ(b.army[0].hp, c.hp_left) << c.formation;
    }
}

TEST(BattleRules, TheQuickerSideStrikesFirstAndAFallenFoeDoesNotStrike) {
    // Speed 5 with the swift formation's 20 % is 6: quicker than a foe of speed 6? Equal
    // goes to the army; a foe of 7 strikes first.
    for (int foe_speed : {6, 7}) {
        Battle b = battle({unit(1, 100, 50, 0, 5)}, {foe(50, 30, foe_speed)}, "speed");
        ASSERT_FALSE(play_round(b, Action::Attack));
        EXPECT_EQ(b.status, "completed");
        EXPECT_EQ(b.army[0].hp, foe_speed == 6 ? 100 : 70) << foe_speed;
    }
}

TEST(BattleRules, VictoryRewardsDefeatAndRetreatEndTheBattle) {
    Battle won = battle({unit(1, 100, 50, 0, 9)}, {foe(40, 1, 1)});
    ASSERT_FALSE(play_round(won, Action::Attack));
    EXPECT_EQ(won.status, "completed");
    ASSERT_EQ(won.rewards.size(), 3u);
    EXPECT_EQ(won.rewards[0].type, "gold");
    // Rewards grow with the beaten foe's hp of 40: 100 + 20 = 120 gold and 50 + 10 = 60 of the
    // second reward.
    EXPECT_EQ(won.rewards[0].amount, 100 + 40 / 2);
    EXPECT_EQ(won.rewards[1].amount, 50 + 40 / 4);
    EXPECT_EQ(won.rewards[2].type, "experience");

    Battle lost = battle({unit(1, 10, 1, 0, 1)}, {foe(1000, 50, 9)});
    ASSERT_FALSE(play_round(lost, Action::Attack));
    EXPECT_EQ(lost.status, "failed");
    // A blow of 50 against 10 hp stops at 0 and does not go negative.
    EXPECT_EQ(lost.army[0].hp, 0);
    EXPECT_TRUE(lost.rewards.empty());

    Battle fled = battle({unit(1, 100, 1, 0, 1)}, {foe(1000, 1, 1)});
    ASSERT_FALSE(play_round(fled, Action::Retreat));
    EXPECT_EQ(fled.status, "retreated");
    EXPECT_EQ(play_round(fled, Action::Attack), "This battle is over");
}

TEST(BattleRules, TheBattleFailsAfterTheLastRoundAndSpecialWorksOnce) {
    // Both sides have far more hp than the blows can take away, so only the round limit can end
    // this battle.
    Battle b = battle({unit(1, 10000, 1, 100, 9)}, {foe(100000, 1, 1)});
    ASSERT_FALSE(play_round(b, Action::Special));
    EXPECT_EQ(play_round(b, Action::Special),
              "The special attack has already been used in this battle");
    // The refused second special used up no round.
    EXPECT_EQ(b.round, 1);
    // Ends because each accepted round brings the limit closer; a refused action would fail the
    // assertion and leave the test instead of looping forever.
    while (b.status == "active") {
        ASSERT_FALSE(play_round(b, Action::Attack));
    }
    EXPECT_EQ(b.round, kMaxRounds);
    EXPECT_EQ(b.status, "failed");
}

TEST(BattleRules, GeneratedFoesScaleWithTheArmy) {
    std::vector<Fighter> army = {unit(10, 120, 15, 12, 5)};
    auto foes = generate_enemies(army, 7);
    ASSERT_EQ(foes.size(), 3u);
    std::int64_t total = 0;
    for (const auto& f : foes) {
        total += f.max_hp;
        EXPECT_EQ(f.hp, f.max_hp);
        EXPECT_GE(f.attack, 1);
    }
    // About four rounds of the army's 150 damage.
    EXPECT_GE(total, 150 * 3);
    EXPECT_LE(total, 150 * 5);
}

TEST(BattleRules, BossPoolIsSplitByDamageRoundedDown) {
    struct Case {
        std::int64_t pool;
        std::vector<std::int64_t> damage;
        std::vector<std::int64_t> shares;
    };
    // For 1 and 2 damage the shares are 1000 / 3 = 333 and 2000 / 3 = 666, and the 1 left over
    // goes to nobody. The third product, 100000 * 49999, does not fit in 32 bits. With no damage
    // at all the shares are 0, with no division by the zero total.
    const Case cases[] = {
        {1000, {1, 1}, {500, 500}},
        {1000, {1, 2}, {333, 666}},
        {100000, {49999, 1}, {99998, 2}},
        {1000, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(share_pool(c.pool, c.damage), c.shares);
    }
}

TEST(BattleRules, ActionsAreReadFromTheirNames) {
    EXPECT_EQ(parse_action("attack"), Action::Attack);
    EXPECT_EQ(parse_action("defend"), Action::Defend);
    EXPECT_EQ(parse_action("special"), Action::Special);
    EXPECT_EQ(parse_action("retreat"), Action::Retreat);
    // Names must match exactly: an upper-case letter or a trailing blank is enough for a refusal.
    for (const char* bad : {"", "Attack", "flee", "attack "}) {
        EXPECT_FALSE(parse_action(bad)) << bad;
    }
}
