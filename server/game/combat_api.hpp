#pragma once
// The arena's battles: deployment, the battle list and combat actions.

#include "router.hpp"

namespace kelvaro::game {

void add_combat_routes(Router& router);

}  // namespace kelvaro::game
