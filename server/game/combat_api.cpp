/*
 * Runs a player's battles from deployment to payout, keeping each one as a row of combat_instances
 * with both sides and the rewards stored as JSON text. Deploying marks idle units as deployed,
 * copies them into fighters and stores them beside generated enemies. An action loads that row,
 * lets play_round change the battle in memory, saves it and then carries the outcome over to the
 * units and the player. The stored army is what fights, and the units table follows it after each
 * round. The same JSON helpers write the stored columns and the replies, so a renamed key affects
 * battles already saved.
 */
#include "game/combat_api.hpp"

#include <set>

#include "db/database.hpp"
#include "game/activity.hpp"
#include "game/auth.hpp"
#include "game/battle_rules.hpp"
#include "game/player_route.hpp"
#include "game/progress.hpp"
#include "game/purse.hpp"
#include "game/units.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

constexpr std::size_t kMaxDeployed = 100;
constexpr int kListedBattles = 20;

json fighter_json(const Fighter& f) {
    json out{{"id", f.id},         {"name", f.name},       {"hp", f.hp},       {"maxHp", f.max_hp},
             {"attack", f.attack}, {"defense", f.defense}, {"speed", f.speed}, {"count", f.count}};
    // Enemies go out without a type, and fighters_from puts "enemy" back when the key is absent,
    // so a fighter survives being stored and loaded.
    if (f.type != "enemy") {
        out["type"] = f.type;
    }
    return out;
}

// Reads back what fighters_json wrote. Apart from "type", each key is required: at() throws when
// one is missing, so a new field needs a default here or older rows stop loading.
std::vector<Fighter> fighters_from(const std::string& text) {
    std::vector<Fighter> list;
    for (const auto& j : json::parse(text)) {
        Fighter f;
        f.id = j.at("id");
        f.name = j.at("name");
        f.type = j.value("type", "enemy");
        f.count = j.at("count");
        f.hp = j.at("hp");
        f.max_hp = j.at("maxHp");
        f.attack = j.at("attack");
        f.defense = j.at("defense");
        f.speed = j.at("speed");
        list.push_back(f);
    }
    return list;
}

json fighters_json(const std::vector<Fighter>& list) {
    json out = json::array();
    for (const auto& f : list) {
        out.push_back(fighter_json(f));
    }
    return out;
}

json rewards_json(const std::vector<Reward>& rewards) {
    json out = json::array();
    for (const auto& r : rewards) {
        out.push_back({{"type", r.type}, {"amount", r.amount}});
    }
    return out;
}

struct StoredBattle {
    std::int64_t id = 0;
    std::string name;
    std::string type;
    Battle battle;
};

// battle_from reads these columns by position, so the order here and its indexes 0 to 9 must
// change together.
constexpr const char* kBattleColumns =
    "id, name, type, formation, round, status, special_used, player_units, enemy_units, "
    "rewards";

StoredBattle battle_from(const db::Statement& st) {
    StoredBattle s;
    s.id = st.col_int(0);
    s.name = st.col_text(1);
    s.type = st.col_text(2);
    // A formation id that content no longer knows leaves the battle with a default Formation
    // instead of failing the load.
    if (const auto* f = content::find_formation(st.col_text(3))) {
        s.battle.formation = *f;
    }
    s.battle.round = static_cast<int>(st.col_int(4));
    s.battle.status = st.col_text(5);
    s.battle.special_used = st.col_int(6) != 0;
    s.battle.army = fighters_from(st.col_text(7));
    s.battle.enemies = fighters_from(st.col_text(8));
    for (const auto& r : json::parse(st.col_text(9))) {
        s.battle.rewards.push_back({r.at("type"), r.at("amount")});
    }
    return s;
}

json battle_json(const StoredBattle& s) {
    return json{{"id", std::to_string(s.id)},
                {"name", s.name},
                {"type", s.type},
                {"round", s.battle.round},
                {"status", s.battle.status},
                {"formation", s.battle.formation.id},
                {"specialUsed", s.battle.special_used},
                {"playerUnits", fighters_json(s.battle.army)},
                {"enemyUnits", fighters_json(s.battle.enemies)},
                {"rewards", rewards_json(s.battle.rewards)}};
}

// Unit ids arrive as the text the army list gave, or as numbers.
std::int64_t unit_id_from(const json& v) {
    // Negative numbers and fractions are not unsigned in the JSON library, so they fall through to
    // the error below.
    if (v.is_number_unsigned()) {
        return v.get<std::int64_t>();
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // Eighteen digits always fit in 64 bits, so stoll cannot throw out of range here.
        if (!s.empty() && s.size() <= 18 &&
            s.find_first_not_of("0123456789") == std::string::npos) {
            return std::stoll(s);
        }
    }
    throw ApiError(400, "Field 'unitIds' must list unit ids");
}

