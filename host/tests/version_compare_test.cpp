#include "update/version_compare.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace kelvaro::update {
namespace {

// The table is shared with the server's update endpoint, which must order
// versions exactly as the client does.
TEST(CompareVersions, FollowsTheSharedVersionTable) {
    std::ifstream in(KELVARO_VERSION_CASES);
    ASSERT_TRUE(in) << "cannot open " << KELVARO_VERSION_CASES;
    const auto cases = nlohmann::json::parse(in).at("cases");
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        const auto server = c.at("server").get<std::string>();
        const auto current = c.at("current").get<std::string>();
        EXPECT_EQ(compareVersions(server, current), c.at("expected").get<int>())
            << '"' << server << "\" vs \"" << current << "\" " << c.value("why", "");
    }
}

}  // namespace
}  // namespace kelvaro::update
