/*
 * Turns game events into season XP and challenge progress, then lets players spend that standing
 * on rewards. record_pass_event is the input side and writes both to the database; the route
 * handlers read them back to show the ladder, claim a tier's reward or buy the premium track. A
 * player's tier is not stored: standing_of works it out from the XP total on every use. XP and
 * claims are keyed by season number and challenges by the week's Monday, so a new season or week
 * starts from nothing without a reset step.
 */
#include "game/battle_pass.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "calendar/days.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/player_route.hpp"
#include "game/purse.hpp"
#include "game/settlement.hpp"
#include "json_body.hpp"

namespace kelvaro::game {

namespace {

using content::PassReward;
using content::PassTier;
using content::QuestEvent;

using calendar::floor_div;
using calendar::kDayMs;
// Eight whole weeks, so each season starts on a Monday like the first one and no challenge week
// straddles two seasons. A length that is not a multiple of 7 would break that.
constexpr std::int64_t kSeasonDays = 56;
constexpr std::int64_t kFirstSeasonDay = 19'723;  // Monday 2024-01-01
constexpr std::int64_t kXpStep = 500;

// The ISO week of `now_ms`, named by its Monday ("2026-12-14").
std::string week_of(std::int64_t now_ms) {
    // The text is the key of the stored challenge progress, so a change of format would lose sight
    // of the current week's rows.
    return calendar::date_text(calendar::monday_of(calendar::day_number(now_ms)));
}

struct Pass {
    std::int64_t xp = 0;
    bool premium = false;
};

// A player has no row until the season's first XP or upgrade, so a missing row reads as 0 XP
// without premium.
Pass load_pass(db::Database& db, std::int64_t uid, int season) {
    auto st = db.prepare("SELECT xp, premium FROM battle_pass WHERE user_id = ? AND season = ?");
    st.bind(1, uid).bind(2, season);
    if (!st.step()) {
        return {};
    }
    return Pass{st.col_int(0), st.col_int(1) != 0};
}

// One upsert serves the first credit and later ones. The 0 for premium applies to a new row only;
// on conflict just xp changes, so a premium pass already bought stays active.
void add_xp(db::Database& db, std::int64_t uid, int season, std::int64_t xp) {
    auto st = db.prepare(
        "INSERT INTO battle_pass(user_id, season, xp, premium) VALUES (?, ?, ?, 0) "
        "ON CONFLICT(user_id, season) DO UPDATE SET xp = xp + excluded.xp");
    st.bind(1, uid).bind(2, season).bind(3, xp).run();
}

// Where a season's XP total stands on the ladder.
struct Standing {
    int tier = 1;
    std::int64_t current_xp = 0;
    std::int64_t for_next = kXpStep;
};

// Keeps the last tier whose threshold is met, so pass_tiers() has to be in ascending order of
// xp_required. current_xp is what lies above that threshold, not the season's total.
Standing standing_of(std::int64_t xp) {
    Standing s;
    for (const PassTier& t : content::pass_tiers()) {
        if (t.xp_required <= xp) {
            s.tier = t.tier;
            s.current_xp = xp - t.xp_required;
        }
    }
    // The length of the bar comes from the tier number, not from the table: 500 XP at tier 1,
    // 1,000 at tier 2, 1,500 at tier 3. The thresholds in the content need the same gaps, or the
    // bar fills too early or too late.
    s.for_next = s.tier * kXpStep;
    // The last tier has nothing beyond it: its bar stays full.
    if (s.tier == static_cast<int>(content::pass_tiers().size())) {
        s.current_xp = std::min(s.current_xp, s.for_next);
    }
    return s;
}

json reward_json(const PassReward& r) {
    return json{{"name", r.name}, {"amount", r.amount}, {"icon", r.icon}};
}

std::set<std::pair<int, std::string>> load_claims(db::Database& db, std::int64_t uid, int season) {
    std::set<std::pair<int, std::string>> out;
    auto st =
        db.prepare("SELECT tier, track FROM battle_pass_claims WHERE user_id = ? AND season = ?");
    st.bind(1, uid).bind(2, season);
    while (st.step()) {
        out.emplace(static_cast<int>(st.col_int(0)), st.col_text(1));
    }
    return out;
}

// Lists each challenge in the content, with 0 progress where no row is stored yet. current can
// exceed target, because record_pass_event keeps counting after completion.
json challenges_json(db::Database& db, std::int64_t uid, const std::string& week) {
    json list = json::array();
    for (const auto& c : content::pass_challenges()) {
        auto st = db.prepare(
            "SELECT current, completed FROM battle_pass_challenges WHERE user_id = ? AND week = ? "
            "AND challenge_id = ?");
        st.bind(1, uid).bind(2, week).bind(3, c.id);
        std::int64_t current = 0;
        bool completed = false;
        if (st.step()) {
            current = st.col_int(0);
            completed = st.col_int(1) != 0;
        }
        list.push_back(json{{"id", std::string(c.id) + "-" + week},
                            {"name", c.name},
                            {"description", c.description},
                            {"xpReward", c.xp_reward},
                            {"current", current},
                            {"target", c.target},
                            {"completed", completed}});
    }
    return list;
}

json resources_json(const KingdomState& k) {
    json out = json::object();
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        out[content::kResourceNames[r]] = k.stock[r];
    }
    return out;
}

Response do_get(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    require_settled(ctx, uid);  // a player without a kingdom has no pass either
    std::int64_t now = ctx.now_ms();
    Season season = season_at(now);
    Pass pass = load_pass(ctx.db, uid, season.number);
    Standing standing = standing_of(pass.xp);
    auto claims = load_claims(ctx.db, uid, season.number);
    json tiers = json::array();
    for (const PassTier& t : content::pass_tiers()) {
        // locked looks at XP only: the premium reward of a reached tier counts as unlocked even
        // without the premium pass, and isPremium tells the client the rest.
        tiers.push_back(json{{"tier", t.tier},
                             {"xpRequired", t.xp_required},
                             {"freeReward", reward_json(t.free_reward)},
                             {"premiumReward", reward_json(t.premium_reward)},
                             {"freeClaimed", claims.count({t.tier, "free"}) > 0},
                             {"premiumClaimed", claims.count({t.tier, "premium"}) > 0},
                             {"locked", t.tier > standing.tier}});
    }
    return json_response(
        200, json{{"currentTier", standing.tier},
                  {"currentXp", standing.current_xp},
                  {"xpForNextTier", standing.for_next},
                  {"totalXp", pass.xp},
                  {"isPremium", pass.premium},
                  {"premiumPrice", kPremiumPassGems},
                  {"seasonNumber", season.number},
                  {"seasonName", season.name},
                  {"timeRemaining", std::max<std::int64_t>(0, (season.ends_ms - now) / 1000)},
                  {"tiers", tiers},
                  {"challenges", challenges_json(ctx.db, uid, week_of(now))}});
}

// A tier number as sent in the path: 1 to the last tier, digits only.
const PassTier* tier_from_path(const std::string& text) {
    // With at most three characters, all digits, std::stoi can neither throw nor overflow. Leading
    // zeros pass, so "007" is tier 7.
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return nullptr;
    }
    int n = std::stoi(text);
    const auto& tiers = content::pass_tiers();
    if (n < 1 || n > static_cast<int>(tiers.size())) {
        return nullptr;
    }
    // Tier n sits at index n - 1, so the table's order and its tier numbers have to agree.
    return &tiers[static_cast<std::size_t>(n - 1)];
}

