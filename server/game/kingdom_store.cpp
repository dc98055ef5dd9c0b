/*
 * Stores a KingdomState as one kingdoms row plus one row per building, and reads it back. Creation
 * inserts the kingdom row first because buildings need its id, then leaves the castle to
 * save_kingdom. Columns are bound and read by position, so the SQL lists and the resource arrays
 * have to keep the same order. production_factor is in none of the statements, so a loaded kingdom
 * has 1.0 until a caller sets it.
 */
#include "game/kingdom_store.hpp"

#include "db/database.hpp"

namespace kelvaro::game {

namespace {
// In column order: gold, wood, stone, food, iron, mana, gems. create_kingdom replaces the gems
// entry with its own argument.
constexpr Amounts kStartingResources = {1500, 1500, 1500, 1500, 500, 200, 50};
}

KingdomState create_kingdom(db::Database& db, std::int64_t user_id, const std::string& name,
                            int world_x, int world_y, std::int64_t now_ms, std::int64_t gems) {
    KingdomState k;
    k.user_id = user_id;
    k.name = name;
    k.world_x = world_x;
    k.world_y = world_y;
    k.stock = kStartingResources;
    k.stock[content::kGems] = gems;
    // Production counts from this moment; left at 0, the kingdom would look as if it had been
    // producing since 1970.
    k.accrued_ms = now_ms;
    auto st = db.prepare(
        "INSERT INTO kingdoms(user_id, name, world_x, world_y, gold, wood, stone, food, iron, "
        "mana, gems, accrued_ms) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    st.bind(1, user_id).bind(2, name).bind(3, world_x).bind(4, world_y);
    // Resource r goes to placeholder 5 + r: gold to 5, gems to 11, which leaves 12 for accrued_ms.
    for (int r = 0; r < content::kResourceCount; ++r) {
        st.bind(5 + r, k.stock[static_cast<std::size_t>(r)]);
    }
    st.bind(12, now_ms);
    st.run();
    // Has to be read before save_kingdom inserts the castle, whose id would then be the last one.
    k.id = db.last_insert_id();
    BuildingState castle;
    castle.type = "castle";
    castle.level = 1;
    k.buildings.push_back(castle);
    // The castle still has id 0, so this inserts it and puts its new id into the returned state.
    save_kingdom(db, k);
    return k;
}

std::optional<KingdomState> load_kingdom(db::Database& db, std::int64_t user_id) {
    auto st = db.prepare(
        "SELECT id, name, world_x, world_y, gold, wood, stone, food, iron, mana, gems, "
        "pending_gold, pending_wood, pending_stone, pending_food, pending_iron, pending_mana, "
        "total_gold, total_wood, total_stone, total_food, total_iron, total_mana, accrued_ms "
        "FROM kingdoms WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) {
        return std::nullopt;
    }
    KingdomState k;
    k.user_id = user_id;
    k.id = st.col_int(0);
    k.name = st.col_text(1);
    k.world_x = static_cast<int>(st.col_int(2));
    k.world_y = static_cast<int>(st.col_int(3));
    for (int r = 0; r < content::kResourceCount; ++r) {
        k.stock[static_cast<std::size_t>(r)] = st.col_int(4 + r);
    }
    // Pending amounts sit in columns 11 to 16 and totals in 17 to 22, so accrued_ms follows at 23.
    for (int r = 0; r < content::kProducedCount; ++r) {
        k.pending[static_cast<std::size_t>(r)] = st.col_double(11 + r);
        k.total[static_cast<std::size_t>(r)] = st.col_int(17 + r);
    }
    k.accrued_ms = st.col_int(23);

    auto bs = db.prepare(
        "SELECT id, type, level, target_level, started_ms, ends_ms FROM buildings "
        "WHERE kingdom_id = ? ORDER BY id");
    bs.bind(1, k.id);
    while (bs.step()) {
        BuildingState b;
        b.id = bs.col_int(0);
        b.type = bs.col_text(1);
        b.level = static_cast<int>(bs.col_int(2));
        // A null target stays an empty optional, which is how upgrading() tells an idle building.
        if (auto t = bs.col_opt_int(3)) {
            b.target_level = static_cast<int>(*t);
        }
        b.started_ms = bs.col_opt_int(4);
        b.ends_ms = bs.col_opt_int(5);
        k.buildings.push_back(std::move(b));
    }
    return k;
}

void save_kingdom(db::Database& db, KingdomState& k) {
    auto st = db.prepare(
        "UPDATE kingdoms SET gold=?, wood=?, stone=?, food=?, iron=?, mana=?, gems=?, "
        "pending_gold=?, pending_wood=?, pending_stone=?, pending_food=?, pending_iron=?, "
        "pending_mana=?, total_gold=?, total_wood=?, total_stone=?, total_food=?, total_iron=?, "
        "total_mana=?, accrued_ms=? WHERE id=?");
    // Follows the SET list: stock takes 1 to 7, pending 8 to 13, totals 14 to 19, accrued_ms 20
    // and the id 21.
    int pos = 1;
    for (auto v : k.stock) {
        st.bind(pos++, v);
    }
    for (auto v : k.pending) {
        st.bind(pos++, v);
    }
    for (auto v : k.total) {
        st.bind(pos++, v);
    }
    st.bind(pos++, k.accrued_ms);
    st.bind(pos, k.id);
    st.run();

    for (auto& b : k.buildings) {
        std::optional<std::int64_t> target;
        if (b.target_level) {
            target = *b.target_level;
        }
        if (b.id == 0) {
            auto ins = db.prepare(
                "INSERT INTO buildings(kingdom_id, type, level, target_level, started_ms, ends_ms)"
                " VALUES (?,?,?,?,?,?)");
            ins.bind(1, k.id).bind(2, b.type).bind(3, b.level).bind(4, target);
            ins.bind(5, b.started_ms).bind(6, b.ends_ms);
            ins.run();
            // Writing the id back makes the next save of the same state update this row instead of
            // inserting a second building.
            b.id = db.last_insert_id();
        } else {
            // The type is not updated, and the kingdom_id condition keeps a building id of another
            // kingdom from being changed.
            auto up = db.prepare(
                "UPDATE buildings SET level=?, target_level=?, started_ms=?, ends_ms=? "
                "WHERE id=? AND kingdom_id=?");
            up.bind(1, b.level).bind(2, target).bind(3, b.started_ms).bind(4, b.ends_ms);
            up.bind(5, b.id).bind(6, k.id);
            up.run();
        }
    }
}

}  // namespace kelvaro::game
