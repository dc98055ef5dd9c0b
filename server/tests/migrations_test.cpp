// Upgrading a database that an earlier release left: the rows stay, and what the new
// steps promise holds for them too.

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "game/alliances.hpp"
#include "game/chat_history.hpp"
#include "server_process.hpp"

using namespace kelvaro;

namespace {

// The last schema before chat and crafting ids stopped being reused.
constexpr int kReusedIdsSchema = 9;
// The last schema before alliance names were compared regardless of Unicode case.
constexpr int kAsciiCaseNamesSchema = 10;

std::int64_t count(db::Database& db, const char* sql) {
    auto st = db.prepare(sql);
    return st.step() ? st.col_int(0) : -1;
}

std::int64_t insert_order(db::Database& db) {
    db.exec(
        "INSERT INTO crafting_orders (user_id, recipe_id, quantity, materials, started_ms, "
        "ends_ms) VALUES (1, 'iron_sword', 1, '{}', 0, 1000)");
    return db.last_insert_id();
}

}  // namespace

TEST(Migrations, ChatAndCraftingIdsOfAnOlderDatabaseAreNeverHandedOutAgain) {
    kelvaro::testing::TempDir dir;
    const std::string path = (dir.path() / "game.db").string();
    {
        db::Database old(path, kReusedIdsSchema);
        old.exec(
            "INSERT INTO users (id, username, email, display_name, password_hash, created_at) "
            "VALUES (1, 'ada', 'ada@example.org', 'Ada', 'x', '2026-01-01');"
            "INSERT INTO chat_messages (id, channel, alliance_id, user_id, username, "
            "sender_name, text, mentions, created_ms) VALUES "
            "(1, 'global', NULL, 1, 'ada', 'Ada', 'hello', '[\"bob\"]', 10),"
            "(2, 'alliance', 7, 1, 'ada', 'Ada', 'rally', '[]', 20);");
        insert_order(old);
        insert_order(old);
    }

    db::Database db(path);
    auto global = game::recent_chat_messages(db, "global", std::nullopt, 10);
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(global[0].id, 1);
    EXPECT_EQ(global[0].text, "hello");
    EXPECT_EQ(global[0].mentions, std::vector<std::string>{"bob"});
    EXPECT_EQ(game::recent_chat_messages(db, "alliance", 7, 10).at(0).id, 2);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM crafting_orders"), 2);

    // Alliance 7 is dissolved and its chat goes; the newest order is collected.
    db.exec(
        "DELETE FROM chat_messages WHERE alliance_id = 7; DELETE FROM crafting_orders "
        "WHERE id = 2");
    game::ChatMessage next;
    next.channel = "global";
    next.user_id = 1;
    next.username = "ada";
    next.sender_name = "Ada";
    next.text = "again";
    EXPECT_EQ(game::append_chat_message(db, next).id, 3);
    EXPECT_EQ(insert_order(db), 3);
}

TEST(Migrations, AllianceNamesThatAlreadyCollideStayAndStillKeepNewOnesOut) {
    kelvaro::testing::TempDir dir;
    const std::string path = (dir.path() / "game.db").string();
    {
        db::Database old(path, kAsciiCaseNamesSchema);
        old.exec(
            "INSERT INTO alliances (id, name, tag, created_ms) VALUES "
            "(1, '\u00C4rger Bande', 'ARG', 0), (2, '\u00E4rger bande', 'ARH', 0), "
            "(3, 'Iron Pact', 'IRON', 0)");
    }

    db::Database db(path);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM alliances"), 3);
    EXPECT_TRUE(game::alliance_name_taken(db, "\u00C4RGER BANDE"));
    EXPECT_TRUE(game::alliance_name_taken(db, "iron pact"));
    EXPECT_FALSE(game::alliance_name_taken(db, "Neue Bande"));
    // The older of the two goes; the younger still holds the name.
    db.exec("DELETE FROM alliances WHERE id = 1");
    EXPECT_TRUE(game::alliance_name_taken(db, "\u00C4RGER BANDE"));
    db.exec("DELETE FROM alliances WHERE id = 2");
    EXPECT_FALSE(game::alliance_name_taken(db, "\u00C4RGER BANDE"));
}