// Checks the whole request before touching a unit, then claims the units one by one, builds the
// army from their rows and stores the new battle. Army order follows the order of the ids in the
// request.
Response do_deploy(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    auto ids_it = body.find("unitIds");
    if (ids_it == body.end() || !ids_it->is_array() || ids_it->empty() ||
        ids_it->size() > kMaxDeployed) {
        throw ApiError(400, "Field 'unitIds' must be a list of 1 to 100 unit ids");
    }
    std::vector<std::int64_t> ids;
    std::set<std::int64_t> seen;
    for (const auto& v : *ids_it) {
        std::int64_t id = unit_id_from(v);
        // Compared after conversion, so 7, "7" and "007" count as the same unit.
        if (!seen.insert(id).second) {
            throw ApiError(400, "Field 'unitIds' lists a unit twice");
        }
        ids.push_back(id);
    }
    std::string formation_id = require_string(body, "formation");
    const content::Formation* formation = content::find_formation(formation_id);
    if (!formation) {
        throw ApiError(400,
                       "Field 'formation' must be one of balanced, offensive, defensive, speed");
    }

    // Must come before the claims, which accept only rows whose status is already 'idle'.
    recover_units(ctx, uid);
    std::vector<Fighter> army;
    SkillModifiers skills = skill_modifiers(ctx.db, uid);
    for (auto id : ids) {
        // Claiming the unit and checking it was the player's and idle is one statement,
        // so the same order sent twice can never deploy a unit twice.
        auto claim = ctx.db.prepare(
            "UPDATE units SET status = 'deployed' WHERE id = ? AND user_id = ? AND status = "
            "'idle'");
        claim.bind(1, id).bind(2, uid).run();
        // An unknown id, another player's unit and a unit that is not idle all change no row, and
        // get the same answer.
        if (ctx.db.changes() != 1) {
            throw ApiError(400, "Field 'unitIds': unit " + std::to_string(id) +
                                    " is not one of your idle units");
        }
        // No owner check is needed here, since the claim above matched this id and user together.
        auto st = ctx.db.prepare(
            "SELECT name, type, count, hp, max_hp, attack, defense, speed FROM units WHERE id = ?");
        st.bind(1, id);
        st.step();
        Fighter f;
        f.id = std::to_string(id);
        f.name = st.col_text(0);
        f.type = st.col_text(1);
        f.count = static_cast<int>(st.col_int(2));
        f.hp = static_cast<int>(st.col_int(3));
        f.max_hp = static_cast<int>(st.col_int(4));
        // Skills are worked into attack and defense once, at deployment, and stored with the
        // battle. The unit's own row keeps its plain values, so the modifiers never pile up from
        // one battle to the next.
        FightingStrength strength = fighting_strength(static_cast<int>(st.col_int(5)),
                                                      static_cast<int>(st.col_int(6)), skills);
        f.attack = strength.attack;
        f.defense = strength.defense;
        f.speed = static_cast<int>(st.col_int(7));
        army.push_back(f);
    }
    // This number only picks the site's name and feeds generate_enemies; the battle's real id
    // comes from the insert. An empty table gives 1. With 7 as the highest id it gives 8, and
    // among 5 sites that would pick index 3.
    auto count_st = ctx.db.prepare("SELECT COALESCE(MAX(id), 0) + 1 FROM combat_instances");
    count_st.step();
    std::int64_t number = count_st.col_int(0);
    const auto& sites = content::battle_sites();
    std::string name =
        std::string("Battle of ") + sites[static_cast<std::size_t>(number % std::ssize(sites))];
    auto enemies = generate_enemies(army, number);
    auto ins = ctx.db.prepare(
        "INSERT INTO combat_instances(user_id, name, type, formation, round, status, "
        "player_units, enemy_units, rewards, created_ms) VALUES "
        "(?,?,'pve',?,1,'active',?,?,'[]',?)");
    ins.bind(1, uid).bind(2, name).bind(3, formation->id);
    ins.bind(4, fighters_json(army).dump()).bind(5, fighters_json(enemies).dump());
    ins.bind(6, ctx.now_ms()).run();
    StoredBattle s{ctx.db.last_insert_id(), name, "pve", Battle{}};
    s.battle.round = 1;
    s.battle.formation = *formation;
    s.battle.army = army;
    s.battle.enemies = enemies;
    return json_response(201, json{{"success", true}, {"data", battle_json(s)}});
}

Response do_instances(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    // The comparison is 0 for active battles and 1 for the rest, so active ones come first, and
    // within each group the newest come first. The limit counts both groups together.
    auto st = ctx.db.prepare(std::string("SELECT ") + kBattleColumns +
                             " FROM combat_instances WHERE user_id = ? ORDER BY "
                             "status != 'active', id DESC LIMIT ?");
    st.bind(1, uid).bind(2, kListedBattles);
    json list = json::array();
    while (st.step()) {
        list.push_back(battle_json(battle_from(st)));
    }
    return json_response(200, json{{"data", list}});
}

