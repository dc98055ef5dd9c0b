#pragma once
// What a player's spent skill points change in the server's own figures. Below every
// area that applies them (kingdom production, the army's strength, crafting times).

#include <cstdint>
#include <map>
#include <string>

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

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
// The same from levels already read (skill id → level).
SkillModifiers modifiers_of(const std::map<std::string, int>& levels);

}  // namespace kelvaro::game
