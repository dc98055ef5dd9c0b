#pragma once
// Rankings of the players: GET /api/leaderboard?category=... answers the top players
// of one category and the asking player's own place, wherever it is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/standing.hpp"
#include "router.hpp"

namespace kelvaro::game {

// How many players a ranking lists; the asking player's own entry comes in addition.
constexpr std::size_t kLeaderboardSize = 100;

enum class RankCategory { Power, Level, Victories, Quests, Resources, Alliance };

// The category a query value names, or nothing for an unknown one.
std::optional<RankCategory> parse_rank_category(std::string_view text);

struct RankedStanding {
    int rank = 0;
    std::int64_t score = 0;
    const Standing* standing = nullptr;
};

struct Ranking {
    std::vector<RankedStanding> top;    // at most `limit`, best first
    std::optional<RankedStanding> own;  // the asking player, wherever they stand
};

// Orders players by their score in `category` (highest first; equal scores keep the
// earlier account first) and gives equal scores the same rank (1, 2, 2, 4).
// Not for RankCategory::Alliance.
Ranking rank_players(const std::vector<Standing>& players, RankCategory category,
                     std::int64_t asking_user, std::size_t limit = kLeaderboardSize);

void add_leaderboard_routes(Router& router);

}  // namespace kelvaro::game
