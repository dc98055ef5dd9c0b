// Alliances against the real server: founding with its price and rules, joining up to
// the member limit (also when joins arrive at once), contributions with their points,
// the members-only chat, and leaving with the leadership handed on.

#include "game/alliances.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using kelvaro::game::alliance_level;
using kelvaro::game::alliance_max_members;
using nlohmann::json;

namespace {

// GoogleTest builds a new fixture for each test, so every test below gets its own directory and
// server process, and names such as "ada" can be registered again without a clash.
class ServerAlliances : public ::testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse: the server needs the directory's
    // path to start, the port is read from the server, and the server object goes before its
    // directory does.
    TempDir dir;
    // 1500 gems pay for one founding at 1000 but not for two, which lets a test tell a single
    // charge (500 left) from none (1500 left).
    ServerProcess server{dir.path(), {"--starting-gems", "1500"}};
    std::uint16_t port = server.port();

    json kingdom(const std::string& token) {
        return get(port, "/api/kingdom", token).json()["kingdom"];
    }
    json my(const std::string& token) { return get(port, "/api/alliance/my", token).json(); }
    // Gives back the whole answer without checking it, so the same call serves the accepted
    // foundings and the refused ones.
    HttpResult found(const std::string& token, const std::string& name, const std::string& tag,
                     const std::string& description = "") {
        return post(port, "/api/alliance",
                    {{"name", name}, {"tag", tag}, {"description", description}}, token);
    }
    // Without a match the result is a JSON null. Indexing that temporary with "role" yields
    // another null, so a missing member shows up as a failed comparison and not as a crash.
    json member_named(const json& members, const std::string& name) {
        for (const auto& m : members) {
            if (m["username"] == name)
                return m;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(ServerAlliances, FoundingRechecksTheRulesAndChargesOnce) {
    std::string ada = register_user(port, "ada");
    struct Case {
        json body;
        // The word that must occur in the error text, so a body refused for some other reason does
        // not pass as the expected refusal.
        const char* field;
    };
    // Each body breaks one rule and keeps the others. The lengths sit just outside the limits:
    // names of 2 and 31 characters, tags of 2 and 5, a description of 501. The fourth body leaves
    // the name out altogether, and the third hides a control character in it.
    const Case refused[] = {
        {{{"name", "ab"}, {"tag", "IRON"}}, "name"},
        {{{"name", std::string(31, 'n')}, {"tag", "IRON"}}, "name"},
        {{{"name", "Iron\x01Pact"}, {"tag", "IRON"}}, "name"},
        {{{"tag", "IRON"}}, "name"},
        {{{"name", "Iron Pact"}, {"tag", "IR"}}, "tag"},
        {{{"name", "Iron Pact"}, {"tag", "IRONS"}}, "tag"},
        {{{"name", "Iron Pact"}, {"tag", "IR-N"}}, "tag"},
        {{{"name", "Iron Pact"}, {"tag", "IRON"}, {"description", std::string(501, 'd')}},
         "description"},
    };
    for (const auto& c : refused) {
        auto r = post(port, "/api/alliance", c.body, ada);
        EXPECT_EQ(r.status, 400) << c.body.dump();
        EXPECT_NE(r.json()["error"].get<std::string>().find(c.field), std::string::npos) << r.body;
    }
    // Read after all eight refusals, so a charge taken by even one of them would show here.
    EXPECT_EQ(kingdom(ada)["gems"], 1500);

    // The same order twice at once founds one alliance and charges once.
    json body = {{"name", "  Iron Pact "}, {"tag", "iron"}, {"description", std::string(500, 'd')}};
    // Each thread writes its own slot, so the two need no lock; the slots are read only after both
    // joins.
    int statuses[2] = {0, 0};
    std::thread a([&] { statuses[0] = post(port, "/api/alliance", body, ada).status; });
    std::thread b([&] { statuses[1] = post(port, "/api/alliance", body, ada).status; });
    a.join();
    b.join();
    // Either thread may win, so the sum is compared: 201 + 409 = 610 holds in both orders, while
    // two successes would give 402.
    EXPECT_EQ(statuses[0] + statuses[1], 201 + 409);
    EXPECT_EQ(kingdom(ada)["gems"], 500);
    // The order was sent as "  Iron Pact " and "iron"; what comes back shows the name trimmed and
    // the tag put in upper case.
    json mine = my(ada);
    EXPECT_EQ(mine["alliance"]["name"], "Iron Pact");
    EXPECT_EQ(mine["alliance"]["tag"], "IRON");
    EXPECT_EQ(mine["alliance"]["leader_name"], "ada");
    EXPECT_EQ(mine["alliance"]["member_count"], 1);
    ASSERT_EQ(mine["members"].size(), 1u);
    EXPECT_EQ(mine["members"][0]["role"], "leader");

    // Names and tags are unique regardless of case.
    std::string bea = register_user(port, "bea");
    // The first attempt repeats only the name and the second only the tag, so each 409 stems from
    // a single collision.
    EXPECT_EQ(found(bea, "IRON PACT", "PACT").status, 409);
    EXPECT_EQ(found(bea, "Steel Pact", "Iron").status, 409);
    EXPECT_EQ(kingdom(bea)["gems"], 1500);

    // Leaving alone dissolves the alliance and its chat; the name is free again, the gems
    // are not back, and the ids of the chat that went are never handed out again.
    auto created = found(bea, "Steel Pact", "STL");
    ASSERT_EQ(created.status, 201) << created.body;
    EXPECT_EQ(created.json()["cost"], 1000);
    // This message is written just before its alliance is dissolved, which makes its id the newest
    // one at the moment the chat disappears.
    auto farewell = post(port, "/api/alliance/chat", {{"message", "farewell"}}, bea);
    ASSERT_EQ(farewell.status, 201) << farewell.body;
    EXPECT_EQ(post(port, "/api/alliance/leave", json::object(), bea).json()["dissolved"], true);
    auto later = post(port, "/api/alliance/chat", {{"message", "hello"}}, ada);
    ASSERT_EQ(later.status, 201) << later.body;
    // The two messages belong to different alliances, so the ids have to keep rising across chats.
    // Numbering that went on from the highest id still stored could give the deleted number out a
    // second time.
    EXPECT_GT(later.json()["id"].get<std::int64_t>(), farewell.json()["id"].get<std::int64_t>());
    // The price of the first Steel Pact is gone: 1500 - 1000 = 500, too little for a second
    // founding. Being short is a 400, unlike the 409 for a name or tag in use.
    auto poor = found(bea, "Steel Pact", "STL");
    EXPECT_EQ(poor.status, 400);
    EXPECT_EQ(poor.json()["error"],
              "Not enough gems: founding an alliance costs 1000 gems, you have 500");
    auto list = get(port, "/api/alliance", bea).json()["alliances"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["name"], "Iron Pact");
}

TEST_F(ServerAlliances, NamesCollideRegardlessOfUnicodeCaseAndForm) {
    std::string ada = register_user(port, "ada");
    std::string bea = register_user(port, "bea");
    ASSERT_EQ(found(ada, "\u00C4rger Stra\u00DFe", "ARG").status, 201);
    const std::string taken[] = {
        "\u00E4rger stra\u00DFe",        // lower case
        "\u00C4RGER STRASSE",            // upper case, where ß becomes SS
        "A\u0308rger Stra\u00DFe",       // Ä written as A and a combining diaeresis
        "\u00C4rger Stra\u00DFe\u200B",  // an invisible character added
        "\uFF21\u0308rger Stra\u00DFe",  // a full-width A
    };
    for (const auto& name : taken) {
        // The tag BEA is free throughout, so only the name can collide; the error text below
        // confirms which of the two was refused.
        auto r = found(bea, name, "BEA");
        EXPECT_EQ(r.status, 409) << json(name) << r.body;
        EXPECT_EQ(r.json()["error"], "An alliance with this name already exists") << json(name);
    }
    EXPECT_EQ(kingdom(bea)["gems"], 1500);
    // A name that shares just its first word is accepted, with the very tag used in the refused
    // attempts: those reserved nothing.
    auto other = found(bea, "\u00C4rger Gasse", "BEA");
    EXPECT_EQ(other.status, 201) << other.body;
}

TEST_F(ServerAlliances, MembersJoinContributeTalkAndLeave) {
    std::string ada = register_user(port, "ada");
    std::string bea = register_user(port, "bea");
    std::string cyd = register_user(port, "cyd");
    ASSERT_EQ(found(ada, "Iron Pact", "IRON", "Stand together").status, 201);
    std::string id = std::to_string(my(ada)["alliance"]["id"].get<std::int64_t>());

    // An id that does not exist and one that is not a number are answered alike, with 404.
    EXPECT_EQ(post(port, "/api/alliance/999/join", json::object(), bea).status, 404);
    EXPECT_EQ(post(port, "/api/alliance/x1/join", json::object(), bea).status, 404);
    ASSERT_EQ(post(port, "/api/alliance/" + id + "/join", json::object(), bea).status, 200);
    EXPECT_EQ(post(port, "/api/alliance/" + id + "/join", json::object(), bea).status, 409);
    json members = my(ada)["members"];
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(member_named(members, "bea")["role"], "member");

    // The alliance's power is its members' power as their stats count it.
    auto power = [&](const std::string& t) {
        return get(port, "/api/exp/stats", t).json()["totalStats"]["power"].get<std::int64_t>();
    };
    // Asked by a player outside the alliance, since the list is open to those who have yet to
    // join. Index 0 is enough because only one alliance exists on this server.
    auto listed = get(port, "/api/alliance", cyd).json()["alliances"][0];
    EXPECT_EQ(listed["power"], power(ada) + power(bea));
    EXPECT_EQ(listed["member_count"], 2);

    // Gold earns 1 point per 100 (rounded down), gems 10 each; the treasury pays for it,
    // and an accepted contribution quest counts the gift.
    ASSERT_EQ(post(port, "/api/quests/deliver_alliance/accept", json::object(), bea).status, 200);
    // The starting gold is read and not assumed; the later checks, and one of the refused amounts,
    // are worked out from it.
    std::int64_t gold = kingdom(bea)["gold"];
    // 250 gold makes 250 / 100 = 2 points, yet the full 250 leaves the treasury. The 3 gems that
    // follow add 30, which gives the 32 points expected for both the alliance and the member.
    auto gift = post(port, "/api/alliance/contribute", {{"type", "gold"}, {"amount", 250}}, bea);
    ASSERT_EQ(gift.status, 200) << gift.body;
    EXPECT_EQ(gift.json()["success"], true);
    EXPECT_EQ(gift.json()["points"], 2);
    ASSERT_EQ(post(port, "/api/alliance/contribute", {{"type", "gems"}, {"amount", 3}}, bea).status,
              200);
    EXPECT_EQ(kingdom(bea)["gold"], gold - 250);
    EXPECT_EQ(kingdom(bea)["gems"], 1497);
    json after = my(bea);
    EXPECT_EQ(after["alliance"]["total_contribution"], 32);
    EXPECT_EQ(member_named(after["members"], "bea")["contribution_points"], 32);
    for (const auto& q : get(port, "/api/quests", bea).json()["quests"]) {
        if (q["id"] == "deliver_alliance") {
            EXPECT_EQ(q["objectives"][0]["current"], 1);
        }
    }

    // 50 gold would round down to 0 points, and the old gold total is 250 more than is left. 2000
    // gems exceed the 1497 in stock. The rest are zero, negative, fractional, text instead of a
    // number, and a resource that cannot be given.
    const json refused[] = {
        {{"type", "gold"}, {"amount", 50}},   {{"type", "gold"}, {"amount", gold}},
        {{"type", "gems"}, {"amount", 2000}}, {{"type", "gems"}, {"amount", 0}},
        {{"type", "gems"}, {"amount", -5}},   {{"type", "gems"}, {"amount", 2.5}},
        {{"type", "gems"}, {"amount", "5"}},  {{"type", "wood"}, {"amount", 100}},
    };
    for (const auto& body : refused) {
        EXPECT_EQ(post(port, "/api/alliance/contribute", body, bea).status, 400) << body.dump();
    }
    // The body itself is valid, so the 409 comes from cyd being in no alliance.
    EXPECT_EQ(post(port, "/api/alliance/contribute", {{"type", "gems"}, {"amount", 1}}, cyd).status,
              409);
    EXPECT_EQ(kingdom(bea)["gold"], gold - 250);
    EXPECT_EQ(my(bea)["alliance"]["total_contribution"], 32);

    // The chat is the members' own: outsiders can neither post nor read it.
    auto posted = post(port, "/api/alliance/chat", {{"message", "  Rally at dawn  "}}, ada);
    ASSERT_EQ(posted.status, 201) << posted.body;
    EXPECT_EQ(posted.json()["message"], "Rally at dawn");
    EXPECT_EQ(post(port, "/api/alliance/chat", {{"message", "let me in"}}, cyd).status, 403);
    EXPECT_EQ(post(port, "/api/alliance/chat", {{"message", "   "}}, bea).status, 400);
    EXPECT_EQ(post(port, "/api/alliance/chat", {{"message", std::string(501, 'm')}}, bea).status,
              400);
    json chat = my(bea)["chat"];
    // One entry remains although four messages were sent: the outsider's, the blank one and the
    // one of 501 characters left no trace.
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0]["username"], "ada");
    EXPECT_EQ(chat[0]["message"], "Rally at dawn");
    EXPECT_EQ(chat[0]["id"], posted.json()["id"]);
    // For a player without an alliance the request still succeeds, with a null alliance and an
    // empty chat in place of an error.
    EXPECT_TRUE(my(cyd)["alliance"].is_null());
    EXPECT_TRUE(my(cyd)["chat"].empty());

    // The leader's leaving hands the alliance to the longest member.
    ASSERT_EQ(post(port, "/api/alliance/" + id + "/join", json::object(), cyd).status, 200);
    auto left = post(port, "/api/alliance/leave", json::object(), ada);
    EXPECT_EQ(left.json()["dissolved"], false);
    json now = my(bea);
    EXPECT_EQ(now["alliance"]["leader_name"], "bea");
    EXPECT_EQ(member_named(now["members"], "bea")["role"], "leader");
    EXPECT_EQ(member_named(now["members"], "cyd")["role"], "member");
    EXPECT_TRUE(my(ada)["alliance"].is_null());
    // Having left, ada belongs to no alliance, and a second leave is a conflict and not a silent
    // success.
    EXPECT_EQ(post(port, "/api/alliance/leave", json::object(), ada).status, 409);
}

TEST_F(ServerAlliances, AFullAllianceRefusesJoinsAlsoWhenTheyArriveAtOnce) {
    std::string leader = register_user(port, "lead");
    ASSERT_EQ(found(leader, "Crowded House", "FULL").status, 201);
    std::string id = std::to_string(my(leader)["alliance"]["id"].get<std::int64_t>());
    int limit = my(leader)["alliance"]["max_members"];
    // The loop below depends on this number, so the test stops here if a new alliance has another
    // limit.
    ASSERT_EQ(limit, 20);
    // The leader already counts as one member and the loop adds 18 more, i = 1 to 18. That makes
    // 19 of 20, a single free place for the two latecomers.
    for (int i = 1; i < limit - 1; ++i) {
        std::string t = register_user(port, "member" + std::to_string(i));
        ASSERT_EQ(post(port, "/api/alliance/" + id + "/join", json::object(), t).status, 200);
    }
    std::string x = register_user(port, "late_x");
    std::string y = register_user(port, "late_y");
    int statuses[2] = {0, 0};
    // Here two different players compete for the last place. If the server checked the count and
    // added the member as separate steps, both could see 19 and both get in.
    std::thread a([&] {
        statuses[0] = post(port, "/api/alliance/" + id + "/join", json::object(), x).status;
    });
    std::thread b([&] {
        statuses[1] = post(port, "/api/alliance/" + id + "/join", json::object(), y).status;
    });
    a.join();
    b.join();
    // Whichever request wins, one 200 and one 409 add up to 609; the member count afterwards shows
    // that the limit held.
    EXPECT_EQ(statuses[0] + statuses[1], 200 + 409);
    EXPECT_EQ(my(leader)["alliance"]["member_count"], limit);
    // A third latecomer arrives alone, so that the wording of the refusal can be checked without a
    // race.
    auto refused =
        post(port, "/api/alliance/" + id + "/join", json::object(), register_user(port, "late_z"));
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.json()["error"], "This alliance is full");
}

