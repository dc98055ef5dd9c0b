// The update endpoint orders versions exactly as the client does: both check
// themselves against the shared table in tests/data/version_cases.json.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/updates.hpp"

using kelvaro::game::compare_versions;
using kelvaro::game::is_safe_release_name;

TEST(CompareVersions, FollowsTheSharedVersionTable) {
    std::ifstream in(KELVARO_VERSION_CASES);
    ASSERT_TRUE(in) << "cannot open " << KELVARO_VERSION_CASES;
    const auto table = nlohmann::json::parse(in);
    // With an empty table the loop below would pass without comparing anything.
    ASSERT_FALSE(table.at("cases").empty());
    for (const auto& row : table.at("cases")) {
        const std::string server = row.at("server");
        const std::string current = row.at("current");
        // The result is compared as an exact number, not just by its sign, so the table holds the
        // very values compare_versions returns. The reason in a row is optional.
        EXPECT_EQ(compare_versions(server, current), row.at("expected").get<int>())
            << server << " vs " << current << " (" << row.value("why", "") << ")";
    }
}

TEST(ReleaseNames, OnlyPlainVisibleFileNamesAreServed) {
    EXPECT_TRUE(is_safe_release_name("kelvaro-2.2.0-linux-x86_64.tar.gz"));
    // Both kinds of slash are refused on every platform, as are the empty name, a leading dot and
    // a control character.
    for (const char* bad : {"", ".", "..", "../server.db", "a/b", "a\\b", ".hidden", "x\ny"}) {
        EXPECT_FALSE(is_safe_release_name(bad)) << bad;
    }
}
