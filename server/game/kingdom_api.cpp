/*
 * Turns kingdom requests into calls of the kingdom rules and their results into JSON. The writing
 * handlers work on the state inside a Purse: they take kingdom() by reference, make their checks,
 * change it and call save() before building the answer. Construction and upgrade share start_work,
 * which pays and sets the times; the level itself rises later, in advance(). Rates and durations
 * in the content are game time, so they pass through Speed before they are shown.
 */
#include "game/kingdom_api.hpp"

#include <algorithm>
#include <cmath>

#include "db/database.hpp"
#include "game/activity.hpp"
#include "game/auth.hpp"
#include "game/kingdom_store.hpp"
#include "game/player_route.hpp"
#include "game/power.hpp"
#include "game/progress.hpp"
#include "game/purse.hpp"
#include "game/settlement.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

using content::BuildingType;
using content::find_building_type;
using content::kProducedCount;
using content::kResourceNames;

// The array index is the resource's position in kResourceNames, so both must keep the same order.
json per_resource(const std::array<std::int64_t, kProducedCount>& v) {
    json out = json::object();
    for (std::size_t r = 0; r < kProducedCount; ++r) {
        out[kResourceNames[r]] = v[r];
    }
    return out;
}

json cost_json(const content::Cost& c) {
    return json{{"gold", c.gold}, {"wood", c.wood}, {"stone", c.stone}, {"iron", c.iron}};
}

// An hour on the wall holds time_scale game hours: 30 per game hour at a scale of 10 is shown as
// 300.
std::int64_t rate_per_wall_hour(double game_rate, const Speed& speed) {
    return static_cast<std::int64_t>(std::llround(game_rate * speed.time_scale));
}

// What a building does at `level`, as short display texts.
json effects_json(const BuildingType& t, int level, const Speed& speed) {
    json list = json::array();
    // A building still under construction has level 0; it is described as level 1 so that its
    // texts do not all read +0.
    int l = std::max(1, level);
    // A negative `produces` marks a type that yields no resource; any other value is an index into
    // the resource tables.
    if (t.produces >= 0) {
        auto rate = rate_per_wall_hour(static_cast<double>(t.per_hour) * l, speed);
        list.push_back(
            json{{"type", "production"},
                 {"value", "+" + std::to_string(rate) + "/h " +
                               content::kResourceLabels[static_cast<std::size_t>(t.produces)]}});
    }
    if (t.storage_bonus > 0) {
        list.push_back(json{{"type", "storage"},
                            {"value", "+" + std::to_string(t.storage_bonus * l) + " storage"}});
    }
    if (std::string(t.type) == "castle") {
        list.push_back(json{{"type", "slots"},
                            {"value", std::to_string(max_buildings(l)) + " building slots"}});
    }
    // An empty label marks a type without a percentage bonus.
    if (t.bonus_label[0] != '\0') {
        list.push_back(
            json{{"type", "bonus"},
                 {"value", "+" + std::to_string(t.bonus_per_level * l) + "% " + t.bonus_label}});
    }
    list.push_back(
        json{{"type", "power"}, {"value", "+" + std::to_string(t.power * l) + " power"}});
    return list;
}

// Rounds up, so a wait is not shown shorter than it is: 1,001 ms give 2 seconds. As duration_ms
// returns at least 1, the result is at least 1.
std::int64_t wall_seconds(double game_seconds, const Speed& speed) {
    return (speed.duration_ms(game_seconds) + 999) / 1000;
}

json building_json(const BuildingState& b, std::int64_t now, const Speed& speed) {
    // A stored type that the content does not list gives null. Such a building is still shown,
    // under its raw type and with its own level as the maximum, but without effects, cost or time.
    const BuildingType* t = find_building_type(b.type);
    json out = {{"id", std::to_string(b.id)},
                {"type", b.type},
                {"name", t ? t->name : b.type},
                {"level", b.level},
                {"maxLevel", t ? t->max_level : b.level},
                {"image", t ? t->image : ""},
                {"description", t ? t->description : ""},
                {"effects", t ? effects_json(*t, b.level, speed) : json::array()},
                {"isUpgrading", b.upgrading()},
                {"upgradeProgress", upgrade_progress(b, now)}};
    if (b.upgrading()) {
        out["targetLevel"] = *b.target_level;
        out["upgradeEndsAt"] = *b.ends_ms;
        // Rounded up, so 1,500 ms show as 2 seconds, and held at 0 when the end has already
        // passed.
        out["upgradeRemaining"] = std::max<std::int64_t>(0, (*b.ends_ms - now + 999) / 1000);
    }
    // Both figures take the level being left: level 0 gives the price of construction, level 1
    // that of reaching level 2. At the maximum level the keys are absent.
    if (t && b.level < t->max_level) {
        out["upgradeCost"] = cost_json(level_cost(*t, b.level));
        out["upgradeTime"] = wall_seconds(level_seconds(*t, b.level), speed);
    }
    return out;
}

