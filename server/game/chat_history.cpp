/*
 * Keeps a bounded chat history per channel in the database. Each append stores its messages and
 * trims the channel they went to, so no separate clean-up is needed, and reading returns the
 * newest messages with the oldest of them first. A channel is the pair of its name and an optional
 * alliance id, and both queries that filter on it have to compare the two. Mentions are stored as
 * JSON text in one column.
 */
#include "game/chat_history.hpp"

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "game/display_name.hpp"

namespace kelvaro::game {

namespace {

std::string mentions_text(const std::vector<std::string>& mentions) {
    return nlohmann::json(mentions).dump();
}

std::vector<std::string> parse_mentions(const std::string& text) {
    std::vector<std::string> names;
    // With exceptions off, broken JSON gives a discarded value that is not an array, so a damaged
    // row reads as having no mentions instead of failing the whole history.
    auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_array()) {
        return names;
    }
    for (const auto& entry : value) {
        if (entry.is_string()) {
            names.push_back(entry.get<std::string>());
        }
    }
    return names;
}

}  // namespace

std::optional<std::string> check_chat_text(const std::string& text, const char* field,
                                           std::size_t max_chars) {
    return check_shown_text(text, field, 1, max_chars);
}

ChatMessage append_chat_message(db::Database& db, ChatMessage message) {
    std::vector<ChatMessage> one;
    one.push_back(std::move(message));
    // The batch returns one message for each one given, so front() exists and carries its new id.
    return std::move(append_chat_messages(db, std::move(one)).front());
}

std::vector<ChatMessage> append_chat_messages(db::Database& db, std::vector<ChatMessage> messages) {
    db::Transaction tx(db);
    auto insert = db.prepare(
        "INSERT INTO chat_messages (channel, alliance_id, user_id, username, sender_name, text, "
        "mentions, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // "IS" compares NULL with NULL as equal, so one statement serves both kinds of channel.
    auto trim = db.prepare(
        "DELETE FROM chat_messages WHERE channel = ?1 AND alliance_id IS ?2 AND id <= "
        "(SELECT id FROM chat_messages WHERE channel = ?1 AND alliance_id IS ?2 "
        "ORDER BY id DESC LIMIT 1 OFFSET ?3)");
    for (ChatMessage& message : messages) {
        insert.reset();
        insert.bind(1, message.channel)
            .bind(2, message.alliance_id)
            .bind(3, message.user_id)
            .bind(4, message.username)
            .bind(5, message.sender_name)
            .bind(6, message.text)
            .bind(7, mentions_text(message.mentions))
            .bind(8, message.created_ms);
        insert.run();
        // Has to be read before another insert runs, as it gives only the latest id.
        message.id = db.last_insert_id();
        // Ordered from the newest, OFFSET skips the rows to keep and lands on the first one too
        // many; it and the older ones go. With a limit of 3 and ids 1 to 5, that is id 2, so 3 to
        // 5 stay. If there are no rows beyond the limit, the subquery is NULL and nothing is
        // deleted.
        trim.reset();
        trim.bind(1, message.channel).bind(2, message.alliance_id).bind(3, kChatKeptPerChannel);
        trim.run();
    }
    tx.commit();
    return messages;
}

std::vector<ChatMessage> recent_chat_messages(db::Database& db, std::string_view channel,
                                              std::optional<std::int64_t> alliance_id, int limit) {
    auto st = db.prepare(
        "SELECT id, channel, alliance_id, user_id, username, sender_name, text, mentions, "
        "created_ms FROM (SELECT * FROM chat_messages WHERE channel = ? AND alliance_id IS ? "
        "ORDER BY id DESC LIMIT ?) ORDER BY id ASC");
    // The inner query picks the newest rows by descending id, and the outer one turns them back
    // into reading order. Ascending order alone would return the oldest messages.
    st.bind(1, channel).bind(2, alliance_id).bind(3, limit);
    std::vector<ChatMessage> messages;
    while (st.step()) {
        ChatMessage m;
        m.id = st.col_int(0);
        m.channel = st.col_text(1);
        m.alliance_id = st.col_opt_int(2);
        m.user_id = st.col_int(3);
        m.username = st.col_text(4);
        m.sender_name = st.col_text(5);
        m.text = st.col_text(6);
        m.mentions = parse_mentions(st.col_text(7));
        m.created_ms = st.col_int(8);
        messages.push_back(std::move(m));
    }
    return messages;
}

}  // namespace kelvaro::game
