/*
 * Turns stored listings and trades into market statistics with plain SQL sums. The market-wide
 * figures take two windows that end at the given time, the last 24 hours and the 24 hours before
 * them, run the same queries over both and express the difference as a percentage. A player's
 * history is a separate query over the same trades table. Prices per unit go through unit_price,
 * so both answers round alike.
 */
#include "game/market_figures.hpp"

#include <array>
#include <optional>

#include "calendar/days.hpp"
#include "content/content.hpp"
#include "db/database.hpp"

namespace kelvaro::game {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Rounded to a whole percent: 150 against 120 gives 25, and 100 against 150 gives -33. A base of
// zero or less has no percentage and yields JSON null, which also keeps the division from running
// on zero.
json change_of(double now, double before) {
    if (before <= 0) {
        return nullptr;
    }
    return static_cast<std::int64_t>(std::llround((now - before) * 100.0 / before));
}

// Listings on offer at `at`: listed by then, not yet ended and not yet run out.
std::int64_t open_at(db::Database& db, std::int64_t at) {
    // Tests against the given time rather than the present state, so one query serves both
    // moments: a listing that ended an hour ago is left out now but still counts for 24 hours ago.
    auto st = db.prepare(
        "SELECT COUNT(*) FROM market_listings WHERE created_ms <= ?1 AND expires_ms > ?1 AND "
        "(ended_ms IS NULL OR ended_ms > ?1)");
    st.bind(1, at);
    return st.step() ? st.col_int(0) : 0;
}

struct Sums {
    std::int64_t coins = 0;
    std::int64_t units = 0;
    // Weighted by amount: 500 units for 200 coins and 100 units for 100 coins average 300 / 600 =
    // 0.5, not the midpoint of 0.4 and 1.0.
    double average() const { return units > 0 ? unit_price(coins, units) : 0.0; }
};

// The trades of (from, to], per resource and over all.
struct DaySums {
    Sums all;
    std::array<Sums, content::kResourceCount> by_resource{};
};

DaySums sums_between(db::Database& db, std::int64_t from, std::int64_t to) {
    // Open at the start and closed at the end, so a trade exactly on the border of two adjoining
    // windows is counted once, in the earlier one.
    auto st = db.prepare(
        "SELECT resource, SUM(total_price), SUM(amount) FROM market_trades WHERE traded_ms > ? "
        "AND traded_ms <= ? GROUP BY resource");
    st.bind(1, from).bind(2, to);
    DaySums out;
    while (st.step()) {
        std::string resource = st.col_text(0);
        Sums s{st.col_int(1), st.col_int(2)};
        out.all.coins += s.coins;
        out.all.units += s.units;
        // The row's name is matched to its index in kResourceNames. A name not found there still
        // counts in the overall sums.
        for (std::size_t r = 0; r < content::kResourceCount; ++r) {
            if (resource == content::kResourceNames[r]) {
                out.by_resource[r] = s;
            }
        }
    }
    return out;
}

// Looks back without a time limit. The id settles which trade is newest when several share a
// millisecond.
std::optional<double> last_price(db::Database& db, const char* resource) {
    auto st = db.prepare(
        "SELECT total_price, amount FROM market_trades WHERE resource = ? ORDER BY traded_ms "
        "DESC, id DESC LIMIT 1");
    st.bind(1, resource);
    if (!st.step()) {
        return std::nullopt;
    }
    return unit_price(st.col_int(0), st.col_int(1));
}

}  // namespace

json market_figures(db::Database& db, std::int64_t now_ms) {
    std::int64_t active = open_at(db, now_ms);
    std::int64_t active_before = open_at(db, now_ms - kDayMs);
    DaySums today = sums_between(db, now_ms - kDayMs, now_ms);
    DaySums yesterday = sums_between(db, now_ms - 2 * kDayMs, now_ms - kDayMs);

    json resources = json::array();
    for (std::size_t r = 0; r < content::kResourceCount; ++r) {
        const char* name = content::kResourceNames[r];
        std::optional<double> last = last_price(db, name);
        if (!last) {
            continue;  // never traded
        }
        const Sums& t = today.by_resource[r];
        const Sums& y = yesterday.by_resource[r];
        // Volume here is in units, while dailyVolume below is in coins. A resource traded before
        // but not today stays in the list with volume 0 and a null change; its average of 0 would
        // otherwise read as a fall of 100 percent.
        resources.push_back(
            json{{"resourceType", name},
                 {"lastPrice", *last},
                 {"volume", t.units},
                 {"change", t.units > 0 ? change_of(t.average(), y.average()) : json(nullptr)}});
    }
    return json{{"activeListings", active},
                {"activeListingsChange",
                 change_of(static_cast<double>(active), static_cast<double>(active_before))},
                {"dailyVolume", today.all.coins},
                {"dailyVolumeChange", change_of(static_cast<double>(today.all.coins),
                                                static_cast<double>(yesterday.all.coins))},
                {"avgPrice", today.all.average()},
                {"avgPriceChange", today.all.units > 0
                                       ? change_of(today.all.average(), yesterday.all.average())
                                       : json(nullptr)},
                {"resources", resources}};
}

json trade_history(db::Database& db, std::int64_t user_id) {
    // The CASE picks whichever side is not this player. The left join keeps a trade whose other
    // side has no user row, with an empty counterparty, and an empty display name falls back to
    // the username.
    auto st = db.prepare(
        "SELECT t.id, t.seller_id = ?1, t.resource, t.amount, t.total_price, t.traded_ms, "
        "COALESCE(NULLIF(other.display_name, ''), other.username, '') FROM market_trades t "
        "LEFT JOIN users other ON other.id = CASE WHEN t.seller_id = ?1 THEN t.buyer_id ELSE "
        "t.seller_id END WHERE t.seller_id = ?1 OR t.buyer_id = ?1 ORDER BY t.traded_ms DESC, "
        "t.id DESC LIMIT 50");
    st.bind(1, user_id);
    json out = json::array();
    while (st.step()) {
        std::int64_t amount = st.col_int(3);
        std::int64_t total = st.col_int(4);
        out.push_back(json{{"id", std::to_string(st.col_int(0))},
                           {"role", st.col_int(1) != 0 ? "sold" : "bought"},
                           {"resourceType", st.col_text(2)},
                           {"amount", amount},
                           {"totalPrice", total},
                           {"pricePerUnit", unit_price(total, amount)},
                           {"tradedAt", calendar::iso_utc_ms(st.col_int(5))},
                           {"counterparty", st.col_text(6)}});
    }
    return out;
}

}  // namespace kelvaro::game
