/*
 * Lists the skills a player can learn, spends points on them and resets them. Free points are not
 * stored: they are the points earned by level minus the sum of the stored levels, so deleting the
 * rows is the whole refund. The list and the spending route both ask skill_refusal, so the page
 * and the write follow the same checks. Both writing routes settle the kingdom before they touch
 * the rows.
 */
#include "game/skills.hpp"

#include <algorithm>

#include "content/content.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/exp_rules.hpp"
#include "game/player_route.hpp"
#include "game/settlement.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

using content::SkillDef;

// The level is worked out from total experience; an account that cannot be loaded counts as level
// 1.
int player_level(Context& ctx, std::int64_t uid) {
    auto a = load_account(ctx, uid);
    return a ? exp_info(a->total_exp).level : 1;
}

// Each level costs one point, so levels 3 and 2 mean 5 points spent.
int spent_points(const std::map<std::string, int>& levels) {
    int sum = 0;
    for (const auto& [id, level] : levels) {
        sum += level;
    }
    return sum;
}

int level_of(const std::map<std::string, int>& levels, const std::string& id) {
    auto it = levels.find(id);
    return it == levels.end() ? 0 : it->second;
}

// Names of the prerequisites not yet learnt, joined by ", ".
std::string missing_prerequisites(const SkillDef& s, const std::map<std::string, int>& levels) {
    std::string out;
    for (const char* p : s.prerequisites) {
        // One level in a prerequisite is enough; it need not be maxed.
        if (level_of(levels, p) > 0) {
            continue;
        }
        const SkillDef* d = content::find_skill(p);
        out += (out.empty() ? "" : ", ") + std::string(d ? d->name : p);
    }
    return out;
}

// `unlocked` looks at prerequisites alone, while `canLearn` needs every check to pass. A level 3
// player sees a skill that requires level 5 as unlocked but not learnable.
json skill_json(const SkillDef& s, const std::map<std::string, int>& levels, int points,
                int player_level) {
    bool unlocked = missing_prerequisites(s, levels).empty();
    auto why = skill_refusal(s, levels, points, player_level);
    json out = {{"id", s.id},
                {"name", s.name},
                {"description", s.description},
                {"category", s.category},
                {"icon", s.icon},
                {"maxLevel", s.max_level},
                {"currentLevel", level_of(levels, s.id)},
                {"prerequisites", s.prerequisites},
                {"unlocked", unlocked},
                {"canLearn", !why.has_value()},
                {"requiredLevel", s.required_level},
                {"effect", {{"type", s.effect_type}, {"value", s.effect_value}}}};
    // Only the reasons a player must work on are shown; having no points left or a
    // full skill are plain from the page itself.
    if (!unlocked) {
        // Prerequisites are named before the level, in the order skill_refusal uses, so the page
        // and a refused attempt give the same reason.
        out["lockedReason"] = "Learn " + missing_prerequisites(s, levels) + " first";
    } else if (player_level < s.required_level) {
        out["lockedReason"] = "Requires level " + std::to_string(s.required_level);
    }
    return out;
}

Response do_list(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    int level = player_level(ctx, uid);
    auto levels = skill_levels(ctx.db, uid);
    // Clamped for display: 6 points spent at level 4 shows 0, not -2. do_allocate keeps the raw
    // difference, because skill_refusal treats zero and below alike.
    int points = std::max(0, skill_points_earned(level) - spent_points(levels));
    json list = json::array();
    for (const auto& s : content::skills()) {
        list.push_back(skill_json(s, levels, points, level));
    }
    return json_response(200, json{{"categories", content::skill_categories()},
                                   {"skills", list},
                                   {"skillPoints", points}});
}

json refused(const std::string& why) {
    return json{{"success", false}, {"error", why}};
}

// The upsert adds 1 without repeating any check, so the levels and points read here must still be
// true when it runs. An unknown skill is answered before the kingdom is settled, so that request
// changes nothing.
Response do_allocate(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    std::string id = require_string(body, "skillId");
    const SkillDef* s = content::find_skill(id);
    // Refusals of the game's rules are answers, not failures: the page shows `error`.
    if (!s) {
        return json_response(200, refused("Unknown skill"));
    }
    // Production so far is settled at the old rates before a point may change them.
    settle_kingdom(ctx, uid);
    int level = player_level(ctx, uid);
    auto levels = skill_levels(ctx.db, uid);
    int points = skill_points_earned(level) - spent_points(levels);
    if (auto why = skill_refusal(*s, levels, points, level)) {
        return json_response(200, refused(*why));
    }
    // Worked out from the levels read before the write, which makes the same step in the row: a
    // first point gives 1, a skill at 2 becomes 3. The answer is built from these figures without
    // reading the row again.
    int new_level = level_of(levels, id) + 1;
    ctx.db
        .prepare(
            "INSERT INTO player_skills(user_id, skill_id, level) VALUES (?, ?, 1) "
            "ON CONFLICT(user_id, skill_id) DO UPDATE SET level = level + 1")
        .bind(1, uid)
        .bind(2, id)
        .run();
    return json_response(200, json{{"success", true},
                                   {"message", std::string(s->name) + " upgraded to level " +
                                                   std::to_string(new_level)},
                                   {"newLevel", new_level},
                                   {"skillPoints", points - 1}});
}

Response do_reset(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    // Deleting first would make the time not yet settled count without the skills that were active
    // during it.
    settle_kingdom(ctx, uid);
    // Must be summed before the delete, which leaves nothing to count. A player without skills
    // gets a success with 0 refunded.
    int refunded = spent_points(skill_levels(ctx.db, uid));
    ctx.db.prepare("DELETE FROM player_skills WHERE user_id = ?").bind(1, uid).run();
    return json_response(200, json{{"success", true}, {"refundedPoints", refunded}});
}

}  // namespace

// Both the list and the spending route take the earned points from here. Lowering the result could
// leave players with more spent than earned, and they could then add nothing until their level
// catches up.
int skill_points_earned(int level) {
    return level;
}

std::optional<std::string> skill_refusal(const SkillDef& s,
                                         const std::map<std::string, int>& levels, int points,
                                         int player_level) {
    if (level_of(levels, s.id) >= s.max_level) {
        return std::string(s.name) + " is already at its maximum level";
    }
    if (std::string missing = missing_prerequisites(s, levels); !missing.empty()) {
        return "Learn " + missing + " first";
    }
    if (player_level < s.required_level) {
        return "Requires level " + std::to_string(s.required_level);
    }
    // `points` is what is left after spending, so it can be negative as well as zero.
    if (points <= 0) {
        return std::string("No skill points available");
    }
    return std::nullopt;
}

void add_skill_routes(Router& router) {
    add_player(router, "GET", "/api/skills", Access::Read, do_list);
    add_player(router, "POST", "/api/skills/allocate", Access::Write, do_allocate);
    add_player(router, "POST", "/api/skills/reset", Access::Write, do_reset);
}

}  // namespace kelvaro::game
