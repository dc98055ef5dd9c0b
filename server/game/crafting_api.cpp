/*
 * Runs the crafting queue, whose orders are rows of crafting_orders that hold their start, their
 * end and the materials they took. Nothing runs while an order waits: progress is worked out from
 * the clock when the queue is read, and the result is handed over only when the player asks to
 * collect. Materials come from two places, kingdom resources through the Purse and other items
 * through the inventory, and kingdom_material decides which one applies when checking, taking and
 * refunding. An order leaves the table by being cancelled or collected.
 */
#include "game/crafting_api.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "calendar/days.hpp"
#include "content/content.hpp"
#include "content/items.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/exp_rules.hpp"
#include "game/items.hpp"
#include "game/player_route.hpp"
#include "game/progress.hpp"
#include "game/purse.hpp"
#include "game/settlement.hpp"
#include "game/skill_effects.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

using content::Recipe;

// Materials that are kingdom resources, drawn from (and given back to) the treasury.
struct KingdomMaterial {
    const char* item_id;
    const char* name;
    content::Resource resource;
};
// The order here is also the order in which materials_json lists the resources. An id added here
// is drawn from the treasury from then on, also when older orders are refunded.
constexpr KingdomMaterial kKingdomMaterials[] = {{"wood", "Wood", content::kWood},
                                                 {"stone", "Stone", content::kStone},
                                                 {"iron", "Iron Ore", content::kIron},
                                                 {"food", "Food", content::kFood},
                                                 {"mana", "Mana", content::kMana}};

// Returns nullptr for anything that is not a kingdom resource, which callers take to mean an
// inventory item.
const KingdomMaterial* kingdom_material(const std::string& item_id) {
    for (const auto& m : kKingdomMaterials) {
        if (item_id == m.item_id) {
            return &m;
        }
    }
    return nullptr;
}

using calendar::iso_utc_ms;

// Rounds up so that a running order never shows 0 seconds left: 1 ms gives 1, 1000 ms gives 1 and
// 1001 ms gives 2. A time already past gives 0.
std::int64_t ceil_seconds(std::int64_t ms) {
    return ms <= 0 ? 0 : (ms + 999) / 1000;
}

// Wall-clock milliseconds that `crafts` crafts of `r` take for this player.
std::int64_t craft_duration_ms(const Context& ctx, const Recipe& r, std::int64_t crafts,
                               double skill_factor) {
    // A recipe of 60 seconds made 3 times with a skill factor of 0.5 takes 90 game seconds, which
    // at a time scale of 2 is 45000 ms.
    double game_seconds = static_cast<double>(r.craft_seconds) * crafts * skill_factor;
    double ms = game_seconds * 1000.0 / ctx.time_scale;
    // At least 1 ms, so an order always ends after it starts, however fast the clock is scaled.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(ms)));
}

json recipe_json(const Context& ctx, const Recipe& r, double skill_factor) {
    json materials = json::array();
    for (const auto& m : r.materials) {
        materials.push_back(
            json{{"itemId", m.item_id}, {"name", m.name}, {"quantity", m.quantity}});
    }
    // The craft time shown is for a single craft with this player's skill factor, rounded up to
    // whole seconds.
    return json{{"id", r.id},
                {"name", r.name},
                {"description", r.description},
                {"category", r.category},
                {"rarity", r.rarity},
                {"levelRequired", r.level_required},
                {"craftTime", ceil_seconds(craft_duration_ms(ctx, r, 1, skill_factor))},
                {"materials", materials},
                {"result", {{"itemId", r.result_item}, {"quantity", r.result_quantity}}}};
}

struct Order {
    std::int64_t id = 0;
    std::string recipe_id;
    std::int64_t quantity = 0;
    // Quantities are totals for the whole order, not per craft. do_cancel refunds from this list,
    // so a later change to the recipe does not alter what comes back.
    std::string materials;  // JSON list of {itemId, name, quantity} taken at order time
    std::int64_t started_ms = 0;
    std::int64_t ends_ms = 0;
};

