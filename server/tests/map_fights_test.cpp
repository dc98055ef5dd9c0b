// The world map's enemies: levels that grow with the distance from the spawn point, and
// fights that the server decides and pays once.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/content.hpp"
#include "db/database.hpp"
#include "game/map_fight_rules.hpp"
#include "game/mobs.hpp"
#include "game/terrain.hpp"
#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using kelvaro::content::mob_level_band;
using nlohmann::json;

namespace {

TEST(MobLevels, TopLevelRisesOneEveryEightTilesFromTheFreeRing) {
    struct Case {
        int ring;
        int lowest;
        int highest;
    };
    // Both sides of the first steps, and the cap at the edge of the world.
    const Case cases[] = {{20, 1, 3}, {27, 1, 3}, {28, 1, 4},    {35, 1, 4},    {36, 1, 5},
                          {51, 1, 6}, {52, 2, 7}, {235, 24, 29}, {236, 25, 30}, {250, 25, 30}};
    for (const auto& c : cases) {
        auto band = mob_level_band(c.ring);
        EXPECT_EQ(band.lowest, c.lowest) << "ring " << c.ring;
        EXPECT_EQ(band.highest, c.highest) << "ring " << c.ring;
    }
    EXPECT_EQ(kelvaro::game::spawn_ring(250, 250), 0);
    EXPECT_EQ(kelvaro::game::spawn_ring(230, 262), 20);
    EXPECT_EQ(kelvaro::game::spawn_ring(499, 0), 250);
}

// The seeded world keeps to the bands, and the strongest enemy of the ring a new hero
// walks into first cannot kill a level-1 hero in one fight, even with every roll against
// the hero: the weakest blows, the hardest counter-attacks, and an aggressive enemy's
// strike every 3 s on top of a blow per second.
TEST(MobLevels, TheSeededWorldKeepsToTheBandsAndTheFirstRingIsSurvivable) {
    TempDir dir;
    kelvaro::db::Database db((dir.path() / "world.db").string());
    kelvaro::game::seed_mobs(db);
    auto st = db.prepare("SELECT level, hp, atk, position_x, position_y FROM mobs");
    int rows = 0;
    int first_ring = 0;
    int strongest_hp = 0;
    int strongest_atk = 0;
    while (st.step()) {
        ++rows;
        int level = static_cast<int>(st.col_int(0));
        int ring = kelvaro::game::spawn_ring(static_cast<int>(st.col_int(3)),
                                             static_cast<int>(st.col_int(4)));
        auto band = mob_level_band(ring);
        EXPECT_GE(ring, kelvaro::content::kMobFreeRing);
        EXPECT_GE(level, band.lowest) << "ring " << ring;
        EXPECT_LE(level, band.highest) << "ring " << ring;
        if (ring < 28) {
            ++first_ring;
            strongest_hp = std::max(strongest_hp, static_cast<int>(st.col_int(1)));
            strongest_atk = std::max(strongest_atk, static_cast<int>(st.col_int(2)));
        }
    }
    EXPECT_EQ(rows, kelvaro::game::kWorldMobCount);
    ASSERT_GT(first_ring, 0);

    const int blow = kelvaro::game::hero_blow(kelvaro::game::hero_map_attack(1, {}), 0.0);
    const int blows = (strongest_hp + blow - 1) / blow;
    const int counter = kelvaro::game::mob_counter(strongest_atk, 0.999999);
    const int strikes = blows / 3 + 1;
    const int strike = strongest_atk * 12 / 10;
    const int taken = (blows - 1) * counter + strikes * strike;
    EXPECT_LT(taken, 100) << blows << " blows against " << strongest_hp << " health";
}

class MapFights : public ::testing::Test {
  protected:
    TempDir dir;
    ServerProcess server{dir.path()};
    std::uint16_t port = server.port();

    kelvaro::db::Database db() {
        return kelvaro::db::Database((dir.path() / "server.db").string());
    }