// Refuses in a fixed order: unknown tier 404, bad track 400, tier not reached 400, no premium pass
// 403, already claimed 409. The claim is stored and the reward credited only after all of these
// have passed.
Response do_claim(const Request& req, const Params& params, Context& ctx, std::int64_t uid) {
    const PassTier* tier = tier_from_path(params[0]);
    if (!tier) {
        throw ApiError(404, "Tier not found");
    }
    std::string track = require_string(parse_object(req.body), "track");
    if (track != "free" && track != "premium") {
        throw ApiError(400, "track must be \"free\" or \"premium\"");
    }
    Purse purse(ctx, uid);
    Season season = season_at(ctx.now_ms());
    Pass pass = load_pass(ctx.db, uid, season.number);
    if (tier->tier > standing_of(pass.xp).tier) {
        throw ApiError(400, "Tier " + std::to_string(tier->tier) + " has not been reached yet");
    }
    if (track == "premium" && !pass.premium) {
        throw ApiError(403, "The premium pass is needed for this reward");
    }
    if (load_claims(ctx.db, uid, season.number).count({tier->tier, track}) > 0) {
        throw ApiError(409, "Reward already claimed");
    }
    // This row is what load_claims finds on the next attempt; without it the same reward could be
    // taken again.
    ctx.db
        .prepare(
            "INSERT INTO battle_pass_claims(user_id, season, tier, track, claimed_ms) "
            "VALUES (?, ?, ?, ?, ?)")
        .bind(1, uid)
        .bind(2, season.number)
        .bind(3, tier->tier)
        .bind(4, track)
        .bind(5, ctx.now_ms())
        .run();
    const PassReward& reward = track == "free" ? tier->free_reward : tier->premium_reward;
    purse.credit(reward.resource, reward.amount);
    return json_response(200, json{{"success", true},
                                   {"tier", tier->tier},
                                   {"track", track},
                                   {"reward", reward_json(reward)},
                                   {"resources", resources_json(purse.kingdom())}});
}

