#pragma once
// The world's shared bosses: every player's army hits the same boss; when it falls its
// reward pool is shared out by damage, and it returns after its respawn time.

#include "router.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

// Puts the content's bosses into an empty world; does nothing once they are there.
void seed_world_bosses(db::Database& db);

void add_world_boss_routes(Router& router);

}  // namespace kelvaro::game
