// The arena against the real server: training, deployment, a battle fought to its end
// with its rewards credited, refusals, and a world boss hunted by two players.

#include <gtest/gtest.h>

#include <thread>

#include "db/database.hpp"
#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using nlohmann::json;

namespace {

// gtest builds a new fixture for each test, so every test has its own directory, server and
// players. Members are initialised in the order written, and each needs the one before it: the
// server takes the directory's path and the port comes from the running server. Reordering them
// would use a member before it exists.
class ServerCombat : public ::testing::Test {
  protected:
    TempDir dir;
    ServerProcess server{dir.path()};
    std::uint16_t port = server.port();

    // Returns gold and food as one two-element array, so a single comparison covers both.
    json gold_and_food(const std::string& token) {
        auto k = get(port, "/api/kingdom", token).json()["kingdom"];
        return json{k["gold"], k["food"]};
    }
    // The tests index this list by position. A new player's two units come first, and trained ones
    // follow in the order they were trained.
    json units(const std::string& token) {
        return get(port, "/api/combat/units", token).json()["data"];
    }
    // ASSERT cannot be used in a function that returns a value, so a refusal is recorded by EXPECT
    // and the run continues to the conversion, where a null id throws.
    std::string train(const std::string& token, const std::string& type, const std::string& name) {
        auto r = post(port, "/api/combat/units/train", {{"type", type}, {"name", name}}, token);
        EXPECT_EQ(r.status, 201) << r.body;
        return r.json()["data"]["id"];
    }
};

}  // namespace

TEST_F(ServerCombat, TrainDeployAndFightUntilVictoryCreditsTheRewards) {
    std::string token = register_user(port, "vala");
    auto before = gold_and_food(token);
    std::string k2 = train(token, "knight", "Knight 2");
    std::string k3 = train(token, "knight", "Knight 3");
    // Two knights cost 200 gold and 100 food, that is 100 and 50 each.
    EXPECT_EQ(gold_and_food(token), (json{before[0].get<int>() - 200, before[1].get<int>() - 100}));
    auto army = units(token);
    // The two starting units plus the two just trained. The ASSERT guards the index 2 used below,
    // which is Knight 2.
    ASSERT_EQ(army.size(), 4u);
    EXPECT_EQ(army[2]["name"], "Knight 2");
    EXPECT_EQ(army[2]["status"], "idle");
    EXPECT_EQ(army[2]["count"], 1);

    auto dep = post(port, "/api/combat/deploy", {{"unitIds", {k2, k3}}, {"formation", "offensive"}},
                    token);
    ASSERT_EQ(dep.status, 201) << dep.body;
    std::string battle = dep.json()["data"]["id"];
    EXPECT_EQ(units(token)[2]["status"], "deployed");
    auto list = get(port, "/api/combat/instances", token).json()["data"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["status"], "active");
    EXPECT_EQ(list[0]["round"], 1);
    EXPECT_EQ(list[0]["playerUnits"].size(), 2u);
    EXPECT_EQ(list[0]["enemyUnits"].size(), 3u);

    // Read after training and deployment, so any later difference comes from the battle alone.
    auto gold_before = gold_and_food(token)[0].get<int>();
    json state;
    // Each order plays on until the status is no longer "active". The cap of 20 keeps a battle
    // that does not end from hanging the test, and the check after the loop then fails with the
    // full state.
    for (int i = 0; i < 20; ++i) {
        auto r = post(port, "/api/combat/instances/" + battle + "/action", {{"action", "attack"}},
                      token);
        ASSERT_EQ(r.status, 200) << r.body;
        state = r.json()["data"];
        if (state["status"] != "active")
            break;
    }
    ASSERT_EQ(state["status"], "completed") << state.dump();
    // The round started at 1, so the victory must have taken more than a single exchange.
    EXPECT_GT(state["round"].get<int>(), 2);
    ASSERT_EQ(state["rewards"].size(), 3u);
    EXPECT_EQ(state["rewards"][0]["type"], "gold");
    int reward = state["rewards"][0]["amount"];
    // The reward has to be credited exactly once and by the amount the battle reported.
    EXPECT_EQ(gold_and_food(token)[0].get<int>(), gold_before + reward);
    auto stats = get(port, "/api/exp/stats", token).json();
    EXPECT_EQ(stats["totalStats"]["victories"], 1);
    EXPECT_EQ(stats["totalExp"], 100);
    // The survivors came home; the battle is over for good.
    EXPECT_EQ(units(token)[2]["status"], "idle");
    auto again =
        post(port, "/api/combat/instances/" + battle + "/action", {{"action", "attack"}}, token);
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.json()["error"], "This battle is over");
}

