#pragma once
// The skill trees: points from levels, spending one point at a time, resetting, and
// what spent points change in the server's own figures.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "content/content.hpp"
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

// The player's levels per skill id (skills without points are absent).
std::map<std::string, int> skill_levels(db::Database& db, std::int64_t user_id);

// Factors the server applies for spent points (1 = no change):
// gather_yield_percent → kingdom production; atk_percent and def_percent → the army's
// attack and defense (its power here, its strength in the combat arena);
// craft_speed_percent → crafting times.
struct SkillModifiers {
    double production = 1.0;
    double attack = 1.0;
    double defense = 1.0;
    double craft_time = 1.0;
};
SkillModifiers skill_modifiers(db::Database& db, std::int64_t user_id);

void add_skill_routes(Router& router);

}  // namespace kelvaro::game
