#pragma once
// The player's army: unit groups with their combat values.

#include <cstdint>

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

// Injured units whose recovery time has passed return to "idle" with full health.
// Call with the database lock held.
void recover_units(Context& ctx, std::int64_t user_id);

// Game seconds an injured unit needs before it can fight again.
constexpr int kRecoverySeconds = 300;

void add_unit_routes(Router& router);

}  // namespace kelvaro::game