// The army's units follow the battle: their health, "injured" when they fall, and home
// again when it ends (fallen units recover after a while).
void update_units(Context& ctx, const Battle& b) {
    bool over = b.status != "active";
    std::int64_t recovers = ctx.now_ms() + Speed{ctx.time_scale}.duration_ms(kRecoverySeconds);
    for (const auto& f : b.army) {
        auto st =
            ctx.db.prepare("UPDATE units SET hp = ?, status = ?, recovers_ms = ? WHERE id = ?");
        // Tested before the end of the battle, so a unit that falls in the last round is injured
        // and not sent home idle.
        if (!f.alive()) {
            st.bind(1, 0).bind(2, "injured").bind(3, std::optional<std::int64_t>(recovers));
        } else if (over) {
            // Survivors go home with full health, whatever they had left in the battle. The empty
            // optional clears the recovery time.
            st.bind(1, f.max_hp).bind(2, "idle").bind(3, std::optional<std::int64_t>());
        } else {
            st.bind(1, f.hp).bind(2, "deployed").bind(3, std::optional<std::int64_t>());
        }
        // Army ids are the decimal text do_deploy made from the row ids, so they convert back
        // without a check.
        st.bind(4, static_cast<std::int64_t>(std::stoll(f.id))).run();
    }
}

// Adds up rewards of the same type before crediting them, so two gold rewards of 50 and 30 become
// one credit of 80. A type other than these three stays in the battle's stored list but credits
// nothing. The victory is counted even when the list is empty.
void credit_rewards(Context& ctx, std::int64_t uid, const std::vector<Reward>& rewards) {
    Purse purse(ctx, uid);
    Amounts gain{};
    std::int64_t exp = 0;
    for (const auto& r : rewards) {
        if (r.type == "gold")
            gain[content::kGold] += r.amount;
        if (r.type == "food")
            gain[content::kFood] += r.amount;
        if (r.type == "experience")
            exp += r.amount;
    }
    purse.credit(gain);
    purse.credit_exp(exp);
    ctx.db.prepare("UPDATE users SET victories = victories + 1 WHERE id = ?").bind(1, uid).run();
}

// Plays one round: load, play, save the battle, update the units, then pay out or record the loss.
// The reply shows the battle as it was just saved.
Response do_action(const Request& req, const Params& params, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    auto action = parse_action(require_string(body, "action"));
    if (!action) {
        throw ApiError(400, "Field 'action' must be one of attack, defend, special, retreat");
    }
    const std::string& id_text = params.at(0);
    // Text that cannot be an id gets the same 404 as a battle that does not exist, and the length
    // limit keeps stoll within range.
    if (id_text.empty() || id_text.size() > 18 ||
        id_text.find_first_not_of("0123456789") != std::string::npos) {
        throw ApiError(404, "Combat instance not found");
    }

    auto st = ctx.db.prepare(std::string("SELECT ") + kBattleColumns +
                             " FROM combat_instances WHERE id = ? AND user_id = ?");
    // Matching the user as well makes another player's battle look like a missing one.
    st.bind(1, static_cast<std::int64_t>(std::stoll(id_text))).bind(2, uid);
    if (!st.step()) {
        throw ApiError(404, "Combat instance not found");
    }
    StoredBattle s = battle_from(st);
    // A refusal leaves before anything is written, so the stored battle and the units stay as they
    // were.
    if (auto refusal = play_round(s.battle, *action)) {
        throw ApiError(400, *refusal);
    }
    auto save = ctx.db.prepare(
        "UPDATE combat_instances SET round = ?, status = ?, special_used = ?, player_units = ?, "
        "enemy_units = ?, rewards = ? WHERE id = ?");
    save.bind(1, s.battle.round).bind(2, s.battle.status).bind(3, s.battle.special_used ? 1 : 0);
    save.bind(4, fighters_json(s.battle.army).dump());
    save.bind(5, fighters_json(s.battle.enemies).dump());
    save.bind(6, rewards_json(s.battle.rewards).dump()).bind(7, s.id).run();
    update_units(ctx, s.battle);
    // The status alone decides this, with no look at what it was before the round. Paying a
    // victory once therefore depends on play_round refusing a battle that is already over.
    if (s.battle.status == "completed") {
        credit_rewards(ctx, uid, s.battle.rewards);
        report_progress(ctx, uid, QuestEvent::BattleWon, 1);
        record_activity(ctx.db, uid, ctx.now_ms(), "battle",
                        {{"subject", s.name}, {"outcome", "won"}});
    } else if (s.battle.status == "failed" || s.battle.status == "retreated") {
        // A retreat goes into the activity record as a loss, just like a defeat.
        record_activity(ctx.db, uid, ctx.now_ms(), "battle",
                        {{"subject", s.name}, {"outcome", "lost"}});
    }
    return json_response(200, json{{"success", true}, {"data", battle_json(s)}});
}

}  // namespace

// The {id} part of the action route reaches do_action as params.at(0).
void add_combat_routes(Router& router) {
    add_player(router, "POST", "/api/combat/deploy", Access::Write, do_deploy);
    add_player(router, "GET", "/api/combat/instances", Access::Read, do_instances);
    add_player(router, "POST", "/api/combat/instances/{id}/action", Access::Write, do_action);
}

}  // namespace kelvaro::game
