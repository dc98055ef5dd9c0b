/*
 * Populates the world with enemies, lists them and resolves attacks on them. Seeding fills an
 * empty table; after that, an attack is what changes a row here. Respawning needs no timer: the
 * shared column list works out from the current time whether a fallen enemy is up again, and the
 * list and the attack both read through it. An attack checks the request, the enemy and the
 * distance before it touches the purse, then stores the enemy's new condition along with any
 * rewards.
 */
#include "game/mobs.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "content/content.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/exp_rules.hpp"
#include "game/kingdom_rules.hpp"
#include "game/map_fight_rules.hpp"
#include "game/player_route.hpp"
#include "game/progress.hpp"
#include "game/purse.hpp"
#include "game/skill_effects.hpp"
#include "game/terrain.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

int spawn_ring(int x, int y) {
    return std::max(std::abs(x - kSpawnX), std::abs(y - kSpawnY));
}

namespace {

// A defeated enemy whose time is up stands again at full health; reads show it so
// without writing, and the next blow against it stores it.
constexpr const char* kMobColumns =
    "id, name, type, level, "
    "CASE WHEN state = 'dead' AND respawn_ms <= ?1 THEN max_hp ELSE hp END, max_hp, atk, "
    "behavior, CASE WHEN state = 'dead' AND respawn_ms <= ?1 THEN 'idle' ELSE state END, "
    "position_x, position_y, CASE WHEN state = 'dead' AND respawn_ms > ?1 THEN respawn_ms END";

// An enemy as it stands at the time of the query, which can differ from the stored row once its
// respawn time has passed.
struct StoredMob {
    std::int64_t id = 0;
    std::string name;
    std::string type;
    int level = 1;
    int hp = 0;
    int max_hp = 0;
    int atk = 0;
    std::string behavior;
    std::string state;
    int x = 0;
    int y = 0;
    std::optional<std::int64_t> respawns_ms;  // set while it is down
};

// Reads by position, so the indexes must follow the order of kMobColumns. A query using those
// columns must bind the current time to ?1.
StoredMob mob_from(const db::Statement& st) {
    StoredMob m;
    m.id = st.col_int(0);
    m.name = st.col_text(1);
    m.type = st.col_text(2);
    m.level = static_cast<int>(st.col_int(3));
    m.hp = static_cast<int>(st.col_int(4));
    m.max_hp = static_cast<int>(st.col_int(5));
    m.atk = static_cast<int>(st.col_int(6));
    m.behavior = st.col_text(7);
    m.state = st.col_text(8);
    m.x = static_cast<int>(st.col_int(9));
    m.y = static_cast<int>(st.col_int(10));
    // The last CASE has no ELSE, so this column is null unless the enemy is still down.
    if (!st.col_null(11)) {
        m.respawns_ms = st.col_int(11);
    }
    return m;
}

json mob_json(const StoredMob& m) {
    json out{{"id", "mob-" + std::to_string(m.id)},
             {"name", m.name},
             {"type", m.type},
             {"level", m.level},
             {"hp", m.hp},
             {"max_hp", m.max_hp},
             {"atk", m.atk},
             {"behavior", m.behavior},
             {"state", m.state},
             {"position_x", m.x},
             {"position_y", m.y},
             // The mini map reads the position under these names.
             {"x", m.x},
             {"y", m.y}};
    if (m.respawns_ms) {
        out["respawnsAt"] = *m.respawns_ms;
    }
    return out;
}

Response do_list(const Request&, const Params&, Context& ctx, std::int64_t) {
    auto st = ctx.db.prepare(std::string("SELECT ") + kMobColumns + " FROM mobs ORDER BY id");
    st.bind(1, ctx.now_ms());
    json list = json::array();
    while (st.step()) {
        list.push_back(mob_json(mob_from(st)));
    }
    return json_response(200, list);
}

// "mob-12", as the list hands ids out, or the bare number.
std::optional<std::int64_t> mob_id_from(const std::string& text) {
    // Digits alone pass, so signs and a bare "mob-" are refused. The limit of 18 digits keeps
    // stoll within 64 bits, whose largest value has 19.
    std::string digits = text.rfind("mob-", 0) == 0 ? text.substr(4) : text;
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoll(digits);
}

int tile_field(const json& body, const char* field) {
    auto it = body.find(field);
    // The type is tested before the value is compared, so text or 3.0 is refused with the same
    // message as a number off the map.
    if (it == body.end() || !it->is_number_integer() || *it < 0 || *it >= kWorldSize) {
        throw ApiError(400, std::string("Field '") + field + "' must be a whole number from 0 to " +
                                std::to_string(kWorldSize - 1));
    }
    return it->get<int>();
}

double roll() {
    // One generator per thread, so concurrent callers share no state and need no lock. The result
    // is at least 0 and below 1.
    thread_local std::mt19937_64 rng{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

// One blow of the player's hero, standing at the reported tile, against the enemy. The
// server decides the blow, the counter-attack and the enemy's fall; a fall pays its
// experience and Kelvaro Coins once, since a fallen enemy refuses every further blow
// until it stands again.
Response do_attack(const Request& req, const Params& params, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    int x = tile_field(body, "x");
    int y = tile_field(body, "y");
    auto id = mob_id_from(params.at(0));
    if (!id) {
        throw ApiError(404, "Enemy not found");
    }
    std::int64_t now = ctx.now_ms();
    auto st = ctx.db.prepare(std::string("SELECT ") + kMobColumns + " FROM mobs WHERE id = ?2");
    st.bind(1, now).bind(2, *id);
    if (!st.step()) {
        throw ApiError(404, "Enemy not found");
    }
    StoredMob mob = mob_from(st);
    // An enemy whose time is up has no respawn time here and arrives with full health, even though
    // its row still says dead until the update below.
    if (mob.respawns_ms) {
        throw ApiError(409, mob.name + " has already been defeated");
    }
    if (!is_passable(terrain_at(x, y))) {
        throw ApiError(400, "Fields 'x', 'y' name a tile nobody can stand on");
    }
    if (!within_reach(x, y, mob.x, mob.y)) {
        throw ApiError(400, "Too far away from " + mob.name + " to attack it");
    }

    // The purse settles the kingdom first, so experience from finished upgrades counts
    // towards the hero's level here.
    Purse purse(ctx, uid);
    Account account = *load_account(ctx, uid);
    int level = exp_info(account.total_exp).level;
    int damage = hero_blow(hero_map_attack(level, skill_modifiers(ctx.db, uid)), roll());
    // Held at zero: a blow of 20 against 12 health leaves 0, which marks the defeat. A defeated
    // enemy does not strike back.
    mob.hp = std::max(0, mob.hp - damage);
    bool defeated = mob.hp == 0;
    int counter = defeated ? 0 : mob_counter(mob.atk, roll());

    json answer{{"success", true}, {"damage", damage},    {"defeated", defeated},
                {"hp", mob.hp},    {"maxHp", mob.max_hp}, {"mobDamage", counter}};
    // The two outcomes below fill the first three slots differently; the id in the fourth is
    // common to both.
    auto save = ctx.db.prepare("UPDATE mobs SET hp = ?, state = ?, respawn_ms = ? WHERE id = ?");
    if (defeated) {
        // Stored as a point in time, with the delay already scaled by the server's time scale, so
        // later reads just compare it with the clock.
        std::int64_t respawns = now + Speed{ctx.time_scale}.duration_ms(kMobRespawnSeconds);
        save.bind(1, 0).bind(2, "dead").bind(3, std::optional<std::int64_t>(respawns));
        MapRewards rewards = map_rewards(mob.level, roll());
        purse.credit(content::kGold, rewards.gold);
        purse.credit_exp(rewards.exp);
        report_progress(ctx, uid, QuestEvent::BattleWon, 1, mob.type);
        answer["rewards"] = {{"exp", rewards.exp}, {"gold", rewards.gold}};
        answer["respawnsAt"] = respawns;
    } else {
        // The null clears the time left over from an earlier fall, which a respawned enemy's row
        // holds until this write.
        save.bind(1, mob.hp).bind(2, "combat").bind(3, std::optional<std::int64_t>());
    }
    save.bind(4, mob.id).run();
    return json_response(200, answer);
}

}  // namespace

// Takes the database mutex itself, so the caller must not already hold it.
void seed_mobs(db::Database& db, std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(db.mutex());
    {
        auto st = db.prepare("SELECT COUNT(*) FROM mobs");
        if (st.step() && st.col_int(0) > 0) {
            return;
        }
    }
    const auto& kinds = content::mob_kinds();
    // The picks below draw from this one sequence, so adding, removing or reordering one changes
    // the whole world that a seed gives.
    std::mt19937_64 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char* kBehaviors[] = {"passive", "aggressive", "defensive"};
    static const char* kStates[] = {"idle", "patrol"};

    db::Transaction tx(db);
    auto ins = db.prepare(
        "INSERT INTO mobs(name, type, level, hp, max_hp, atk, behavior, state, position_x, "
        "position_y) VALUES (?,?,?,?,?,?,?,?,?,?)");
    int placed = 0;
    std::vector<const content::MobKind*> fitting;
    // Rejected tiles don't count, so the loop runs until the full number stands. It needs at least
    // one passable tile outside the free ring with a fitting kind, or it would never end. Two
    // enemies may share a tile.
    while (placed < kWorldMobCount) {
        int x = pick(0, kWorldSize - 1);
        int y = pick(0, kWorldSize - 1);
        int ring = spawn_ring(x, y);
        if (ring < content::kMobFreeRing || !is_passable(terrain_at(x, y))) {
            continue;
        }
        // Only kinds that come in a level of this ring's band stand here.
        content::LevelBand band = content::mob_level_band(ring);
        fitting.clear();
        for (const auto& k : kinds) {
            // Overlap of two ranges: with a band of 5 to 10, a kind of levels 8 to 15 fits and one
            // of 11 to 15 does not.
            if (k.min_level <= band.highest && k.max_level >= band.lowest) {
                fitting.push_back(&k);
            }
        }
        if (fitting.empty()) {
            continue;
        }
        auto any_fitting = [&] {
            return fitting[static_cast<std::size_t>(pick(0, static_cast<int>(fitting.size()) - 1))];
        };
        // Bosses are rarer than the rest: each candidate that rolls a boss kind is
        // re-rolled twice.
        const content::MobKind* kind = any_fitting();
        // Stops at the first kind that is no boss. With one boss among four fitting kinds, a boss
        // remains in 1 of 64 cases; where only bosses fit, one is placed regardless.
        for (int i = 0; i < 2 && kind->boss; ++i) {
            kind = any_fitting();
        }
        // Picks from the levels the kind and the band share, 8 to 10 in the example above. The
        // overlap test keeps this range from being empty.
        int level =
            pick(std::max(kind->min_level, band.lowest), std::min(kind->max_level, band.highest));
        // At level 10 an ordinary enemy has 100 health and 25 attack, a boss 310 and 30.
        int hp = (kind->boss ? 60 : 20) + (kind->boss ? 25 : 8) * level;
        int atk = (kind->boss ? 10 : 5) + 2 * level;
        const char* behavior = kind->boss ? "boss" : kBehaviors[pick(0, 2)];
        ins.bind(1, kind->name).bind(2, kind->type).bind(3, level).bind(4, hp).bind(5, hp);
        ins.bind(6, atk).bind(7, behavior).bind(8, kStates[pick(0, 1)]);
        ins.bind(9, x).bind(10, y);
        ins.run();
        ins.reset();
        ++placed;
    }
    // One commit for the whole world: rows from a half-finished run would make the count at the
    // top skip the rest at every later start.
    tx.commit();
}

void add_mob_routes(Router& router) {
    add_player(router, "GET", "/api/mobs", Access::Read, do_list);
    // Registered as a write because the attack reads the enemy and then updates it; the lock held
    // throughout keeps two blows from starting at the same health.
    add_player(router, "POST", "/api/mobs/{id}/attack", Access::Write, do_attack);
}

}  // namespace kelvaro::game