    // Places enemy 1 at (300, 300) with the given health and level, the rest far away.
    void place_enemy(int hp, int level) {
        auto d = db();
        d.exec("UPDATE mobs SET position_x = 0, position_y = 0 WHERE id <> 1");
        d.prepare(
             "UPDATE mobs SET name = 'Wolf', type = 'wolf', position_x = 300, position_y = 300, "
             "hp = ?1, max_hp = ?1, level = ?2, atk = 7, state = 'idle', respawn_ms = NULL "
             "WHERE id = 1")
            .bind(1, hp)
            .bind(2, level)
            .run();
    }
    struct Purse {
        std::int64_t gold;
        std::int64_t exp;
        std::int64_t pass_xp;
        bool operator==(const Purse&) const = default;
    };
    Purse purse(const std::string& token) {
        return {get(port, "/api/kingdom", token).json()["kingdom"]["gold"],
                get(port, "/api/exp/stats", token).json()["totalExp"],
                get(port, "/api/economy/battle-pass", token).json()["totalXp"]};
    }
    HttpResult attack(const std::string& token, const std::string& id, int x, int y) {
        return post(port, "/api/mobs/" + id + "/attack", {{"x", x}, {"y", y}}, token);
    }
    json enemy_one(const std::string& token) {
        for (const auto& m : get(port, "/api/mobs", token).json()) {
            if (m["id"] == "mob-1") {
                return m;
            }
        }
        return nullptr;
    }
};

TEST_F(MapFights, AVictoryPaysOnceAndEveryFurtherReportIsRefused) {
    ASSERT_TRUE(kelvaro::game::is_passable(kelvaro::game::terrain_at(301, 300)));
    std::string token = register_user(port, "hunter");
    std::string other = register_user(port, "latecomer");

    // A blow that leaves the enemy standing pays nothing; its health is the server's.
    place_enemy(500, 4);
    Purse start = purse(token);
    auto blow = attack(token, "mob-1", 301, 300);
    ASSERT_EQ(blow.status, 200) << blow.body;
    auto b = blow.json();
    EXPECT_EQ(b["defeated"], false);
    EXPECT_EQ(b["hp"], 500 - b["damage"].get<int>());
    EXPECT_GE(b["mobDamage"].get<int>(), 4);  // ⌊7 × (0.7 … 1)⌋
    EXPECT_FALSE(b.contains("rewards"));
    EXPECT_EQ(enemy_one(token)["hp"], b["hp"]);
    EXPECT_EQ(purse(token), start);

    // The felling blow credits exactly what it answers: 15 × level experience, coins for
    // the level, and the battle pass's XP for a battle won.
    place_enemy(1, 4);
    auto win = attack(token, "mob-1", 301, 300);
    ASSERT_EQ(win.status, 200) << win.body;
    auto w = win.json();
    EXPECT_EQ(w["defeated"], true);
    EXPECT_EQ(w["hp"], 0);
    EXPECT_EQ(w["mobDamage"], 0);
    EXPECT_EQ(w["rewards"]["exp"], 60);
    std::int64_t gold = w["rewards"]["gold"];
    EXPECT_GE(gold, 25);  // ⌊32 × (0.8 … 1.2)⌋
    EXPECT_LE(gold, 38);
    Purse paid = purse(token);
    EXPECT_EQ(paid.gold, start.gold + gold);
    EXPECT_EQ(paid.exp, start.exp + 60);
    EXPECT_EQ(paid.pass_xp, start.pass_xp + 150);
    auto fallen = enemy_one(token);
    EXPECT_EQ(fallen["state"], "dead");
    EXPECT_EQ(fallen["hp"], 0);
    EXPECT_EQ(fallen["respawnsAt"], w["respawnsAt"]);

    // The same report again, and another player's blow at the fallen enemy: refused,
    // nothing paid to either.
    Purse other_start = purse(other);
    auto replay = attack(token, "mob-1", 301, 300);
    EXPECT_EQ(replay.status, 409);
    EXPECT_EQ(replay.json()["error"], "Wolf has already been defeated");
    EXPECT_EQ(attack(other, "mob-1", 300, 301).status, 409);
    EXPECT_EQ(purse(token), paid);
    EXPECT_EQ(purse(other), other_start);
}

TEST_F(MapFights, ForgedAndFarReportsAreRefusedWithNothingChanged) {
    std::string token = register_user(port, "forger");
    place_enemy(1, 4);
    Purse start = purse(token);
    json before = enemy_one(token);
    struct Case {
        std::string id;
        json body;
        int status;
        std::string error;
    };
    using kelvaro::game::kMapFightReach;
    const int edge = 300 + kMapFightReach;
    ASSERT_TRUE(kelvaro::game::is_passable(kelvaro::game::terrain_at(edge + 1, 300)));
    const Case cases[] = {
        {"mob-999", {{"x", 301}, {"y", 300}}, 404, "Enemy not found"},
        {"wolf", {{"x", 301}, {"y", 300}}, 404, "Enemy not found"},
        {"mob-1", {{"x", edge + 1}, {"y", 300}}, 400, "Too far away from Wolf to attack it"},
        {"mob-1",
         {{"x", 301}, {"y", 300 + kMapFightReach + 1}},
         400,
         "Too far away from Wolf to attack it"},
        {"mob-1", {{"x", 301}, {"y", 280}}, 400, "Fields 'x', 'y' name a tile nobody can stand on"},
        {"mob-1", {{"x", 500}, {"y", 300}}, 400, "Field 'x' must be a whole number from 0 to 499"},
        {"mob-1", {{"x", 301}}, 400, "Field 'y' must be a whole number from 0 to 499"},
        {"mob-1",
         {{"x", "301"}, {"y", 300}},
         400,
         "Field 'x' must be a whole number from 0 to 499"},
    };
    for (const auto& c : cases) {
        auto r = post(port, "/api/mobs/" + c.id + "/attack", c.body, token);
        EXPECT_EQ(r.status, c.status) << c.id << " " << c.body;
        EXPECT_EQ(r.json()["error"], c.error) << c.id << " " << c.body;
    }
    EXPECT_EQ(purse(token), start);
    EXPECT_EQ(enemy_one(token), before);

    // The far edge of the reach is still believed (the page moves enemies between its
    // reloads of the list).
    if (kelvaro::game::is_passable(kelvaro::game::terrain_at(edge, 300))) {
        auto r = attack(token, "mob-1", edge, 300);
        EXPECT_EQ(r.status, 200) << r.body;
    }
}

TEST(MapFightRespawn, AFallenEnemyStandsAgainAtFullHealthAfterItsTime) {
    TempDir dir;
    // 300 game seconds pass in 0.3 s.
    ServerProcess server(dir.path(), {"--time-scale", "1000"});
    std::string token = register_user(server.port(), "patient");
    kelvaro::db::Database((dir.path() / "server.db").string())
        .exec(
            "UPDATE mobs SET position_x = 300, position_y = 300, hp = 1, max_hp = 40, "
            "state = 'idle' WHERE id = 1");
    auto win = post(server.port(), "/api/mobs/mob-1/attack", {{"x", 301}, {"y", 300}}, token);
    ASSERT_EQ(win.status, 200) << win.body;
    ASSERT_EQ(win.json()["defeated"], true);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    auto list = get(server.port(), "/api/mobs", token).json();
    EXPECT_EQ(list[0]["hp"], 40);
    EXPECT_NE(list[0]["state"], "dead");
    EXPECT_FALSE(list[0].contains("respawnsAt"));
    auto again = post(server.port(), "/api/mobs/mob-1/attack", {{"x", 301}, {"y", 300}}, token);
    EXPECT_EQ(again.status, 200) << again.body;
}

}  // namespace
