/*
 * Reads and changes the player_items rows, each holding a player's whole stack of one item.
 * Starting items are granted under the starting_items_granted flag in users; items_held makes the
 * same test to show them before they are stored, so the two queries must stay alike. Adding merges
 * into an existing row and taking deletes a row that runs out. Power is summed from the content
 * table's stats, not from the rows.
 */
#include "game/items.hpp"

#include <algorithm>

#include "content/content.hpp"
#include "content/items.hpp"
#include "db/database.hpp"

namespace kelvaro::game {

void grant_starting_items(db::Database& db, std::int64_t user_id) {
    // No row comes back for an unknown user, one without an archetype or one already served, so
    // the call can be repeated before each write without granting twice.
    auto st = db.prepare(
        "SELECT archetype_id FROM users WHERE id = ? AND starting_items_granted = 0 AND "
        "archetype_id IS NOT NULL");
    st.bind(1, user_id);
    if (!st.step()) {
        return;
    }
    const content::Archetype* a = content::find_archetype(st.col_text(0));
    if (a) {
        for (const auto& it : a->starting_items) {
            add_item(db, user_id, it.id, it.name, it.quantity);
        }
    }
    // Set even when the archetype id is not found in the content: such an account gets nothing and
    // is not tried again.
    db.prepare("UPDATE users SET starting_items_granted = 1 WHERE id = ?").bind(1, user_id).run();
}

std::vector<OwnedItem> items_held(db::Database& db, std::int64_t user_id) {
    std::vector<OwnedItem> items = owned_items(db, user_id);
    auto st = db.prepare(
        "SELECT archetype_id FROM users WHERE id = ? AND starting_items_granted = 0 AND "
        "archetype_id IS NOT NULL");
    st.bind(1, user_id);
    const content::Archetype* a = st.step() ? content::find_archetype(st.col_text(0)) : nullptr;
    if (!a) {
        return items;
    }
    for (const auto& start : a->starting_items) {
        auto held = std::find_if(items.begin(), items.end(),
                                 [&](const OwnedItem& it) { return it.item_id == start.id; });
        // Mirrors the merge in add_item: 2 held and 3 due show as 5, and an item not held yet goes
        // to the end, unequipped.
        if (held != items.end()) {
            held->quantity += start.quantity;
        } else {
            items.push_back(OwnedItem{start.id, start.name, start.quantity, false});
        }
    }
    return items;
}

namespace {

OwnedItem read_row(const db::Statement& st) {
    // Relies on the column order item_id, name, quantity, equipped, which the queries in
    // owned_items and owned_item must both keep.
    return OwnedItem{st.col_text(0), st.col_text(1), st.col_int(2), st.col_int(3) != 0};
}

}  // namespace

std::vector<OwnedItem> owned_items(db::Database& db, std::int64_t user_id) {
    auto st = db.prepare(
        "SELECT item_id, name, quantity, equipped FROM player_items WHERE user_id = ? "
        "ORDER BY rowid");
    st.bind(1, user_id);
    std::vector<OwnedItem> out;
    while (st.step()) {
        out.push_back(read_row(st));
    }
    return out;
}

std::optional<OwnedItem> owned_item(db::Database& db, std::int64_t user_id,
                                    const std::string& item_id) {
    auto st = db.prepare(
        "SELECT item_id, name, quantity, equipped FROM player_items WHERE user_id = ? AND "
        "item_id = ?");
    st.bind(1, user_id).bind(2, item_id);
    if (!st.step()) {
        return std::nullopt;
    }
    return read_row(st);
}

void add_item(db::Database& db, std::int64_t user_id, const std::string& item_id,
              const std::string& name, std::int64_t quantity) {
    // Without this test a negative quantity would shrink the stack or start a row below zero.
    if (quantity <= 0) {
        return;
    }
    // On a conflict only the quantity grows; the stored name, the equipped flag and the row's
    // place in the rowid order stay.
    auto st = db.prepare(
        "INSERT INTO player_items(user_id, item_id, name, quantity) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(user_id, item_id) DO UPDATE SET quantity = quantity + excluded.quantity");
    st.bind(1, user_id).bind(2, item_id).bind(3, name).bind(4, quantity).run();
}

std::int64_t take_item(db::Database& db, std::int64_t user_id, const std::string& item_id,
                       std::int64_t quantity) {
    db.prepare("UPDATE player_items SET quantity = quantity - ? WHERE user_id = ? AND item_id = ?")
        .bind(1, quantity)
        .bind(2, user_id)
        .bind(3, item_id)
        .run();
    // Read back after the subtraction, so the answer is the stored count: 3 less 1 returns 2,
    // while 3 less 3 deletes the row and returns 0. A row that never existed also gives 0.
    auto left = owned_item(db, user_id, item_id);
    if (left && left->quantity <= 0) {
        db.prepare("DELETE FROM player_items WHERE user_id = ? AND item_id = ?")
            .bind(1, user_id)
            .bind(2, item_id)
            .run();
        return 0;
    }
    return left ? left->quantity : 0;
}

int equipment_power(db::Database& db, std::int64_t user_id) {
    auto st = db.prepare("SELECT item_id FROM player_items WHERE user_id = ? AND equipped = 1");
    st.bind(1, user_id);
    int power = 0;
    while (st.step()) {
        power += item_power(st.col_text(0));
    }
    return power;
}

int item_power(const std::string& item_id) {
    int power = 0;
    if (const content::ItemKind* k = content::find_item_kind(item_id)) {
        // Each stat weighs the same: bonuses of 5 and 3 give 8.
        for (const auto& [stat, value] : k->stats) {
            power += value;
        }
    }
    return power;
}

}  // namespace kelvaro::game
