/*
 * Serves the list, equip, use and discard requests for a player's items. The writing handlers
 * store any starting items still due, look the entry up with require_item, check its kind or state
 * and only then change player_items. The list writes nothing and works from items_held.
 * Descriptions come from the content table by item id, while quantity and the equipped flag come
 * from the player's row. A refused request leaves its handler as an ApiError.
 */
#include "game/inventory_api.hpp"

#include <algorithm>

#include "content/items.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/items.hpp"
#include "game/player_route.hpp"
#include "game/purse.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

using content::ItemKind;

// Items of a kind this server does not describe (given by an area that knows more than
// the item table) are shown as plain common materials under their stored name.
json item_json(const OwnedItem& it) {
    const ItemKind* k = content::find_item_kind(it.item_id);
    json out = {{"id", it.item_id},
                {"itemId", it.item_id},
                {"name", k ? k->name : it.name},
                {"description", k ? k->description : ""},
                {"type", k ? k->type : "material"},
                {"rarity", k ? k->rarity : "common"},
                {"quantity", it.quantity},
                {"icon", k ? k->icon : "package"},
                {"equipped", it.equipped}};
    // Level, stats and effects are sent only when the kind has them, so a reader of the answer has
    // to test for these keys.
    if (k && k->level > 0) {
        out["level"] = k->level;
    }
    if (k && !k->stats.empty()) {
        json stats = json::object();
        for (const auto& [stat, value] : k->stats) {
            stats[stat] = value;
        }
        out["stats"] = stats;
    }
    if (k && !k->effect_texts.empty()) {
        out["effects"] = k->effect_texts;
    }
    return out;
}

// The player's entry `id` with its kind; 404 when the player has no such entry.
std::pair<OwnedItem, const ItemKind*> require_item(db::Database& db, std::int64_t uid,
                                                   const std::string& id) {
    auto it = owned_item(db, uid, id);
    if (!it) {
        throw ApiError(404, "Item not found");
    }
    // The kind can be null although the entry exists, so callers test it before use; only a
    // missing entry gives the 404.
    return {*it, content::find_item_kind(id)};
}

Response do_list(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    json items = json::array();
    for (const auto& it : items_held(ctx.db, uid)) {
        items.push_back(item_json(it));
    }
    return json_response(200, json{{"items", items}});
}

Response do_equip(const Request&, const Params& params, Context& ctx, std::int64_t uid) {
    // Has to come before the lookup: the list already shows starting items that are not stored
    // yet, and an id taken from it would otherwise end in a 404.
    grant_starting_items(ctx.db, uid);
    auto [item, kind] = require_item(ctx.db, uid, params[0]);
    if (!kind || !content::is_equippable(*kind)) {
        throw ApiError(400, kind ? std::string(kind->name) + " cannot be equipped"
                                 : "This item cannot be equipped");
    }
    // The request is a toggle: sent for an equipped item it takes that item off, and no other item
    // is touched.
    bool equip = !item.equipped;
    if (equip) {
        // One item per slot: whatever held the slot comes off.
        for (const auto& other : owned_items(ctx.db, uid)) {
            // An equipped item of unknown kind has no known slot and stays on. owned_items returns
            // a finished vector, so rows can be updated inside this loop.
            const ItemKind* ok = content::find_item_kind(other.item_id);
            if (other.equipped && ok && std::string(ok->slot) == kind->slot) {
                ctx.db
                    .prepare(
                        "UPDATE player_items SET equipped = 0 WHERE user_id = ? AND "
                        "item_id = ?")
                    .bind(1, uid)
                    .bind(2, other.item_id)
                    .run();
            }
        }
    }
    ctx.db.prepare("UPDATE player_items SET equipped = ? WHERE user_id = ? AND item_id = ?")
        .bind(1, equip ? 1 : 0)
        .bind(2, uid)
        .bind(3, item.item_id)
        .run();
    std::string message = (equip ? "Equipped " : "Unequipped ") + std::string(kind->name);
    return json_response(200, json{{"success", true}, {"message", message}, {"equipped", equip}});
}

