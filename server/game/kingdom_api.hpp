#pragma once
// The kingdom endpoints: view, collection, construction and upgrades.

#include <cstdint>

#include "game/kingdom_rules.hpp"
#include "router.hpp"

namespace kelvaro::game {

// Loads the player's kingdom and brings it up to now: finished upgrades are stored and
// their experience credited. Call with the database lock held, inside a transaction.
KingdomState settle_kingdom(Context& ctx, std::int64_t user_id);

void add_kingdom_routes(Router& router);

}  // namespace kelvaro::game