std::vector<Order> load_orders(db::Database& db, std::int64_t uid) {
    auto st = db.prepare(
        "SELECT id, recipe_id, quantity, materials, started_ms, ends_ms FROM crafting_orders "
        "WHERE user_id = ? ORDER BY id");
    st.bind(1, uid);
    std::vector<Order> out;
    while (st.step()) {
        out.push_back(Order{st.col_int(0), st.col_text(1), st.col_int(2), st.col_text(3),
                            st.col_int(4), st.col_int(5)});
    }
    return out;
}

json order_json(const Order& o, std::int64_t now) {
    // May be null when the recipe has left the content; the id then stands in for the name.
    const Recipe* r = content::find_recipe(o.recipe_id);
    // The lower bound of 1 keeps the percentage below from dividing by zero.
    std::int64_t total = std::max<std::int64_t>(1, o.ends_ms - o.started_ms);
    // Held between 0 and the total, so progress stays within 0 to 100. An order of 8000 ms seen
    // after 3000 ms shows 37, as the division drops the fraction.
    std::int64_t elapsed = std::clamp<std::int64_t>(now - o.started_ms, 0, total);
    return json{{"id", std::to_string(o.id)},
                {"recipeId", o.recipe_id},
                {"recipeName", r ? r->name : o.recipe_id},
                {"quantity", o.quantity},
                {"startedAt", iso_utc_ms(o.started_ms)},
                {"completedAt", iso_utc_ms(o.ends_ms)},
                {"remainingSeconds", ceil_seconds(o.ends_ms - now)},
                {"craftTime", ceil_seconds(total)},
                {"status", "crafting"},
                {"progress", elapsed * 100 / total}};
}

// What the player holds of each material: kingdom resources first, then the items of
// material type, in the order they were received.
json materials_json(Context& ctx, std::int64_t uid) {
    json items = json::array();
    SettledKingdom settled = require_settled(ctx, uid);
    const KingdomState& k = settled.kingdom;
    // Each resource is listed even when the stock is 0, unlike items, which appear only if
    // items_held returns them.
    for (const auto& m : kKingdomMaterials) {
        items.push_back(json{{"id", m.item_id},
                             {"itemId", m.item_id},
                             {"name", m.name},
                             {"quantity", k.stock[m.resource]}});
    }
    for (const auto& it : items_held(ctx.db, uid)) {
        const content::ItemKind* kind = content::find_item_kind(it.item_id);
        // Items whose kind is unknown to the content are left out along with those of other types.
        if (kind && std::string(kind->type) == "material") {
            items.push_back(json{{"id", it.item_id},
                                 {"itemId", it.item_id},
                                 {"name", kind->name},
                                 {"quantity", it.quantity}});
        }
    }
    return items;
}

Response do_recipes(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    double factor = skill_modifiers(ctx.db, uid).craft_time;
    json list = json::array();
    for (const auto& r : content::recipes()) {
        list.push_back(recipe_json(ctx, r, factor));
    }
    return json_response(200, json{{"recipes", list}});
}

Response do_queue(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    std::int64_t now = ctx.now_ms();
    json list = json::array();
    for (const auto& o : load_orders(ctx.db, uid)) {
        list.push_back(order_json(o, now));
    }
    return json_response(200, json{{"queue", list}});
}

Response do_materials(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    json items = materials_json(ctx, uid);
    return json_response(200, json{{"items", items}});
}

std::int64_t read_quantity(const json& body) {
    auto q = body.find("quantity");
    // A missing or null quantity means one craft, while any other value that is not a whole number
    // is refused; 2.0 counts as a fraction type and is refused too.
    if (q == body.end() || q->is_null()) {
        return 1;
    }
    if (!q->is_number_integer() || q->get<std::int64_t>() < 1 ||
        q->get<std::int64_t>() > kMaxCraftQuantity) {
        throw ApiError(400, "Field 'quantity' must be a whole number from 1 to " +
                                std::to_string(kMaxCraftQuantity));
    }
    return q->get<std::int64_t>();
}

