#pragma once
// A player's power, the one figure shown wherever the game speaks of it (the kingdom page,
// the dashboard, alliances, the leaderboard's own sum follows the same rule): the
// kingdom's buildings, the army and the hero's equipped items together.

#include <cstdint>
#include <vector>

#include "game/kingdom_rules.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

// `buildings` as the caller has them (settled for what is shown now).
std::int64_t total_power(db::Database& db, std::int64_t user_id,
                         const std::vector<BuildingState>& buildings);

}  // namespace kelvaro::game
