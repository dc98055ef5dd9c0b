// A connection keeps its compiled statements: a kept one must come back as if new, and
// the same text used twice at once must give two independent statements.

#include <gtest/gtest.h>

#include <vector>

#include "db/database.hpp"
#include "temp_dir.hpp"

using namespace kelvaro;

namespace {

constexpr const char* kPair = "SELECT ?1, ?2";
constexpr const char* kNumbers = "SELECT n FROM numbers WHERE n >= ?1 ORDER BY n";

}  // namespace

TEST(KeptStatements, ComeBackResetWithNoBindingsLeft) {
    kelvaro::testing::TempDir dir;
    db::Database db((dir.path() / "game.db").string());
    {
        auto st = db.prepare(kPair);
        st.bind(1, 7).bind(2, 8);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.col_int(1), 8);
        // Left mid-way through its rows on purpose.
    }
    auto again = db.prepare(kPair);
    again.bind(1, 9);
    ASSERT_TRUE(again.step());
    EXPECT_EQ(again.col_int(0), 9);
    EXPECT_TRUE(again.col_null(1)) << "a binding of the earlier use was kept";
}

TEST(KeptStatements, TheSameTextNestedRunsAsTwoStatements) {
    kelvaro::testing::TempDir dir;
    db::Database db((dir.path() / "game.db").string());
    db.exec("CREATE TABLE numbers (n INTEGER)");
    db.exec("INSERT INTO numbers VALUES (1), (2), (3)");

    std::vector<std::int64_t> pairs;
    for (int round = 0; round < 2; ++round) {  // the second round uses the kept ones
        pairs.clear();
        auto outer = db.prepare(kNumbers);
        outer.bind(1, 1);
        while (outer.step()) {
            auto inner = db.prepare(kNumbers);
            inner.bind(1, outer.col_int(0));
            while (inner.step()) {
                pairs.push_back(outer.col_int(0) * 10 + inner.col_int(0));
            }
        }
        EXPECT_EQ(pairs, (std::vector<std::int64_t>{11, 12, 13, 22, 23, 33})) << "round " << round;
    }
}
