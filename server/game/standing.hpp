#pragma once
// One player as the rankings see them, and all of them at one moment.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/player_stats.hpp"

namespace kelvaro::game {

// One player as the ranking sees them.
struct Standing {
    std::int64_t user_id = 0;
    std::string username;
    std::optional<std::string> archetype;
    int vip_level = 0;
    std::int64_t total_exp = 0;
    int level = 1;
    std::int64_t power = 0;
    PlayerCounters counters;
};

using Standings = std::vector<Standing>;

}  // namespace kelvaro::game
