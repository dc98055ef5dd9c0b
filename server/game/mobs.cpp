#include "game/mobs.hpp"

#include <cstdlib>
#include <random>

#include "content/content.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/player_route.hpp"
#include "game/terrain.hpp"

namespace kelvaro::game {

namespace {

// Enemies keep clear of the square around the spawn point, as the map's own rule does.
bool near_spawn(int x, int y) {
    return std::abs(x - kSpawnX) < 20 && std::abs(y - kSpawnY) < 20;
}

Response do_list(const Request&, const Params&, Context& ctx, std::int64_t) {
    auto st = ctx.db.prepare(
        "SELECT id, name, type, level, hp, max_hp, atk, behavior, state, position_x, position_y "
        "FROM mobs ORDER BY id");
    json list = json::array();
    while (st.step()) {
        list.push_back(json{{"id", "mob-" + std::to_string(st.col_int(0))},
                            {"name", st.col_text(1)},
                            {"type", st.col_text(2)},
                            {"level", st.col_int(3)},
                            {"hp", st.col_int(4)},
                            {"max_hp", st.col_int(5)},
                            {"atk", st.col_int(6)},
                            {"behavior", st.col_text(7)},
                            {"state", st.col_text(8)},
                            {"position_x", st.col_int(9)},
                            {"position_y", st.col_int(10)},
                            // The mini map reads the position under these names.
                            {"x", st.col_int(9)},
                            {"y", st.col_int(10)}});
    }
    return json_response(200, list);
}

}  // namespace

void seed_mobs(db::Database& db, std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(db.mutex());
    {
        auto st = db.prepare("SELECT COUNT(*) FROM mobs");
        if (st.step() && st.col_int(0) > 0) {
            return;
        }
    }
    const auto& kinds = content::mob_kinds();
    std::mt19937_64 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char* kBehaviors[] = {"passive", "aggressive", "defensive"};
    static const char* kStates[] = {"idle", "patrol"};

    db::Transaction tx(db);
    auto ins = db.prepare(
        "INSERT INTO mobs(name, type, level, hp, max_hp, atk, behavior, state, position_x, "
        "position_y) VALUES (?,?,?,?,?,?,?,?,?,?)");
    int placed = 0;
    // Bosses are rarer than the rest: each candidate that rolls a boss kind is re-rolled
    // twice, so about one enemy in twenty is a boss.
    while (placed < kWorldMobCount) {
        const content::MobKind* kind = &kinds[static_cast<std::size_t>(pick(0, 19))];
        for (int i = 0; i < 2 && kind->boss; ++i) {
            kind = &kinds[static_cast<std::size_t>(pick(0, 19))];
        }
        int x = pick(0, kWorldSize - 1);
        int y = pick(0, kWorldSize - 1);
        if (near_spawn(x, y) || !is_passable(terrain_at(x, y))) {
            continue;
        }
        int level = pick(kind->min_level, kind->max_level);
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
    tx.commit();
}

void add_mob_routes(Router& router) {
    add_player(router, "GET", "/api/mobs", Access::Read, do_list);
}

}  // namespace kelvaro::game
