#pragma once
// The skill trees: points from levels, spending one point at a time, resetting, and
// what spent points change in the server's own figures.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "content/content.hpp"
#include "game/skill_effects.hpp"
#include "router.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

// A hero earns one skill point per level, the first at level 1.
int skill_points_earned(int level);

// Why one more point cannot go into `skill` (the text the player reads), or nothing when
// it can. Checked in this order: maxed, prerequisites, player level, points left.
std::optional<std::string> skill_refusal(const content::SkillDef& skill,
                                         const std::map<std::string, int>& levels, int points,
                                         int player_level);

void add_skill_routes(Router& router);

}  // namespace kelvaro::game
