/*
 * Turns one game event into battle-pass credit and quest progress. The player's active quests are
 * read into memory first; then each one's stored counts are parsed, raised where an objective
 * matches, and written back if something moved.
 */
#include "game/progress.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "game/battle_pass.hpp"
#include "game/quests.hpp"

namespace kelvaro::game {

void report_progress(Context& ctx, std::int64_t user_id, QuestEvent event, std::int64_t amount,
                     std::string_view subject) {
    if (amount <= 0) {
        return;
    }
    record_pass_event(ctx, user_id, event, amount);
    db::Database& db = ctx.db;
    struct Row {
        std::string quest_id;
        std::string progress;
    };
    // The rows are copied out so that the SELECT is finished before the updates below write to the
    // same table.
    std::vector<Row> rows;
    {
        auto st = db.prepare(
            "SELECT quest_id, progress FROM player_quests WHERE user_id = ? AND status = "
            "'active'");
        st.bind(1, user_id);
        while (st.step()) {
            rows.push_back(Row{st.col_text(0), st.col_text(1)});
        }
    }
    for (const auto& row : rows) {
        const content::QuestDef* def = find_quest(row.quest_id);
        // A stored id without a definition is skipped, and its row stays as it is.
        if (!def) {
            continue;
        }
        std::vector<std::int64_t> counts = parse_progress(row.progress, def->objectives.size());
        bool changed = false;
        for (std::size_t i = 0; i < def->objectives.size(); ++i) {
            const auto& o = def->objectives[i];
            bool subject_matches = o.subject[0] == '\0' || subject == o.subject;
            if (o.event != event || !subject_matches || counts[i] >= o.target) {
                continue;
            }
            // With a target of 10, a count of 8 and an amount of 5 the result is 10, not 13.
            counts[i] = std::min<std::int64_t>(o.target, counts[i] + amount);
            changed = true;
        }
        if (changed) {
            auto up = db.prepare(
                "UPDATE player_quests SET progress = ? WHERE user_id = ? AND quest_id = ?");
            up.bind(1, nlohmann::json(counts).dump()).bind(2, user_id).bind(3, row.quest_id);
            up.run();
        }
    }
}

}  // namespace kelvaro::game