json kingdom_json(const KingdomState& k, std::int64_t now, const Speed& speed) {
    // The castle's level doubles as the kingdom's level and sets the number of slots; without a
    // castle it is 0.
    int castle = castle_level(k);
    json out = {{"id", std::to_string(k.id)},
                {"name", k.name},
                {"level", castle},
                {"world_x", k.world_x},
                {"world_y", k.world_y},
                {"power", kingdom_power(k.buildings)},
                {"maxBuildings", max_buildings(castle)}};
    json buildings = json::array();
    for (const auto& b : k.buildings) {
        buildings.push_back(building_json(b, now, speed));
    }
    out["buildings"] = buildings;
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        out[kResourceNames[r]] = k.stock[r];
    }
    out["mana_crystals"] = k.stock[content::kMana];
    // The kingdom's production_factor goes in here as it does in accrue(), so the rates shown
    // match what is really added.
    Produced rates = production_per_hour(k.buildings, k.production_factor);
    json pending = json::object();
    for (std::size_t r = 0; r < kProducedCount; ++r) {
        out[std::string(kResourceNames[r]) + "_per_hour"] = rate_per_wall_hour(rates[r], speed);
        // Rounded down because collect() hands out whole units only: 12.9 pending shows as 12.
        pending[kResourceNames[r]] = static_cast<std::int64_t>(std::floor(k.pending[r]));
    }
    out["max_storage"] = per_resource(max_storage(k.buildings));
    out["total_resources_gathered"] = per_resource(k.total);
    out["uncollected"] = pending;
    return out;
}

json resources_json(const KingdomState& k) {
    json out = json::object();
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        out[kResourceNames[r]] = k.stock[r];
    }
    return out;
}

Response do_get(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    SettledKingdom settled = require_settled(ctx, uid);
    json kingdom = kingdom_json(settled.kingdom, ctx.now_ms(), speed_of(ctx));
    // The same figure as the hero's statistics: buildings, army and equipped items.
    kingdom["power"] = total_power(ctx.db, uid, settled.kingdom.buildings);
    return json_response(200, json{{"kingdom", kingdom}});
}

Response do_collect(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    Purse purse(ctx, uid);
    KingdomState& k = purse.kingdom();
    // collect() changes the state in memory only; save() stores it before quest progress and
    // activity are recorded.
    auto got = collect(k);
    purse.save();
    for (std::size_t r = 0; r < kProducedCount; ++r) {
        report_progress(ctx, uid, QuestEvent::ResourcesCollected, got[r], kResourceNames[r]);
    }
    // A collection that yields nothing leaves no activity entry, whereas progress above is
    // reported for each produced resource, even with an amount of 0.
    if (std::any_of(got.begin(), got.end(), [](std::int64_t v) { return v > 0; })) {
        record_activity(ctx.db, uid, ctx.now_ms(), "collected", {{"amounts", per_resource(got)}});
    }
    // The running totals come back too, so the page's "Total Collected" moves with the
    // collection instead of waiting for the next reload.
    return json_response(200, json{{"resources", resources_json(k)},
                                   {"collected", per_resource(got)},
                                   {"total_resources_gathered", per_resource(k.total)}});
}

// Needs no kingdom, so the player's id is unused. Costs and times are those of going from level 0
// to 1, and the types skipped are the ones do_construct refuses.
Response do_available(const Request&, const Params&, Context& ctx, std::int64_t) {
    Speed speed = speed_of(ctx);
    json list = json::array();
    for (const auto& t : content::building_types()) {
        if (!t.constructible) {
            continue;
        }
        list.push_back(json{{"type", t.type},
                            {"name", t.name},
                            {"image", t.image},
                            {"description", t.description},
                            {"effects", effects_json(t, 1, speed)},
                            {"cost", cost_json(level_cost(t, 0))},
                            {"buildTime", wall_seconds(level_seconds(t, 0), speed)},
                            {"maxLevel", t.max_level}});
    }
    return json_response(200, json{{"buildingTypes", list}});
}

