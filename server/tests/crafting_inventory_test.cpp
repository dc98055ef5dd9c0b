// Crafting and the inventory on a test clock: orders finish exactly at their time, their
// results land among the player's items, cancelling gives back what an order took, and
// the inventory's actions change what the server keeps (health, mana, power).

#include <gtest/gtest.h>

#include <chrono>

#include "app.hpp"
#include "app_call.hpp"
#include "db/database.hpp"
#include "server_process.hpp"

using namespace kelvaro;
using kelvaro::testing::Answer;
using kelvaro::testing::call_app;
using kelvaro::testing::TempDir;

namespace {

// Milliseconds since the Unix epoch for a whole hour in UTC. `sys_days` counts days since 1970, so
// the local time zone plays no part: 2026-03-01 at 12 is 20513 days plus 12 hours, or
// 1772366400000.
std::int64_t utc_ms(int y, unsigned m, unsigned d, int hour) {
    using namespace std::chrono;
    auto date = sys_days{year{y} / month{m} / day{d}};
    return duration_cast<milliseconds>(date.time_since_epoch() + hours{hour}).count();
}

// The server without sockets, on a clock the test moves.
class World {
  public:
    // The app gets a function that reads `now` at each call, not a copy of its value, so a test
    // moves time by changing the field. The function holds `this`, so a `World` must stay at the
    // address where it was built.
    World()
        : config_(*parse_args({"--db", (dir_.path() / "server.db").string()}).config),
          app_(config_, [this] { return now; }) {}

    // Noon leaves room to move the clock by minutes without crossing into another UTC day, which
    // matters because the daily quest's id carries the date.
    std::int64_t now = utc_ms(2026, 3, 1, 12);  // a day whose offer holds "Crafter's Duty"

    Answer call(const std::string& method, const std::string& path, const std::string& token,
                const json& body = json::object()) {
        return call_app(app_, method, path, token, body);
    }
    Answer get(const std::string& path, const std::string& token) {
        return call("GET", path, token);
    }
    Answer post(const std::string& path, const std::string& token,
                const json& body = json::object()) {
        return call("POST", path, token, body);
    }

    std::string sign_up(const std::string& name) { return kelvaro::testing::sign_up(app_, name); }

    // A second connection to the same file, for what no endpoint does.
    void sql(const char* text) {
        // The connection lasts for one call. What it writes is seen by the app's next request, so
        // tests can use it to prepare states between two calls.
        db::Database db((dir_.path() / "server.db").string());
        db.exec(text);
    }

    // The player's materials (crafting) or items (inventory) by item id; 0 when absent.
    std::int64_t held(const std::string& path, const std::string& token, const std::string& id) {
        // The list is copied into a named value because the answer it comes from is a temporary.
        // Looping over the member directly would leave a reference into a destroyed object.
        json items = get(path, token).body["items"];
        for (const auto& it : items) {
            if (it["itemId"] == id) {
                return it["quantity"];
            }
        }
        return 0;
    }
    json item(const std::string& token, const std::string& id) {
        // Entries are matched by `id` here and by `itemId` in `held`, and the inventory's entries
        // carry both.
        json items = get("/api/inventory", token).body["items"];
        for (const auto& it : items) {
            if (it["id"] == id) {
                return it;
            }
        }
        // A JSON null stands for an absent item, so tests can compare with `nullptr`. Reading a
        // member of that null gives another null, which makes an expectation fail instead of
        // throwing.
        return nullptr;
    }

  private:
    // The order of these three fields matters. The config is built from the directory's path and
    // the app from the config, and destruction runs backwards, so the app is gone before the
    // directory that holds its database.
    TempDir dir_;
    Config config_;
    App app_;
};

// Passed to `held` to look among the materials. `/api/inventory` in its place looks among the
// player's items.
constexpr const char* kMaterials = "/api/crafting/inventory";

}  // namespace

