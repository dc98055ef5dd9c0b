/*
 * Computes blows, rewards and reach from its arguments alone; the caller supplies the rolls, so
 * equal input gives equal results.
 */
#include "game/map_fight_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/units.hpp"

namespace kelvaro::game {

int hero_map_attack(int level, const SkillModifiers& skills) {
    return fighting_strength(10 + 2 * level, 0, skills).attack;
}

// Attack 20 deals 16 at r = 0; attack 1 would round down to 0 there and is lifted to 1.
int hero_blow(int attack, double r) {
    return std::max(1, static_cast<int>(std::floor(attack * (0.8 + 0.4 * r))));
}

int mob_counter(int atk, double r) {
    return atk > 0 ? static_cast<int>(std::floor(atk * (0.7 + 0.3 * r))) : 0;
}

MapRewards map_rewards(int level, double r) {
    return {15LL * level, static_cast<std::int64_t>(std::floor(8.0 * level * (0.8 + 0.4 * r)))};
}

bool within_reach(int x, int y, int mx, int my) {
    return std::abs(x - mx) <= kMapFightReach && std::abs(y - my) <= kMapFightReach;
}

}  // namespace kelvaro::game
