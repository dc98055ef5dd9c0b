// The market between players on a test clock: a sale moves exactly the listed amounts
// between the two players, a listing is sold once however many buyers press at once,
// cancelling and running out give the escrow back, and every refusal (hostile input
// included) leaves every store as it was.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app.hpp"
#include "app_call.hpp"
#include "server_process.hpp"

using namespace kelvaro;
using kelvaro::testing::Answer;
using kelvaro::testing::call_app;
using kelvaro::testing::TempDir;

namespace {

// The LL suffix makes the product 64-bit before it is added to the clock: one hour is 3,600,000
// ms.
constexpr std::int64_t kHourMs = 3600LL * 1000;
// The order here is the index order of every Stores array, so a new or moved entry also means
// changing the array size in Stores, kGold, kWood and kGems, and the bare indices the tests use: 3
// for food and 4 for iron.
constexpr std::array<const char*, 7> kResources = {"gold", "wood", "stone", "food",
                                                   "iron", "mana", "gems"};

using Stores = std::array<std::int64_t, 7>;

// The server without sockets, on a clock the test moves.
class Market {
  public:
    // The app gets a callback that reads the clock on each call, so moving the clock takes effect
    // at the next reading. The callback holds this object's address, so a Market has to stay where
    // it was built.
    Market()
        : config_(*parse_args({"--db", (dir_.path() / "server.db").string()}).config),
          app_(config_, [this] { return now.load(); }) {}

    // Milliseconds, moved forward by the tests to make listings age. It is atomic because requests
    // on several threads can read it through the app's clock, and it is declared ahead of app_ so
    // that it has its value before the app is constructed.
    std::atomic<std::int64_t> now{1'780'000'000'000};

    // Every get and post of the tests ends here, on the one app. The test with twenty buyers calls
    // it from many threads at once.
    Answer call(const std::string& method, const std::string& target, const std::string& token,
                const json& body = json::object()) {
        return call_app(app_, method, target, token, body);
    }
    Answer get(const std::string& target, const std::string& token) {
        return call("GET", target, token);
    }
    Answer post(const std::string& target, const std::string& token,
                const json& body = json::object()) {
        return call("POST", target, token, body);
    }

    std::string sign_up(const std::string& name) { return kelvaro::testing::sign_up(app_, name); }

    // Takes a snapshot of a player's stores over the API, in kResources order. Tests compare whole
    // snapshots, so a change to a resource that a trade should not touch fails them too.
    Stores stores(const std::string& token) {
        json k = get("/api/kingdom", token).body["kingdom"];
        Stores s{};
        for (std::size_t r = 0; r < kResources.size(); ++r) {
            s[r] = k[kResources[r]];
        }
        return s;
    }

    // The price is for the whole lot, not for one unit: 500 wood at 200 comes to 0.4 each. The
    // answer is returned unchecked, so that a test can also expect a refusal.
    Answer list(const std::string& token, const char* resource, std::int64_t amount,
                std::int64_t price) {
        return post("/api/market/listings", token,
                    {{"resourceType", resource}, {"amount", amount}, {"totalPrice", price}});
    }

    // Ids of the listings a player sees on offer, and of their own.
    std::vector<std::string> offered(const std::string& token, const std::string& query = "",
                                     const char* member = "listings") {
        // The query is appended as it stands, so it must bring its own '?' and be percent-encoded
        // already. The ids keep the order of the answer, which makes that order part of what the
        // tests compare.
        Answer a = get("/api/market/listings" + query, token);
        EXPECT_EQ(a.status, 200) << a.body;
        std::vector<std::string> ids;
        for (const auto& l : a.body[member]) {
            ids.push_back(l["id"]);
        }
        return ids;
    }

  private:
    // Members are built in this order and destroyed in reverse: the path goes into the
    // configuration, the configuration into the app, and the app is gone before the directory that
    // holds its database.
    TempDir dir_;
    Config config_;
    App app_;
};

// Works on a copy, so the snapshot passed in stays usable. A negative amount takes away, and calls
// can be nested to describe several changes.
Stores plus(Stores s, std::size_t r, std::int64_t amount) {
    s[r] += amount;
    return s;
}

// Positions in kResources, to be kept in step with it.
constexpr std::size_t kGold = 0, kWood = 1, kGems = 6;

}  // namespace