TEST_F(ServerAlliances, TheLeaderboardRanksAlliancesByTheirMembersPower) {
    std::string ada = register_user(port, "ada");
    std::string bo = register_user(port, "bodil");
    std::string cy = register_user(port, "cyrus");
    ASSERT_EQ(found(ada, "Iron Pact", "IRON").status, 201);
    ASSERT_EQ(found(bo, "Oak Guard", "OAK").status, 201);
    std::int64_t oak = my(bo)["alliance"]["id"].get<std::int64_t>();
    // A second member makes the Oak Guard the stronger alliance.
    ASSERT_EQ(
        post(port, "/api/alliance/" + std::to_string(oak) + "/join", json::object(), cy).status,
        200);

    // The Iron Pact was founded first but has one member against two, so an order by age would put
    // it on top and fail here.
    auto answer = get(port, "/api/leaderboard?category=alliance", ada).json();
    ASSERT_EQ(answer["entries"].size(), 2u);
    EXPECT_EQ(answer["entries"][0]["tag"], "OAK");
    EXPECT_EQ(answer["entries"][0]["members"], 2);
    EXPECT_EQ(answer["entries"][0]["rank"], 1);
    EXPECT_GT(answer["entries"][0]["power"].get<std::int64_t>(),
              answer["entries"][1]["power"].get<std::int64_t>());
    // "own" follows the player who asks: ada leads the Iron Pact, which stands second.
    EXPECT_EQ(answer["own"]["tag"], "IRON");
    EXPECT_EQ(answer["own"]["rank"], 2);

    std::string drifter = register_user(port, "drifter");
    EXPECT_TRUE(get(port, "/api/leaderboard?category=alliance", drifter).json()["own"].is_null());
}

// A level per 1000 points from level 1, stopping at level 10 and its 65 members however
// much more is given.
TEST(AllianceLevels, FollowTheContributionUpToTheLastLevel) {
    struct Case {
        std::int64_t points;
        int level;
        int max_members;
    };
    // The pairs 999/1000 and 8999/9000 sit on both sides of a step. 8999 points give 8999 / 1000 +
    // 1 = level 9, and each level adds 5 places: 20 + 8 * 5 = 60. Negative points stay at level 1,
    // and the last amount does not fit in 32 bits, so the points must stay 64-bit until the cap
    // applies.
    const Case cases[] = {
        {-500, 1, 20}, {0, 1, 20},     {999, 1, 20},     {1000, 2, 25},
        {8999, 9, 60}, {9000, 10, 65}, {10'000, 10, 65}, {1'000'000'000'000, 10, 65},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(alliance_level(c.points), c.level) << c.points;
        EXPECT_EQ(alliance_max_members(alliance_level(c.points)), c.max_members) << c.points;
    }
}