// Buying opens the premium rewards of tiers already reached, since do_claim looks at the flag at
// claim time. XP earned before the purchase is not raised; only later events get the boost.
Response do_upgrade(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    Season season = season_at(ctx.now_ms());
    if (load_pass(ctx.db, uid, season.number).premium) {
        throw ApiError(409, "The premium pass is already active");
    }
    Purse purse(ctx, uid);
    Amounts price{};
    price[content::kGems] = kPremiumPassGems;
    if (purse.refusal(price)) {
        throw ApiError(400, "Not enough gems: the premium pass costs " +
                                std::to_string(kPremiumPassGems) + " gems");
    }
    purse.pay(price);
    ctx.db
        .prepare(
            "INSERT INTO battle_pass(user_id, season, xp, premium) VALUES (?, ?, 0, 1) "
            "ON CONFLICT(user_id, season) DO UPDATE SET premium = 1")
        .bind(1, uid)
        .bind(2, season.number)
        .run();
    return json_response(200, json{{"success", true},
                                   {"isPremium", true},
                                   {"resources", resources_json(purse.kingdom())}});
}

}  // namespace

// Counts whole days since the first season and divides by 56, rounding down. Day 19,723 gives
// index 0, which is season 1 and ends as day 19,779 begins; that day gives index 1, season 2. So
// ends_ms is already the first millisecond of the next season.
Season season_at(std::int64_t now_ms) {
    std::int64_t index = floor_div(floor_div(now_ms, kDayMs) - kFirstSeasonDay, kSeasonDays);
    const auto& names = content::season_names();
    // Names repeat in a cycle. % keeps the sign of its left side, so the size is added before the
    // second %: index -1 lands on the last name instead of outside the list. The list must not be
    // empty.
    auto name_index = static_cast<std::size_t>(((index % static_cast<std::int64_t>(names.size())) +
                                                static_cast<std::int64_t>(names.size())) %
                                               static_cast<std::int64_t>(names.size()));
    std::int64_t ends_day = kFirstSeasonDay + (index + 1) * kSeasonDays;
    return Season{static_cast<int>(index + 1), names[name_index], ends_day * kDayMs};
}

