// The stored chat keeps each channel's newest messages, and each alliance's separately.

#include "game/chat_history.hpp"

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "server_process.hpp"

using namespace kelvaro;

namespace {

// Stores the one account the messages are written under. The id is read straight after the insert,
// because last_insert_id would report a later row once anything else had been inserted.
std::int64_t add_user(db::Database& db) {
    auto st = db.prepare(
        "INSERT INTO users (username, email, display_name, password_hash, created_at) "
        "VALUES ('ada', 'ada@example.org', 'Ada', 'x', '2026-01-01')");
    st.run();
    return db.last_insert_id();
}

// Every message carries the same created_ms, so the order the test checks cannot come from the
// time and has to follow the order of storing. `ally` is empty for channels that belong to no
// alliance.
game::ChatMessage message(std::int64_t user, const char* channel, std::optional<std::int64_t> ally,
                          std::string text) {
    game::ChatMessage m;
    m.channel = channel;
    m.alliance_id = ally;
    m.user_id = user;
    m.username = "ada";
    m.sender_name = "Ada";
    m.text = std::move(text);
    m.mentions = {"bob"};
    m.created_ms = 1000;
    return m;
}

}  // namespace

TEST(ChatHistory, KeepsTheNewestOfEachChannelApart) {
    kelvaro::testing::TempDir dir;
    db::Database db((dir.path() / "game.db").string());
    auto user = add_user(db);

    // The texts run from "0" to the kept count plus 2, so dropping "0", "1" and "2" leaves exactly
    // the kept count, starting at "3".
    for (int i = 0; i < game::kChatKeptPerChannel + 3; ++i) {
        game::append_chat_message(db, message(user, "trade", std::nullopt, std::to_string(i)));
    }
    // Both share the channel name "alliance", so just the alliance id tells them apart. They are
    // stored once "trade" is full, which shows that trimming counts by channel and not over the
    // whole table.
    game::append_chat_message(db, message(user, "alliance", 7, "seven"));
    game::append_chat_message(db, message(user, "alliance", 8, "eight"));
    auto stored = game::append_chat_message(db, message(user, "global", std::nullopt, "hello"));
    EXPECT_GT(stored.id, 0);

    // The limit of 1000 must not be below kChatKeptPerChannel, or the limit and not the trimming
    // would decide the size.
    auto trade = game::recent_chat_messages(db, "trade", std::nullopt, 1000);
    ASSERT_EQ(trade.size(), static_cast<std::size_t>(game::kChatKeptPerChannel));
    EXPECT_EQ(trade.front().text, "3");  // the three oldest were trimmed
    EXPECT_EQ(trade.back().text, std::to_string(game::kChatKeptPerChannel + 2));

    auto last_two = game::recent_chat_messages(db, "trade", std::nullopt, 2);
    ASSERT_EQ(last_two.size(), 2u);
    EXPECT_LT(last_two[0].id, last_two[1].id);  // oldest first

    auto seven = game::recent_chat_messages(db, "alliance", 7, 50);
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_EQ(seven[0].text, "seven");
    EXPECT_EQ(seven[0].mentions, std::vector<std::string>{"bob"});
    // Without an alliance id the answer must be empty, not a mixture of both alliances' messages.
    EXPECT_TRUE(game::recent_chat_messages(db, "alliance", std::nullopt, 50).empty());
    EXPECT_EQ(game::recent_chat_messages(db, "global", std::nullopt, 50).at(0).id, stored.id);
}
