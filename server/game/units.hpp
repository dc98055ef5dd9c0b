#pragma once
// The player's army: unit groups with their combat values.

#include <cstdint>

#include "game/skill_effects.hpp"
#include "router.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

// Every new account starts with a small guard. Call inside the registration transaction.
void give_starting_units(db::Database& db, std::int64_t user_id);

// Sum over the groups of count × (attack + defense) ÷ 10, rounded down, with attack and
// defense raised by the player's warrior skills.
int army_power(db::Database& db, std::int64_t user_id);
// The same from the sums of soldiers × attack and soldiers × defense already read.
int army_power_of(std::int64_t attack_sum, std::int64_t defense_sum, const SkillModifiers& m);

// What a unit fights with: its attack and defense raised by the player's warrior skills.
// The one rule for the arena's fighters and the blows against world bosses.
struct FightingStrength {
    int attack = 0;
    int defense = 0;
};
FightingStrength fighting_strength(int attack, int defense, const SkillModifiers& skills);

// Soldiers × fighting attack over the player's units able to fight (not injured).
std::int64_t army_attack(db::Database& db, std::int64_t user_id);

// Injured units whose recovery time has passed return to "idle" with full health.
// Call with the database lock held.
void recover_units(Context& ctx, std::int64_t user_id);

// Game seconds an injured unit needs before it can fight again.
constexpr int kRecoverySeconds = 300;

void add_unit_routes(Router& router);

}  // namespace kelvaro::game
