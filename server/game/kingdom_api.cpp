#include "game/kingdom_api.hpp"

#include <cmath>

#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/items.hpp"
#include "game/kingdom_store.hpp"
#include "game/progress.hpp"
#include "game/skills.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

using content::BuildingType;
using content::find_building_type;
using content::kProducedCount;
using content::kResourceNames;

const char* kResourceLabels[] = {"Kelvaro Coins", "Wood", "Stone", "Food", "Iron", "Mana"};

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

std::int64_t rate_per_wall_hour(double game_rate, const Speed& speed) {
    return static_cast<std::int64_t>(std::llround(game_rate * speed.time_scale));
}

// What a building does at `level`, as short display texts.
json effects_json(const BuildingType& t, int level, const Speed& speed) {
    json list = json::array();
    int l = std::max(1, level);
    if (t.produces >= 0) {
        auto rate = rate_per_wall_hour(static_cast<double>(t.per_hour) * l, speed);
        list.push_back(
            json{{"type", "production"},
                 {"value", "+" + std::to_string(rate) + "/h " + kResourceLabels[t.produces]}});
    }
    if (t.storage_bonus > 0) {
        list.push_back(json{{"type", "storage"},
                            {"value", "+" + std::to_string(t.storage_bonus * l) + " storage"}});
    }
    if (std::string(t.type) == "castle") {
        list.push_back(json{{"type", "slots"},
                            {"value", std::to_string(max_buildings(l)) + " building slots"}});
    }
    if (t.bonus_label[0] != '\0') {
        list.push_back(
            json{{"type", "bonus"},
                 {"value", "+" + std::to_string(t.bonus_per_level * l) + "% " + t.bonus_label}});
    }
    list.push_back(
        json{{"type", "power"}, {"value", "+" + std::to_string(t.power * l) + " power"}});
    return list;
}

std::int64_t wall_seconds(double game_seconds, const Speed& speed) {
    return (speed.duration_ms(game_seconds) + 999) / 1000;
}

json building_json(const BuildingState& b, std::int64_t now, const Speed& speed) {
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
        out["upgradeRemaining"] = std::max<std::int64_t>(0, (*b.ends_ms - now + 999) / 1000);
    }
    if (t && b.level < t->max_level) {
        out["upgradeCost"] = cost_json(level_cost(*t, b.level));
        out["upgradeTime"] = wall_seconds(level_seconds(*t, b.level), speed);
    }
    return out;
}

