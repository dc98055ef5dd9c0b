/*
 * Turns total experience into a level by paying off each level's cost in turn, and prices the gems
 * for the levels between two totals.
 */
#include "game/exp_rules.hpp"

#include <algorithm>

namespace kelvaro::game {

std::int64_t exp_for_level(int level) {
    return 500LL * level;
}

ExpInfo exp_info(std::int64_t total_exp) {
    ExpInfo e;
    std::int64_t left = total_exp < 0 ? 0 : total_exp;
    // At kMaxLevel the loop stops and the surplus stays in `left`, so exp can exceed
    // next_level_exp; the min below then holds progress at 100.
    while (e.level < kMaxLevel && left >= exp_for_level(e.level)) {
        left -= exp_for_level(e.level);
        ++e.level;
    }
    e.exp = left;
    e.next_level_exp = exp_for_level(e.level);
    e.progress = static_cast<int>(std::min<std::int64_t>(100, left * 100 / e.next_level_exp));
    return e;
}

std::int64_t level_up_gems(int level) {
    return level <= 1 ? 0 : 100LL * (level - 1);
}

std::int64_t level_up_gems(std::int64_t before, std::int64_t after) {
    std::int64_t gems = 0;
    for (int level = exp_info(before).level + 1; level <= exp_info(after).level; ++level) {
        gems += level_up_gems(level);
    }
    return gems;
}

}  // namespace kelvaro::game