TEST(ServerCrafting, OrderFinishesAtItsTimeAndCompleteMovesResultsIntoItems) {
    World w;
    std::string t = w.sign_up("smith");
    // The quest is accepted before the first order, so everything crafted below falls within it.
    ASSERT_EQ(w.post("/api/quests/daily_crafting-2026-03-01/accept", t).status, 200);

    json recipes = w.get("/api/crafting/recipes", t).body["recipes"];
    // Guards the index below. Comparing entry 5 as a whole also fixes the position of the recipe
    // in the list.
    ASSERT_GE(recipes.size(), 10u);
    EXPECT_EQ(recipes[5], (json{{"id", "health_potion"},
                                {"name", "Health Potion"},
                                {"description", "Restores 50 HP"},
                                {"category", "consumable"},
                                {"rarity", "common"},
                                {"levelRequired", 1},
                                {"craftTime", 30},
                                {"materials",
                                 {{{"itemId", "herbs"}, {"name", "Herbs"}, {"quantity", 3}},
                                  {{"itemId", "water"}, {"name", "Water"}, {"quantity", 1}}}},
                                {"result", {{"itemId", "health_potion"}, {"quantity", 3}}}}));

    // A new account starts with 1500 wood. One wooden sword costs 3 wood and 1 stone, so an order
    // for two leaves 1494 and 1498, taken when the order is placed and not when it finishes.
    EXPECT_EQ(w.held(kMaterials, t, "wood"), 1500);
    Answer order =
        w.post("/api/crafting/craft", t, {{"recipeId", "wooden_sword"}, {"quantity", 2}});
    ASSERT_EQ(order.status, 201) << order.body;
    // The 30 seconds cover the whole order of two swords, which run and finish as a single entry.
    EXPECT_EQ(order.body["entry"]["craftTime"], 30);
    EXPECT_EQ(w.held(kMaterials, t, "wood"), 1494);
    EXPECT_EQ(w.held(kMaterials, t, "stone"), 1498);

    // 12 of 30 seconds have passed: 18 remain and progress is 12 / 30, or 40 percent.
    w.now += 12'000;
    json entry = w.get("/api/crafting/queue", t).body["queue"][0];
    EXPECT_EQ(entry["recipeName"], "Wooden Sword");
    EXPECT_EQ(entry["remainingSeconds"], 18);
    EXPECT_EQ(entry["progress"], 40);
    EXPECT_EQ(entry["status"], "crafting");

    // The clock now stands at 29,999 ms of 30,000. The remaining millisecond is reported as 1
    // second, so the figure is rounded up and does not show 0 while the order still runs.
    w.now += 17'999;  // one millisecond short
    EXPECT_EQ(w.get("/api/crafting/queue", t).body["queue"][0]["remainingSeconds"], 1);
    EXPECT_EQ(w.post("/api/crafting/complete", t).body["completed"], json::array());
    EXPECT_EQ(w.held("/api/inventory", t, "wooden_sword"), 0);

    // At exactly 30,000 ms the order counts as finished, so the limit itself is included.
    w.now += 1;
    Answer done = w.post("/api/crafting/complete", t);
    ASSERT_EQ(done.status, 200);
    ASSERT_EQ(done.body["completed"].size(), 1u);
    EXPECT_EQ(done.body["completed"][0]["remainingSeconds"], 0);
    EXPECT_EQ(w.get("/api/crafting/queue", t).body["queue"], json::array());
    json sword = w.item(t, "wooden_sword");
    EXPECT_EQ(sword["quantity"], 2);
    EXPECT_EQ(sword["type"], "weapon");
    EXPECT_EQ(sword["stats"], (json{{"atk", 3}}));
    // The finished order left the queue with the first call, so a repeated call finds nothing and
    // cannot hand out the swords twice.
    EXPECT_EQ(w.post("/api/crafting/complete", t).body["completed"], json::array());

    // A material made from the kingdom's food, then one made from that material: both
    // are materials, not inventory-only goods.
    ASSERT_EQ(w.post("/api/crafting/craft", t, {{"recipeId", "herbs"}, {"quantity", 1}}).status,
              201);
    w.now += 20'000;
    ASSERT_EQ(w.post("/api/crafting/complete", t).body["completed"].size(), 1u);
    EXPECT_EQ(w.held(kMaterials, t, "herbs"), 3);
    // No quantity is sent, and one batch is made: it takes 2 of the 3 herbs and yields 3 thread.
    ASSERT_EQ(w.post("/api/crafting/craft", t, {{"recipeId", "thread"}}).status, 201);
    w.now += 15'000;
    ASSERT_EQ(w.post("/api/crafting/complete", t).body["completed"].size(), 1u);
    EXPECT_EQ(w.held(kMaterials, t, "herbs"), 1);
    EXPECT_EQ(w.held(kMaterials, t, "thread"), 3);

    // 2 swords + 3 herbs + 3 thread: the five of "Crafter's Duty" are met.
    json daily = w.get("/api/quests/daily", t).body["quests"];
    for (const auto& q : daily) {
        if (q["id"] == "daily_crafting-2026-03-01") {
            // Eight units were made, yet progress reads 5: the count stops at the quest's target.
            EXPECT_EQ(q["objectives"][0]["current"], 5);
        }
    }
    EXPECT_EQ(w.post("/api/quests/daily_crafting-2026-03-01/complete", t).status, 200);
}

