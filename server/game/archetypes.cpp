/*
 * Shows the hero archetypes defined in the content and records which one a player picks. The list
 * needs no signed-in player, while choosing and looking up the choice do. A choice is kept as an
 * id in the users row; its name, stats and items are looked up in the content each time they are
 * shown.
 */
#include "game/archetypes.hpp"

#include "content/content.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/items.hpp"
#include "game/player_route.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

json archetype_json(const content::Archetype& a) {
    json stats = {{"maxHp", a.max_hp}, {"atk", a.atk}, {"def", a.def}, {"crit", a.crit}};
    // Dodge is left out when it is zero, and startingItems below when there are none, so a reader
    // of the answer must treat both as optional.
    if (a.dodge > 0) {
        stats["dodge"] = a.dodge;
    }
    json items = json::array();
    for (const auto& it : a.starting_items) {
        items.push_back(json{{"id", it.id}, {"name", it.name}, {"quantity", it.quantity}});
    }
    json out = {{"id", a.id},
                {"name", a.name},
                {"description", a.description},
                {"icon", a.icon},
                {"emoji", a.emoji},
                {"startingStats", stats},
                {"passive", {{"id", a.passive_id}, {"label", a.passive_label}}}};
    if (!items.empty()) {
        out["startingItems"] = items;
    }
    return out;
}

Response do_list(const Request&, const Params&, Context&) {
    json list = json::array();
    for (const auto& a : content::archetypes()) {
        list.push_back(archetype_json(a));
    }
    return json_response(200, json{{"archetypes", list}});
}

Response do_select(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    std::string id = require_string(body, "archetypeId");
    const content::Archetype* a = content::find_archetype(id);
    if (!a) {
        throw ApiError(400, "Field 'archetypeId' names no archetype");
    }
    // Only an account without a choice is changed: the choice is made once.
    auto st = ctx.db.prepare(
        "UPDATE users SET archetype_id = ?, hp = ?, max_hp = ? "
        "WHERE id = ? AND archetype_id IS NULL");
    // Sets health to the archetype's full value along with the choice, in the same statement, so
    // neither can be stored without the other.
    st.bind(1, id).bind(2, a->max_hp).bind(3, a->max_hp).bind(4, uid).run();
    if (ctx.db.changes() == 0) {
        throw ApiError(409, "Archetype already chosen");
    }
    // Reached only when the update took effect, so a repeated choice cannot grant the items again.
    grant_starting_items(ctx.db, uid);
    return json_response(200, json{{"archetype", archetype_json(*a)}});
}

// Answers null when no choice was made, and also when the stored id is no longer found in the
// content.
Response do_mine(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    auto acc = load_account(ctx, uid);
    const content::Archetype* a =
        acc && acc->archetype_id ? content::find_archetype(*acc->archetype_id) : nullptr;
    return json_response(200, json{{"archetype", a ? archetype_json(*a) : json(nullptr)}});
}

}  // namespace

void add_archetype_routes(Router& router) {
    router.add("GET", "/api/archetypes", do_list);
    add_player(router, "POST", "/api/archetypes/select", Access::Write, do_select);
    add_player(router, "GET", "/api/archetypes/my/archetype", Access::Read, do_mine);
}

}  // namespace kelvaro::game
