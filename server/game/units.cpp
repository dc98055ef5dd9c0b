/*
 * Keeps a player's army as rows of unit groups: it creates the starting groups, trains soldiers,
 * lists them and sums them into attack and power. Recovery depends on the clock, so do_units works
 * it out while reading and recover_units stores it. Skill factors are applied when a figure is
 * computed and are not written into the rows, so a change of skills needs no update here.
 */
#include "game/units.hpp"

#include <algorithm>
#include <cmath>

#include "db/database.hpp"
#include "game/display_name.hpp"
#include "game/player_route.hpp"
#include "game/progress.hpp"
#include "game/purse.hpp"
#include "game/skill_effects.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

// A unit's name is shown to the player and in battles, so it follows the rule for shown
// text: counted in characters, no control or text-direction characters, not invisible.
constexpr std::size_t kUnitNameMaxChars = 40;

struct UnitTemplate {
    const char* type;
    const char* name;
    int count;
    int hp;
    int attack;
    int defense;
    int speed;
};

// The names carry the number do_train would give a first group of each type, so trained units
// continue from 2.
constexpr UnitTemplate kStartingUnits[] = {
    {"knight", "Knight 1", 10, 120, 15, 12, 5},
    {"archer", "Archer 1", 5, 80, 18, 6, 7},
};