TEST(ServerCrafting, RefusedOrdersTakeNothingAndCancelGivesEverythingBack) {
    World w;
    std::string t = w.sign_up("refused");
    std::string other = w.sign_up("stranger");
    struct Case {
        json body;
        std::string error;
    };
    // The texts are compared whole. A shortage names what is lacking and not what the order costs:
    // the 30 food missing for 51 leather is no multiple of 51, so it is the part not covered by
    // the stock. A quantity of 1.5 is refused and not cut down to 1.
    const Case refusals[] = {
        {{{"quantity", 1}}, "Missing field: recipeId"},
        {{{"recipeId", "golden_crown"}}, "Field 'recipeId' names no recipe"},
        {{{"recipeId", "iron_sword"}, {"quantity", 0}},
         "Field 'quantity' must be a whole number from 1 to 100"},
        {{{"recipeId", "iron_sword"}, {"quantity", 1.5}},
         "Field 'quantity' must be a whole number from 1 to 100"},
        {{{"recipeId", "leather_armor"}}, "Not enough materials: missing 5 Leather, 3 Thread"},
        {{{"recipeId", "leather"}, {"quantity", 51}}, "Not enough materials: missing 30 Food"},
        {{{"recipeId", "steel_sword"}}, "Steel Sword requires level 5"}};
    for (const auto& c : refusals) {
        Answer a = w.post("/api/crafting/craft", t, c.body);
        EXPECT_EQ(a.status, 400) << c.body;
        EXPECT_EQ(a.body["error"], c.error) << c.body;
    }
    // Checked once after all the refusals, so a single order that took something before failing
    // would show here.
    EXPECT_EQ(w.held(kMaterials, t, "iron"), 500);
    EXPECT_EQ(w.held(kMaterials, t, "wood"), 1500);
    EXPECT_EQ(w.get("/api/crafting/queue", t).body["queue"], json::array());

    // Kingdom materials come back, whether the order still runs or its time is up.
    Answer order = w.post("/api/crafting/craft", t, {{"recipeId", "iron_sword"}, {"quantity", 3}});
    ASSERT_EQ(order.status, 201);
    // Three iron swords take 15 iron, 5 for each.
    EXPECT_EQ(w.held(kMaterials, t, "iron"), 485);
    std::string id = order.body["entry"]["id"];
    // Another player's order answers like one that does not exist, and the attempt leaves it in
    // place for its owner to cancel below.
    EXPECT_EQ(w.post("/api/crafting/queue/" + id + "/cancel", other).status, 404);
    // Time alone does not hand out results. Until `complete` is called, an order stays in the
    // queue and can still be cancelled.
    w.now += 600'000;
    Answer cancel = w.post("/api/crafting/queue/" + id + "/cancel", t);
    ASSERT_EQ(cancel.status, 200) << cancel.body;
    EXPECT_EQ(w.held(kMaterials, t, "iron"), 500);
    EXPECT_EQ(w.held(kMaterials, t, "wood"), 1500);
    // Once cancelled, the order can be neither cancelled again nor completed. Otherwise a player
    // could have the materials refunded twice, or keep both the refund and the sword.
    EXPECT_EQ(w.post("/api/crafting/queue/" + id + "/cancel", t).status, 404);
    EXPECT_EQ(w.post("/api/crafting/complete", t).body["completed"], json::array());
    EXPECT_EQ(w.held("/api/inventory", t, "iron_sword"), 0);

    // Item materials come back too, also when the last unit was taken. A cancel repeated
    // with the id of the order already gone does not reach the newer one.
    Answer herbs = w.post("/api/crafting/craft", t, {{"recipeId", "herbs"}});
    ASSERT_EQ(herbs.status, 201);
    // The queue was empty when this order was placed, and it still got a new id. The repeated
    // cancel below relies on that.
    EXPECT_NE(herbs.body["entry"]["id"], id);
    EXPECT_EQ(w.post("/api/crafting/queue/" + id + "/cancel", t).status, 404);
    w.now += 20'000;
    w.post("/api/crafting/complete", t);
    Answer thread = w.post("/api/crafting/craft", t, {{"recipeId", "thread"}});
    ASSERT_EQ(thread.status, 201);
    // The batch took 2 of 3 herbs. The cancel below brings the count from 1 back to 3.
    EXPECT_EQ(w.held(kMaterials, t, "herbs"), 1);
    std::string thread_id = thread.body["entry"]["id"];
    ASSERT_EQ(w.post("/api/crafting/queue/" + thread_id + "/cancel", t).status, 200);
    EXPECT_EQ(w.held(kMaterials, t, "herbs"), 3);

    // The queue holds 20 orders; the 21st is refused and takes nothing.
    std::string busy = w.sign_up("busy");
    // The clock stands still during the loop, so no order finishes and all 20 keep their place. A
    // separate account keeps the orders above out of the count.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(w.post("/api/crafting/craft", busy, {{"recipeId", "wooden_sword"}}).status, 201)
            << i;
    }
    Answer full = w.post("/api/crafting/craft", busy, {{"recipeId", "wooden_sword"}});
    EXPECT_EQ(full.status, 400);
    EXPECT_EQ(full.body["error"], "Crafting queue is full");
    // Twenty swords at 3 wood leave 1440. Had the refused order been charged, 1437 would remain.
    EXPECT_EQ(w.held(kMaterials, busy, "wood"), 1500 - 20 * 3);
    EXPECT_EQ(w.get("/api/crafting/queue", busy).body["queue"].size(), 20u);
}