// Checks the recipe, level, queue space and materials in that order, and only then takes the
// materials and stores the order.
Response do_craft(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    std::string recipe_id = require_string(body, "recipeId");
    const Recipe* r = content::find_recipe(recipe_id);
    if (!r) {
        throw ApiError(400, "Field 'recipeId' names no recipe");
    }
    std::int64_t crafts = read_quantity(body);

    // Comes before the materials are counted, so anything it adds can be used by this very order.
    grant_starting_items(ctx.db, uid);
    Account account = *load_account(ctx, uid);
    int level = exp_info(account.total_exp).level;
    if (level < r->level_required) {
        throw ApiError(
            400, std::string(r->name) + " requires level " + std::to_string(r->level_required));
    }
    // Finished orders that were not collected still count, because load_orders does not filter by
    // time.
    if (load_orders(ctx.db, uid).size() >= static_cast<std::size_t>(kMaxCraftingOrders)) {
        throw ApiError(400, "Crafting queue is full");
    }

    // Check every material before taking any, so a refusal changes nothing.
    Purse purse(ctx, uid);
    std::string missing;
    json taken = json::array();
    for (const auto& m : r->materials) {
        // A recipe that needs 3 wood, crafted 4 times, needs 12; with 10 in stock the message
        // reports 2 Wood missing.
        std::int64_t need = static_cast<std::int64_t>(m.quantity) * crafts;
        const KingdomMaterial* km = kingdom_material(m.item_id);
        std::int64_t have = 0;
        if (km) {
            have = purse.stock()[km->resource];
        } else if (auto it = owned_item(ctx.db, uid, m.item_id)) {
            have = it->quantity;
        }
        if (have < need) {
            // Shortages are gathered instead of stopping at the first, so the player sees the full
            // list in one answer.
            missing += (missing.empty() ? "" : ", ") + std::to_string(need - have) + " " + m.name;
        }
        taken.push_back(json{{"itemId", m.item_id}, {"name", m.name}, {"quantity", need}});
    }
    if (!missing.empty()) {
        throw ApiError(400, "Not enough materials: missing " + missing);
    }
    // Resource costs are summed into one payment made after the loop, while items are taken one by
    // one. The loop reads the list that gets stored, so what is charged and what a cancel returns
    // are the same.
    Amounts price{};
    for (const auto& m : taken) {
        std::string item_id = m["itemId"];
        std::int64_t need = m["quantity"];
        if (const KingdomMaterial* km = kingdom_material(item_id)) {
            price[km->resource] += need;
        } else {
            take_item(ctx.db, uid, item_id, need);
        }
    }
    purse.pay(price);

    std::int64_t now = ctx.now_ms();
    double factor = skill_modifiers(ctx.db, uid).craft_time;
    // The id is 0 until the insert gives the real one. The end time is fixed now, so later skill
    // gains do not shorten an order already queued.
    Order o{0, r->id, crafts, taken.dump(), now, now + craft_duration_ms(ctx, *r, crafts, factor)};
    auto ins = ctx.db.prepare(
        "INSERT INTO crafting_orders(user_id, recipe_id, quantity, materials, started_ms, "
        "ends_ms) VALUES (?, ?, ?, ?, ?, ?)");
    ins.bind(1, uid).bind(2, o.recipe_id).bind(3, o.quantity).bind(4, o.materials);
    ins.bind(5, o.started_ms).bind(6, o.ends_ms).run();
    o.id = ctx.db.last_insert_id();
    return json_response(201, json{{"success", true}, {"entry", order_json(o, now)}});
}

