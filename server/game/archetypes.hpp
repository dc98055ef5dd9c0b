#pragma once
// Hero archetypes: the list, the one-time choice, and the player's choice.

#include "router.hpp"

namespace kelvaro::game {

void add_archetype_routes(Router& router);

}  // namespace kelvaro::game
