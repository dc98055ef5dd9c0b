/*
 * Lists the shared bosses and lets a player's army strike one of them. An attack first raises any
 * boss whose respawn time has passed, then takes the blow off its health and adds it to the
 * player's row in boss_hits. The blow that brings health to zero sets the respawn time and pays
 * the reward pool out to that life's hunters. The generation number ties these steps together: it
 * names one life of a boss, and hits count only for the life they were dealt in.
 */
#include "game/world_boss.hpp"

#include "content/content.hpp"
#include "db/database.hpp"
#include "game/activity.hpp"
#include "game/auth.hpp"
#include "game/battle_rules.hpp"
#include "game/player_route.hpp"
#include "game/purse.hpp"
#include "game/units.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

// A fallen boss whose time has come rises again with full health and no hunters.
void respawn_due(Context& ctx) {
    // Raising the generation is what clears the hunters: old boss_hits rows stay but no longer
    // match. Setting respawn_ms to NULL keeps the same boss from being raised again on the next
    // call.
    auto st = ctx.db.prepare(
        "UPDATE world_bosses SET hp = max_hp, generation = generation + 1, respawn_ms = NULL "
        "WHERE respawn_ms IS NOT NULL AND respawn_ms <= ?");
    st.bind(1, ctx.now_ms()).run();
}

Response do_list(const Request&, const Params&, Context& ctx, std::int64_t) {
    // A boss whose time to rise has come is shown risen (full health, no hunters yet);
    // the next attack stores it.
    auto st = ctx.db.prepare(
        "SELECT b.id, b.name, b.level, CASE WHEN b.risen THEN b.max_hp ELSE b.hp END, b.max_hp, "
        "b.attack, b.defense, b.reward_pool, CASE WHEN b.risen THEN NULL ELSE b.respawn_ms END, "
        "CASE WHEN b.risen THEN 0 ELSE (SELECT COUNT(*) FROM boss_hits h WHERE h.boss_id = b.id "
        "AND h.generation = b.generation) END FROM (SELECT *, respawn_ms IS NOT NULL AND "
        "respawn_ms <= ? AS risen FROM world_bosses) b ORDER BY b.id");
    st.bind(1, ctx.now_ms());
    json list = json::array();
    while (st.step()) {
        // The id goes out as text, and do_attack accepts it back as text or as a number.
        json boss{{"id", std::to_string(st.col_int(0))},
                  {"name", st.col_text(1)},
                  {"level", st.col_int(2)},
                  {"hp", st.col_int(3)},
                  {"maxHp", st.col_int(4)},
                  {"attack", st.col_int(5)},
                  {"defense", st.col_int(6)},
                  {"rewardPool", st.col_int(7)},
                  {"participants", st.col_int(9)}};
        // Present only while the boss is down and its time has not come.
        if (auto at = st.col_opt_int(8)) {
            boss["respawnsAt"] = *at;
        }
        list.push_back(boss);
    }
    return json_response(200, json{{"data", list}});
}

// The army's blow against a boss: its attack, lessened by the boss's defense (a defense
// of 1000 halves it).
std::int64_t blow_against(Context& ctx, std::int64_t uid, std::int64_t defense) {
    std::int64_t raw = army_attack(ctx.db, uid);
    // With defense 250, an attack of 500 becomes 500 * 1000 / 1250 = 400. An attack of 1 against
    // defense 1000 would round down to 0, so it is raised to 1; 0 is left for an army that cannot
    // fight, which do_attack refuses.
    return raw > 0 ? std::max<std::int64_t>(1, raw * 1000 / (1000 + defense)) : 0;
}

// Pays the pool for one life of the boss. The two vectors run in parallel, so shares[i] belongs to
// hunters[i].
void share_out(Context& ctx, std::int64_t boss_id, std::int64_t generation, std::int64_t pool) {
    std::vector<std::int64_t> hunters;
    std::vector<std::int64_t> damage;
    auto st = ctx.db.prepare(
        "SELECT user_id, damage FROM boss_hits WHERE boss_id = ? AND generation = ? ORDER BY "
        "user_id");
    st.bind(1, boss_id).bind(2, generation);
    while (st.step()) {
        hunters.push_back(st.col_int(0));
        damage.push_back(st.col_int(1));
    }
    auto shares = share_pool(pool, damage);
    for (std::size_t i = 0; i < hunters.size(); ++i) {
        Purse(ctx, hunters[i]).credit(content::kGold, shares[i]);
    }
}