TEST(ServerMarket, ASaleMovesExactlyTheListedAmountsBetweenTheTwoPlayers) {
    Market m;
    std::string seller = m.sign_up("alda");
    std::string buyer = m.sign_up("bram");
    Stores seller_start = m.stores(seller);
    Stores buyer_start = m.stores(buyer);

    Answer listed = m.list(seller, "wood", 500, 200);
    ASSERT_EQ(listed.status, 201) << listed.body;
    json listing = listed.body["listing"];
    EXPECT_EQ(listing["seller"], "alda");
    // 200 coins / 500 wood = 0.4.
    EXPECT_EQ(listing["pricePerUnit"], 0.4);
    EXPECT_EQ(listing["totalPrice"], 200);
    std::string id = listing["id"];
    // The wood is in escrow at once; the seller sees it among their own, not on offer.
    EXPECT_EQ(m.stores(seller), plus(seller_start, kWood, -500));
    EXPECT_EQ(m.offered(seller), std::vector<std::string>{});
    EXPECT_EQ(m.offered(seller, "", "myListings"), std::vector<std::string>{id});
    EXPECT_EQ(m.offered(buyer), std::vector<std::string>{id});

    Answer bought = m.post("/api/market/listings/" + id + "/buy", buyer);
    ASSERT_EQ(bought.status, 200) << bought.body;
    // The buyer pays the full 200 and receives the full 500. The expected stores are worked out
    // from the snapshot taken before the listing, not from the server's answer.
    Stores buyer_after = plus(plus(buyer_start, kGold, -200), kWood, 500);
    EXPECT_EQ(m.stores(buyer), buyer_after);
    EXPECT_EQ(bought.body["resources"]["gold"], buyer_after[kGold]);
    // The wood left the seller when it was listed, so the sale must only add the 200 coins and not
    // take the wood a second time.
    EXPECT_EQ(m.stores(seller), plus(plus(seller_start, kWood, -500), kGold, 200));
    // The ledger over both players: nothing made, nothing lost.
    for (std::size_t r = 0; r < kResources.size(); ++r) {
        EXPECT_EQ(m.stores(seller)[r] + m.stores(buyer)[r], seller_start[r] + buyer_start[r])
            << kResources[r];
    }
    EXPECT_EQ(m.offered(buyer), std::vector<std::string>{});
    EXPECT_EQ(m.offered(seller, "", "myListings"), std::vector<std::string>{});

    // Both see the trade; the figures come from it.
    json sold = m.get("/api/market/history", seller).body["trades"];
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(sold[0]["role"], "sold");
    EXPECT_EQ(sold[0]["counterparty"], "bram");
    EXPECT_EQ(m.get("/api/market/history", buyer).body["trades"][0]["role"], "bought");
    json figures = m.get("/api/market/prices", buyer).body;
    EXPECT_EQ(figures["activeListings"], 0);
    // The daily volume counts coins (200), while the volume per resource below counts units (500).
    EXPECT_EQ(figures["dailyVolume"], 200);
    EXPECT_EQ(figures["avgPrice"], 0.4);
    // The whole array is compared, so resources without a trade must be left out of it, and the
    // change after this single trade must be null rather than 0.
    EXPECT_EQ(
        figures["resources"],
        (json{
            {{"resourceType", "wood"}, {"lastPrice", 0.4}, {"volume", 500}, {"change", nullptr}}}));
    // A day later the sale is yesterday's: today's volume is 0, 100 % down.
    m.now += 24 * kHourMs;
    // The clock has not moved since the sale, so the trade is now exactly 24 hours old and must
    // already be outside the current day. The fall from 200 to 0 gives the -100.
    figures = m.get("/api/market/prices", buyer).body;
    EXPECT_EQ(figures["dailyVolume"], 0);
    EXPECT_EQ(figures["dailyVolumeChange"], -100);
}

