/*
 * Adds the power of the buildings passed in to the army and equipment power looked up for the
 * user.
 */
#include "game/power.hpp"

#include "game/items.hpp"
#include "game/units.hpp"

namespace kelvaro::game {

std::int64_t total_power(db::Database& db, std::int64_t user_id,
                         const std::vector<BuildingState>& buildings) {
    return static_cast<std::int64_t>(kingdom_power(buildings)) + army_power(db, user_id) +
           equipment_power(db, user_id);
}

}  // namespace kelvaro::game