// Applies one effect of a consumable; returns its record for the answer.
json apply_effect(Context& ctx, std::int64_t uid, const content::UseEffect& e) {
    std::string type = e.type;
    if (type == "heal") {
        Account a = *load_account(ctx, uid);
        // Healing is capped at the missing health: at 80 of 100, an effect of 50 restores 20 and
        // the answer reports 20.
        int restored = std::min(e.amount, a.max_hp - a.hp);
        if (restored <= 0) {
            throw ApiError(400, "Health is already full");
        }
        ctx.db.prepare("UPDATE users SET hp = hp + ? WHERE id = ?")
            .bind(1, restored)
            .bind(2, uid)
            .run();
        return json{{"type", "heal"}, {"amount", restored}};
    }
    if (type == "mana") {
        Purse(ctx, uid).credit(content::kMana, e.amount);
        return json{{"type", "mana"}, {"amount", e.amount}};
    }
    return json{{"type", type}, {"amount", e.amount}};
}

Response do_use(const Request&, const Params& params, Context& ctx, std::int64_t uid) {
    grant_starting_items(ctx.db, uid);
    auto [item, kind] = require_item(ctx.db, uid, params[0]);
    if (!kind || std::string(kind->type) != "consumable") {
        throw ApiError(
            400, kind ? std::string(kind->name) + " cannot be used" : "This item cannot be used");
    }
    json effects = json::array();
    // Effects run before the unit is taken, so when one is refused, such as healing at full
    // health, the exception leaves before take_item is reached.
    for (const auto& e : kind->use_effects) {
        effects.push_back(apply_effect(ctx, uid, e));
    }
    std::int64_t remaining = take_item(ctx.db, uid, item.item_id, 1);
    return json_response(200, json{{"success", true},
                                   {"message", "Used " + std::string(kind->name)},
                                   {"effects", effects},
                                   {"remaining", remaining}});
}

Response do_discard(const Request& req, const Params& params, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    grant_starting_items(ctx.db, uid);
    auto [item, kind] = require_item(ctx.db, uid, params[0]);
    std::int64_t count = 1;
    // A missing or null quantity means one unit.
    if (auto q = body.find("quantity"); q != body.end() && !q->is_null()) {
        // The type test comes first because 2.5 would otherwise be read as 2. take_item does not
        // check the amount itself, so the upper limit is kept here: with 3 held, 1 to 3 pass and 4
        // is refused.
        if (!q->is_number_integer() || q->get<std::int64_t>() < 1 ||
            q->get<std::int64_t>() > item.quantity) {
            throw ApiError(400, "Field 'quantity' must be a whole number from 1 to " +
                                    std::to_string(item.quantity));
        }
        count = q->get<std::int64_t>();
    }
    // Holds for any count, even if units would be left, because the equipped flag belongs to the
    // whole row and not to a single unit.
    if (item.equipped) {
        throw ApiError(400, "Unequip the item before discarding it");
    }
    std::int64_t remaining = take_item(ctx.db, uid, item.item_id, count);
    // Unlike equipping and using, discarding also works for an item of unknown kind, which is then
    // named as stored.
    std::string name = kind ? kind->name : item.name;
    return json_response(
        200, json{{"success", true}, {"message", "Discarded " + name}, {"remaining", remaining}});
}

}  // namespace

// The {id} part of a path reaches the handler as params[0] and is the item id, the same value the
// list sends as "id".
void add_inventory_routes(Router& router) {
    add_player(router, "GET", "/api/inventory", Access::Read, do_list);
    add_player(router, "POST", "/api/inventory/equip/{id}", Access::Write, do_equip);
    add_player(router, "POST", "/api/inventory/use/{id}", Access::Write, do_use);
    add_player(router, "POST", "/api/inventory/discard/{id}", Access::Write, do_discard);
}

}  // namespace kelvaro::game
