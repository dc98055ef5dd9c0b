#pragma once
// Experience and levels, as pure rules. A hero needs 500 × L experience to go from level L to L +
// 1; experience comes from finishing constructions and upgrades (and, later, from fights and
// quests).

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

}  // namespace kelvaro::game