json kingdom_json(const KingdomState& k, std::int64_t now, const Speed& speed) {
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
    Produced rates = production_per_hour(k.buildings, k.production_factor);
    json pending = json::object();
    for (std::size_t r = 0; r < kProducedCount; ++r) {
        out[std::string(kResourceNames[r]) + "_per_hour"] = rate_per_wall_hour(rates[r], speed);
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

Speed speed_of(const Context& ctx) {
    return Speed{ctx.time_scale};
}

Response do_get(const Request& req, const Params&, Context& ctx) {
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    std::int64_t uid = require_user(req, ctx);
    db::Transaction tx(ctx.db);
    KingdomState k = settle_kingdom(ctx, uid);
    tx.commit();
    json kingdom = kingdom_json(k, ctx.now_ms(), speed_of(ctx));
    // The hero's equipped items count towards the kingdom's might.
    kingdom["power"] = kingdom["power"].get<int>() + equipment_power(ctx.db, uid);
    return json_response(200, json{{"kingdom", kingdom}});
}

Response do_collect(const Request& req, const Params&, Context& ctx) {
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    std::int64_t uid = require_user(req, ctx);
    db::Transaction tx(ctx.db);
    KingdomState k = settle_kingdom(ctx, uid);
    auto got = collect(k);
    save_kingdom(ctx.db, k);
    for (std::size_t r = 0; r < kProducedCount; ++r) {
        report_progress(ctx, uid, QuestEvent::ResourcesCollected, got[r], kResourceNames[r]);
    }
    tx.commit();
    return json_response(200,
                         json{{"resources", resources_json(k)}, {"collected", per_resource(got)}});
}

Response do_available(const Request& req, const Params&, Context& ctx) {
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    require_user(req, ctx);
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
void start_work(KingdomState& k, BuildingState& b, const BuildingType& t, std::int64_t now,
                const Speed& speed) {
    content::Cost cost = level_cost(t, b.level);
    if (auto why = cannot_afford(k.stock, cost)) {
        throw ApiError(400, *why);
    }
    pay(k.stock, cost);
    b.target_level = b.level + 1;
    b.started_ms = now;
    b.ends_ms = now + speed.duration_ms(level_seconds(t, b.level));
}

Response do_construct(const Request& req, const Params&, Context& ctx) {
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    std::int64_t uid = require_user(req, ctx);
    json body = parse_object(req.body);
    std::string type = require_string(body, "type");
    const BuildingType* t = find_building_type(type);
    if (!t) {
        throw ApiError(400, "Field 'type' names no building type");
    }
    if (!t->constructible) {
        throw ApiError(400, std::string("A ") + t->name + " cannot be constructed");
    }
    db::Transaction tx(ctx.db);
    KingdomState k = settle_kingdom(ctx, uid);
    int limit = max_buildings(castle_level(k));
    if (static_cast<int>(k.buildings.size()) >= limit) {
        throw ApiError(400, "No free building slot: your Castle allows " + std::to_string(limit) +
                                " buildings. Upgrade the Castle for more.");
    }
    BuildingState b;
    b.type = t->type;
    b.level = 0;
    std::int64_t now = ctx.now_ms();
    start_work(k, b, *t, now, speed_of(ctx));
    k.buildings.push_back(b);
    save_kingdom(ctx.db, k);
    tx.commit();
    return json_response(201,
                         json{{"success", true},
                              {"building", building_json(k.buildings.back(), now, speed_of(ctx))}});
}

Response do_upgrade(const Request& req, const Params& params, Context& ctx) {
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    std::int64_t uid = require_user(req, ctx);
    db::Transaction tx(ctx.db);
    KingdomState k = settle_kingdom(ctx, uid);
    BuildingState* b = nullptr;
    for (auto& cand : k.buildings) {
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
    if (b->upgrading()) {
        throw ApiError(400, std::string(t->name) + " is already being upgraded");
    }
    if (b->level >= t->max_level) {
        throw ApiError(400, std::string(t->name) + " is already at its maximum level");
    }
    int castle = castle_level(k);
    if (b->type != "castle" && b->level + 1 > castle) {
        throw ApiError(400, std::string(t->name) + " cannot rise above the Castle's level (" +
                                std::to_string(castle) + "). Upgrade the Castle first.");
    }
    std::int64_t now = ctx.now_ms();
    start_work(k, *b, *t, now, speed_of(ctx));
    save_kingdom(ctx.db, k);
    tx.commit();
    return json_response(
        200, json{{"success", true}, {"building", building_json(*b, now, speed_of(ctx))}});
}

}  // namespace

KingdomState settle_kingdom(Context& ctx, std::int64_t user_id) {
    auto k = load_kingdom(ctx.db, user_id);
    if (!k) {
        throw ApiError(404, "Kingdom not found");
    }
    k->production_factor = skill_modifiers(ctx.db, user_id).production;
    auto done = advance(*k, ctx.now_ms(), speed_of(ctx));
    if (!done.empty()) {
        std::int64_t exp = 0;
        for (const auto& c : done) {
            if (const BuildingType* t = find_building_type(c.type)) {
                exp += completion_exp(*t, c.new_level);
            }
            auto event =
                c.new_level <= 1 ? QuestEvent::BuildingBuilt : QuestEvent::BuildingUpgraded;
            report_progress(ctx, user_id, event, 1, c.type);
        }
        save_kingdom(ctx.db, *k);
        auto st = ctx.db.prepare("UPDATE users SET total_exp = total_exp + ? WHERE id = ?");
        st.bind(1, exp).bind(2, user_id).run();
    }
    return *k;
}

void add_kingdom_routes(Router& router) {
    router.add("GET", "/api/kingdom", do_get);
    router.add("POST", "/api/kingdom/collect", do_collect);
    router.add("GET", "/api/kingdom/buildings/available", do_available);
    router.add("POST", "/api/kingdom/buildings", do_construct);
    router.add("POST", "/api/kingdom/buildings/{id}/upgrade", do_upgrade);
}

}  // namespace kelvaro::game