std::int64_t pass_xp_for(QuestEvent event, std::int64_t amount) {
    switch (event) {
        case QuestEvent::ResourcesCollected:
            // Rounded down for each event with no remainder carried over: 25 resources give 2 XP,
            // 9 give none.
            return amount / 10;
        case QuestEvent::BuildingBuilt:
        case QuestEvent::BuildingUpgraded:
            return 100 * amount;
        case QuestEvent::UnitsTrained:
            return 10 * amount;
        case QuestEvent::BattleWon:
            return 150 * amount;
        case QuestEvent::ItemCrafted:
            return 25 * amount;
        // A gift earns by its size, never per gift: otherwise many small gifts would buy
        // tiers whose rewards are worth more than the gifts. One XP per contribution point
        // (10 per gem) keeps every tier's gems below the gems given to reach it, premium
        // boost and price included.
        case QuestEvent::AllianceContribution:
            return 0;
        case QuestEvent::AlliancePointsGiven:
            return amount;
        // Two accounts of one player could trade the same wood back and forth for
        // ever, so a trade earns no pass XP; quests may still count trades.
        case QuestEvent::MarketTrade:
            return 0;
    }
    return 0;
}

void record_pass_event(Context& ctx, std::int64_t user_id, QuestEvent event, std::int64_t amount) {
    if (amount <= 0) {
        return;
    }
    // Read once, so the challenge week and the season credited belong to the same moment.
    std::int64_t now = ctx.now_ms();
    std::int64_t gained = pass_xp_for(event, amount);
    const std::string week = week_of(now);
    for (const auto& c : content::pass_challenges()) {
        if (c.event != event) {
            continue;
        }
        auto st = ctx.db.prepare(
            "SELECT current, completed FROM battle_pass_challenges WHERE user_id = ? AND week = ? "
            "AND challenge_id = ?");
        st.bind(1, user_id).bind(2, week).bind(3, c.id);
        std::int64_t current = 0;
        bool completed = false;
        if (st.step()) {
            current = st.col_int(0);
            completed = st.col_int(1) != 0;
        }
        current += amount;
        // completed is never set back within the week, so only the event that first reaches the
        // target pays. With a target of 10 and 8 stored, an amount of 3 stores 11 and pays; the
        // next event just adds to the count.
        if (!completed && current >= c.target) {
            completed = true;
            gained += c.xp_reward;
        }
        // Stores the sum worked out above instead of adding in SQL. Another write between the read
        // and this one would be overwritten, hence the need for the caller's lock.
        auto up = ctx.db.prepare(
            "INSERT INTO battle_pass_challenges(user_id, week, challenge_id, current, completed) "
            "VALUES (?, ?, ?, ?, ?) ON CONFLICT(user_id, week, challenge_id) DO UPDATE SET "
            "current = excluded.current, completed = excluded.completed");
        up.bind(1, user_id).bind(2, week).bind(3, c.id).bind(4, current).bind(5, completed ? 1 : 0);
        up.run();
    }
    // Tested only after the loop, because an event worth no XP itself, such as a trade, still
    // moves its challenges and may earn the XP of one it completes.
    if (gained <= 0) {
        return;
    }
    int season = season_at(now).number;
    if (load_pass(ctx.db, user_id, season).premium) {
        // The boost covers the event's XP and challenge rewards together, rounded down once: 151
        // becomes 151 + 75 = 226.
        gained += gained / 2;
    }
    add_xp(ctx.db, user_id, season, gained);
}

// The {tier} part of the claim path is what do_claim reads as params[0].
void add_battle_pass_routes(Router& router) {
    add_player(router, "GET", "/api/economy/battle-pass", Access::Read, do_get);
    add_player(router, "POST", "/api/economy/battle-pass/claim/{tier}", Access::Write, do_claim);
    add_player(router, "POST", "/api/economy/battle-pass/upgrade", Access::Write, do_upgrade);
}

}  // namespace kelvaro::game