TEST(ServerInventory, StartingAndRewardItemsShowOnceAndActionsChangeTheServersFigures) {
    World w;
    std::string t = w.sign_up("vanguard");
    ASSERT_EQ(w.post("/api/archetypes/select", t, {{"archetypeId", "vanguard"}}).status, 200);
    EXPECT_EQ(w.item(t, "iron_shield")["equipped"], false);
    EXPECT_EQ(w.item(t, "health_potion")["quantity"], 3);

    // An account that chose its archetype before starting items were handed out gets
    // them at its first look, and only then.
    std::string old = w.sign_up("veteran");
    // Writing the archetype straight into the table bypasses the select endpoint, which hands out
    // the items for the first account. That leaves an account with an archetype and no items.
    w.sql("UPDATE users SET archetype_id = 'runebound' WHERE username = 'veteran'");
    EXPECT_EQ(w.held("/api/inventory", old, "mana_potion"), 3);
    // The same read again must still give 3. If each look handed out the items anew, it would give
    // 6.
    EXPECT_EQ(w.held("/api/inventory", old, "mana_potion"), 3);
    EXPECT_EQ(w.held("/api/inventory", old, "rune_staff"), 1);

    // Quest rewards are stored where the inventory reads.
    w.sql(
        "INSERT INTO player_items(user_id, item_id, name, quantity) SELECT id, "
        "'castle_banner', 'Castle Banner', 1 FROM users WHERE username = 'vanguard';"
        "INSERT INTO player_items(user_id, item_id, name, quantity) SELECT id, "
        "'wooden_sword', 'Wooden Sword', 1 FROM users WHERE username = 'vanguard';"
        "INSERT INTO player_items(user_id, item_id, name, quantity) SELECT id, "
        "'iron_sword', 'Iron Sword', 1 FROM users WHERE username = 'vanguard';");
    // The inserted row holds only an id, a name and a quantity, so the type and rarity are filled
    // in by the server when it reads the inventory.
    json banner = w.item(t, "castle_banner");
    EXPECT_EQ(banner["type"], "accessory");
    EXPECT_EQ(banner["rarity"], "rare");

    // Reads the same figure from two endpoints, since equipping must move both by the same amount.
    auto power = [&] {
        return std::make_pair(w.get("/api/exp/stats", t).body["totalStats"]["power"].get<int>(),
                              w.get("/api/kingdom", t).body["kingdom"]["power"].get<int>());
    };
    // Taken before anything is equipped. Later checks compare differences, so they do not depend
    // on the base power of the account.
    auto [stats_power, kingdom_power] = power();
    Answer on = w.post("/api/inventory/equip/iron_shield", t);
    ASSERT_EQ(on.status, 200);
    EXPECT_EQ(on.body["equipped"], true);
    EXPECT_EQ(on.body["message"], "Equipped Iron Shield");
    EXPECT_EQ(power(), std::make_pair(stats_power + 6, kingdom_power + 6));

    // One item per slot: the second sword takes the first one's place.
    ASSERT_EQ(w.post("/api/inventory/equip/wooden_sword", t).status, 200);
    ASSERT_EQ(w.post("/api/inventory/equip/iron_sword", t).status, 200);
    EXPECT_EQ(w.item(t, "wooden_sword")["equipped"], false);
    EXPECT_EQ(w.item(t, "iron_sword")["equipped"], true);
    // The shield and the iron sword give 6 each. The wooden sword adds nothing once it has been
    // replaced.
    EXPECT_EQ(power(), std::make_pair(stats_power + 12, kingdom_power + 12));

    // An equipped item must be taken off first, which keeps its bonus from outliving it. The
    // refusal leaves the quantity at 1.
    Answer refused = w.post("/api/inventory/discard/iron_shield", t);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body["error"], "Unequip the item before discarding it");
    EXPECT_EQ(w.item(t, "iron_shield")["quantity"], 1);
    // The same endpoint works as a switch: called on an equipped item, it takes it off. Only the
    // iron sword's 6 then remain.
    Answer off = w.post("/api/inventory/equip/iron_shield", t);
    EXPECT_EQ(off.body["equipped"], false);
    EXPECT_EQ(power(), std::make_pair(stats_power + 6, kingdom_power + 6));
    // A discard without a quantity removes one unit. It was the only shield, so the whole entry
    // disappears.
    Answer discarded = w.post("/api/inventory/discard/iron_shield", t);
    ASSERT_EQ(discarded.status, 200);
    EXPECT_EQ(discarded.body["remaining"], 0);
    EXPECT_EQ(w.item(t, "iron_shield"), nullptr);

    // Health: refused when full (nothing used), restored up to the maximum otherwise.
    Answer full = w.post("/api/inventory/use/health_potion", t);
    EXPECT_EQ(full.status, 400);
    EXPECT_EQ(full.body["error"], "Health is already full");
    // A potion restores 50, but only 40 are missing from 140, so the effect reports 40 and health
    // stops at the maximum. The 2 potions left also prove that the refused use above consumed none
    // of the 3.
    w.sql("UPDATE users SET hp = 100 WHERE username = 'vanguard'");  // of 140
    Answer used = w.post("/api/inventory/use/health_potion", t);
    ASSERT_EQ(used.status, 200) << used.body;
    EXPECT_EQ(used.body["effects"], (json{{{"type", "heal"}, {"amount", 40}}}));
    EXPECT_EQ(used.body["remaining"], 2);
    EXPECT_EQ(w.get("/api/auth/me", t).body["hp"], 140);

    struct Refusal {
        std::string path;
        int status;
    };
    // An item the player holds but cannot use that way gives 400, and one not held gives 404. Mana
    // potions exist in the game, but this account has none.
    for (const auto& r : std::vector<Refusal>{{"/api/inventory/use/castle_banner", 400},
                                              {"/api/inventory/equip/health_potion", 400},
                                              {"/api/inventory/use/nothing_here", 404},
                                              {"/api/inventory/equip/mana_potion", 404}}) {
        EXPECT_EQ(w.post(r.path, t).status, r.status) << r.path;
    }

    // Mana goes into the kingdom; the last unit used takes the entry away.
    std::int64_t mana = w.get("/api/kingdom", old).body["kingdom"]["mana"];
    // Two of the three potions go, leaving one. The next request asks for two again and is refused
    // as a whole, without discarding the one that is left.
    Answer some = w.post("/api/inventory/discard/mana_potion", old, {{"quantity", 2}});
    EXPECT_EQ(some.body["remaining"], 1);
    EXPECT_EQ(w.post("/api/inventory/discard/mana_potion", old, {{"quantity", 2}}).status, 400);
    Answer last = w.post("/api/inventory/use/mana_potion", old);
    EXPECT_EQ(last.body["effects"], (json{{{"type", "mana"}, {"amount", 50}}}));
    EXPECT_EQ(last.body["remaining"], 0);
    // The clock has not moved since the first reading, so the gain is exactly the potion's 50.
    EXPECT_EQ(w.get("/api/kingdom", old).body["kingdom"]["mana"], mana + 50);
    EXPECT_EQ(w.item(old, "mana_potion"), nullptr);
}
