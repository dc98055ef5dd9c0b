/*
 * Works out a player's career counters with four single-number queries, run one after another on
 * the caller's connection, and stores nothing.
 */
#include "game/player_stats.hpp"

#include <string>

#include "db/database.hpp"

namespace kelvaro::game {

namespace {

// `sql` must take the user id as its one placeholder; the first column of the first row is the
// answer. No row gives 0.
std::int64_t count(db::Database& db, const std::string& sql, std::int64_t user_id) {
    auto st = db.prepare(sql);
    st.bind(1, user_id);
    return st.step() ? st.col_int(0) : 0;
}

}  // namespace

PlayerCounters player_counters(db::Database& db, std::int64_t user_id) {
    PlayerCounters c;
    c.battles_won = count(db, "SELECT victories FROM users WHERE id = ?", user_id);
    c.battles_lost = count(db,
                           "SELECT COUNT(*) FROM combat_instances WHERE user_id = ? AND status IN "
                           "('failed', 'retreated')",
                           user_id);
    c.quests_completed = count(
        db, "SELECT COUNT(*) FROM player_quests WHERE user_id = ? AND status = 'claimed'", user_id);
    // Adds up the player's kingdom rows. Without a row SUM yields NULL, which COALESCE turns into
    // 0.
    c.resources_gathered = count(db,
                                 "SELECT COALESCE(SUM(total_gold + total_wood + total_stone + "
                                 "total_food + total_iron + total_mana), 0) FROM kingdoms WHERE "
                                 "user_id = ?",
                                 user_id);
    return c;
}

}  // namespace kelvaro::game