TEST(ServerMarket, TwentyBuyersAtOnceMakeExactlyOneSale) {
    Market m;
    std::string seller = m.sign_up("sela");
    std::vector<std::string> buyers;
    for (int i = 0; i < 20; ++i) {
        buyers.push_back(m.sign_up("buyer" + std::to_string(i)));
    }
    std::string id = m.list(seller, "iron", 100, 300).body["listing"]["id"];
    // Taken after listing, so the only change still to come is the 300 coins of the sale.
    std::int64_t seller_gold = m.stores(seller)[kGold];

    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed and nothing is reallocated under them.
    std::vector<int> statuses(buyers.size());
    std::vector<std::string> errors(buyers.size());
    // Holds all the threads back until the last one exists. Without it the first buyer could be
    // done before the others had started, and nothing would be contended.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < buyers.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Everything else is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            Answer a = m.post("/api/market/listings/" + id + "/buy", buyers[i]);
            statuses[i] = a.status;
            errors[i] = a.error();
        });
    }
    go = true;
    // Joining comes before any result is read, since it is what makes the threads' writes visible
    // here.
    for (auto& t : threads) {
        t.join();
    }

    int sales = 0;
    std::int64_t gold_paid = 0;
    std::int64_t iron_got = 0;
    for (std::size_t i = 0; i < buyers.size(); ++i) {
        Stores s = m.stores(buyers[i]);
        // A new player starts with 1500 coins and 500 iron, so a buyer who was refused adds 0 to
        // both sums, and the winner adds 1500 - 1200 = 300 coins and 600 - 500 = 100 iron. A
        // change to the starting stores has to be made here too.
        gold_paid += 1500 - s[kGold];
        iron_got += s[4] - 500;
        if (statuses[i] == 200) {
            ++sales;
        } else {
            // Losing the race must look like an ordinary refusal, with the same status and message
            // for each loser, not like a server error.
            EXPECT_EQ(statuses[i], 409);
            EXPECT_EQ(errors[i], "This listing has already been sold");
        }
    }
    EXPECT_EQ(sales, 1);
    EXPECT_EQ(gold_paid, 300);
    EXPECT_EQ(iron_got, 100);
    EXPECT_EQ(m.stores(seller)[kGold], seller_gold + 300);
    EXPECT_EQ(m.get("/api/market/history", seller).body["trades"].size(), 1u);
}

TEST(ServerMarket, CancelAndRunningOutGiveTheEscrowBack) {
    Market m;
    std::string seller = m.sign_up("cato");
    std::string other = m.sign_up("dina");
    Stores start = m.stores(seller);

    // Both listings start at the same moment, T: the gems are to be cancelled and the wood is to
    // run out.
    std::string kept = m.list(seller, "gems", 20, 1000).body["listing"]["id"];
    std::string lapsing = m.list(seller, "wood", 300, 90).body["listing"]["id"];
    EXPECT_EQ(m.stores(seller), plus(plus(start, kGems, -20), kWood, -300));

    // Only the seller may cancel: another player's attempt changes nothing.
    Answer foreign = m.post("/api/market/listings/" + kept + "/cancel", other);
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(foreign.error(), "You can only cancel your own listings");
    EXPECT_EQ(m.offered(other).size(), 2u);

    Answer cancelled = m.post("/api/market/listings/" + kept + "/cancel", seller);
    ASSERT_EQ(cancelled.status, 200) << cancelled.body;
    EXPECT_EQ(cancelled.body["returned"], (json{{"resourceType", "gems"}, {"amount", 20}}));
    EXPECT_EQ(m.stores(seller), plus(start, kWood, -300));
    // The second cancel must be refused, or the 20 gems would be returned twice.
    EXPECT_EQ(m.post("/api/market/listings/" + kept + "/cancel", seller).status, 409);
    EXPECT_EQ(m.post("/api/market/listings/" + kept + "/buy", other).error(),
              "This listing was cancelled");

    // An hour later a second listing; both are on offer for 48 hours to the millisecond.
    m.now += kHourMs;
    std::string later = m.list(seller, "food", 100, 40).body["listing"]["id"];
    // This listing started at T + 1 h, so the clock is now at T + 48 h - 1 ms, the last
    // millisecond in which the wood is on offer. One more millisecond makes it exactly 48 hours
    // old, and it is gone.
    m.now += 47 * kHourMs - 1;
    // The newest listing comes first.
    EXPECT_EQ(m.offered(other), (std::vector<std::string>{later, lapsing}));
    m.now += 1;
    EXPECT_EQ(m.offered(other), std::vector<std::string>{later});
    Answer late = m.post("/api/market/listings/" + lapsing + "/buy", other);
    EXPECT_EQ(late.status, 409);
    EXPECT_EQ(late.error(), "This listing has expired");
    // The next market order, anyone's, returns the escrow of what has run out.
    ASSERT_EQ(m.list(other, "stone", 10, 10).status, 201);
    // The 300 wood are back. What is still missing is the 100 food (index 3) of the listing that
    // is running.
    EXPECT_EQ(m.stores(seller), plus(start, 3, -100));
    EXPECT_EQ(m.post("/api/market/listings/" + lapsing + "/cancel", seller).error(),
              "This listing has expired and its resources are back in your stores");
    // Cancelling one that has just run out is the order that gives it back.
    // Until then the seller still sees it, as run out, so its goods never seem lost.
    EXPECT_EQ(m.get("/api/market/listings", seller).body["myListings"][0]["expired"], false);
    // T + 49 h, which is 48 hours after the food was listed.
    m.now += kHourMs;
    // The other player's own stone listing is still running, but a player's own listings do not
    // appear among those on offer to them.
    EXPECT_EQ(m.offered(other), std::vector<std::string>{});
    json own = m.get("/api/market/listings", seller).body["myListings"];
    // The cancelled gems and the wood already given back are no longer shown; the expired food
    // stays until its escrow is returned.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]["id"], later);
    EXPECT_EQ(own[0]["expired"], true);
    Answer own_late = m.post("/api/market/listings/" + later + "/cancel", seller);
    // Unlike the wood, whose escrow an earlier order had already returned, this cancel succeeds
    // because the food is still held.
    ASSERT_EQ(own_late.status, 200) << own_late.body;
    EXPECT_EQ(own_late.body["returned"], (json{{"resourceType", "food"}, {"amount", 100}}));
    EXPECT_EQ(m.stores(seller), start);
    EXPECT_EQ(m.post("/api/market/listings/" + later + "/cancel", seller).status, 409);
    EXPECT_EQ(m.stores(seller), start);
}

