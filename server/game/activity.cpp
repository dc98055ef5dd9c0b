/*
 * Keeps a bounded history per player: recording inserts a row and trims that player's oldest, and
 * reading returns the rest newest first as JSON objects.
 */
#include "game/activity.hpp"

#include "content/content.hpp"
#include "db/database.hpp"

namespace kelvaro::game {

void record_activity(db::Database& db, std::int64_t user_id, std::int64_t at_ms,
                     const std::string& kind, const json& detail) {
    db.prepare("INSERT INTO player_activity(user_id, kind, at_ms, detail) VALUES (?,?,?,?)")
        .bind(1, user_id)
        .bind(2, kind)
        .bind(3, at_ms)
        .bind(4, detail.dump())
        .run();
    // Equal times fall back to id: with a limit of 2 and times 10, 20, 20, the row at 10 goes,
    // even if just inserted.
    db.prepare(
          "DELETE FROM player_activity WHERE user_id = ? AND id NOT IN (SELECT id FROM "
          "player_activity WHERE user_id = ? ORDER BY at_ms DESC, id DESC LIMIT ?)")
        .bind(1, user_id)
        .bind(2, user_id)
        .bind(3, static_cast<std::int64_t>(kActivityKept))
        .run();
}

std::vector<json> recent_activity(db::Database& db, std::int64_t user_id) {
    std::vector<json> list;
    auto st = db.prepare(
        "SELECT id, kind, at_ms, detail FROM player_activity WHERE user_id = ? "
        "ORDER BY at_ms DESC, id DESC LIMIT ?");
    st.bind(1, user_id).bind(2, static_cast<std::int64_t>(kActivityKept));
    while (st.step()) {
        // With exceptions off, malformed text parses to a discarded value, which becomes an empty
        // object, so the row is still listed.
        json entry = json::parse(st.col_text(3), nullptr, false);
        if (!entry.is_object()) {
            entry = json::object();
        }
        // Set after parsing, so the row's columns replace equal keys in the detail.
        entry["id"] = std::to_string(st.col_int(0));
        entry["kind"] = st.col_text(1);
        entry["at"] = st.col_int(2);
        list.push_back(std::move(entry));
    }
    return list;
}

json building_activity(const Completion& c) {
    const content::BuildingType* t = content::find_building_type(c.type);
    // A type absent from the content is shown by its stored id.
    return json{{"subject", t ? std::string(t->name) : c.type}, {"level", c.new_level}};
}

}  // namespace kelvaro::game