Response do_units(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    // Units whose recovery time has passed are shown recovered; the next write stores it.
    auto st = ctx.db.prepare(
        "SELECT id, type, name, level, count, "
        "CASE WHEN status = 'injured' AND recovers_ms <= ?1 THEN max_hp ELSE hp END, "
        "max_hp, attack, defense, speed, "
        "CASE WHEN status = 'injured' AND recovers_ms <= ?1 THEN 'idle' ELSE status END "
        "FROM units WHERE user_id = ?2 ORDER BY id");
    // The query uses ?1 twice, so health and status are judged by the same moment and cannot
    // disagree.
    st.bind(1, ctx.now_ms()).bind(2, uid);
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

// Checks the form only, not whether the content knows the type. do_train relies on it: it
// capitalises the first letter by arithmetic, which needs a non-empty text starting with a to z.
bool is_unit_type(const std::string& type) {
    if (type.empty() || type.size() > 24) {
        return false;
    }
    return std::all_of(type.begin(), type.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

int units_of_type(db::Database& db, std::int64_t uid, const std::string& type) {
    auto st = db.prepare("SELECT COUNT(*) FROM units WHERE user_id = ? AND type = ?");
    st.bind(1, uid).bind(2, type);
    return st.step() ? static_cast<int>(st.col_int(0)) : 0;
}

// One soldier of `type`, paid in gold and food from the treasury.
Response do_train(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    std::string type = require_string(body, "type");
    if (!is_unit_type(type)) {
        throw ApiError(400, "Field 'type' must be a unit type: 1-24 lower-case letters");
    }
    auto name = optional_string(body, "name");
    if (name) {
        if (auto e = check_shown_text(*name, "name", 1, kUnitNameMaxChars)) {
            throw ApiError(400, *e);
        }
    }
    const auto& kind = content::unit_kind_or_knight(type);

    Amounts price{};
    price[content::kGold] = kind.gold;
    price[content::kFood] = kind.food;
    // The type and the name are checked above, so a malformed request is refused before anything
    // is paid.
    Purse(ctx, uid).pay(price);
    if (!name) {
        std::string title = type;
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
        // Counts rows, not soldiers: a new account has one row of 10 knights, so its first trained
        // knight is "Knight 2".
        name = title + " " + std::to_string(units_of_type(ctx.db, uid, type) + 1);
    }
    // Training adds a new row with one soldier at level 1 and does not raise the count of an
    // existing group.
    auto st = ctx.db.prepare(
        "INSERT INTO units(user_id, type, name, level, count, hp, max_hp, attack, defense, "
        "speed, status) VALUES (?,?,?,1,1,?,?,?,?,?,'idle')");
    st.bind(1, uid).bind(2, type).bind(3, *name).bind(4, kind.hp).bind(5, kind.hp);
    st.bind(6, kind.attack).bind(7, kind.defense).bind(8, kind.speed);
    st.run();
    // Read before report_progress, since an insert made there would change the last id.
    std::int64_t id = ctx.db.last_insert_id();
    report_progress(ctx, uid, QuestEvent::UnitsTrained, 1, type);
    return json_response(201, json{{"success", true},
                                   {"data",
                                    {{"id", std::to_string(id)},
                                     {"type", type},
                                     {"name", *name},
                                     {"cost", {{"gold", kind.gold}, {"food", kind.food}}}}}});
}

}  // namespace

// The condition must stay the same as the one in do_units, or the list would show a unit recovered
// that is not stored so. A unit without a recovery time stays injured, because a comparison with
// NULL is not true. Calling it twice does no harm.
void recover_units(Context& ctx, std::int64_t user_id) {
    auto st = ctx.db.prepare(
        "UPDATE units SET status = 'idle', hp = max_hp, recovers_ms = NULL "
        "WHERE user_id = ? AND status = 'injured' AND recovers_ms <= ?");
    st.bind(1, user_id).bind(2, ctx.now_ms()).run();
}

// Does not look for existing units: a second call for the same account would add both groups
// again.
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

FightingStrength fighting_strength(int attack, int defense, const SkillModifiers& skills) {
    // Rounded to the nearest whole point: a rank of a 5 % skill must show on a unit of
    // attack 15, which rounding down would swallow.
    return FightingStrength{static_cast<int>(std::lround(attack * skills.attack)),
                            static_cast<int>(std::lround(defense * skills.defense))};
}

std::int64_t army_attack(db::Database& db, std::int64_t user_id) {
    SkillModifiers m = skill_modifiers(db, user_id);
    auto st =
        db.prepare("SELECT count, attack FROM units WHERE user_id = ? AND status != 'injured'");
    st.bind(1, user_id);
    std::int64_t sum = 0;
    while (st.step()) {
        // Rounding happens per soldier, before multiplying: 10 knights of attack 15 with a factor
        // of 1.05 give 10 × 16 = 160, not 157. Defense is passed as 0 because only the attack is
        // used.
        sum += st.col_int(0) * fighting_strength(static_cast<int>(st.col_int(1)), 0, m).attack;
    }
    return sum;
}

// Injured groups count here, unlike in army_attack, so power does not drop while units recover.
// The factors are applied to the sums, with no rounding per unit.
int army_power(db::Database& db, std::int64_t user_id) {
    SkillModifiers m = skill_modifiers(db, user_id);
    // SUM over no rows is NULL, so COALESCE gives a player without units a power of 0.
    auto st = db.prepare(
        "SELECT COALESCE(SUM(count * attack), 0), COALESCE(SUM(count * defense), 0) "
        "FROM units WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) {
        return 0;
    }
    return army_power_of(st.col_int(0), st.col_int(1), m);
}

int army_power_of(std::int64_t attack_sum, std::int64_t defense_sum, const SkillModifiers& m) {
    double strength =
        static_cast<double>(attack_sum) * m.attack + static_cast<double>(defense_sum) * m.defense;
    // The starting army without skills has attack 10 × 15 + 5 × 18 = 240 and defense 10 × 12 + 5 ×
    // 6 = 150, which gives 39. The tiny addition keeps a result such as 38.9999999999, left by
    // floating-point error, from losing a whole point.
    return static_cast<int>(std::floor(strength / 10.0 + 1e-9));
}

void add_unit_routes(Router& router) {
    add_player(router, "GET", "/api/combat/units", Access::Read, do_units);
    add_player(router, "POST", "/api/combat/units/train", Access::Write, do_train);
}

}  // namespace kelvaro::game
