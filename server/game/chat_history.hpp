#pragma once
// The stored chat: every message of the live channels and of the alliances' own chat,
// kept in one table so the live "alliance" channel and the alliance page's chat are one
// history. Each channel (each alliance, for the "alliance" channel) keeps its newest
// kChatKeptPerChannel messages; older ones are trimmed as new ones arrive.
//
// Call with the database lock held.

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

// The newest `limit` messages of a channel (of one alliance, for "alliance"), oldest first.
std::vector<ChatMessage> recent_chat_messages(db::Database& db, std::string_view channel,
                                              std::optional<std::int64_t> alliance_id, int limit);

}  // namespace kelvaro::game
