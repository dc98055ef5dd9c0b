/*
 * Serves the quest lists and takes a player's quest from offer to claimed reward. Offers are
 * worked out from the clock and the content pools rather than stored; accepting one inserts a
 * player_quests row as 'active', and completing it turns the row to 'claimed'. In between,
 * report_progress() raises the row's counts. Accepting looks an id up among the current offers,
 * while completing takes an id of any period.
 */
#include "game/quests.hpp"

#include <optional>

#include "calendar/days.hpp"
#include "db/database.hpp"
#include "game/activity.hpp"
#include "game/auth.hpp"
#include "game/player_route.hpp"
#include "game/purse.hpp"

namespace kelvaro::game {

namespace {

using calendar::date_text;
using calendar::day_number;
using content::QuestDef;

// `%` keeps the sign of its left operand, so a period before the epoch would give a negative
// index: -1 % 5 is -1, and (-1 + 5) % 5 is 4. `n` must not be 0.
std::int64_t positive_mod(std::int64_t a, std::int64_t n) {
    return ((a % n) + n) % n;
}

// Takes neighbouring entries of the pool, starting at the period number and wrapping round. With 5
// quests and a count of 3, period 4 offers entries 4, 0 and 1, and period 5 offers 0, 1 and 2.
// Stopping at the pool's size keeps a quest from appearing twice and an empty pool from reaching
// the modulo. The offers point into `pool`, which must outlive them.
std::vector<QuestOffer> rotate(const std::vector<QuestDef>& pool, std::int64_t period,
                               std::size_t count, const std::string& key) {
    std::vector<QuestOffer> out;
    auto n = static_cast<std::int64_t>(pool.size());
    for (std::size_t i = 0; i < count && i < pool.size(); ++i) {
        const QuestDef& def =
            pool[static_cast<std::size_t>(positive_mod(period + static_cast<std::int64_t>(i), n))];
        out.push_back(QuestOffer{std::string(def.id) + "-" + key, &def});
    }
    return out;
}

const QuestDef* find_in(const std::vector<QuestDef>& pool, const std::string& id) {
    for (const auto& d : pool) {
        if (id == d.id) {
            return &d;
        }
    }
    return nullptr;
}

// A player_quests row as the handlers use it, with the stored progress already parsed into one
// count per objective.
struct PlayerQuest {
    std::string status;
    std::vector<std::int64_t> progress;
};

// Nothing means the player has not accepted this id. The counts are sized to the objectives of
// `def`, so callers may index them by objective without a check of their own.
std::optional<PlayerQuest> load_player_quest(db::Database& db, std::int64_t uid,
                                             const std::string& id, const QuestDef& def) {
    auto st =
        db.prepare("SELECT status, progress FROM player_quests WHERE user_id = ? AND quest_id = ?");
    st.bind(1, uid).bind(2, id);
    if (!st.step()) {
        return std::nullopt;
    }
    return PlayerQuest{st.col_text(0), parse_progress(st.col_text(1), def.objectives.size())};
}

// A quest without objectives is never met, so it cannot be claimed. `progress` must hold at least
// one count per objective, as load_player_quest() returns it.
bool objectives_met(const QuestDef& def, const std::vector<std::int64_t>& progress) {
    if (def.objectives.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < def.objectives.size(); ++i) {
        if (progress[i] < def.objectives[i].target) {
            return false;
        }
    }
    return true;
}

json rewards_json(const content::QuestReward& r) {
    json items = json::array();
    for (const auto& it : r.items) {
        items.push_back(json{{"itemId", it.id}, {"quantity", it.quantity}, {"name", it.name}});
    }
    return json{{"exp", r.exp}, {"gold", r.gold}, {"items", items}};
}

// The status and counts are read from the database at the time of the call, so the handlers that
// change a quest build their answer after the write. A quest without a row is shown as "available"
// with counts of 0.
json quest_json(db::Database& db, std::int64_t uid, const std::string& id, const QuestDef& def) {
    auto pq = load_player_quest(db, uid, id, def);
    json objectives = json::array();
    for (std::size_t i = 0; i < def.objectives.size(); ++i) {
        const auto& o = def.objectives[i];
        objectives.push_back(json{{"description", o.description},
                                  {"target", o.target},
                                  {"current", pq ? pq->progress[i] : 0}});
    }
    return json{{"id", id},
                {"name", def.name},
                {"description", def.description},
                {"type", def.type},
                {"difficulty", def.difficulty},
                {"rewards", rewards_json(def.rewards)},
                {"objectives", objectives},
                {"status", pq ? pq->status : "available"}};
}

json offers_json(db::Database& db, std::int64_t uid, const std::vector<QuestOffer>& offers) {
    json list = json::array();
    for (const auto& o : offers) {
        list.push_back(quest_json(db, uid, o.id, *o.def));
    }
    return json{{"quests", list}};
}

Response do_list(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    std::vector<QuestOffer> offers;
    for (const auto& d : content::standing_quests()) {
        offers.push_back(QuestOffer{d.id, &d});
    }
    return json_response(200, offers_json(ctx.db, uid, offers));
}

Response do_daily(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    return json_response(200, offers_json(ctx.db, uid, daily_offer(ctx.now_ms())));
}

Response do_weekly(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    return json_response(200, offers_json(ctx.db, uid, weekly_offer(ctx.now_ms())));
}

// The quest `id` as offered now: a standing quest or one of this period's rotating ones.
const QuestDef* offered_now(const std::string& id, std::int64_t now_ms) {
    if (const QuestDef* d = find_in(content::standing_quests(), id)) {
        return d;
    }
    // Whole ids are compared, date included, so the id of an earlier day or week is not found and
    // can no longer be accepted.
    for (const auto& offers : {daily_offer(now_ms), weekly_offer(now_ms)}) {
        for (const auto& o : offers) {
            if (o.id == id) {
                // This pointer does not lead into the temporary offer list, so it may be returned
                // after the list is gone.
                return o.def;
            }
        }
    }
    return nullptr;
}

Response do_accept(const Request&, const Params& params, Context& ctx, std::int64_t uid) {
    const std::string& id = params[0];
    const QuestDef* def = offered_now(id, ctx.now_ms());
    if (!def) {
        throw ApiError(404, "Quest not found");
    }
    // A row of any status counts, so a claimed quest cannot be accepted a second time.
    if (load_player_quest(ctx.db, uid, id, *def)) {
        throw ApiError(409, "Quest already accepted");
    }
    auto st = ctx.db.prepare(
        "INSERT INTO player_quests(user_id, quest_id, status, progress, accepted_ms) "
        "VALUES (?, ?, 'active', ?, ?)");
    st.bind(1, uid).bind(2, id);
    // One zero per objective: two objectives are stored as [0,0].
    st.bind(3, json(std::vector<std::int64_t>(def->objectives.size(), 0)).dump());
    st.bind(4, ctx.now_ms()).run();
    json quest = quest_json(ctx.db, uid, id, *def);
    return json_response(200, json{{"success", true}, {"quest", quest}});
}

void credit_rewards(Context& ctx, std::int64_t uid, const content::QuestReward& r) {
    // Settles the kingdom, which throws a 404 for a player who has none. That error answer also
    // keeps the claim written just before from being committed.
    Purse purse(ctx, uid);
    purse.credit_exp(r.exp);
    purse.credit(content::kGold, r.gold);
    for (const auto& it : r.items) {
        // An item the player already holds grows by the reward: 2 held and 3 given make 5. The
        // stored name stays as it was.
        auto st = ctx.db.prepare(
            "INSERT INTO player_items(user_id, item_id, name, quantity) VALUES (?, ?, ?, ?) "
            "ON CONFLICT(user_id, item_id) DO UPDATE SET quantity = quantity + excluded.quantity");
        st.bind(1, uid).bind(2, it.id).bind(3, it.name).bind(4, it.quantity).run();
    }
}

Response do_complete(const Request&, const Params& params, Context& ctx, std::int64_t uid) {
    const std::string& id = params[0];
    // Looked up by definition, not among current offers, so a rotating quest accepted in one
    // period can still be completed in a later one.
    const QuestDef* def = find_quest(id);
    if (!def) {
        throw ApiError(404, "Quest not found");
    }
    auto pq = load_player_quest(ctx.db, uid, id, *def);
    if (!pq) {
        throw ApiError(409, "Quest has not been accepted");
    }
    if (pq->status != "active") {
        throw ApiError(409, "Quest already completed");
    }
    if (!objectives_met(*def, pq->progress)) {
        throw ApiError(400, "Objectives not yet met");
    }
    // Marked before the rewards are credited, in the same transaction, so a repeated request fails
    // the status check above and the rewards are paid once. Settling the kingdom for the rewards
    // may report progress to active quests, which by then no longer include this one.
    ctx.db
        .prepare(
            "UPDATE player_quests SET status = 'claimed', claimed_ms = ? WHERE user_id = ? AND "
            "quest_id = ?")
        .bind(1, ctx.now_ms())
        .bind(2, uid)
        .bind(3, id)
        .run();
    credit_rewards(ctx, uid, def->rewards);
    record_activity(ctx.db, uid, ctx.now_ms(), "quest", {{"subject", def->name}});
    json quest = quest_json(ctx.db, uid, id, *def);
    return json_response(
        200, json{{"success", true}, {"rewards", rewards_json(def->rewards)}, {"quest", quest}});
}

}  // namespace

std::vector<QuestOffer> daily_offer(std::int64_t now_ms) {
    std::int64_t day = day_number(now_ms);
    return rotate(content::daily_quest_pool(), day, kDailyOffers, date_text(day));
}

std::vector<QuestOffer> weekly_offer(std::int64_t now_ms) {
    std::int64_t day = day_number(now_ms);
    std::int64_t monday = calendar::monday_of(day);
    // Counted from 1970-01-01, a Thursday, Mondays fall on days -3, 4, 11 and so on; adding 3
    // makes them multiples of 7. Day 4 gives week 1 and day 11 gives week 2, so the rotation moves
    // by one entry each week.
    std::int64_t week = (monday + 3) / 7;
    return rotate(content::weekly_quest_pool(), week, kWeeklyOffers, date_text(monday));
}

const QuestDef* find_quest(const std::string& id) {
    if (const QuestDef* d = find_in(content::standing_quests(), id)) {
        return d;
    }
    // Cuts a rotating id at its first dash: "daily_harvest-2026-03-01" becomes "daily_harvest".
    // The ids in the daily and weekly pools must therefore contain no dash themselves, and a name
    // found in the daily pool wins over the same name in the weekly one.
    auto dash = id.find('-');
    if (dash == std::string::npos) {
        return nullptr;
    }
    std::string base = id.substr(0, dash);
    if (const QuestDef* d = find_in(content::daily_quest_pool(), base)) {
        return d;
    }
    return find_in(content::weekly_quest_pool(), base);
}

std::vector<std::int64_t> parse_progress(const std::string& text, std::size_t objectives) {
    std::vector<std::int64_t> out(objectives, 0);
    // With exceptions turned off, broken text parses to a discarded value, which is not an array,
    // so the zeros are returned. For three objectives, [4,"x"] gives 4, 0 and 0; entries beyond
    // the objectives are dropped.
    json v = json::parse(text, nullptr, false);
    if (!v.is_array()) {
        return out;
    }
    for (std::size_t i = 0; i < objectives && i < v.size(); ++i) {
        if (v[i].is_number_integer()) {
            out[i] = v[i].get<std::int64_t>();
        }
    }
    return out;
}

void add_quest_routes(Router& router) {
    add_player(router, "GET", "/api/quests", Access::Read, do_list);
    add_player(router, "GET", "/api/quests/daily", Access::Read, do_daily);
    add_player(router, "GET", "/api/quests/weekly", Access::Read, do_weekly);
    add_player(router, "POST", "/api/quests/{id}/accept", Access::Write, do_accept);
    add_player(router, "POST", "/api/quests/{id}/complete", Access::Write, do_complete);
}

}  // namespace kelvaro::game
