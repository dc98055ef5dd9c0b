#pragma once
// Experience and levels, as pure rules. A hero needs 500 × L experience to go from level L to L +
// 1; experience comes from finishing constructions and upgrades, fights and quests. Every level
// reached pays gems, the game's one steady gem income, so a new player can afford what costs
// gems (founding an alliance) within a few days of ordinary play.

#include <cstdint>

namespace kelvaro::game {

constexpr int kMaxLevel = 100;

struct ExpInfo {
    int level = 1;
    std::int64_t exp = 0;             // experience gathered within the current level
    std::int64_t next_level_exp = 0;  // experience the current level needs in all
    int progress = 0;                 // exp ÷ next_level_exp in whole percent
};

std::int64_t exp_for_level(int level);
ExpInfo exp_info(std::int64_t total_exp);

// Gems for reaching `level`: 100 × (level − 1), so level 2 pays 100 and the levels up to 5 pay
// 1000 in all (50 × L × (L − 1) up to level L); nothing for level 1, where every hero starts.
std::int64_t level_up_gems(int level);
// Gems for every level reached when the total experience grows from `before` to `after`: each
// level between them pays once, however many one gain crosses; nothing when no level is crossed.
std::int64_t level_up_gems(std::int64_t before, std::int64_t after);

}  // namespace kelvaro::game
