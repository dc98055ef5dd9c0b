#pragma once
// One blow of the hero against an enemy of the world map, as pure rules over plain
// values. The map page plays fights with the same figures; the server decides them
// (game/mobs.cpp) so that what a victory pays is the server's own.

#include <cstdint>

#include "game/skill_effects.hpp"

namespace kelvaro::game {

// The page moves enemies itself between its reloads of the list (every 60 s, one tile
// per 3 s tick at most, so at most 20 tiles on either axis) and strikes from the next
// tile. A report is believed when the hero stands at most this many tiles, on each axis,
// from where the server keeps the enemy; a little more than 21 allows for timer jitter.
constexpr int kMapFightReach = 24;

// Game seconds a defeated enemy stays down before it stands again, at full health, where
// the world placed it.
constexpr int kMobRespawnSeconds = 300;

// The hero's attack on the map: 10 + 2 × level, raised by the warrior skills through the
// same strength rule the arena's units fight with.
int hero_map_attack(int level, const SkillModifiers& skills);

// `r` is a uniform number in [0, 1) for each roll.
// The hero's blow: ⌊attack × (0.8 + 0.4 r)⌋, at least 1.
int hero_blow(int attack, double r);
// The enemy's counter-attack when it survives: ⌊atk × (0.7 + 0.3 r)⌋ (0 for atk 0).
int mob_counter(int atk, double r);

struct MapRewards {
    std::int64_t exp = 0;
    std::int64_t gold = 0;
};
// What felling an enemy of `level` earns: 15 × level experience, ⌊8 × level × (0.8 + 0.4 r)⌋
// Kelvaro Coins.
MapRewards map_rewards(int level, double r);

// Whether a hero reported at (x, y) can have struck an enemy the server keeps at (mx, my).
bool within_reach(int x, int y, int mx, int my);

}  // namespace kelvaro::game