// Starts taking `b` to the next level: pays, and records when the work ends.
void start_work(Purse& purse, BuildingState& b, const BuildingType& t, std::int64_t now,
                const Speed& speed) {
    // b.level must stay unchanged here: price and duration are both taken at the level being left,
    // and advance() applies target_level when the work ends.
    purse.pay(amounts_of(level_cost(t, b.level)));
    b.target_level = b.level + 1;
    b.started_ms = now;
    b.ends_ms = now + speed.duration_ms(level_seconds(t, b.level));
}

Response do_construct(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    std::string type = require_string(body, "type");
    const BuildingType* t = find_building_type(type);
    if (!t) {
        throw ApiError(400, "Field 'type' names no building type");
    }
    if (!t->constructible) {
        throw ApiError(400, std::string("A ") + t->name + " cannot be constructed");
    }
    Purse purse(ctx, uid);
    KingdomState& k = purse.kingdom();
    // Buildings under construction are already in the list and so hold a slot, as does the castle.
    // A level 1 castle allows 7, so the request for an eighth is refused.
    int limit = max_buildings(castle_level(k));
    if (static_cast<int>(k.buildings.size()) >= limit) {
        throw ApiError(400, "No free building slot: your Castle allows " + std::to_string(limit) +
                                " buildings. Upgrade the Castle for more.");
    }
    BuildingState b;
    b.type = t->type;
    // Level 0 yields no production, storage or power until the work ends and advance() raises it
    // to 1.
    b.level = 0;
    std::int64_t now = ctx.now_ms();
    start_work(purse, b, *t, now, speed_of(ctx));
    k.buildings.push_back(b);
    // The answer is built from the entry in the list after saving, not from the local b, so
    // anything save() sets on that entry is included.
    purse.save();
    return json_response(201,
                         json{{"success", true},
                              {"building", building_json(k.buildings.back(), now, speed_of(ctx))}});
}

Response do_upgrade(const Request&, const Params& params, Context& ctx, std::int64_t uid) {
    Purse purse(ctx, uid);
    KingdomState& k = purse.kingdom();
    // Points into k.buildings, so no entry may be added or removed there until the answer is
    // built.
    BuildingState* b = nullptr;
    for (auto& cand : k.buildings) {
        // Compared as text, so the path part need not be a number: "07" or "7x" matches nothing
        // and ends in the 404.
        if (std::to_string(cand.id) == params[0]) {
            b = &cand;
        }
    }
    if (!b) {
        throw ApiError(404, "Building not found");
    }
    const BuildingType* t = find_building_type(b->type);
    if (!t) {
        throw ApiError(400, "This building can no longer be upgraded");
    }
    // Without this check a second request would pay again and overwrite the running target and end
    // time. Other buildings may be upgraded at the same moment.
    if (b->upgrading()) {
        throw ApiError(400, std::string(t->name) + " is already being upgraded");
    }
    if (b->level >= t->max_level) {
        throw ApiError(400, std::string(t->name) + " is already at its maximum level");
    }
    int castle = castle_level(k);
    // With the castle at 3, another building may go from 2 to 3 but not from 3 to 4. The castle is
    // exempt, or it could not rise at all.
    if (b->type != "castle" && b->level + 1 > castle) {
        throw ApiError(400, std::string(t->name) + " cannot rise above the Castle's level (" +
                                std::to_string(castle) + "). Upgrade the Castle first.");
    }
    // The same `now` sets the start and builds the answer, so the new work is shown with a
    // progress of 0.
    std::int64_t now = ctx.now_ms();
    start_work(purse, *b, *t, now, speed_of(ctx));
    purse.save();
    return json_response(
        200, json{{"success", true}, {"building", building_json(*b, now, speed_of(ctx))}});
}

}  // namespace

// Handlers that save through a Purse are registered with Access::Write, those that only build an
// answer with Access::Read.
void add_kingdom_routes(Router& router) {
    add_player(router, "GET", "/api/kingdom", Access::Read, do_get);
    add_player(router, "POST", "/api/kingdom/collect", Access::Write, do_collect);
    add_player(router, "GET", "/api/kingdom/buildings/available", Access::Read, do_available);
    add_player(router, "POST", "/api/kingdom/buildings", Access::Write, do_construct);
    add_player(router, "POST", "/api/kingdom/buildings/{id}/upgrade", Access::Write, do_upgrade);
}

}  // namespace kelvaro::game