TEST_F(ServerCombat, UnitsThatAreForeignDeployedOrUnknownAreRefusedAndNothingChanges) {
    std::string mine = register_user(port, "mira");
    std::string theirs = register_user(port, "tolan");
    std::string own = units(mine)[0]["id"];
    // An idle unit that could be deployed by itself. Most of the cases below pair it with a bad
    // id, so an order carried out in part would show up in its status.
    std::string spare = units(mine)[1]["id"];
    std::string foreign = units(theirs)[0]["id"];
    ASSERT_EQ(
        post(port, "/api/combat/deploy", {{"unitIds", {own}}, {"formation", "balanced"}}, mine)
            .status,
        201);
    struct Case {
        json ids;
        const char* why;
    };
    const Case cases[] = {
        {{spare, foreign}, "another player's unit"},
        {{spare, own}, "a deployed unit"},
        {{spare, "999999"}, "an unknown unit"},
        {{spare, spare}, "the same unit twice"},
        {json::array(), "no units"},
        {{"x1"}, "not an id"},
    };
    for (const auto& c : cases) {
        auto r =
            post(port, "/api/combat/deploy", {{"unitIds", c.ids}, {"formation", "balanced"}}, mine);
        EXPECT_EQ(r.status, 400) << c.why;
        // The answer must name the field at fault, not merely refuse.
        EXPECT_NE(r.json()["error"].get<std::string>().find("unitIds"), std::string::npos)
            << c.why << ": " << r.body;
    }
    // None of the refused orders left the spare unit deployed.
    EXPECT_EQ(units(mine)[1]["status"], "idle");
    EXPECT_EQ(units(theirs)[0]["status"], "idle");
    // The spare unit is still idle and valid here, so the formation is the one thing wrong with
    // this order.
    auto bad_formation =
        post(port, "/api/combat/deploy", {{"unitIds", {spare}}, {"formation", "wedge"}}, mine);
    EXPECT_EQ(bad_formation.status, 400);
    EXPECT_NE(bad_formation.body.find("formation"), std::string::npos);
    // The single battle is the one deployed at the start; the refused orders created none.
    EXPECT_EQ(get(port, "/api/combat/instances", mine).json()["data"].size(), 1u);
}

TEST_F(ServerCombat, TheSameDeploymentSentTwiceAtOnceDeploysOnce) {
    std::string token = register_user(port, "duo");
    std::string id = units(token)[0]["id"];
    // Each thread writes its own element and both are read after the joins, so no lock is needed.
    int statuses[2] = {0, 0};
    json body = {{"unitIds", {id}}, {"formation", "defensive"}};
    std::thread a([&] { statuses[0] = post(port, "/api/combat/deploy", body, token).status; });
    std::thread b([&] { statuses[1] = post(port, "/api/combat/deploy", body, token).status; });
    a.join();
    b.join();
    // Either request may win, so the sum is compared: one 201 and one 400 in whichever order. Two
    // successes would give 402.
    EXPECT_EQ(statuses[0] + statuses[1], 201 + 400);
    EXPECT_EQ(get(port, "/api/combat/instances", token).json()["data"].size(), 1u);
}

TEST_F(ServerCombat, TrainingIsRefusedWhenUnaffordableAndResourcesNeverGoNegative) {
    std::string token = register_user(port, "poor");
    // 1500 gold buys ten mages at 150; the eleventh is refused.
    for (int i = 0; i < 10; ++i) {
        train(token, "mage", "Mage " + std::to_string(i + 1));
    }
    auto r = post(port, "/api/combat/units/train", {{"type", "mage"}, {"name", "Mage 11"}}, token);
    EXPECT_EQ(r.status, 400);
    // Ten mages used exactly 10 x 150 = 1500 gold, so the whole price of the eleventh is missing.
    EXPECT_EQ(r.json()["error"], "Not enough resources: missing 150 Kelvaro Coins");
    EXPECT_EQ(gold_and_food(token)[0], 0);
    // Two starting units plus ten mages; the refused one left no unit behind.
    EXPECT_EQ(units(token).size(), 12u);

    // Food is checked as gold is: a knight's 50 with 49 in store is refused.
    std::string hungry = register_user(port, "hungry");
    // Writes to the database file while the server is running. The temporary connection is
    // destroyed at the end of this statement, before the kingdom is read again.
    kelvaro::db::Database((dir.path() / "server.db").string())
        .exec(
            "UPDATE kingdoms SET food = 49 WHERE user_id = "
            "(SELECT id FROM users WHERE username = 'hungry')");
    auto before = gold_and_food(hungry);
    // Confirms that the server sees the changed row; without it the refusal below could not be
    // traced to food.
    ASSERT_EQ(before[1], 49);
    auto starved =
        post(port, "/api/combat/units/train", {{"type", "knight"}, {"name", "Knight 3"}}, hungry);
    EXPECT_EQ(starved.status, 400);
    EXPECT_EQ(starved.json()["error"], "Not enough resources: missing 1 Food");
    // Gold was sufficient for the knight, so an unchanged pair shows that it is not taken when the
    // food check fails.
    EXPECT_EQ(gold_and_food(hungry), before);
    EXPECT_EQ(units(hungry).size(), 2u);
}

