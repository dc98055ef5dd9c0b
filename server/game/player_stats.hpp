#pragma once
// What the server knows of a player's career, counted from the facts it keeps anyway:
// victories on the account, battles that ended in defeat or retreat, quests whose
// rewards were claimed, and everything ever collected from the kingdom.

#include <cstdint>

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

struct PlayerCounters {
    std::int64_t battles_won = 0;
    std::int64_t battles_lost = 0;  // defeats and retreats
    std::int64_t quests_completed = 0;
    std::int64_t resources_gathered = 0;  // all produced resources ever collected
};

// Call with the database lock held.
PlayerCounters player_counters(db::Database& db, std::int64_t user_id);

}  // namespace kelvaro::game
