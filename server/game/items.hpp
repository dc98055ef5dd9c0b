#pragma once
// The items a player owns (table player_items): quest rewards, the archetype's starting
// items, crafted equipment, consumables and crafting materials all live here, one row
// per item kind with its quantity and whether it is equipped. Callers hold the database
// lock; changes run inside the caller's transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

struct OwnedItem {
    std::string item_id;
    std::string name;  // as stored when the item was first given
    std::int64_t quantity = 0;
    bool equipped = false;
};

// Gives the archetype's starting items once: at the choice, or for an account that chose
// before starting items were handed out, at its first look at its items.
void grant_starting_items(db::Database& db, std::int64_t user_id);

// Every item of the player, in the order they were first received.
std::vector<OwnedItem> owned_items(db::Database& db, std::int64_t user_id);
// owned_items() with the starting items not yet handed out counted in, as the next write
// (grant_starting_items) will store them; for reads, which write nothing.
std::vector<OwnedItem> items_held(db::Database& db, std::int64_t user_id);
std::optional<OwnedItem> owned_item(db::Database& db, std::int64_t user_id,
                                    const std::string& item_id);

// Adds units (quantity > 0) of an item, creating its row when absent.
void add_item(db::Database& db, std::int64_t user_id, const std::string& item_id,
              const std::string& name, std::int64_t quantity);
// Removes units; the row goes when none is left. The caller has checked the quantity.
// Returns the units left.
std::int64_t take_item(db::Database& db, std::int64_t user_id, const std::string& item_id,
                       std::int64_t quantity);

// The power the hero's equipped items add: the sum of their stat bonuses.
int equipment_power(db::Database& db, std::int64_t user_id);
// The power one equipped item adds (0 for an unknown item).
int item_power(const std::string& item_id);

}  // namespace kelvaro::game
