#pragma once
// The stored chat: every message of the live channels and of the alliances' own chat,
// kept in one table so the live "alliance" channel and the alliance page's chat are one
// history. Each channel (each alliance, for the "alliance" channel) keeps its newest
// kChatKeptPerChannel messages; older ones are trimmed as new ones arrive.
//
// Call with the database lock held.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

constexpr int kChatKeptPerChannel = 500;
// Longest message text, in characters (code points).
constexpr std::size_t kChatTextMaxChars = 500;

// The one rule for a message's text on every path that stores chat (the live channels,
// the alliance's own chat): valid UTF-8, 1 to `max_chars` characters, no control
// characters (line breaks included: every chat input is one line) and no text-direction
// marks, and not only white space or invisible characters. A message may reach a desktop
// notice, so anything that could hide or reorder the text around it is refused. Returns
// the error text naming `field`, or nothing when the text may be stored.
std::optional<std::string> check_chat_text(const std::string& text, const char* field,
                                           std::size_t max_chars = kChatTextMaxChars);

struct ChatMessage {
    std::int64_t id = 0;
    std::string channel;
    // Set for the "alliance" channel only.
    std::optional<std::int64_t> alliance_id;
    std::int64_t user_id = 0;
    std::string username;
    std::string sender_name;
    std::string text;
    std::vector<std::string> mentions;
    std::int64_t created_ms = 0;
};

// Stores `message` (its id is ignored) and returns it with the id it was given; trims the
// channel to its newest kChatKeptPerChannel. Runs in a transaction of its own.
ChatMessage append_chat_message(db::Database& db, ChatMessage message);

// Stores `messages` in order as append_chat_message does, in one transaction: a crowd's
// messages cost one write to disk instead of one each.
std::vector<ChatMessage> append_chat_messages(db::Database& db, std::vector<ChatMessage> messages);

// The newest `limit` messages of a channel (of one alliance, for "alliance"), oldest first.
std::vector<ChatMessage> recent_chat_messages(db::Database& db, std::string_view channel,
                                              std::optional<std::int64_t> alliance_id, int limit);

}  // namespace kelvaro::game
