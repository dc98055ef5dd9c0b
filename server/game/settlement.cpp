/*
 * Brings a kingdom up to the context's clock, either as a preview or as stored fact. Both ways
 * start from advanced_kingdom(), which loads the state, advances it and adds up the experience
 * owed. The preview adds the resulting gems to its copy of the stock, while settle_kingdom()
 * reports progress and activity, credits the experience and saves.
 */
#include "game/settlement.hpp"

#include "db/database.hpp"
#include "game/activity.hpp"
#include "game/exp_rules.hpp"
#include "game/kingdom_store.hpp"
#include "game/progress.hpp"
#include "game/skill_effects.hpp"

namespace kelvaro::game {

Speed speed_of(const Context& ctx) {
    return Speed{ctx.time_scale};
}

namespace {

std::int64_t stored_exp(db::Database& db, std::int64_t user_id) {
    auto st = db.prepare("SELECT total_exp FROM users WHERE id = ?");
    st.bind(1, user_id);
    return st.step() ? st.col_int(0) : 0;
}

// The kingdom advanced to now with the experience its finished upgrades owe, nothing of it
// credited yet.
std::optional<SettledKingdom> advanced_kingdom(Context& ctx, std::int64_t user_id) {
    auto k = load_kingdom(ctx.db, user_id);
    if (!k) {
        return std::nullopt;
    }
    SettledKingdom s;
    // Must be set before advance(), which gets the player's skills through this kingdom alone.
    k->production_factor = skill_modifiers(ctx.db, user_id).production;
    s.done = advance(*k, ctx.now_ms(), speed_of(ctx));
    for (const auto& c : s.done) {
        // A finished upgrade of an unknown type owes no experience but stays in the list of
        // completions.
        if (const content::BuildingType* t = content::find_building_type(c.type)) {
            s.owed_exp += completion_exp(*t, c.new_level);
        }
    }
    s.kingdom = std::move(*k);
    return s;
}

}  // namespace

std::optional<SettledKingdom> settled_kingdom(Context& ctx, std::int64_t user_id) {
    auto s = advanced_kingdom(ctx, user_id);
    if (s && s->owed_exp > 0) {
        // A read shows the levels that owed experience reaches with their gems, as the next
        // write will credit them.
        std::int64_t before = stored_exp(ctx.db, user_id);
        s->kingdom.stock[content::kGems] += level_up_gems(before, before + s->owed_exp);
    }
    return s;
}

SettledKingdom require_settled(Context& ctx, std::int64_t user_id) {
    auto s = settled_kingdom(ctx, user_id);
    if (!s) {
        throw ApiError(404, "Kingdom not found");
    }
    return std::move(*s);
}

KingdomState settle_kingdom(Context& ctx, std::int64_t user_id) {
    // Not settled_kingdom(): its stock already includes the level-up gems, and credit_exp() below
    // would add them a second time.
    auto s = advanced_kingdom(ctx, user_id);
    if (!s) {
        throw ApiError(404, "Kingdom not found");
    }
    // Without a finished upgrade nothing is written here. The returned state still holds the
    // production up to now, for the caller to store with its own change.
    if (!s->done.empty()) {
        for (const auto& c : s->done) {
            auto event =
                c.new_level <= 1 ? QuestEvent::BuildingBuilt : QuestEvent::BuildingUpgraded;
            report_progress(ctx, user_id, event, 1, c.type);
            record_activity(ctx.db, user_id, c.at_ms, "building", building_activity(c));
        }
        credit_exp(ctx.db, user_id, s->owed_exp, s->kingdom);
        save_kingdom(ctx.db, s->kingdom);
    }
    return std::move(s->kingdom);
}

std::int64_t credit_exp(db::Database& db, std::int64_t user_id, std::int64_t exp,
                        KingdomState& kingdom) {
    if (exp == 0) {
        return 0;
    }
    // Read before the update, since the gems depend on the totals on both sides of the gain. Read
    // afterwards, `before` would already contain `exp`.
    std::int64_t before = stored_exp(db, user_id);
    db.prepare("UPDATE users SET total_exp = total_exp + ? WHERE id = ?")
        .bind(1, exp)
        .bind(2, user_id)
        .run();
    std::int64_t gems = level_up_gems(before, before + exp);
    kingdom.stock[content::kGems] += gems;
    return gems;
}

void catch_up(Context& ctx, std::int64_t user_id) {
    // Computes without writing first, because settle_kingdom() throws for a player without a
    // kingdom.
    auto s = settled_kingdom(ctx, user_id);
    if (s && !s->done.empty()) {
        settle_kingdom(ctx, user_id);
    }
}

}  // namespace kelvaro::game
