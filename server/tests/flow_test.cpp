// A player's first session against the real server: account, archetype, kingdom,
// construction, a timed upgrade, collection, and the world's data.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "db/database.hpp"
#include "game/terrain.hpp"
#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using nlohmann::json;

namespace {

// Game time runs 100 times faster: the castle's upgrade to level 2 takes 1.8 s.
const std::vector<std::string> kFast = {"--time-scale", "100"};

// Gives back a copy of the first building of that type, so the result keeps the state of the read
// it came from. To see progress, fetch the kingdom again and look the building up anew.
json find_building(const json& kingdom, const std::string& type) {
    for (const auto& b : kingdom["buildings"]) {
        if (b["type"] == type) {
            return b;
        }
    }
    // This becomes a JSON null. Reading a field of it as a bool or string then throws, so a
    // missing building fails the calling test.
    return nullptr;
}

}  // namespace

// One continuous session in which each step needs the state left by the one before. The snapshots
// k, k2, k3 and k4 are successive reads of the same kingdom, compared with each other to show what
// an order, a finished upgrade and a collection changed.
TEST(ServerFlow, RegisterLoginChooseBuildUpgradeCollect) {
    TempDir dir;
    // Declared after dir and so destroyed before it: the directory outlives the server that works
    // in it.
    ServerProcess server(dir.path(), kFast);
    auto port = server.port();

    auto reg = post(port, "/api/auth/register",
                    {{"username", "aria"},
                     {"email", "aria@example.test"},
                     {"password", "s3cret-pass"},
                     {"displayName", "aria"}});
    ASSERT_EQ(reg.status, 201) << reg.body;
    auto rj = reg.json();
    EXPECT_EQ(rj["token"].get<std::string>().size(), 64u);
    EXPECT_EQ(rj["user"]["username"], "aria");
    EXPECT_EQ(rj["user"]["email"], "aria@example.test");
    EXPECT_TRUE(rj["user"].contains("id"));

    auto login = post(port, "/api/auth/login",
                      {{"email", "aria@example.test"}, {"password", "s3cret-pass"}});
    ASSERT_EQ(login.status, 200) << login.body;
    auto lj = login.json();
    std::string token = lj["token"];
    // A login issues a token of its own instead of repeating the one from registration. The rest
    // of the session uses the login's token.
    EXPECT_NE(token, rj["token"].get<std::string>());
    EXPECT_EQ(lj["user"]["id"], rj["user"]["id"]);
    EXPECT_EQ(lj["user"]["vip_tier"], 0);

    auto me = get(port, "/api/auth/me", token).json();
    EXPECT_EQ(me["level"], 1);
    EXPECT_EQ(me["total_exp"], 0);
    EXPECT_TRUE(me["created_at"].is_string());
    // The start position is also the centre of the area that WorldMobsAndArmy expects to be free
    // of mobs.
    EXPECT_EQ(me["position_x"], 250);
    EXPECT_EQ(me["position_y"], 250);
    EXPECT_TRUE(me["archetype_id"].is_null());
    EXPECT_EQ(me["hp"], 100);
    EXPECT_EQ(me["maxHp"], 100);

    // Archetypes: four, chosen once.
    EXPECT_TRUE(get(port, "/api/archetypes/my/archetype", token).json()["archetype"].is_null());
    auto list = get(port, "/api/archetypes", token).json()["archetypes"];
    ASSERT_EQ(list.size(), 4u);
    // A set drops duplicates, so together with the size of 4 checked above, equality with the four
    // names proves that each id occurs exactly once, in whatever order the server lists them.
    std::set<std::string> ids;
    for (const auto& a : list) {
        ids.insert(a["id"].get<std::string>());
        // With a start position of 0, rfind tries no later place in the string, which makes this a
        // plain "starts with" check.
        EXPECT_TRUE(a["icon"].get<std::string>().rfind("/assets/img/hero/", 0) == 0);
        for (const char* m : {"name", "description", "emoji"}) {
            EXPECT_TRUE(a[m].is_string()) << m;
        }
        for (const char* m : {"maxHp", "atk", "def", "crit"}) {
            EXPECT_TRUE(a["startingStats"][m].is_number()) << m;
        }
        EXPECT_TRUE(a["passive"]["label"].is_string());
    }
    EXPECT_EQ(ids, (std::set<std::string>{"vanguard", "stormblade", "runebound", "exile"}));
    auto pick = post(port, "/api/archetypes/select", {{"archetypeId", "vanguard"}}, token);
    ASSERT_EQ(pick.status, 200) << pick.body;
    EXPECT_EQ(pick.json()["archetype"]["id"], "vanguard");
    EXPECT_EQ(pick.json()["archetype"]["name"], "Vanguard");
    // The second choice names a different archetype, so the reads below can tell a refused change
    // from one that was answered 409 but stored anyway.
    auto again = post(port, "/api/archetypes/select", {{"archetypeId", "exile"}}, token);
    EXPECT_EQ(again.status, 409);
    EXPECT_TRUE(again.json()["error"].is_string());
    EXPECT_EQ(get(port, "/api/archetypes/my/archetype", token).json()["archetype"]["id"],
              "vanguard");
    me = get(port, "/api/auth/me", token).json();
    EXPECT_EQ(me["archetype_id"], "vanguard");
    // It was 100 before the choice, so the archetype's own figure has to reach the player's
    // record, not just the archetype list.
    EXPECT_EQ(me["maxHp"], 140);

    // The starting kingdom.
    auto k = get(port, "/api/kingdom", token).json()["kingdom"];
    EXPECT_EQ(k["level"], 1);
    EXPECT_EQ(k["maxBuildings"], 7);
    ASSERT_EQ(k["buildings"].size(), 1u);
    for (const char* m : {"name", "world_x", "world_y", "power", "gold", "wood", "stone", "food",
                          "iron", "mana", "mana_crystals", "gems", "gold_per_hour", "wood_per_hour",
                          "stone_per_hour", "food_per_hour", "iron_per_hour", "mana_per_hour"}) {
        EXPECT_TRUE(k.contains(m)) << m;
    }
    for (const char* r : {"gold", "wood", "stone", "food", "iron", "mana"}) {
        EXPECT_GT(k["max_storage"][r], 0) << r;
        // The starting stock does not count as gathered. The total begins at zero and is compared
        // with the first collection at the end.
        EXPECT_EQ(k["total_resources_gathered"][r], 0) << r;
    }
    auto castle = find_building(k, "castle");
    for (const char* m : {"id", "name", "level", "maxLevel", "image", "effects", "isUpgrading",
                          "upgradeProgress", "upgradeCost", "upgradeTime"}) {
        EXPECT_TRUE(castle.contains(m)) << m;
    }
    EXPECT_TRUE(castle["id"].is_string());

    // Construct a farm: paid at order time, built over time.
    auto types = get(port, "/api/kingdom/buildings/available", token).json()["buildingTypes"];
    json farm_type;
    for (const auto& t : types) {
        EXPECT_TRUE(t["image"].get<std::string>().rfind("/images/building-", 0) == 0);
        if (t["type"] == "farm") {
            farm_type = t;
        }
    }
    // Stays null if no listed type is a farm. Stopping here keeps the cost arithmetic below from
    // running on a null.
    ASSERT_FALSE(farm_type.is_null());
    EXPECT_GT(farm_type["buildTime"], 0);
    auto built = post(port, "/api/kingdom/buildings", {{"type", "farm"}}, token);
    ASSERT_EQ(built.status, 201) << built.body;
    auto k2 = get(port, "/api/kingdom", token).json()["kingdom"];
    // Exact equality holds although game time runs on between the two reads: production waits
    // apart from the stock until it is collected, so only the order's price moves these figures.
    EXPECT_EQ(k2["gold"], k["gold"].get<int>() - farm_type["cost"]["gold"].get<int>());
    EXPECT_EQ(k2["wood"], k["wood"].get<int>() - farm_type["cost"]["wood"].get<int>());
    auto farm = find_building(k2, "farm");
    // A first construction is reported as a running upgrade, and a further upgrade is refused
    // until it ends. The farm needs 60 game seconds, 600 ms at this speed, so both checks must
    // come soon after the order.
    EXPECT_TRUE(farm["isUpgrading"].get<bool>());
    EXPECT_EQ(post(port, "/api/kingdom/buildings/" + farm["id"].get<std::string>() + "/upgrade",
                   json::object(), token)
                  .status,
              400);

    // Upgrade the castle; refused a second time while it runs.
    std::string castle_path =
        "/api/kingdom/buildings/" + castle["id"].get<std::string>() + "/upgrade";
    // Accepted while the farm is still under construction, so work on one building does not block
    // work on another.
    auto up = post(port, castle_path, json::object(), token);
    ASSERT_EQ(up.status, 200) << up.body;
    castle = find_building(get(port, "/api/kingdom", token).json()["kingdom"], "castle");
    EXPECT_TRUE(castle["isUpgrading"].get<bool>());
    // Progress is a percentage and stays below 100 while the work runs. This read and the second
    // order have to arrive within the 1.8 s that the upgrade takes.
    EXPECT_GE(castle["upgradeProgress"], 0);
    EXPECT_LT(castle["upgradeProgress"], 100);
    auto twice = post(port, castle_path, json::object(), token);
    EXPECT_EQ(twice.status, 400);
    EXPECT_NE(twice.json()["error"].get<std::string>().find("already"), std::string::npos);

    // It finishes on its own after its time.
    json k3;
    // Polls for about 10 s at most, far beyond the 1.8 s needed, so a slow machine does not fail
    // the test. If the upgrade never ends, the loop simply runs out and the level check below
    // reports it. k3 keeps the last state read, which later checks build on.
    for (int i = 0; i < 100; ++i) {
        k3 = get(port, "/api/kingdom", token).json()["kingdom"];
        if (!find_building(k3, "castle")["isUpgrading"].get<bool>()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(find_building(k3, "castle")["level"], 2);
    EXPECT_EQ(k3["level"], 2);
    // Five slots plus two per castle level: 5 + 2 × 2 = 9, up from 7.
    EXPECT_EQ(k3["maxBuildings"], 9);
    // The farm was ordered first and takes a third of the castle's time, so it is finished by now.
    // Construction ends at level 1, and only then is food production expected.
    EXPECT_EQ(find_building(k3, "farm")["level"], 1);
    EXPECT_GT(k3["food_per_hour"], 0);

    auto stats = get(port, "/api/exp/stats", token).json();
    EXPECT_EQ(stats["exp"], 300);  // farm built (100) + castle level 2 (200)
    EXPECT_EQ(stats["level"], 1);
    EXPECT_EQ(stats["nextLevelExp"], 500);
    // A percentage of the way to the next level: 300 of 500 is 60.
    EXPECT_EQ(stats["expProgress"], 60);
    EXPECT_GT(stats["totalStats"]["power"], 0);
    EXPECT_EQ(stats["totalStats"]["victories"], 0);
    EXPECT_EQ(get(port, "/api/auth/me", token).json()["total_exp"], 300);

    // Collect what was produced meanwhile.
    auto col = post(port, "/api/kingdom/collect", json::object(), token);
    ASSERT_EQ(col.status, 200) << col.body;
    auto cj = col.json();
    // At 60 gold per level and hour, the 1.8 s of the upgrade are 180 game seconds and yield 3
    // gold, enough for a collection of whole units to be above zero.
    EXPECT_GT(cj["collected"]["gold"], 0);
    // The stock in k3 is still the stock just before collecting, since gold produced in between
    // shows up in the collected amount and not in the stock.
    EXPECT_EQ(cj["resources"]["gold"], k3["gold"].get<int>() + cj["collected"]["gold"].get<int>());
    auto k4 = get(port, "/api/kingdom", token).json()["kingdom"];
    EXPECT_EQ(k4["gold"], cj["resources"]["gold"]);
    EXPECT_EQ(k4["total_resources_gathered"]["gold"], cj["collected"]["gold"]);
}

TEST(ServerFlow, OrdersBeyondMeansOrSlotsAreRefusedWithAMessage) {
    TempDir dir;
    ServerProcess server(dir.path());
    auto port = server.port();
    std::string token = register_user(port, "bram");

    // Walls cost 300 stone each: five use up the starting 1500.
    for (int i = 0; i < 5; ++i) {
        // The orders follow each other without waiting, so several constructions may run at once
        // and each is paid for immediately.
        ASSERT_EQ(post(port, "/api/kingdom/buildings", {{"type", "wall"}}, token).status, 201);
    }
    // The castle and five walls take six of the seven slots, so one is free and the missing stone
    // alone causes this refusal.
    auto poor = post(port, "/api/kingdom/buildings", {{"type", "wall"}}, token);
    EXPECT_EQ(poor.status, 400);
    EXPECT_NE(poor.json()["error"].get<std::string>().find("Not enough resources"),
              std::string::npos);
    auto k = get(port, "/api/kingdom", token).json()["kingdom"];
    EXPECT_EQ(k["stone"], 0);
    EXPECT_EQ(k["buildings"].size(), 6u);  // the refused order changed nothing

    // The seventh building fills the castle's 5 + 1 × 2 slots.
    auto t2 = register_user(port, "cara");
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(post(port, "/api/kingdom/buildings", {{"type", "farm"}}, t2).status, 201);
    }
    auto full = post(port, "/api/kingdom/buildings", {{"type", "farm"}}, t2);
    EXPECT_EQ(full.status, 400);
    EXPECT_NE(full.json()["error"].get<std::string>().find("slot"), std::string::npos);
    EXPECT_EQ(post(port, "/api/kingdom/buildings", {{"type", "castle"}}, t2).status, 400);

    // Iron counts as the rest do: a mage tower's 100 with 99 in store is refused.
    auto t3 = register_user(port, "dora");
    // Writes to the running server's own database file. The temporary connection closes at the end
    // of this statement, before the next request is sent.
    kelvaro::db::Database((dir.path() / "server.db").string())
        .exec(
            "UPDATE kingdoms SET iron = 99 WHERE user_id = "
            "(SELECT id FROM users WHERE username = 'dora')");
    auto before = get(port, "/api/kingdom", t3).json()["kingdom"];
    // Makes sure the server sees the changed row; otherwise the refusal below would prove nothing.
    ASSERT_EQ(before["iron"], 99);
    auto no_iron = post(port, "/api/kingdom/buildings", {{"type", "mageTower"}}, t3);
    EXPECT_EQ(no_iron.status, 400);
    EXPECT_EQ(no_iron.json()["error"], "Not enough resources: missing 1 Iron");
    auto after = get(port, "/api/kingdom", t3).json()["kingdom"];
    for (const char* field : {"gold", "wood", "stone", "iron", "buildings"}) {
        EXPECT_EQ(after[field], before[field]) << field;
    }
}

TEST(ServerFlow, WorldMobsAndArmy) {
    TempDir dir;
    ServerProcess server(dir.path());
    auto port = server.port();
    std::string token = register_user(port, "dena");

    static const std::set<std::string> kGlyphTypes = {
        "wretch", "ravager", "acolyte", "colossus", "warden", "wyrm", "gatekeeper",
        "wolf",   "bear",    "bandit",  "skeleton", "goblin", "orc",  "dragon",
        "spider", "slime",   "troll",   "vampire",  "ghost",  "demon"};
    auto mobs = get(port, "/api/mobs", token).json();
    ASSERT_TRUE(mobs.is_array());
    EXPECT_EQ(mobs.size(), 300u);
    std::set<std::string> ids;
    for (const auto& m : mobs) {
        int x = m["position_x"];
        int y = m["position_y"];
        // The test computes the terrain itself with the game's function, so the server's positions
        // have to fit that same map.
        EXPECT_TRUE(kelvaro::game::is_passable(kelvaro::game::terrain_at(x, y))) << x << "," << y;
        // Both distances must be under 20 for a mob to be too close: (269, 231) is forbidden,
        // while (270, 250) is allowed.
        EXPECT_FALSE(std::abs(x - 250) < 20 && std::abs(y - 250) < 20);
        EXPECT_EQ(m["x"], x);
        EXPECT_EQ(m["y"], y);
        EXPECT_EQ(kGlyphTypes.count(m["type"].get<std::string>()), 1u) << m["type"];
        for (const char* f : {"id", "name", "behavior", "state"}) {
            EXPECT_TRUE(m[f].is_string()) << f;
        }
        for (const char* f : {"level", "hp", "max_hp", "atk"}) {
            EXPECT_TRUE(m[f].is_number_integer()) << f;
        }
        ids.insert(m["id"].get<std::string>());
    }
    // Duplicate ids would collapse in the set and make it smaller than the list.
    EXPECT_EQ(ids.size(), mobs.size());

    auto units = get(port, "/api/combat/units", token).json();
    ASSERT_TRUE(units["data"].is_array());
    // The same list is sent under two keys, and both must stay equal.
    EXPECT_EQ(units["data"], units["units"]);
    // A new player already owns units. Without this check, the loop below would pass on an empty
    // list.
    ASSERT_FALSE(units["units"].empty());
    for (const auto& u : units["units"]) {
        for (const char* f : {"id", "type", "name", "status"}) {
            EXPECT_TRUE(u[f].is_string()) << f;
        }
        for (const char* f : {"level", "count", "hp", "maxHp", "attack", "defense", "speed"}) {
            EXPECT_TRUE(u[f].is_number_integer()) << f;
        }
    }
}
