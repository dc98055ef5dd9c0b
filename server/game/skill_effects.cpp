/*
 * Turns a player's stored skill levels into the factors that scale production, attack, defense and
 * crafting time. The database read is kept apart from the arithmetic, so a caller that already
 * holds the levels can skip the query.
 */
#include "game/skill_effects.hpp"

#include <algorithm>

#include "content/content.hpp"
#include "db/database.hpp"

namespace kelvaro::game {

std::map<std::string, int> skill_levels(db::Database& db, std::int64_t user_id) {
    std::map<std::string, int> out;
    auto st = db.prepare("SELECT skill_id, level FROM player_skills WHERE user_id = ?");
    st.bind(1, user_id);
    while (st.step()) {
        out[st.col_text(0)] = static_cast<int>(st.col_int(1));
    }
    return out;
}

SkillModifiers skill_modifiers(db::Database& db, std::int64_t user_id) {
    return modifiers_of(skill_levels(db, user_id));
}

SkillModifiers modifiers_of(const std::map<std::string, int>& levels) {
    SkillModifiers m;
    for (const auto& [id, level] : levels) {
        const content::SkillDef* s = content::find_skill(id);
        if (!s) {
            continue;
        }
        // A percentage per level: 5 at level 3 gives 0.15. Shares are added, so two such skills
        // give 1.3, not 1.3225.
        double share = s->effect_value * level / 100.0;
        std::string type = s->effect_type;
        if (type == "gather_yield_percent") {
            m.production += share;
        } else if (type == "atk_percent") {
            m.attack += share;
        } else if (type == "def_percent") {
            m.defense += share;
        } else if (type == "craft_speed_percent") {
            // A shorter time needs a negative effect value; the floor keeps the factor above zero.
            m.craft_time = std::max(0.1, m.craft_time + share);
        }
    }
    return m;
}

}  // namespace kelvaro::game
