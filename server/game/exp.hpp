#pragma once
// GET /api/exp/stats: the hero's level, experience and career figures.

#include "router.hpp"

namespace kelvaro::game {

void add_exp_routes(Router& router);

}  // namespace kelvaro::game
