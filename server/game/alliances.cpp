/*
 * Serves the alliance endpoints and the lookups other areas use to ask who belongs where and how
 * strong an alliance is. Membership lives in alliance_members, which also holds role and points,
 * while the alliances row holds the running contribution total and the treasury. Level and member
 * limit are worked out from that total when needed, and power is summed from the members. The
 * handlers that change something run their checks first, then pay through Purse where there is a
 * price, then write their rows. They take no lock and open no transaction themselves, so they
 * count on being called with both in place.
 */
#include "game/alliances.hpp"

#include <algorithm>
#include <map>

#include "calendar/days.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "game/chat_history.hpp"
#include "game/display_name.hpp"
#include "game/exp_rules.hpp"
#include "game/kingdom_store.hpp"
#include "game/player_route.hpp"
#include "game/power.hpp"
#include "game/progress.hpp"
#include "game/purse.hpp"
#include "json_body.hpp"
#include "text/caseless.hpp"

namespace kelvaro::game {

namespace {

constexpr int kBaseMembers = 20;
constexpr int kMembersPerLevel = 5;
// Largest single gift; keeps every sum far inside 64 bits.
constexpr std::int64_t kMaxContribution = 1'000'000'000'000;

using calendar::iso_utc_ms;

// Strips blanks, tabs and line ends at both ends: "  ab " has its first other character at 2 and
// its last at 3, so substr(2, 2) gives "ab". Text of nothing but blanks becomes empty, which the
// length checks of the callers then judge.
std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    auto first = s.find_first_not_of(space);
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// 404 for anything but a plain decimal id, so a malformed id reads like an unknown one.
std::int64_t alliance_id_param(const std::string& text) {
    // Eighteen digits stay below the 64-bit limit of nineteen, so stoll cannot overflow. Signs and
    // blanks, which stoll would accept, are refused here as well.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        throw ApiError(404, "Alliance not found");
    }
    return std::stoll(text);
}

// One alliance as kAllianceSelect reads it. The member count and the leader's name are not columns
// of alliances but come from subqueries, so they are as fresh as the query.
struct AllianceRow {
    std::int64_t id = 0;
    std::string name;
    std::string tag;
    std::string description;
    std::int64_t total_contribution = 0;
    std::int64_t created_ms = 0;
    int member_count = 0;
    std::string leader_name;
};

// Has no WHERE clause, so that load_alliance can append one and do_list can run it as it stands.
// The order of the columns is a contract with alliance_from, which reads them by number. COALESCE
// turns a missing leader into an empty name instead of NULL.
constexpr const char* kAllianceSelect =
    "SELECT a.id, a.name, a.tag, a.description, a.total_contribution, a.created_ms, "
    "(SELECT COUNT(*) FROM alliance_members m WHERE m.alliance_id = a.id), "
    "COALESCE((SELECT u.display_name FROM alliance_members m JOIN users u ON u.id = m.user_id "
    "WHERE m.alliance_id = a.id AND m.role = 'leader'), '') "
    "FROM alliances a";

// Call only after step() has returned a row. A column added to kAllianceSelect belongs at the end,
// or the numbers here must move with it.
AllianceRow alliance_from(const db::Statement& st) {
    AllianceRow a;
    a.id = st.col_int(0);
    a.name = st.col_text(1);
    a.tag = st.col_text(2);
    a.description = st.col_text(3);
    a.total_contribution = st.col_int(4);
    a.created_ms = st.col_int(5);
    a.member_count = static_cast<int>(st.col_int(6));
    a.leader_name = st.col_text(7);
    return a;
}

std::optional<AllianceRow> load_alliance(db::Database& db, std::int64_t id) {
    auto st = db.prepare(std::string(kAllianceSelect) + " WHERE a.id = ?");
    st.bind(1, id);
    if (!st.step()) {
        return std::nullopt;
    }
    return alliance_from(st);
}

// Loads the kingdom of each member in turn, so the cost grows with the membership. An alliance
// without members has power 0.
std::int64_t alliance_power(db::Database& db, std::int64_t alliance_id) {
    std::int64_t power = 0;
    for (std::int64_t uid : alliance_member_ids(db, alliance_id)) {
        power += player_power(db, uid);
    }
    return power;
}

// Power is handed in rather than computed here, because callers get it in different ways: do_list
// has it from the ranking, and do_create needs just the founder's.
json alliance_json(const AllianceRow& a, std::int64_t power) {
    int level = alliance_level(a.total_contribution);
    return json{{"id", a.id},
                {"name", a.name},
                {"tag", a.tag},
                {"level", level},
                {"member_count", a.member_count},
                {"max_members", alliance_max_members(level)},
                {"description", a.description},
                {"leader_name", a.leader_name},
                {"power", power},
                {"total_contribution", a.total_contribution},
                {"created_at", iso_utc_ms(a.created_ms)}};
}

// Lists members by row id, which follows the order they were added, not rank or points. The level
// is derived from the total experience on the spot. "username" carries the display name, as it
// does in chat_json.
json members_json(db::Database& db, std::int64_t alliance_id) {
    auto st = db.prepare(
        "SELECT m.id, m.user_id, u.display_name, m.role, u.total_exp, m.contribution_points, "
        "m.joined_ms FROM alliance_members m JOIN users u ON u.id = m.user_id "
        "WHERE m.alliance_id = ? ORDER BY m.id");
    st.bind(1, alliance_id);
    json list = json::array();
    while (st.step()) {
        list.push_back(json{{"id", st.col_int(0)},
                            {"user_id", st.col_int(1)},
                            {"username", st.col_text(2)},
                            {"role", st.col_text(3)},
                            {"level", exp_info(st.col_int(4)).level},
                            {"contribution_points", st.col_int(5)},
                            {"joined_at", iso_utc_ms(st.col_int(6))}});
    }
    return list;
}

json chat_json(const ChatMessage& m) {
    return json{{"id", m.id},
                {"user_id", m.user_id},
                {"username", m.sender_name},
                {"message", m.text},
                {"created_at", iso_utc_ms(m.created_ms)}};
}

// Stores a post of the alliance chat. This is the one place every alliance message
// passes once it is kept, and from here it reaches the members connected to the live chat.
ChatMessage post_alliance_message(Context& ctx, const Account& sender, std::int64_t alliance_id,
                                  std::string text) {
    // The id is left for append_chat_message. What it returns, not this draft, is both published
    // and answered, so the sender and the live chat see the same message.
    ChatMessage m;
    m.channel = "alliance";
    m.alliance_id = alliance_id;
    m.user_id = sender.id;
    m.username = sender.username;
    m.sender_name = sender.display_name;
    m.text = std::move(text);
    m.created_ms = ctx.now_ms();
    ChatMessage stored = append_chat_message(ctx.db, std::move(m));
    // publish_chat may be unset; the message is then stored without being sent to anyone live.
    if (ctx.publish_chat) {
        ctx.publish_chat(stored);  // members connected to the live chat see it at once
    }
    return stored;
}

// For orders that make no sense outside an alliance. do_chat asks alliance_of directly instead,
// since it answers 403 rather than 409.
std::int64_t require_alliance(db::Database& db, std::int64_t uid) {
    auto id = alliance_of(db, uid);
    if (!id) {
        throw ApiError(409, "You are not in an alliance");
    }
    return *id;
}

// Checks nothing itself: the caller must have made sure that the player has no alliance yet and
// that there is room. Contribution points are not named, so they start at the column's default.
void add_member(db::Database& db, std::int64_t alliance_id, std::int64_t uid, const char* role,
                std::int64_t now_ms) {
    auto st = db.prepare(
        "INSERT INTO alliance_members(user_id, alliance_id, role, joined_ms) VALUES (?,?,?,?)");
    st.bind(1, uid).bind(2, alliance_id).bind(3, role).bind(4, now_ms).run();
}

// Takes the order and the power from alliance_powers and the remaining details from a second
// query, then joins the two by id. Both queries read the whole alliances table, so rows.at() finds
// each id as long as nothing changes between them; that is why they must run under one lock.
Response do_list(const Request&, const Params&, Context& ctx, std::int64_t) {
    std::map<std::int64_t, std::int64_t> power;
    std::vector<std::int64_t> order;
    for (const auto& p : alliance_powers(ctx.db)) {
        power[p.alliance_id] = p.power;
        order.push_back(p.alliance_id);
    }
    std::map<std::int64_t, AllianceRow> rows;
    auto st = ctx.db.prepare(kAllianceSelect);
    while (st.step()) {
        AllianceRow a = alliance_from(st);
        rows.emplace(a.id, std::move(a));
    }
    json list = json::array();
    for (std::int64_t id : order) {
        list.push_back(alliance_json(rows.at(id), power[id]));
    }
    return json_response(200, json{{"alliances", list}});
}

Response do_my(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    auto id = alliance_of(ctx.db, uid);
    if (!id) {
        // Having no alliance is a normal state here, not an error: the answer keeps the same three
        // members, with null and empty lists.
        return json_response(
            200, json{{"alliance", nullptr}, {"members", json::array()}, {"chat", json::array()}});
    }
    json chat = json::array();
    for (const auto& m : recent_chat_messages(ctx.db, "alliance", *id, kAllianceChatShown)) {
        chat.push_back(chat_json(m));
    }
    // The alliance can be dereferenced unchecked because do_leave deletes an alliance only once
    // its last member is gone, so a membership row implies its alliance.
    return json_response(
        200,
        json{{"alliance", alliance_json(*load_alliance(ctx.db, *id), alliance_power(ctx.db, *id))},
             {"members", members_json(ctx.db, *id)},
             {"chat", chat}});
}

// Texts are trimmed before they are checked, so surrounding blanks count neither towards the
// lengths nor in the stored name. The gems are taken only after the texts, the player's
// membership, the name and the tag have all passed.
Response do_create(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    std::string name = trimmed(require_string(body, "name"));
    std::string tag = trimmed(require_string(body, "tag"));
    std::string description = trimmed(optional_string(body, "description").value_or(""));
    if (auto e = check_shown_text(name, "name", kAllianceNameMin, kAllianceNameMax)) {
        throw ApiError(400, *e);
    }
    // Raises ASCII letters by their distance of 32, so 'a' (97) becomes 'A' (65) and "abc1" is
    // kept as "ABC1". As tags are stored in capitals, the plain comparison below finds a taken tag
    // however it was typed. Bytes of other letters stay as they are and fail the next check.
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    bool tag_chars = std::all_of(tag.begin(), tag.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (tag.size() < 3 || tag.size() > 4 || !tag_chars) {
        throw ApiError(400, "Field 'tag' must be 3-4 letters (A-Z) or digits");
    }
    if (auto e = check_shown_text(description, "description", 0, kAllianceDescriptionMax, true)) {
        throw ApiError(400, *e);
    }

    if (alliance_of(ctx.db, uid)) {
        throw ApiError(409, "You are already in an alliance");
    }
    if (alliance_name_taken(ctx.db, name)) {
        throw ApiError(409, "An alliance with this name already exists");
    }
    {
        auto st = ctx.db.prepare("SELECT 1 FROM alliances WHERE tag = ?");
        st.bind(1, tag);
        if (st.step()) {
            throw ApiError(409, "This tag is already taken");
        }
    }
    Purse purse(ctx, uid);
    Amounts price{};
    price[content::kGems] = kAllianceCost;
    // A refusal has to be ruled out before pay(). The price holds gems alone; the other resources
    // stay at zero.
    if (purse.refusal(price)) {
        throw ApiError(400, "Not enough gems: founding an alliance costs " +
                                std::to_string(kAllianceCost) + " gems, you have " +
                                std::to_string(purse.stock()[content::kGems]));
    }
    purse.pay(price);
    std::int64_t now = ctx.now_ms();
    auto ins = ctx.db.prepare(
        "INSERT INTO alliances(name, name_key, tag, description, created_ms) VALUES (?,?,?,?,?)");
    ins.bind(1, name).bind(2, text::caseless_key(name)).bind(3, tag).bind(4, description);
    ins.bind(5, now).run();
    // Read before add_member, whose own insert would replace the last id with that of the
    // membership row.
    std::int64_t id = ctx.db.last_insert_id();
    add_member(ctx.db, id, uid, "leader", now);
    // The founder is the only member so far, so their power is the alliance's. The row is loaded
    // after the membership is written, so that it already shows one member and the leader's name.
    json alliance = alliance_json(*load_alliance(ctx.db, id), player_power(ctx.db, uid));
    return json_response(201,
                         json{{"success", true}, {"cost", kAllianceCost}, {"alliance", alliance}});
}

// An unknown alliance is reported before the player's own membership is looked at. The limit is
// compared with >= because the player is not counted yet: at level 1, with 20 members present, the
// twenty-first is refused.
Response do_join(const Request&, const Params& params, Context& ctx, std::int64_t uid) {
    std::int64_t id = alliance_id_param(params.at(0));
    auto alliance = load_alliance(ctx.db, id);
    if (!alliance) {
        throw ApiError(404, "Alliance not found");
    }
    if (auto current = alliance_of(ctx.db, uid)) {
        throw ApiError(409, *current == id ? "You are already a member of this alliance"
                                           : "You are already in an alliance");
    }
    if (alliance->member_count >=
        alliance_max_members(alliance_level(alliance->total_contribution))) {
        throw ApiError(409, "This alliance is full");
    }
    add_member(ctx.db, id, uid, "member", ctx.now_ms());
    return json_response(200, json{{"success", true}});
}

// The role has to be read before the membership row is deleted, as it is kept nowhere else. An
// ordinary member's leaving needs nothing more; a leader's either passes the role on or ends the
// alliance.
Response do_leave(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    std::int64_t id = require_alliance(ctx.db, uid);
    std::string role;
    {
        auto st = ctx.db.prepare("SELECT role FROM alliance_members WHERE user_id = ?");
        st.bind(1, uid);
        // The result needs no check: require_alliance has just found this same row.
        st.step();
        role = st.col_text(0);
    }
    ctx.db.prepare("DELETE FROM alliance_members WHERE user_id = ?").bind(1, uid).run();
    bool dissolved = false;
    if (role == "leader") {
        // The member who has been in the alliance longest takes over.
        auto next = ctx.db.prepare(
            "SELECT id FROM alliance_members WHERE alliance_id = ? ORDER BY joined_ms, id LIMIT 1");
        // The leaver's row is already gone, so the query cannot pick them again. Members who
        // joined in the same millisecond are told apart by row id.
        next.bind(1, id);
        if (next.step()) {
            ctx.db.prepare("UPDATE alliance_members SET role = 'leader' WHERE id = ?")
                .bind(1, next.col_int(0))
                .run();
        } else {
            // Nobody is left to take over. The treasury is part of the alliances row and goes with
            // it, while the chat lies in its own table and is cleared separately.
            ctx.db.prepare("DELETE FROM alliances WHERE id = ?").bind(1, id).run();
            ctx.db
                .prepare("DELETE FROM chat_messages WHERE channel = 'alliance' AND alliance_id = ?")
                .bind(1, id)
                .run();
            dissolved = true;
        }
    }
    return json_response(200, json{{"success", true}, {"dissolved", dissolved}});
}

// Turns a gift into points, moves the amount from the player to the treasury, and credits the
// points to both the member and the alliance. A raised total can lift the level, and with it the
// member limit, at once; nothing else has to be updated for that.
Response do_contribute(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    std::string type = require_string(body, "type");
    if (type != "gold" && type != "gems") {
        throw ApiError(400, "Field 'type' must be gold or gems");
    }
    auto amount_field = body.find("amount");
    // Numbers with a fraction part and numbers in quotes are not integers and are refused. An
    // unsigned value beyond the signed 64-bit range turns negative in the conversion and fails the
    // comparison with 0.
    if (amount_field == body.end() || !amount_field->is_number_integer() ||
        amount_field->get<std::int64_t>() <= 0 ||
        amount_field->get<std::int64_t>() > kMaxContribution) {
        throw ApiError(400, "Field 'amount' must be a whole number from 1 to " +
                                std::to_string(kMaxContribution));
    }
    std::int64_t amount = amount_field->get<std::int64_t>();
    bool gold = type == "gold";
    if (gold && amount < kGoldPerPoint) {
        // A gift that earns nothing is most likely a slip of the finger.
        throw ApiError(400, "Field 'amount' must be at least " + std::to_string(kGoldPerPoint) +
                                " Kelvaro Coins: 1 contribution point per " +
                                std::to_string(kGoldPerPoint));
    }
    // The division rounds down: 250 gold earn 2 points, though all 250 are paid. 3 gems earn 30.
    // The largest gift in gems gives 10^13 points, well inside 64 bits.
    std::int64_t points = gold ? amount / kGoldPerPoint : amount * kPointsPerGem;

    // Settled before the purse is touched, so a player without an alliance cannot lose anything.
    std::int64_t id = require_alliance(ctx.db, uid);
    Purse purse(ctx, uid);
    content::Resource paid_in = gold ? content::kGold : content::kGems;
    Amounts price{};
    price[paid_in] = amount;
    if (purse.refusal(price)) {
        throw ApiError(400, std::string("Not enough ") + (gold ? "Kelvaro Coins" : "gems") +
                                ": you have " + std::to_string(purse.stock()[paid_in]));
    }
    purse.pay(price);
    // The user id is enough to find the row, since a player belongs to one alliance at most.
    ctx.db
        .prepare(
            "UPDATE alliance_members SET contribution_points = contribution_points + ? "
            "WHERE user_id = ?")
        .bind(1, points)
        .bind(2, uid)
        .run();
    // Points go to the total and the amount itself to the treasury; mixing up the two binds would
    // distort the level. A column name cannot be bound as a parameter, hence two full statements.
    auto st = ctx.db.prepare(gold ? "UPDATE alliances SET total_contribution = total_contribution "
                                    "+ ?, treasury_gold = treasury_gold + ? WHERE id = ?"
                                  : "UPDATE alliances SET total_contribution = total_contribution "
                                    "+ ?, treasury_gems = treasury_gems + ? WHERE id = ?");
    st.bind(1, points).bind(2, amount).bind(3, id).run();
    // Two events for one gift: the first counts it as 1 whatever its size, the second carries the
    // points it earned.
    report_progress(ctx, uid, QuestEvent::AllianceContribution, 1, type);
    report_progress(ctx, uid, QuestEvent::AlliancePointsGiven, points, type);
    // Loaded again after the update, so the answer includes this gift.
    auto alliance = load_alliance(ctx.db, id);
    return json_response(200, json{{"success", true},
                                   {"points", points},
                                   {"total_contribution", alliance->total_contribution}});
}

// The text and the membership are checked before a chat turn is taken, so a refused message does
// not use one up.
Response do_chat(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    json body = parse_object(req.body);
    std::string text = trimmed(require_string(body, "message"));
    if (auto e = check_chat_text(text, "message")) {
        throw ApiError(400, *e);
    }
    auto id = alliance_of(ctx.db, uid);
    if (!id) {
        throw ApiError(403, "Only members of an alliance can post in its chat");
    }
    // take_chat_turn may be unset, and then there is no limit on the pace. The refusal is
    // returned, not thrown, so that the Retry-After header can be added to it.
    if (ctx.take_chat_turn && !ctx.take_chat_turn(uid)) {
        Response slow = error_response(429, "You are sending messages too fast; wait a moment");
        slow.headers.emplace_back("Retry-After", "1");
        return slow;
    }
    Account sender = *load_account(ctx, uid);
    return json_response(201, chat_json(post_alliance_message(ctx, sender, *id, std::move(text))));
}

}  // namespace

// Levels start at 1: 999 points are still level 1, 1000 make level 2, and 9000 reach level 10,
// where it stays. A negative total counts as 0. The cap is applied before the cast, so a huge
// total cannot overflow the int.
int alliance_level(std::int64_t total_contribution) {
    std::int64_t level =
        1 + std::max<std::int64_t>(0, total_contribution) / kPointsPerAllianceLevel;
    return static_cast<int>(std::min<std::int64_t>(level, kMaxAllianceLevel));
}

// Expects a level from 1 up: level 1 allows 20 members, level 2 allows 25, and level 10 allows 20
// + 5 * 9 = 65.
int alliance_max_members(int level) {
    return kBaseMembers + kMembersPerLevel * (level - 1);
}

// Compares the same key that do_create stores in name_key. If the key function changed, stored
// keys would no longer match new ones and taken names could pass.
bool alliance_name_taken(db::Database& db, const std::string& name) {
    const std::string key = text::caseless_key(name);
    auto st = db.prepare("SELECT 1 FROM alliances WHERE name_key = ?");
    st.bind(1, key);
    if (st.step()) {
        return true;
    }
    // Alliances founded before names were keyed may collide with one another; all but
    // the oldest of those hold no key, and are compared here (there are few, if any).
    auto unkeyed = db.prepare("SELECT name FROM alliances WHERE name_key IS NULL");
    while (unkeyed.step()) {
        if (text::caseless_key(unkeyed.col_text(0)) == key) {
            return true;
        }
    }
    return false;
}

// An empty result means no alliance. The handlers use it both to refuse a second membership and to
// find the one there is.
std::optional<std::int64_t> alliance_of(db::Database& db, std::int64_t user_id) {
    auto st = db.prepare("SELECT alliance_id FROM alliance_members WHERE user_id = ?");
    st.bind(1, user_id);
    if (!st.step()) {
        return std::nullopt;
    }
    return st.col_int(0);
}

std::vector<std::int64_t> alliance_member_ids(db::Database& db, std::int64_t alliance_id) {
    auto st = db.prepare("SELECT user_id FROM alliance_members WHERE alliance_id = ? ORDER BY id");
    st.bind(1, alliance_id);
    std::vector<std::int64_t> ids;
    while (st.step()) {
        ids.push_back(st.col_int(0));
    }
    return ids;
}

// A player without a kingdom counts with no buildings, and total_power is still asked for the
// rest.
std::int64_t player_power(db::Database& db, std::int64_t user_id) {
    auto k = load_kingdom(db, user_id);
    return total_power(db, user_id, k ? k->buildings : std::vector<BuildingState>{});
}

// Works in two passes: the first collects the alliances, the second adds up their power with
// further queries once the first statement is closed. The LEFT JOIN keeps an alliance without
// members in the list, and COUNT(m.id) gives 0 for it because it skips NULLs.
std::vector<AlliancePower> alliance_powers(db::Database& db) {
    std::vector<AlliancePower> out;
    {
        auto st = db.prepare(
            "SELECT a.id, a.name, a.tag, COUNT(m.id) FROM alliances a "
            "LEFT JOIN alliance_members m ON m.alliance_id = a.id GROUP BY a.id");
        while (st.step()) {
            AlliancePower p;
            p.alliance_id = st.col_int(0);
            p.name = st.col_text(1);
            p.tag = st.col_text(2);
            p.members = static_cast<int>(st.col_int(3));
            out.push_back(std::move(p));
        }
    }
    for (auto& p : out) {
        p.power = alliance_power(db, p.alliance_id);
    }
    std::sort(out.begin(), out.end(), [](const AlliancePower& a, const AlliancePower& b) {
        return a.power != b.power ? a.power > b.power : a.name < b.name;
    });
    return out;
}

// The {id} of the join path reaches do_join as its first parameter, still as text.
void add_alliance_routes(Router& router) {
    add_player(router, "GET", "/api/alliance", Access::Read, do_list);
    add_player(router, "GET", "/api/alliance/my", Access::Read, do_my);
    add_player(router, "POST", "/api/alliance", Access::Write, do_create);
    add_player(router, "POST", "/api/alliance/{id}/join", Access::Write, do_join);
    add_player(router, "POST", "/api/alliance/leave", Access::Write, do_leave);
    add_player(router, "POST", "/api/alliance/contribute", Access::Write, do_contribute);
    add_player(router, "POST", "/api/alliance/chat", Access::Write, do_chat);
}

}  // namespace kelvaro::game