Response do_attack(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    auto it = body.find("bossId");
    std::int64_t boss_id = -1;
    if (it != body.end() && it->is_number_unsigned()) {
        boss_id = it->get<std::int64_t>();
    } else if (it != body.end() && it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        // Eighteen digits always fit in 64 bits, so stoll cannot throw here. Any other text leaves
        // boss_id at -1 and is answered with 400.
        if (!s.empty() && s.size() <= 18 &&
            s.find_first_not_of("0123456789") == std::string::npos) {
            boss_id = std::stoll(s);
        }
    }
    if (boss_id < 0) {
        throw ApiError(400, "Field 'bossId' must be a boss id");
    }

    // Must come before the boss is read, or one that is due to rise would still show zero health
    // and be refused.
    respawn_due(ctx);
    recover_units(ctx, uid);
    auto st = ctx.db.prepare(
        "SELECT hp, defense, generation, reward_pool, respawn_seconds, name FROM world_bosses "
        "WHERE id = ?");
    st.bind(1, boss_id);
    if (!st.step()) {
        throw ApiError(404, "World boss not found");
    }
    std::int64_t hp = st.col_int(0);
    std::int64_t generation = st.col_int(2);
    std::int64_t pool = st.col_int(3);
    int respawn_seconds = static_cast<int>(st.col_int(4));
    std::string boss_name = st.col_text(5);
    if (hp <= 0) {
        throw ApiError(400, "This boss has fallen and has not returned yet");
    }
    // Capped at the health left, so a blow of 50 against 30 health records 30 and the last hunter
    // gains no extra share.
    std::int64_t blow = std::min(hp, blow_against(ctx, uid, st.col_int(1)));
    if (blow <= 0) {
        throw ApiError(400, "You have no units able to fight");
    }
    // One row per hunter and life, with repeated blows summed, so the list's participant count is
    // of players, not blows.
    auto hit = ctx.db.prepare(
        "INSERT INTO boss_hits(boss_id, generation, user_id, damage) VALUES (?,?,?,?) "
        "ON CONFLICT(boss_id, generation, user_id) DO UPDATE SET damage = damage + "
        "excluded.damage");
    hit.bind(1, boss_id).bind(2, generation).bind(3, uid).bind(4, blow).run();
    bool defeated = hp - blow <= 0;
    auto save = ctx.db.prepare("UPDATE world_bosses SET hp = ?, respawn_ms = ? WHERE id = ?");
    // Stays empty while the boss lives; respawn_due looks only at rows with a time set.
    std::optional<std::int64_t> respawn;
    if (defeated) {
        respawn = ctx.now_ms() + Speed{ctx.time_scale}.duration_ms(respawn_seconds);
    }
    save.bind(1, hp - blow).bind(2, respawn).bind(3, boss_id).run();
    // Runs after the hit is stored, so the final blow counts towards the shares.
    if (defeated) {
        share_out(ctx, boss_id, generation, pool);
    }
    record_activity(ctx.db, uid, ctx.now_ms(), "boss",
                    {{"subject", boss_name}, {"amount", blow}, {"defeated", defeated}});
    return json_response(
        200, json{{"success", true},
                  {"data", {{"damage", blow}, {"defeated", defeated}, {"hp", hp - blow}}}});
}

}  // namespace

// The lock covers both the count and the inserts. The single commit comes after the last boss,
// since a partly filled table would count as seeded on the next call.
void seed_world_bosses(db::Database& db) {
    std::lock_guard<std::mutex> lock(db.mutex());
    auto count = db.prepare("SELECT COUNT(*) FROM world_bosses");
    if (count.step() && count.col_int(0) > 0) {
        return;
    }
    db::Transaction tx(db);
    for (const auto& b : content::world_boss_kinds()) {
        auto st = db.prepare(
            "INSERT INTO world_bosses(name, level, hp, max_hp, attack, defense, reward_pool, "
            "respawn_seconds) VALUES (?,?,?,?,?,?,?,?)");
        st.bind(1, b.name).bind(2, b.level).bind(3, b.hp).bind(4, b.hp).bind(5, b.attack);
        st.bind(6, b.defense).bind(7, b.reward_pool).bind(8, b.respawn_seconds).run();
    }
    tx.commit();
}

void add_world_boss_routes(Router& router) {
    add_player(router, "GET", "/api/combat/world-boss", Access::Read, do_list);
    add_player(router, "POST", "/api/combat/world-boss/attack", Access::Write, do_attack);
}

}  // namespace kelvaro::game
