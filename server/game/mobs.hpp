#pragma once
// Roaming enemies of the world map. The world is populated once, when the database is
// new, from a fixed seed, on passable tiles away from the central city.

#include <cstdint>

#include "router.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

constexpr int kWorldMobCount = 300;

// Fills the mobs table when it is empty. Runs at start-up.
void seed_mobs(db::Database& db, std::uint64_t seed = 20260215);

void add_mob_routes(Router& router);

}  // namespace kelvaro::game
