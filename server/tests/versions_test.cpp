// The update endpoint orders versions exactly as the client does.

#include <gtest/gtest.h>

#include "game/updates.hpp"

using kelvaro::game::compare_versions;
using kelvaro::game::is_safe_release_name;

TEST(CompareVersions, FollowsTheClientsRule) {
    struct Case {
        const char* server;
        const char* current;
        int expected;
    };
    const Case cases[] = {
        {"2.1.0", "2.1.0", 0},
        {"2.1", "2.1.0", 0},         // a missing number counts as 0
        {"2.1.0.9", "2.1.0", 0},     // the fourth number is never looked at
        {"2.2.0-beta", "2.1.0", 1},  // "0-beta" is dropped, leaving 2.2
        {"2.01.0", "2.1.0", 0},      // numbers, not text
        {"v2.2.0", "2.1.0", -1},     // "v2" is dropped, leaving 2.0
        {"10.0.0", "9.9.9", 1},
        {"9.9.9", "10.0.0", -1},
        {"+3.0.0", "2.9.9", 1},    // one leading '+' is allowed
        {"++3.0.0", "2.9.9", -1},  // two are not: the part is dropped
        {"2..2", "2.2.0", 0},      // empty parts are dropped
        {"4294967295.0.0", "4294967294.0.0", 1},
        {"4294967296.1.0", "1.0.0", 0},  // too large: dropped, leaving 1.0
        {"2. 2.0", "2.0.0", 0},          // a part with a space is dropped
        {"", "0.0.0", 0},
        {"2.1.1", "2.1.0", 1},
        {"2.1.0", "2.1.1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_versions(c.server, c.current), c.expected)
            << c.server << " vs " << c.current;
    }
}

TEST(ReleaseNames, OnlyPlainVisibleFileNamesAreServed) {
    EXPECT_TRUE(is_safe_release_name("kelvaro-2.2.0-linux-x86_64.tar.gz"));
    for (const char* bad : {"", ".", "..", "../server.db", "a/b", "a\\b", ".hidden", "x\ny"}) {
        EXPECT_FALSE(is_safe_release_name(bad)) << bad;
    }
}
