#include "game/units.hpp"

#include <cmath>

#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/skills.hpp"

namespace kelvaro::game {

namespace {

struct UnitTemplate {
    const char* type;
    const char* name;
    int count;
    int hp;
    int attack;
    int defense;
    int speed;
};

constexpr UnitTemplate kStartingUnits[] = {
    {"knight", "Knight 1", 10, 120, 15, 12, 5},
    {"archer", "Archer 1", 5, 80, 18, 6, 7},
};

Response do_units(const Request& req, const Params&, Context& ctx) {
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    std::int64_t uid = require_user(req, ctx);
    auto st = ctx.db.prepare(
        "SELECT id, type, name, level, count, hp, max_hp, attack, defense, speed, status "
        "FROM units WHERE user_id = ? ORDER BY id");
    st.bind(1, uid);
    json list = json::array();
    while (st.step()) {
        list.push_back(json{{"id", std::to_string(st.col_int(0))},
                            {"type", st.col_text(1)},
                            {"name", st.col_text(2)},
                            {"level", st.col_int(3)},
                            {"count", st.col_int(4)},
                            {"hp", st.col_int(5)},
                            {"maxHp", st.col_int(6)},
                            {"attack", st.col_int(7)},
                            {"defense", st.col_int(8)},
                            {"speed", st.col_int(9)},
                            {"status", st.col_text(10)}});
    }
    // The army page reads `data`, the side panel `units`.
    return json_response(200, json{{"data", list}, {"units", list}});
}

}  // namespace

void give_starting_units(db::Database& db, std::int64_t user_id) {
    for (const auto& u : kStartingUnits) {
        auto st = db.prepare(
            "INSERT INTO units(user_id, type, name, level, count, hp, max_hp, attack, defense, "
            "speed, status) VALUES (?,?,?,1,?,?,?,?,?,?,'idle')");
        st.bind(1, user_id).bind(2, u.type).bind(3, u.name).bind(4, u.count).bind(5, u.hp);
        st.bind(6, u.hp).bind(7, u.attack).bind(8, u.defense).bind(9, u.speed);
        st.run();
    }
}

int army_power(db::Database& db, std::int64_t user_id) {
    SkillModifiers m = skill_modifiers(db, user_id);
    auto st = db.prepare(
        "SELECT COALESCE(SUM(count * attack), 0), COALESCE(SUM(count * defense), 0) "
        "FROM units WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) {
        return 0;
    }
    double strength = static_cast<double>(st.col_int(0)) * m.attack +
                      static_cast<double>(st.col_int(1)) * m.defense;
    return static_cast<int>(std::floor(strength / 10.0 + 1e-9));
}

void add_unit_routes(Router& router) {
    router.add("GET", "/api/combat/units", do_units);
}

}  // namespace kelvaro::game
