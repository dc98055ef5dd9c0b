#pragma once
// Loading and saving kingdoms. Callers hold the database lock and, for saves, a
// transaction.

#include <cstdint>
#include <optional>

#include "game/kingdom_rules.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

// A new kingdom with a level-1 castle, the starting resources and `gems` gems.
KingdomState create_kingdom(db::Database& db, std::int64_t user_id, const std::string& name,
                            int world_x, int world_y, std::int64_t now_ms, std::int64_t gems = 50);

std::optional<KingdomState> load_kingdom(db::Database& db, std::int64_t user_id);

// Writes the kingdom row and every building (inserting those with id 0).
void save_kingdom(db::Database& db, KingdomState& k);

}  // namespace kelvaro::game
