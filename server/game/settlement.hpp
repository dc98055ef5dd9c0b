#pragma once
// A kingdom brought up to now. Production and finished upgrades follow from the stored
// state and the clock alone, so a read computes them without writing; the next write
// of the player's stores makes them stored facts.

#include <cstdint>
#include <optional>
#include <vector>

#include "api.hpp"
#include "game/kingdom_rules.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

struct SettledKingdom {
    KingdomState kingdom;
    std::vector<Completion> done;  // upgrades finished since the kingdom was stored
    std::int64_t owed_exp = 0;     // their experience, not yet on the account
};

Speed speed_of(const Context& ctx);

// The player's kingdom as it stands at the context's clock, with the gems of the levels
// its finished upgrades' experience reaches; nothing is written. Empty when the player
// has none.
std::optional<SettledKingdom> settled_kingdom(Context& ctx, std::int64_t user_id);

// settled_kingdom() of a player who must have a kingdom: ApiError 404 when there is none.
SettledKingdom require_settled(Context& ctx, std::int64_t user_id);

// settled_kingdom(), stored: finished upgrades are saved, their experience (with the gems of
// the levels it reaches) credited and their quest progress reported. ApiError 404 when there is no
// kingdom. Call inside a write transaction.
KingdomState settle_kingdom(Context& ctx, std::int64_t user_id);

// Adds experience to the player's account and the gems of every level it reaches to
// `kingdom`'s stock, which the caller stores (the purse's credit_exp, and settlement's).
// This is the one place experience is credited, so each level pays once. Returns the gems.
std::int64_t credit_exp(db::Database& db, std::int64_t user_id, std::int64_t exp,
                        KingdomState& kingdom);

// settle_kingdom() for a player who may have no kingdom yet, storing only when an upgrade
// has finished: every write starts from the same facts a read has shown.
void catch_up(Context& ctx, std::int64_t user_id);

}  // namespace kelvaro::game