TEST(ServerMarket, RefusalsAndHostileInputChangeNothing) {
    Market m;
    std::string seller = m.sign_up("erno");
    std::string buyer = m.sign_up("fay");
    // 5000 coins is more than the 1500 a new player has, so the purchase tried below falls short
    // by 3500.
    std::string id = m.list(seller, "stone", 1000, 5000).body["listing"]["id"];
    // Taken after listing, so the 1000 stone in escrow are already missing from it.
    Stores seller_before = m.stores(seller);
    Stores buyer_before = m.stores(buyer);

    const std::string amount_rule = "Field 'amount' must be a whole number from 1 to 1000000";
    const std::string price_rule = "Field 'totalPrice' must be a whole number from 1 to 1000000000";
    // Gold is not among the kinds, because it is what prices are paid in.
    const std::string kind_rule =
        "Field 'resourceType' must be one of wood, stone, food, iron, mana, gems";
    struct Create {
        json body;
        int status;
        std::string error;
    };
    // Each case breaks one rule. The amounts include the nearest values outside the range (0 and
    // 1000001) and two that no signed 64-bit integer can hold: 1e30 and 18446744073709551615,
    // which would turn into -1 in a plain conversion. The last case is well formed but asks for
    // 1501 wood from a player who has 1500.
    const Create creates[] = {
        {{{"resourceType", "wood"}, {"amount", -5}, {"totalPrice", 10}}, 400, amount_rule},
        {{{"resourceType", "wood"}, {"amount", 0}, {"totalPrice", 10}}, 400, amount_rule},
        {{{"resourceType", "wood"}, {"amount", 2.5}, {"totalPrice", 10}}, 400, amount_rule},
        {{{"resourceType", "wood"}, {"amount", 1e30}, {"totalPrice", 10}}, 400, amount_rule},
        {{{"resourceType", "wood"}, {"amount", 18446744073709551615ULL}, {"totalPrice", 10}},
         400,
         amount_rule},
        {{{"resourceType", "wood"}, {"amount", 1000001}, {"totalPrice", 10}}, 400, amount_rule},
        {{{"resourceType", "wood"}, {"amount", "500"}, {"totalPrice", 10}}, 400, amount_rule},
        {{{"resourceType", "wood"}, {"totalPrice", 10}}, 400, amount_rule},
        {{{"resourceType", "wood"}, {"amount", 5}, {"totalPrice", -1}}, 400, price_rule},
        {{{"resourceType", "wood"}, {"amount", 5}, {"totalPrice", 0.5}}, 400, price_rule},
        {{{"resourceType", "wood"}, {"amount", 5}, {"totalPrice", 1000000001}}, 400, price_rule},
        {{{"resourceType", "gold"}, {"amount", 5}, {"totalPrice", 10}}, 400, kind_rule},
        {{{"resourceType", "diamonds"}, {"amount", 5}, {"totalPrice", 10}}, 400, kind_rule},
        {{{"amount", 5}, {"totalPrice", 10}}, 400, kind_rule},
        {{{"resourceType", "wood"}, {"amount", 1501}, {"totalPrice", 10}},
         400,
         "Not enough resources: missing 1 Wood"},
    };
    for (const auto& c : creates) {
        SCOPED_TRACE(c.body.dump());
        Answer a = m.post("/api/market/listings", buyer, c.body);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.error(), c.error);
    }

    struct Order {
        std::string path;
        std::string token;
        int status;
        std::string error;
    };
    const std::string at = "/api/market/listings/";
    // The ids must be refused as a whole: read only as far as its digits go, 1.5 would become 1.
    // The hexadecimal cancel is sent by the seller, so ownership cannot be the reason for its
    // refusal.
    const Order orders[] = {
        {at + id + "/buy", seller, 403, "You cannot buy your own listing"},
        {at + id + "/cancel", buyer, 403, "You can only cancel your own listings"},
        {at + id + "/buy", buyer, 400, "Not enough resources: missing 3500 Kelvaro Coins"},
        {at + "999/buy", buyer, 404, "Listing not found"},
        {at + "-1/buy", buyer, 404, "Listing not found"},
        {at + "1.5/buy", buyer, 404, "Listing not found"},
        {at + "99999999999999999999999/buy", buyer, 404, "Listing not found"},
        {at + "0x1/cancel", seller, 404, "Listing not found"},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.path);
        Answer a = m.post(o.path, o.token);
        EXPECT_EQ(a.status, o.status);
        EXPECT_EQ(a.error(), o.error);
    }
    // An unknown resource in the filter is an error, not an empty list.
    EXPECT_EQ(m.get("/api/market/listings?resource=diamonds", buyer).status, 400);
    EXPECT_EQ(m.get("/api/market/listings?search=" + std::string(65, 'x'), buyer).status, 400);

    EXPECT_EQ(m.stores(seller), seller_before);
    EXPECT_EQ(m.stores(buyer), buyer_before);
    EXPECT_EQ(m.offered(buyer), std::vector<std::string>{id});
    EXPECT_EQ(m.offered(buyer, "", "myListings"), std::vector<std::string>{});

    // At most ten on offer per player; the eleventh takes nothing.
    for (int i = 1; i < 10; ++i) {
        // The loop starts at 1 because the stone listing is still on offer: 1 + 9 = 10.
        ASSERT_EQ(m.list(seller, "food", 10, 10).status, 201);
    }
    // Taken with ten listings in place, so it shows whether the refused eleventh took its 10 food.
    Stores full = m.stores(seller);
    Answer eleventh = m.list(seller, "food", 10, 10);
    EXPECT_EQ(eleventh.status, 409);
    EXPECT_EQ(eleventh.error(), "You already have 10 listings on the market");
    EXPECT_EQ(m.stores(seller), full);
}

