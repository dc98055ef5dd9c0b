#pragma once
// Roaming enemies of the world map. The world is populated once, when the database is
// new, from a fixed seed, on passable tiles away from the central city, with levels that
// grow with the distance from the spawn point (content::mob_level_band). A hero's blow
// against one is decided here, and a defeat pays once: the enemy stays down until it
// respawns.

#include <cstdint>

#include "router.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

constexpr int kWorldMobCount = 300;

// The larger of the two axis distances of (x, y) from the spawn point: enemies of one
// ring share a level band.
int spawn_ring(int x, int y);

// Fills the mobs table when it is empty. Runs at start-up.
void seed_mobs(db::Database& db, std::uint64_t seed = 20260215);

void add_mob_routes(Router& router);

}  // namespace kelvaro::game
