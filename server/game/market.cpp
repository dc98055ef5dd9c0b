/*
 * Runs the market between players. Creating a listing takes the goods out of the seller's purse,
 * and the listing then holds them until a sale gives them to the buyer, or cancelling or expiry
 * gives them back. No timer ends listings: the create, buy and cancel orders each sweep up a batch
 * of those that have run out. Since a listing may thus be past its time and still marked open,
 * reads and orders compare expires_ms with the clock as well. Goods are credited only for a
 * listing found open, and its status changes in the same order, so they are not paid out twice.
 */
#include "game/market.hpp"

#include <optional>
#include <string>
#include <vector>

#include "calendar/days.hpp"
#include "content/content.hpp"
#include "db/database.hpp"
#include "game/market_figures.hpp"
#include "game/player_route.hpp"
#include "game/progress.hpp"
#include "game/purse.hpp"
#include "json_body.hpp"
#include "query.hpp"

namespace kelvaro::game {

namespace {

using content::Resource;

// Bounds of one listing, and how many one player may hold on offer at once.
constexpr std::int64_t kMaxAmount = 1'000'000;
// For the whole listing, not per unit.
constexpr std::int64_t kMaxTotalPrice = 1'000'000'000;
// Counts only listings that have not run out, see open_listings_of.
constexpr std::int64_t kMaxOpenListings = 10;
// A listing stays on offer this long (wall-clock time: the game's time scale speeds up
// production, not the patience of buyers).
constexpr std::int64_t kListingLifeMs = 48LL * 3600 * 1000;
// Listings returned to their sellers by one order at most, so no order waits long for
// a backlog; the next orders take the rest.
constexpr int kSweepBatch = 100;
// Listings one read hands out at most, newest first.
constexpr int kPageSize = 100;
// Measured in bytes, so a letter such as é counts as two in UTF-8.
constexpr std::size_t kMaxSearchBytes = 64;

// Everything but Kelvaro Coins, the currency prices are paid in.
constexpr Resource kSellable[] = {content::kWood, content::kStone, content::kFood,
                                  content::kIron, content::kMana,  content::kGems};

// Used for new listings, where gold has to be refused because it is the currency.
std::optional<Resource> sellable(const std::string& name) {
    for (Resource r : kSellable) {
        if (name == content::kResourceNames[r]) {
            return r;
        }
    }
    return std::nullopt;
}

// Knows gold too, unlike sellable. It reads names that are already stored and the filter of the
// listings page.
std::optional<Resource> resource_named(const std::string& name) {
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        if (name == content::kResourceNames[r]) {
            return static_cast<Resource>(r);
        }
    }
    return std::nullopt;
}

// One market_listings row joined with its seller's name. total_price is for the whole amount, and
// the status is open, sold, cancelled or expired.
struct Listing {
    std::int64_t id = 0;
    std::int64_t seller_id = 0;
    std::string seller;  // display name
    std::string resource;
    std::int64_t amount = 0;
    std::int64_t total_price = 0;
    std::int64_t created_ms = 0;
    std::int64_t expires_ms = 0;
    std::string status;
};

// The queries for listings append their own WHERE to this. listing_from reads the columns by
// position, so a change of order here has to be made there as well. NULLIF turns an empty display
// name into null, and COALESCE then falls back to the username.
constexpr const char* kListingColumns =
    "SELECT l.id, l.seller_id, COALESCE(NULLIF(u.display_name, ''), u.username), l.resource, "
    "l.amount, l.total_price, l.created_ms, l.expires_ms, l.status FROM market_listings l JOIN "
    "users u ON u.id = l.seller_id ";

Listing listing_from(const db::Statement& st) {
    return Listing{st.col_int(0), st.col_int(1), st.col_text(2), st.col_text(3), st.col_int(4),
                   st.col_int(5), st.col_int(6), st.col_int(7),  st.col_text(8)};
}

// The price per unit is derived for display; a buyer pays total_price, so rounding in the unit
// price does not affect a trade.
json listing_json(const Listing& l) {
    return json{{"id", std::to_string(l.id)},
                {"seller", l.seller},
                {"sellerId", std::to_string(l.seller_id)},
                {"resourceType", l.resource},
                {"amount", l.amount},
                {"pricePerUnit", unit_price(l.total_price, l.amount)},
                {"totalPrice", l.total_price},
                {"listedAt", calendar::iso_utc_ms(l.created_ms)},
                {"expiresAt", calendar::iso_utc_ms(l.expires_ms)}};
}

// Ids are handed out as decimal text; anything else names no listing.
std::optional<Listing> find_listing(db::Database& db, const std::string& id_text) {
    // Eighteen digits are at most 999,999,999,999,999,999, which fits in 64 bits, so stoll cannot
    // overflow. The digit check also refuses signs and spaces, which stoll would accept.
    if (id_text.empty() || id_text.size() > 18 ||
        id_text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    auto st = db.prepare(std::string(kListingColumns) + "WHERE l.id = ?");
    st.bind(1, static_cast<std::int64_t>(std::stoll(id_text)));
    if (!st.step()) {
        return std::nullopt;
    }
    return listing_from(st);
}

// The other resources stay at 0, so a payment made with this takes just the one.
Amounts one_resource(Resource r, std::int64_t amount) {
    Amounts a{};
    a[r] = amount;
    return a;
}

// The status condition lets a listing end only once; a second call changes nothing. The caller is
// not told which case it was, so it has to check the status before it moves goods.
void end_listing(db::Database& db, std::int64_t id, const char* status, std::int64_t at) {
    auto st = db.prepare(
        "UPDATE market_listings SET status = ?, ended_ms = ? WHERE id = ? AND status = 'open'");
    st.bind(1, status).bind(2, at).bind(3, id).run();
}

// Gives the escrow of listings that have run out back to their sellers.
void return_expired(Context& ctx) {
    struct Due {
        std::int64_t id, seller_id, amount, expires_ms;
        std::string resource;
    };
    // The rows are copied out first, and the inner block closes the query before the loop below
    // updates the same table.
    std::vector<Due> due;
    {
        auto st = ctx.db.prepare(
            "SELECT id, seller_id, amount, expires_ms, resource FROM market_listings WHERE "
            "status = 'open' AND expires_ms <= ? ORDER BY expires_ms, id LIMIT ?");
        // The listings that ran out longest ago come first, so a backlog of 250 is cleared in
        // three orders.
        st.bind(1, ctx.now_ms()).bind(2, kSweepBatch);
        while (st.step()) {
            due.push_back(
                Due{st.col_int(0), st.col_int(1), st.col_int(2), st.col_int(3), st.col_text(4)});
        }
    }
    for (const Due& d : due) {
        if (auto r = resource_named(d.resource)) {
            Purse(ctx, d.seller_id).credit(*r, d.amount);
        }
        // Records when the listing ran out, not when the sweep came round to it.
        end_listing(ctx.db, d.id, "expired", d.expires_ms);
    }
}

std::string bound_text(const char* field, std::int64_t max) {
    return std::string("Field '") + field + "' must be a whole number from 1 to " +
           std::to_string(max);
}

// A whole number from 1 to `max`; fractions, texts, and numbers past any bound are refused.
std::int64_t whole_number(const json& body, const char* field, std::int64_t max) {
    auto it = body.find(field);
    // is_number_integer holds for signed and unsigned values but not for 5.0 or "5", which are
    // refused here along with a missing field.
    if (it == body.end() || !it->is_number_integer()) {
        throw ApiError(400, bound_text(field, max));
    }
    // Checked as unsigned before any conversion: 18446744073709551615 read as a signed number
    // would become -1. Once it is known to be at most `max`, the cast is exact.
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        if (u < 1 || u > static_cast<std::uint64_t>(max)) {
            throw ApiError(400, bound_text(field, max));
        }
        return static_cast<std::int64_t>(u);
    }
    auto v = it->get<std::int64_t>();
    if (v < 1 || v > max) {
        throw ApiError(400, bound_text(field, max));
    }
    return v;
}

Resource read_resource(const json& body) {
    static const std::string kChoices =
        "Field 'resourceType' must be one of wood, stone, food, iron, mana, gems";
    auto it = body.find("resourceType");
    // The type is tested first because get<std::string> throws its own error on a number or null,
    // not the 400 meant for the player.
    if (it == body.end() || !it->is_string()) {
        throw ApiError(400, kChoices);
    }
    auto r = sellable(it->get<std::string>());
    if (!r) {
        throw ApiError(400, kChoices);
    }
    return *r;
}

// Listings that have run out but still wait for the sweep do not count, so a backlog does not keep
// a seller from offering more.
std::int64_t open_listings_of(db::Database& db, std::int64_t uid, std::int64_t now) {
    auto st = db.prepare(
        "SELECT COUNT(*) FROM market_listings WHERE seller_id = ? AND status = 'open' AND "
        "expires_ms > ?");
    st.bind(1, uid).bind(2, now);
    return st.step() ? st.col_int(0) : 0;
}

// No value and "all" both select every resource. Other names have to match exactly, and gold is
// accepted since resource_named knows it.
std::string read_filter(const Request& req) {
    auto value = query_value(req.query, "resource");
    if (!value || value->empty() || *value == "all") {
        return "";
    }
    if (!resource_named(*value)) {
        throw ApiError(400,
                       "Query parameter 'resource' must be one of all, gold, wood, stone, food, "
                       "iron, mana, gems");
    }
    return *value;
}

std::string read_search(const Request& req) {
    std::string search = query_value(req.query, "search").value_or("");
    if (search.size() > kMaxSearchBytes) {
        throw ApiError(400, "Query parameter 'search' must be at most 64 bytes");
    }
    return search;
}

Response do_listings(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    std::string filter = read_filter(req);
    std::string search = read_search(req);
    std::int64_t now = ctx.now_ms();
    // Other players' offers: the resource chosen (or any), and the search text inside the
    // seller's name or the resource's, ignoring case. instr() keeps the text literal.
    auto st = ctx.db.prepare(
        std::string(kListingColumns) +
        "WHERE l.status = 'open' AND l.expires_ms > ?1 AND l.seller_id <> ?2 AND (?3 = '' OR "
        "l.resource = ?3) AND (?4 = '' OR instr(lower(COALESCE(NULLIF(u.display_name, ''), "
        "u.username)), lower(?4)) > 0 OR instr(l.resource, lower(?4)) > 0) ORDER BY l.id DESC "
        "LIMIT ?5");
    // The numbered placeholders let the filter and the search text appear several times in the
    // query and be bound once.
    st.bind(1, now).bind(2, uid).bind(3, filter).bind(4, search).bind(5, kPageSize);
    json listings = json::array();
    while (st.step()) {
        listings.push_back(listing_json(listing_from(st)));
    }
    // One's own include those that have run out and wait for the next market order to
    // come back: shown as expired, so that their goods never seem lost meanwhile, and
    // taken back at once by cancelling.
    auto mine = ctx.db.prepare(std::string(kListingColumns) +
                               "WHERE l.seller_id = ? AND l.status = 'open' ORDER BY l.id DESC");
    mine.bind(1, uid);
    json my_listings = json::array();
    while (mine.step()) {
        Listing l = listing_from(mine);
        json entry = listing_json(l);
        // The boundary is the same throughout: at now == expires_ms a listing is expired here,
        // hidden from other players, due for the sweep and refused by do_buy.
        entry["expired"] = l.expires_ms <= now;
        my_listings.push_back(std::move(entry));
    }
    return json_response(200, json{{"listings", listings}, {"myListings", my_listings}});
}

Response do_create(const Request& req, const Params&, Context& ctx, std::int64_t uid) {
    // The whole body is checked before the first change, so a bad field leaves purse and market as
    // they were.
    json body = parse_object(req.body);
    Resource resource = read_resource(body);
    std::int64_t amount = whole_number(body, "amount", kMaxAmount);
    std::int64_t total_price = whole_number(body, "totalPrice", kMaxTotalPrice);

    // Comes before the payment, so that goods from the seller's own run-out listings can be back
    // in the purse and offered again.
    return_expired(ctx);
    std::int64_t now = ctx.now_ms();
    // With nine listings open a tenth is accepted; with ten the order is refused, before any goods
    // are taken.
    if (open_listings_of(ctx.db, uid, now) >= kMaxOpenListings) {
        throw ApiError(409, "You already have " + std::to_string(kMaxOpenListings) +
                                " listings on the market");
    }
    // From here on the goods exist only as the listing's amount, until a sale, cancelling or
    // expiry credits them to someone.
    Purse(ctx, uid).pay(one_resource(resource, amount));  // into escrow

    // The status is left out, so the column's default supplies it.
    auto ins = ctx.db.prepare(
        "INSERT INTO market_listings(seller_id, resource, amount, total_price, created_ms, "
        "expires_ms) VALUES (?, ?, ?, ?, ?, ?)");
    ins.bind(1, uid).bind(2, content::kResourceNames[resource]).bind(3, amount);
    ins.bind(4, total_price).bind(5, now).bind(6, now + kListingLifeMs).run();
    // Read back through the join, which adds the seller's name. The id has to be taken before
    // anything else is inserted.
    auto listing = find_listing(ctx.db, std::to_string(ctx.db.last_insert_id()));
    return json_response(201, json{{"success", true}, {"listing", listing_json(*listing)}});
}

// The refusal for a listing that is no longer on offer, by how it ended.
[[noreturn]] void refuse_ended(const Listing& l) {
    if (l.status == "sold") {
        throw ApiError(409, "This listing has already been sold");
    }
    if (l.status == "cancelled") {
        throw ApiError(409, "This listing was cancelled");
    }
    // Reached for any status but sold and cancelled. do_cancel answers for an expired listing
    // itself, so there it does not get this far.
    throw ApiError(409, "This listing has expired");
}

Response do_buy(const Request&, const Params& params, Context& ctx, std::int64_t uid) {
    // Swept before the lookup, so that a listing that just ran out is normally read with its final
    // status.
    return_expired(ctx);
    auto listing = find_listing(ctx.db, params[0]);
    if (!listing) {
        throw ApiError(404, "Listing not found");
    }
    // Also makes sure that the two purses used below belong to different players.
    if (listing->seller_id == uid) {
        throw ApiError(403, "You cannot buy your own listing");
    }
    std::int64_t now = ctx.now_ms();
    if (listing->status != "open") {
        refuse_ended(*listing);
    }
    auto resource = resource_named(listing->resource);
    // Still needed after the sweep, which ends at most kSweepBatch listings: one further back in a
    // backlog can be past its time and yet open.
    if (listing->expires_ms <= now || !resource) {
        throw ApiError(409, "This listing has expired");
    }

    // The order runs under the one writer, so whoever comes second finds it sold.
    Purse buyer(ctx, uid);
    // The price is taken first, so if the payment is refused, nothing has been credited and the
    // listing is still open.
    buyer.pay(one_resource(content::kGold, listing->total_price));
    buyer.credit(*resource, listing->amount);
    // The seller gets the full price, with no fee. For 100 wood at 300 gold, the buyer loses 300
    // gold and gains 100 wood, and the seller gains 300 gold. The wood left the seller's purse
    // when the listing was created.
    Purse(ctx, listing->seller_id).credit(content::kGold, listing->total_price);
    end_listing(ctx.db, listing->id, "sold", now);
    // This row is what records the buyer; end_listing only notes the status and the time.
    auto trade = ctx.db.prepare(
        "INSERT INTO market_trades(listing_id, seller_id, buyer_id, resource, amount, "
        "total_price, traded_ms) VALUES (?, ?, ?, ?, ?, ?, ?)");
    trade.bind(1, listing->id).bind(2, listing->seller_id).bind(3, uid);
    trade.bind(4, listing->resource).bind(5, listing->amount).bind(6, listing->total_price);
    trade.bind(7, now).run();
    // Buyer and seller are both credited with one trade, however large the amount.
    report_progress(ctx, uid, QuestEvent::MarketTrade, 1, listing->resource);
    report_progress(ctx, listing->seller_id, QuestEvent::MarketTrade, 1, listing->resource);
    return json_response(200, json{{"success", true},
                                   {"listing", listing_json(*listing)},
                                   {"resources", amounts_json(buyer.stock())}});
}

Response do_cancel(const Request&, const Params& params, Context& ctx, std::int64_t uid) {
    // No sweep before this lookup: it could return this very listing, and the seller would be
    // refused instead of getting the goods with this order.
    auto listing = find_listing(ctx.db, params[0]);
    if (!listing) {
        throw ApiError(404, "Listing not found");
    }
    if (listing->seller_id != uid) {
        throw ApiError(403, "You can only cancel your own listings");
    }
    // A sweep has already credited these goods, so going on would pay them out a second time.
    if (listing->status == "expired") {
        throw ApiError(409, "This listing has expired and its resources are back in your stores");
    }
    if (listing->status != "open") {
        refuse_ended(*listing);
    }
    // A listing that has run out but was not yet given back ends here as it would have
    // (this order is the one that returns it), before the others due are returned.
    std::int64_t now = ctx.now_ms();
    // Decides only how the end is recorded. The seller gets the full amount back in either case,
    // without a charge for cancelling.
    bool ran_out = listing->expires_ms <= now;
    auto resource = resource_named(listing->resource);
    Purse seller(ctx, uid);
    if (resource) {
        seller.credit(*resource, listing->amount);
    }
    // Has to come before return_expired, which would otherwise find a run-out listing still open
    // and credit its goods again.
    end_listing(ctx.db, listing->id, ran_out ? "expired" : "cancelled",
                ran_out ? listing->expires_ms : now);
    return_expired(ctx);
    // The stock is read through a new Purse after the sweep, because the sweep may have credited
    // more of this seller's listings through a purse of its own.
    return json_response(
        200,
        json{{"success", true},
             {"returned",
              {{"resourceType", listing->resource}, {"amount", resource ? listing->amount : 0}}},
             {"resources", amounts_json(Purse(ctx, uid).stock())}});
}

// The figures do not depend on who asks, so the user id stays unnamed.
Response do_prices(const Request&, const Params&, Context& ctx, std::int64_t) {
    return json_response(200, market_figures(ctx.db, ctx.now_ms()));
}

Response do_history(const Request&, const Params&, Context& ctx, std::int64_t uid) {
    return json_response(200, json{{"trades", trade_history(ctx.db, uid)}});
}

}  // namespace

// The three orders that move goods or gold use Access::Write. The reads do not sweep, which is why
// do_listings marks run-out listings instead of returning them; a handler that calls
// return_expired needs write access.
void add_market_routes(Router& router) {
    add_player(router, "GET", "/api/market/listings", Access::Read, do_listings);
    add_player(router, "POST", "/api/market/listings", Access::Write, do_create);
    add_player(router, "POST", "/api/market/listings/{id}/buy", Access::Write, do_buy);
    add_player(router, "POST", "/api/market/listings/{id}/cancel", Access::Write, do_cancel);
    add_player(router, "GET", "/api/market/prices", Access::Read, do_prices);
    add_player(router, "GET", "/api/market/history", Access::Read, do_history);
}

}  // namespace kelvaro::game
