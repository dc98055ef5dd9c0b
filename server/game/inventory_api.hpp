#pragma once
// The inventory endpoints: the player's items, equipping, using and discarding them.

#include "router.hpp"

namespace kelvaro::game {

void add_inventory_routes(Router& router);

}  // namespace kelvaro::game