TEST(ServerMarket, ListingsAreFilteredByResourceAndSearchedBySellerOrResource) {
    Market m;
    // The viewer lists nothing, since their own listings would not show up among those on offer to
    // them.
    std::string viewer = m.sign_up("gwen");
    std::string timber = m.sign_up("TimberTrader");
    std::string miner = m.sign_up("deep_miner");
    // The clock stands still while the three are listed, so the newest-first order expected below
    // cannot come from the listing time alone.
    std::string wood = m.list(timber, "wood", 100, 50).body["listing"]["id"];
    std::string iron = m.list(miner, "iron", 100, 120).body["listing"]["id"];
    std::string mana = m.list(miner, "mana", 50, 80).body["listing"]["id"];

    struct Case {
        std::string query;
        std::vector<std::string> ids;
    };
    // Gold is accepted as a filter although it cannot be listed, and so finds nothing. A search
    // matches part of a seller's name or a resource, whatever the case of the letters. Search and
    // resource must both match: deep_miner sells iron and mana, and only the mana remains. As a
    // wildcard, '%' would have found all three.
    const Case cases[] = {
        {"", {mana, iron, wood}},
        {"?resource=all", {mana, iron, wood}},
        {"?resource=iron", {iron}},
        {"?resource=gold", {}},
        {"?search=timber", {wood}},
        {"?search=WOOD", {wood}},
        {"?search=miner&resource=mana", {mana}},
        {"?search=%25", {}},  // a literal '%', not a wildcard
        {"?search=nobody", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(m.offered(viewer, c.query), c.ids);
    }
}
