// Skills: the refusal rule and its texts, and spending, the production bonus and the
// reset against the real server.

#include "game/skills.hpp"

#include <gtest/gtest.h>

#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using nlohmann::json;

// Calls the rule directly, without a server. An empty refusal means the skill may be learnt.
TEST(ServerSkillRules, RefusalsNameWhatIsMissing) {
    using kelvaro::content::find_skill;
    struct Case {
        const char* skill;
        // Skill id to the level already learnt; a skill that is absent has not been learnt.
        std::map<std::string, int> levels;
        int points;
        int player_level;
        std::optional<std::string> refusal;
    };
    // Several rows sit on either side of a limit: warrior_cleave is refused at player level 4 and
    // allowed at 5, and warrior_strength needs one point. The two warrior_berserk rows show that
    // only the prerequisites still missing are named.
    const Case cases[] = {
        {"warrior_strength", {}, 1, 1, std::nullopt},
        {"warrior_strength", {}, 0, 1, "No skill points available"},
        {"warrior_strength",
         {{"warrior_strength", 5}},
         3,
         9,
         "Strength Training is already at its maximum level"},
        {"warrior_berserk", {{"warrior_strength", 1}}, 3, 10, "Learn Iron Will first"},
        {"warrior_berserk", {}, 3, 10, "Learn Strength Training, Iron Will first"},
        {"warrior_cleave", {{"warrior_strength", 1}}, 3, 4, "Requires level 5"},
        {"warrior_cleave", {{"warrior_strength", 1}}, 3, 5, std::nullopt},
        {"support_resurrect",
         {{"support_heal", 1}, {"support_buff", 1}},
         3,
         19,
         "Requires level 20"},
    };
    for (const auto& c : cases) {
        // The result of find_skill is dereferenced unchecked, so each id in the table must exist
        // in the content.
        EXPECT_EQ(
            kelvaro::game::skill_refusal(*find_skill(c.skill), c.levels, c.points, c.player_level),
            c.refusal)
            << c.skill << " at player level " << c.player_level;
    }
}

// Follows one player with a single skill point through refusals, a purchase and a reset. The steps
// depend on their order, since each starts from the points the last one left.
TEST(ServerSkills, SpendRefuseRaiseProductionAndReset) {
    TempDir dir;
    ServerProcess server(dir.path(), {"--time-scale", "100"});
    auto port = server.port();
    std::string token = register_user(port, "sage");

    auto tree = get(port, "/api/skills", token).json();
    // The parentheses around the json value keep the commas in its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(tree["categories"],
              (json{"warrior", "mage", "archer", "support", "crafting", "gathering"}));
    // Ends the test on a wrong count, because entries 2 and 15 are read by position below.
    ASSERT_EQ(tree["skills"].size(), 19u);
    EXPECT_EQ(tree["skillPoints"], 1);  // level 1
    const json& cleave = tree["skills"][2];
    EXPECT_EQ(cleave["id"], "warrior_cleave");
    EXPECT_EQ(cleave["prerequisites"], (json{"warrior_strength"}));
    EXPECT_EQ(cleave["unlocked"], false);
    EXPECT_EQ(cleave["canLearn"], false);
    EXPECT_EQ(cleave["lockedReason"], "Learn Strength Training first");
    EXPECT_EQ(tree["skills"][15]["effect"],
              (json{{"type", "craft_speed_percent"}, {"value", -10}}));

    // Asks the server anew on each call, so it shows the effect of skills learnt or reset in
    // between.
    auto rate = [&] {
        return get(port, "/api/kingdom", token).json()["kingdom"]["gold_per_hour"].get<int>();
    };
    EXPECT_EQ(rate(), 6000);  // the castle's 60 per game hour, 100 times faster

    auto refused = post(port, "/api/skills/allocate", {{"skillId", "mage_fireball"}}, token);
    // A refusal by the skill rule is a normal answer with success false; only the request without
    // a skillId below gets a 400.
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.json(),
              (json{{"success", false}, {"error", "Learn Arcane Knowledge first"}}));
    EXPECT_EQ(post(port, "/api/skills/allocate", {{"skillId", "nope"}}, token).json()["error"],
              "Unknown skill");
    EXPECT_EQ(post(port, "/api/skills/allocate", json::object(), token).status, 400);

    auto spent = post(port, "/api/skills/allocate", {{"skillId", "gathering_yield"}}, token);
    EXPECT_EQ(spent.json()["success"], true);
    EXPECT_EQ(spent.json()["newLevel"], 1);
    EXPECT_EQ(spent.json()["message"], "Bountiful Harvest upgraded to level 1");
    // One level adds 10 %: 6000 + 600. That it could be bought also shows the refused attempts
    // cost no point.
    EXPECT_EQ(rate(), 6600);
    // This skill has no prerequisites and is open at level 1, so the spent point is the only
    // obstacle.
    EXPECT_EQ(post(port, "/api/skills/allocate", {{"skillId", "warrior_strength"}}, token)
                  .json()["error"],
              "No skill points available");

    auto reset = post(port, "/api/skills/reset", json::object(), token).json();
    EXPECT_EQ(reset, (json{{"success", true}, {"refundedPoints", 1}}));
    auto after = get(port, "/api/skills", token).json();
    EXPECT_EQ(after["skillPoints"], 1);
    for (const auto& s : after["skills"]) {
        EXPECT_EQ(s["currentLevel"], 0) << s["id"];
    }
    // The bonus goes with the skill, not just the level shown in the tree.
    EXPECT_EQ(rate(), 6000);
}
