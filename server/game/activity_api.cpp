/*
 * Answers a player's activity request by joining the stored entries with entries built on the spot
 * for constructions that are finished but not yet stored, then sorting both kinds together and
 * cutting the list to the limit.
 */
#include "game/activity_api.hpp"

#include <algorithm>
#include <vector>

#include "content/content.hpp"
#include "game/activity.hpp"
#include "game/player_route.hpp"
#include "game/settlement.hpp"

namespace kelvaro::game {

namespace {

Response do_list(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    std::vector<json> list = recent_activity(ctx.db, uid);
    // Finished work that the next write stores (and records) is already the player's.
    if (auto settled = settled_kingdom(ctx, uid)) {
        int n = 0;
        for (const auto& c : settled->done) {
            json entry = building_activity(c);
            entry["id"] = "due-" + std::to_string(n++);
            entry["kind"] = "building";
            entry["at"] = c.at_ms;
            list.push_back(std::move(entry));
        }
    }
    // The sort must come before the cut, which drops the tail. Being stable, it leaves stored
    // entries ahead of due ones of the same time.
    std::stable_sort(list.begin(), list.end(), [](const json& a, const json& b) {
        return a["at"].get<std::int64_t>() > b["at"].get<std::int64_t>();
    });
    if (list.size() > static_cast<std::size_t>(kActivityKept)) {
        list.resize(kActivityKept);
    }
    return json_response(200, json{{"activity", list}});
}

}  // namespace

void add_activity_routes(Router& router) {
    add_player(router, "GET", "/api/activity", Access::Read, do_list);
}

}  // namespace kelvaro::game
