/*
 * Answers the leaderboard request. For player categories it builds the standings of the whole
 * player base in bulk, or takes them from the cache, then ranks them by one score. The JSON text
 * of the top list can be shared between requests, while the asking player's own entry is worked
 * out for each one. Ranked entries only point into the standings, so those have to stay alive
 * until the answer is written. Alliances take a separate path that uses neither the standings nor
 * the cache.
 */
#include "game/leaderboard.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <unordered_map>

#include "db/database.hpp"
#include "game/alliances.hpp"
#include "game/exp_rules.hpp"
#include "game/items.hpp"
#include "game/player_route.hpp"
#include "game/settlement.hpp"
#include "game/standings_cache.hpp"
#include "game/units.hpp"
#include "query.hpp"

namespace kelvaro::game {

namespace {

struct CategoryName {
    std::string_view name;
    RankCategory category;
};

// Read in both directions: parse_rank_category goes from name to category, name_of from category
// to name. A new category needs a row here, a case in score_of and a mention in the message of
// require_category.
constexpr CategoryName kCategories[] = {
    {"power", RankCategory::Power},         {"level", RankCategory::Level},
    {"victories", RankCategory::Victories}, {"quests", RankCategory::Quests},
    {"resources", RankCategory::Resources}, {"alliance", RankCategory::Alliance},
};

std::string_view name_of(RankCategory category) {
    for (const auto& c : kCategories) {
        if (c.category == category) {
            return c.name;
        }
    }
    return "";
}

// The one figure a category compares, used by both rank_top and rank_own so that their ranks
// agree. Alliance has no player score and gives 0, which would tie the whole list at rank 1.
std::int64_t score_of(const Standing& s, RankCategory category) {
    switch (category) {
        case RankCategory::Power:
            return s.power;
        case RankCategory::Level:
            return s.total_exp;  // the level follows the experience
        case RankCategory::Victories:
            return s.counters.battles_won;
        case RankCategory::Quests:
            return s.counters.quests_completed;
        case RankCategory::Resources:
            return s.counters.resources_gathered;
        case RankCategory::Alliance:
            break;
    }
    return 0;
}

// The top `limit` players of `category`, best first, ranked as rank_players says.
std::vector<RankedStanding> rank_top(const std::vector<Standing>& players, RankCategory category,
                                     std::size_t limit) {
    // Entries keep pointers to the elements of `players`, so that vector must not grow, move its
    // elements or go away while the result is in use.
    std::vector<RankedStanding> order;
    order.reserve(players.size());
    for (const auto& s : players) {
        order.push_back(RankedStanding{0, score_of(s, category), &s});
    }
    // Only the top is put in order (score, then the earlier account).
    auto before = [](const RankedStanding& a, const RankedStanding& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        // partial_sort does not preserve the order of equal elements, so the id has to settle ties
        // for the list to come out the same way each time.
        return a.standing->user_id < b.standing->user_id;
    };
    // A limit above the number of players is cut down, otherwise the middle iterator below would
    // pass the end.
    std::size_t shown = std::min(limit, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown),
                      order.end(), before);
    order.resize(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        // Scores 90, 80, 80, 70 get ranks 1, 2, 2, 4: the third entry copies the rank before it,
        // and the fourth goes back to its position plus one.
        bool tied = i > 0 && order[i].score == order[i - 1].score;
        order[i].rank = tied ? order[i - 1].rank : static_cast<int>(i) + 1;
    }
    return order;
}

// The asking player's place, wherever they stand; nothing for a player with no standing.
std::optional<RankedStanding> rank_own(const std::vector<Standing>& players, RankCategory category,
                                       std::int64_t asking_user) {
    auto own = std::find_if(players.begin(), players.end(),
                            [&](const Standing& s) { return s.user_id == asking_user; });
    if (own == players.end()) {
        return std::nullopt;
    }
    // A rank is one more than the number of players with a higher score, so equal scores
    // share it.
    std::int64_t score = score_of(*own, category);
    // Needs no sorting and works beyond the listed top. With scores 90, 80, 80, 70, a player at 80
    // has one score above and gets rank 2, the same as in rank_top.
    auto above = std::count_if(players.begin(), players.end(),
                               [&](const Standing& s) { return score_of(s, category) > score; });
    return RankedStanding{static_cast<int>(above) + 1, score, &*own};
}

// A missing category and an unknown one get the same 400 answer listing the choices; there is no
// default category.
RankCategory require_category(const Request& req) {
    static const std::string kChoices =
        "Query parameter 'category' must be one of power, level, victories, quests, resources, "
        "alliance";
    auto text = query_value(req.query, "category");
    if (!text) {
        throw ApiError(400, kChoices);
    }
    auto category = parse_rank_category(*text);
    if (!category) {
        throw ApiError(400, kChoices);
    }
    return *category;
}

// Every player as they stand now: upgrades that have finished since a player was last
// seen count towards their power and experience, exactly as they will once stored.
// A handful of queries over all players, whatever their number: the cost grows with
// the rows read and the sort, not with a round of queries per player. `changes_at_ms`
// is set to the moment the next upgrade still under way finishes.
std::vector<Standing> load_standings(Context& ctx, std::int64_t now, std::int64_t& changes_at_ms) {
    db::Database& db = ctx.db;
    std::vector<Standing> players;
    // Maps a user id to a position in `players`. Positions stay right when push_back moves the
    // elements to a larger block, which pointers would not.
    std::unordered_map<std::int64_t, std::size_t> index;
    // Runs a query whose first column is a user id and passes each row on with that player's
    // standing. Rows of users not in the index are skipped, so the users query has to run before
    // the first call.
    auto each = [&](const char* sql, auto&& on_row) {
        auto st = db.prepare(sql);
        while (st.step()) {
            auto it = index.find(st.col_int(0));
            if (it != index.end()) {
                on_row(players[it->second], st);
            }
        }
    };
    {
        auto st = db.prepare(
            "SELECT id, username, archetype_id, vip_tier, total_exp, victories FROM users "
            "ORDER BY id");
        while (st.step()) {
            Standing s;
            s.user_id = st.col_int(0);
            s.username = st.col_text(1);
            // A null archetype leaves the optional empty, and entry_json then writes null.
            if (!st.col_null(2)) {
                s.archetype = st.col_text(2);
            }
            s.vip_level = static_cast<int>(st.col_int(3));
            s.total_exp = st.col_int(4);
            s.counters.battles_won = st.col_int(5);
            index.emplace(s.user_id, players.size());
            players.push_back(std::move(s));
        }
    }

    std::unordered_map<std::int64_t, KingdomState> kingdoms;
    // Kingdom columns repeat on each building row, so setting them again is harmless. The LEFT
    // JOIN keeps a kingdom without buildings as a single row with a null type, and the early
    // return below then adds no building.
    each(
        "SELECT k.user_id, k.total_gold + k.total_wood + k.total_stone + k.total_food + "
        "k.total_iron + k.total_mana, b.type, b.level, b.target_level, b.started_ms, b.ends_ms, "
        "k.accrued_ms FROM kingdoms k LEFT JOIN buildings b ON b.kingdom_id = k.id "
        "ORDER BY k.user_id, b.id",
        [&](Standing& s, const db::Statement& st) {
            // A partial state: only accrued_ms and the buildings are filled in. It is not saved,
            // so what advance changes in it stays in memory.
            KingdomState& k = kingdoms[s.user_id];
            s.counters.resources_gathered = st.col_int(1);
            k.accrued_ms = st.col_int(7);
            if (st.col_null(2)) {
                return;
            }
            BuildingState b;
            b.type = st.col_text(2);
            b.level = static_cast<int>(st.col_int(3));
            if (auto t = st.col_opt_int(4)) {
                b.target_level = static_cast<int>(*t);
            }
            b.started_ms = st.col_opt_int(5);
            b.ends_ms = st.col_opt_int(6);
            k.buildings.push_back(std::move(b));
        });
    // Stays at the maximum when no upgrade is under way, meaning that no finishing time limits how
    // long these standings hold.
    changes_at_ms = std::numeric_limits<std::int64_t>::max();
    for (auto& [user_id, k] : kingdoms) {
        Standing& s = players[index.at(user_id)];
        std::int64_t owed_exp = 0;
        // advance has to run before the two steps below: it puts finished upgrades at their new
        // level, so they count in the power and no longer as work under way. Each completion adds
        // its experience, so two finished buildings add two amounts; a type the content does not
        // know adds none.
        for (const auto& c : advance(k, now, speed_of(ctx))) {
            if (const content::BuildingType* t = content::find_building_type(c.type)) {
                owed_exp += completion_exp(*t, c.new_level);
            }
        }
        for (const auto& b : k.buildings) {
            if (b.upgrading() && b.ends_ms) {
                changes_at_ms = std::min(changes_at_ms, *b.ends_ms);
            }
        }
        s.total_exp += owed_exp;
        s.power += kingdom_power(k.buildings);
    }

    // Collected before the units query, which needs a player's skill levels to work out the army's
    // power.
    std::unordered_map<std::int64_t, std::map<std::string, int>> skills;
    each("SELECT user_id, skill_id, level FROM player_skills",
         [&](Standing& s, const db::Statement& st) {
             skills[s.user_id][st.col_text(1)] = static_cast<int>(st.col_int(2));
         });
    // The sums give one row per player with units; a player without units gets no row and no army
    // power. A player without skills is counted with default modifiers.
    each("SELECT user_id, SUM(count * attack), SUM(count * defense) FROM units GROUP BY user_id",
         [&](Standing& s, const db::Statement& st) {
             auto it = skills.find(s.user_id);
             SkillModifiers m = it == skills.end() ? SkillModifiers{} : modifiers_of(it->second);
             s.power += army_power_of(st.col_int(1), st.col_int(2), m);
         });
    // One row per equipped item, so the powers of a player's items add up.
    each("SELECT user_id, item_id FROM player_items WHERE equipped = 1",
         [&](Standing& s, const db::Statement& st) { s.power += item_power(st.col_text(1)); });
    // Wins come from the victories column of users, but losses are counted here from fights that
    // failed or ended in retreat.
    each(
        "SELECT user_id, COUNT(*) FROM combat_instances WHERE status IN ('failed', "
        "'retreated') GROUP BY user_id",
        [&](Standing& s, const db::Statement& st) { s.counters.battles_lost = st.col_int(1); });
    each(
        "SELECT user_id, COUNT(*) FROM player_quests WHERE status = 'claimed' GROUP BY user_id",
        [&](Standing& s, const db::Statement& st) { s.counters.quests_completed = st.col_int(1); });
    // Comes last because the level follows from total_exp, which by now includes the experience of
    // upgrades that finished but are not stored yet.
    for (auto& s : players) {
        s.level = exp_info(s.total_exp).level;
    }
    return players;
}

// Every player's standing at the request's clock, from the cache while it is exact.
std::shared_ptr<const Standings> standings_now(Context& ctx) {
    std::int64_t now = ctx.now_ms();
    // The cache is optional; without one the standings are read afresh for each request. Lookup
    // uses both the commits seen and the clock, because a stored change or an upgrade that
    // finishes can alter a score.
    if (ctx.standings) {
        if (auto kept = ctx.standings->find(ctx.commits_seen, now)) {
            return kept;
        }
    }
    std::int64_t changes_at_ms = 0;
    // Shared and const, so several requests can read the same standings, and a caller keeps its
    // copy alive even if the cache moves on to a newer one.
    auto read = std::make_shared<const Standings>(load_standings(ctx, now, changes_at_ms));
    if (ctx.standings) {
        // The moment of the next finishing upgrade goes along, since the standings change then
        // without any commit.
        ctx.standings->keep(ctx.commits_seen, now, changes_at_ms, read);
    }
    return read;
}

// The id goes out as text, which keeps it exact for clients that read JSON numbers as doubles. The
// score repeats the figure the chosen category ranks by.
json entry_json(const RankedStanding& r) {
    const Standing& s = *r.standing;
    return json{{"rank", r.rank},
                {"userId", std::to_string(s.user_id)},
                {"username", s.username},
                {"level", s.level},
                {"totalExp", s.total_exp},
                {"archetype", s.archetype ? json(*s.archetype) : json(nullptr)},
                {"vipLevel", s.vip_level},
                {"power", s.power},
                {"battlesWon", s.counters.battles_won},
                {"battlesLost", s.counters.battles_lost},
                {"questsCompleted", s.counters.quests_completed},
                {"resourcesGathered", s.counters.resources_gathered},
                {"score", r.score}};
}

// Alliances ranked by their power (the sum of their members' power): the top alliances
// in "entries" and the asking player's own alliance, wherever it stands, in "own" (null
// outside an alliance). Equal powers share a rank. Call with the database lock held.
json rank_alliances_by_power(Context& ctx, std::int64_t asking_user) {
    // The ranks below come from positions, so they rely on this list arriving with the highest
    // power first.
    std::vector<AlliancePower> alliances = alliance_powers(ctx.db);
    std::optional<std::int64_t> own_id = alliance_of(ctx.db, asking_user);
    json entries = json::array();
    json own = nullptr;
    int rank = 0;
    for (std::size_t i = 0; i < alliances.size(); ++i) {
        const AlliancePower& a = alliances[i];
        // Powers 50, 50, 30 give ranks 1, 1, 3: the rank only moves when the power differs from
        // the one before.
        if (i == 0 || a.power != alliances[i - 1].power) {
            rank = static_cast<int>(i) + 1;
        }
        json entry{
            {"rank", rank},     {"allianceId", a.alliance_id}, {"name", a.name},  {"tag", a.tag},
            {"power", a.power}, {"members", a.members},        {"score", a.power}};
        // The copy has to be taken before the entry is moved into the list. The loop runs on past
        // the listed size so that an alliance further down is still found.
        if (own_id && *own_id == a.alliance_id) {
            own = entry;
        }
        if (i < kLeaderboardSize) {
            entries.push_back(std::move(entry));
        }
    }
    return json{{"entries", entries}, {"own", own}};
}

Response do_leaderboard(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    RankCategory category = require_category(req);
    // Handled before any standings are loaded, as alliances do not need them. This answer has no
    // totalPlayers.
    if (category == RankCategory::Alliance) {
        json alliances = rank_alliances_by_power(ctx, uid);
        return json_response(200, json{{"category", name_of(category)},
                                       {"entries", alliances["entries"]},
                                       {"own", alliances["own"]}});
    }
    std::shared_ptr<const Standings> players = standings_now(ctx);
    // A plain dump throws on invalid UTF-8; with `replace`, a broken username gets replacement
    // characters instead of failing the whole answer.
    auto text = [](const json& value) {
        return value.dump(-1, ' ', false, json::error_handler_t::replace);
    };
    // Passed to the cache as a function, so that ranking and writing the top can be skipped when
    // its text is already there.
    auto write_top = [&] {
        json entries = json::array();
        for (const auto& r : rank_top(*players, category, kLeaderboardSize)) {
            entries.push_back(entry_json(r));
        }
        return text(entries);
    };
    // The enum's value serves as the slot number, so kept texts of different categories do not
    // mix. Alliance has already returned above.
    auto slot = static_cast<std::size_t>(category);
    std::shared_ptr<const std::string> top = ctx.standings
                                                 ? ctx.standings->top_text(players, slot, write_top)
                                                 : std::make_shared<const std::string>(write_top());
    // Depends on who asks, so it is not part of the shared text. It stays empty, and is written as
    // null, for a user without a standing.
    std::optional<RankedStanding> own = rank_own(*players, category, uid);
    // The text a whole answer's dump would be, members in their sorted order, with the
    // kept top laid in as it was written.
    Response r;
    r.body = "{\"category\":" + text(name_of(category)) + ",\"entries\":" + *top +
             ",\"own\":" + text(own ? entry_json(*own) : json(nullptr)) +
             ",\"totalPlayers\":" + std::to_string(players->size()) + "}";
    return r;
}

}  // namespace

// The match is exact, including case: "power" is found, "Power" is not.
std::optional<RankCategory> parse_rank_category(std::string_view text) {
    for (const auto& c : kCategories) {
        if (c.name == text) {
            return c.category;
        }
    }
    return std::nullopt;
}

// Both parts of the result point into `players`, which the caller has to keep unchanged for as
// long as it uses them.
Ranking rank_players(const std::vector<Standing>& players, RankCategory category,
                     std::int64_t asking_user, std::size_t limit) {
    return Ranking{rank_top(players, category, limit), rank_own(players, category, asking_user)};
}

void add_leaderboard_routes(Router& router) {
    add_player(router, "GET", "/api/leaderboard", Access::Read, do_leaderboard);
}

}  // namespace kelvaro::game
