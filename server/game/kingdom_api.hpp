#pragma once
// The kingdom endpoints: view, collection, construction and upgrades.

#include "router.hpp"

namespace kelvaro::game {

void add_kingdom_routes(Router& router);

}  // namespace kelvaro::game