TEST_F(ServerCombat, BadOrdersAreRefusedNamingTheFieldAndOtherPlayersBattlesAreHidden) {
    std::string owner = register_user(port, "hild");
    std::string other = register_user(port, "brand");
    std::string unit = units(owner)[0]["id"];
    auto dep =
        post(port, "/api/combat/deploy", {{"unitIds", {unit}}, {"formation", "speed"}}, owner);
    std::string battle = dep.json()["data"]["id"];
    std::string path = "/api/combat/instances/" + battle + "/action";
    // Another player's battle gets the same 404 as the unknown id below, so the status does not
    // reveal that it exists.
    EXPECT_EQ(post(port, path, {{"action", "attack"}}, other).status, 404);
    EXPECT_EQ(
        post(port, "/api/combat/instances/123456/action", {{"action", "attack"}}, owner).status,
        404);
    struct Case {
        const char* path;
        json body;
        const char* field;
    };
    // Each row has one fault and the field name that the answer must contain. The name of 41
    // letters is one over the limit; its counterpart of exactly 40 follows after the loop.
    const Case cases[] = {
        {"/api/combat/units/train", json::object(), "type"},
        {"/api/combat/units/train", {{"type", "Knight!"}}, "type"},
        {"/api/combat/units/train", {{"type", "knight"}, {"name", ""}}, "name"},
        {"/api/combat/units/train", {{"type", "knight"}, {"name", 7}}, "name"},
        {"/api/combat/units/train", {{"type", "knight"}, {"name", "Gu\u202Eard"}}, "name"},
        {"/api/combat/units/train", {{"type", "knight"}, {"name", "\u200B\u2060"}}, "name"},
        {"/api/combat/units/train", {{"type", "knight"}, {"name", std::string(41, 'n')}}, "name"},
        {"/api/combat/deploy", {{"formation", "speed"}}, "unitIds"},
        {"/api/combat/deploy", {{"unitIds", {unit}}}, "formation"},
        {"/api/combat/world-boss/attack", json::object(), "bossId"},
        {"/api/combat/world-boss/attack", {{"bossId", -3}}, "bossId"},
    };
    for (const auto& c : cases) {
        auto r = post(port, c.path, c.body, owner);
        EXPECT_EQ(r.status, 400) << c.path << " " << c.body.dump();
        EXPECT_NE(r.body.find(c.field), std::string::npos) << r.body;
    }
    // Names are counted in characters: forty two-byte letters are a name.
    std::string long_name;
    // Forty letters of two bytes each make 80 bytes, so a limit counted in bytes would refuse this
    // name.
    for (int i = 0; i < 40; ++i) {
        long_name += "\u00C4";
    }
    auto named =
        post(port, "/api/combat/units/train", {{"type", "knight"}, {"name", long_name}}, owner);
    EXPECT_EQ(named.status, 201) << named.body;
    EXPECT_EQ(named.json()["data"]["name"], long_name);
    // The refused action must leave the battle running, because the retreat below still has to
    // find it active.
    auto bad_action = post(port, path, {{"action", "dance"}}, owner);
    EXPECT_EQ(bad_action.status, 400);
    EXPECT_NE(bad_action.body.find("action"), std::string::npos);
    // Retreating ends the battle without rewards; the unit comes home.
    auto fled = post(port, path, {{"action", "retreat"}}, owner).json()["data"];
    EXPECT_EQ(fled["status"], "retreated");
    EXPECT_TRUE(fled["rewards"].empty());
    EXPECT_EQ(units(owner)[0]["status"], "idle");
    // A battle that ended in retreat must not be counted as won.
    EXPECT_EQ(get(port, "/api/exp/stats", owner).json()["totalStats"]["victories"], 0);
}

TEST_F(ServerCombat, TwoPlayersHuntingABossCountAsTwoHunters) {
    std::string a = register_user(port, "hunter_a");
    std::string b = register_user(port, "hunter_b");
    auto bosses = get(port, "/api/combat/world-boss", a).json()["data"];
    ASSERT_FALSE(bosses.empty());
    std::string boss = bosses[0]["id"];
    // The boss's hit points before the first blow; the final check subtracts from this value.
    int full = bosses[0]["hp"];
    EXPECT_EQ(bosses[0]["participants"], 0);
    EXPECT_GT(bosses[0]["rewardPool"].get<int>(), 0);
    int dealt = 0;
    // Player a strikes twice and b once. Counting blows would give three participants, counting
    // players gives two.
    for (const auto& token : {a, a, b}) {
        auto r = post(port, "/api/combat/world-boss/attack", {{"bossId", boss}}, token);
        ASSERT_EQ(r.status, 200) << r.body;
        dealt += r.json()["data"]["damage"].get<int>();
    }
    auto after = get(port, "/api/combat/world-boss", b).json()["data"][0];
    EXPECT_EQ(after["participants"], 2);
    // Every blow must come off the one shared boss, whichever player struck it; b reads the result
    // here.
    EXPECT_EQ(after["hp"], full - dealt);
    // A well-formed id that matches no boss is a 404, unlike the malformed -3 in the test above,
    // which is a 400.
    EXPECT_EQ(post(port, "/api/combat/world-boss/attack", {{"bossId", "424242"}}, a).status, 404);
}
