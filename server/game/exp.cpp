/*
 * Answers one read route with figures from the settled kingdom, the account row and the player's
 * counters. Level and progress are not read from a stored field but worked out from the total
 * experience on each request. require_settled has to run first, because both the experience still
 * owed and the buildings behind the power figure come from its result.
 */
#include "game/exp.hpp"

#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/exp_rules.hpp"
#include "game/player_route.hpp"
#include "game/player_stats.hpp"
#include "game/power.hpp"
#include "game/settlement.hpp"

namespace kelvaro::game {

namespace {

Response do_stats(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    SettledKingdom settled = require_settled(ctx, uid);
    Account a = *load_account(ctx, uid);
    // Upgrades finished since the last write count already; the next write stores them.
    a.total_exp += settled.owed_exp;
    // Level, experience within it and progress all follow from the corrected total: 1,600 gives
    // level 3 with 100 of 1,500, shown as 6 percent.
    ExpInfo e = exp_info(a.total_exp);
    std::int64_t power = total_power(ctx.db, uid, settled.kingdom.buildings);
    PlayerCounters c = player_counters(ctx.db, uid);
    return json_response(200, json{{"level", e.level},
                                   {"exp", e.exp},
                                   {"totalExp", a.total_exp},
                                   {"nextLevelExp", e.next_level_exp},
                                   {"expProgress", e.progress},
                                   {"totalStats",
                                    {{"power", power},
                                     {"victories", a.victories},
                                     {"battlesWon", c.battles_won},
                                     {"battlesLost", c.battles_lost},
                                     {"questsCompleted", c.quests_completed},
                                     {"resourcesGathered", c.resources_gathered}}}});
}

}  // namespace

void add_exp_routes(Router& router) {
    add_player(router, "GET", "/api/exp/stats", Access::Read, do_stats);
}

}  // namespace kelvaro::game
