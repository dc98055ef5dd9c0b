#include "game/exp.hpp"

#include <algorithm>

#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/items.hpp"
#include "game/kingdom_api.hpp"
#include "game/player_stats.hpp"
#include "game/units.hpp"

namespace kelvaro::game {

std::int64_t exp_for_level(int level) {
    return 500LL * level;
}

ExpInfo exp_info(std::int64_t total_exp) {
    ExpInfo e;
    std::int64_t left = total_exp < 0 ? 0 : total_exp;
    while (e.level < kMaxLevel && left >= exp_for_level(e.level)) {
        left -= exp_for_level(e.level);
        ++e.level;
    }
    e.exp = left;
    e.next_level_exp = exp_for_level(e.level);
    e.progress = static_cast<int>(std::min<std::int64_t>(100, left * 100 / e.next_level_exp));
    return e;
}

namespace {

Response do_stats(const Request& req, const Params&, Context& ctx) {
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    std::int64_t uid = require_user(req, ctx);
    db::Transaction tx(ctx.db);
    KingdomState k = settle_kingdom(ctx, uid);
    tx.commit();
    Account a = *load_account(ctx, uid);
    ExpInfo e = exp_info(a.total_exp);
    int power = kingdom_power(k.buildings) + army_power(ctx.db, uid) + equipment_power(ctx.db, uid);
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
    router.add("GET", "/api/exp/stats", do_stats);
}

}  // namespace kelvaro::game
