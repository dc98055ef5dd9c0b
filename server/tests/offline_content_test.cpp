// The interface shows the recipes and skill trees of content/recipes.json and
// content/skills.json when it cannot reach the server; what those files say
// must be exactly what the server's compiled tables say, or a player offline
// would see costs, times and effects the game does not have. The offline
// recipes are the ten the game starts with; the server adds five that turn
// kingdom stores into raw materials.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "content/items.hpp"

using namespace kelvaro::content;
using nlohmann::json;

namespace {

json read_table(const char* path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(std::string("cannot open ") + path);
    return json::parse(in);
}

json recipe_record(const Recipe& r) {
    json materials = json::array();
    for (const auto& m : r.materials) {
        materials.push_back({{"itemId", m.item_id}, {"name", m.name}, {"quantity", m.quantity}});
    }
    return {{"id", r.id},
            {"name", r.name},
            {"description", r.description},
            {"category", r.category},
            {"rarity", r.rarity},
            {"levelRequired", r.level_required},
            {"craftTime", r.craft_seconds},
            {"materials", materials},
            {"result", {{"itemId", r.result_item}, {"quantity", r.result_quantity}}}};
}

json skill_record(const SkillDef& s) {
    json prerequisites = json::array();
    for (const char* p : s.prerequisites)
        prerequisites.push_back(p);
    return {{"id", s.id},
            {"name", s.name},
            {"description", s.description},
            {"category", s.category},
            {"icon", s.icon},
            {"maxLevel", s.max_level},
            {"prerequisites", prerequisites},
            {"requiredLevel", s.required_level},
            {"effect", {{"type", s.effect_type}, {"value", s.effect_value}}}};
}

}  // namespace

TEST(OfflineContent, RecipesMatchTheServersTable) {
    json table = read_table(KELVARO_OFFLINE_RECIPES);
    ASSERT_EQ(table.size(), 10u);
    for (const json& offline : table) {
        const std::string id = offline.at("id");
        const Recipe* server = find_recipe(id);
        ASSERT_NE(server, nullptr) << "the server has no recipe " << id;
        EXPECT_EQ(offline, recipe_record(*server)) << "recipe " << id;
    }
}

TEST(OfflineContent, SkillTreesMatchTheServersTable) {
    json table = read_table(KELVARO_OFFLINE_SKILLS);
    json categories = json::array();
    for (const char* c : skill_categories())
        categories.push_back(c);
    EXPECT_EQ(table.at("categories"), categories);
    const json& listed = table.at("skills");
    ASSERT_EQ(listed.size(), skills().size());
    for (std::size_t i = 0; i < skills().size(); ++i) {
        EXPECT_EQ(listed.at(i), skill_record(skills()[i])) << "skill " << skills()[i].id;
    }
}