// Searches only the player's own orders and compares ids as text, so malformed input simply
// matches nothing and never needs parsing.
std::optional<Order> find_order(db::Database& db, std::int64_t uid, const std::string& id) {
    for (auto& o : load_orders(db, uid)) {
        if (std::to_string(o.id) == id) {
            return o;
        }
    }
    return std::nullopt;
}

Response do_cancel(const Request&, const Params& params, Context& ctx, std::int64_t uid) {
    auto o = find_order(ctx.db, uid, params[0]);
    if (!o) {
        throw ApiError(404, "Crafting order not found");
    }
    // Everything the order took goes back, whether or not its time is up.
    json taken = json::parse(o->materials, nullptr, false);
    json refunded = json::array();
    if (taken.is_array()) {
        Purse purse(ctx, uid);
        Amounts back{};
        for (const auto& m : taken) {
            std::string item_id = m.value("itemId", "");
            std::string name = m.value("name", item_id);
            std::int64_t qty = m.value("quantity", std::int64_t{0});
            // Entries without an id or with no positive amount are passed over and are not
            // reported as refunded.
            if (item_id.empty() || qty <= 0) {
                continue;
            }
            if (const KingdomMaterial* km = kingdom_material(item_id)) {
                back[km->resource] += qty;
            } else {
                const content::ItemKind* kind = content::find_item_kind(item_id);
                // The current name from the content is preferred; the name stored with the order
                // is used only if the item kind is gone.
                add_item(ctx.db, uid, item_id, kind ? kind->name : name, qty);
            }
            refunded.push_back(json{{"itemId", item_id}, {"name", name}, {"quantity", qty}});
        }
        // One credit for all resources together, after the items have been returned.
        purse.credit(back);
    }
    ctx.db.prepare("DELETE FROM crafting_orders WHERE id = ?").bind(1, o->id).run();
    return json_response(200, json{{"success", true}, {"refunded", refunded}});
}

// Hands over each order whose time is up and leaves the others in the queue. With nothing finished
// it still succeeds, with an empty list.
Response do_complete(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    std::int64_t now = ctx.now_ms();
    json completed = json::array();
    for (const auto& o : load_orders(ctx.db, uid)) {
        // An order ending exactly now counts as finished.
        if (o.ends_ms > now) {
            continue;
        }
        completed.push_back(order_json(o, now));
        if (const Recipe* r = content::find_recipe(o.recipe_id)) {
            const content::ItemKind* kind = content::find_item_kind(r->result_item);
            // A recipe yielding 2 items, ordered 5 times, gives 10, and quest progress counts
            // those 10 items, not the single order.
            std::int64_t made = static_cast<std::int64_t>(r->result_quantity) * o.quantity;
            add_item(ctx.db, uid, r->result_item, kind ? kind->name : r->name, made);
            report_progress(ctx, uid, QuestEvent::ItemCrafted, made, r->result_item);
        }
        // load_orders has already copied the rows into a vector, so deleting inside the loop does
        // not disturb a running query.
        ctx.db.prepare("DELETE FROM crafting_orders WHERE id = ?").bind(1, o.id).run();
    }
    return json_response(200, json{{"success", true}, {"completed", completed}});
}

}  // namespace

// The {id} of the cancel route arrives in do_cancel as params[0].
void add_crafting_routes(Router& router) {
    add_player(router, "GET", "/api/crafting/recipes", Access::Read, do_recipes);
    add_player(router, "GET", "/api/crafting/queue", Access::Read, do_queue);
    add_player(router, "GET", "/api/crafting/inventory", Access::Read, do_materials);
    add_player(router, "POST", "/api/crafting/craft", Access::Write, do_craft);
    add_player(router, "POST", "/api/crafting/queue/{id}/cancel", Access::Write, do_cancel);
    add_player(router, "POST", "/api/crafting/complete", Access::Write, do_complete);
}

}  // namespace kelvaro::game
