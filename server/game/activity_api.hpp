#pragma once
// GET /api/activity: the player's recent activity, {"activity": [{"id", "kind", "at",
// ...detail}]}, newest first (game/activity.hpp), with constructions that have finished
// but are not yet stored shown as they will be.

#include "router.hpp"

namespace kelvaro::game {

void add_activity_routes(Router& router);

}  // namespace kelvaro::game
