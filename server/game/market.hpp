#pragma once
// The market between players. A seller lists an amount of one resource for a price in
// Kelvaro Coins; the resource leaves the seller's stores into escrow at once, so it can
// be sold once and never spent twice. A purchase is one transaction: the buyer pays,
// the seller is credited, the buyer receives the resource and the listing is sold. A
// listing that is cancelled or runs out gives its escrow back to the seller.
//
// Expiry is worked out in the write paths: every market order first returns the escrow
// of listings that have run out (oldest first, a bounded batch), and reads never show a
// listing past its end.

#include "router.hpp"

namespace kelvaro::game {

void add_market_routes(Router& router);

}  // namespace kelvaro::game
