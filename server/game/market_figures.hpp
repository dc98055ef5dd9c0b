#pragma once
// What the market's trades add up to: the figures over all players (listings on offer,
// the day's volume and average price, each beside the day before) and one player's own
// trades. Worked out from the stored trades when read; nothing is written.

#include <cmath>
#include <cstdint>

#include "api.hpp"

namespace kelvaro::game {

// Kelvaro Coins per unit of a price for an amount, to four decimals (500 wood for 200
// coins: 0.4).
inline double unit_price(std::int64_t total_price, std::int64_t amount) {
    if (amount <= 0) {
        return 0;
    }
    return std::round(static_cast<double>(total_price) * 10000.0 / static_cast<double>(amount)) /
           10000.0;
}

// {activeListings, activeListingsChange, dailyVolume, dailyVolumeChange, avgPrice,
// avgPriceChange, resources: [{resourceType, lastPrice, volume, change}]}. A change is
// the whole percent against the 24 hours before (null when there is nothing to compare
// with).
json market_figures(db::Database& db, std::int64_t now_ms);

// The player's newest 50 trades, as buyer or seller, newest first.
json trade_history(db::Database& db, std::int64_t user_id);

}  // namespace kelvaro::game
