#pragma once
// The live chat behind /ws, without its sockets: the message protocol, who may read
// which channel, the limits each connection lives under, and the online list. The
// WebSocket layer (http/chat_socket) hands every text frame to receive() and sends
// what the hub gives back to each ChatPeer.
//
// Locking: the hub takes the database lock before its own, never the other way round,
// so publish() may be called from a request handler that holds the database lock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "game/chat_history.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::ws {

struct ChatLimits {
    std::size_t text_chars = game::kChatTextMaxChars;  // longest message text, in characters
    // Chat messages: a burst of this many, then one per `chat_interval_ms` on average.
    int chat_burst = 8;
    int chat_interval_ms = 1000;  // 0: neither this limit nor the next (benchmarks)
    // Frames of any kind: past this burst and rate the connection is closed.
    int frame_burst = 40;
    int frames_per_second = 20;
    int history_per_channel = 50;  // sent after "auth_success"
    // ...and at most this many bytes of those frames (the newest), so that the greeting
    // fits well inside a connection's send queue however long the stored texts are.
    std::size_t history_bytes = 256 * 1024;
};

// One outgoing text frame. Shared, so a message sent to many connections is held once,
// and an in-flight write keeps its bytes alive whatever happens to the connection.
using Frame = std::shared_ptr<const std::string>;

// One connection as the hub sees it. Both calls are safe from any thread and never block.
class ChatPeer {
  public:
    virtual ~ChatPeer() = default;
    // Queues one text frame.
    virtual void send(Frame frame) = 0;
    void send(std::string text) { send(std::make_shared<const std::string>(std::move(text))); }
    // Ends the connection once the frames already queued are out.
    virtual void close() = 0;
};

// Who a session token belongs to.
struct ChatUser {
    std::int64_t id = 0;
    std::string username;
    std::string name;  // the name shown beside messages
};

class ChatHub {
  public:
    // The account of a token, or the refusal text. Called with the database lock held.
    using Authenticate =
        std::function<std::optional<ChatUser>(const std::string& token, std::string& refusal)>;
    // The alliance a player belongs to, if any. Called with the database lock held.
    using AllianceLookup = std::function<std::optional<std::int64_t>(std::int64_t user_id)>;

    ChatHub(db::Database& db, std::function<std::int64_t()> now_ms, Authenticate authenticate,
            ChatLimits limits = {});
    ~ChatHub();

    // Until this is called every player is in no alliance.
    void set_alliance_lookup(AllianceLookup lookup);
    const ChatLimits& limits() const { return limits_; }

    // A new connection: it is greeted with "connected".
    void connect(const std::shared_ptr<ChatPeer>& peer);
    // One text frame from a connection.
    void receive(const std::shared_ptr<ChatPeer>& peer, std::string_view frame);
    // The connection is gone; the others hear "user_left" when it was the player's last.
    void disconnect(const ChatPeer& peer);
    bool authenticated(const ChatPeer& peer) const;

    // Sends a message that is already stored to its channel's audience: everyone, or for
    // "alliance" the members of message.alliance_id. Call with the database lock held.
    void publish(const game::ChatMessage& message);

  private:
    struct Bucket {
        double tokens = 0;
        std::int64_t at_ms = 0;
    };
    struct Connection {
        std::weak_ptr<ChatPeer> peer;
        std::optional<ChatUser> user;
        Bucket chat;
        Bucket frames;
    };

    void handle_auth(const std::shared_ptr<ChatPeer>& peer, const std::string& token);
    void handle_chat(const std::shared_ptr<ChatPeer>& peer, const ChatUser& user,
                     const std::string& channel, const std::string& text,
                     std::optional<std::int64_t> client_timestamp);
    // With the database lock and mutex_ held.
    void publish_locked(const game::ChatMessage& message, const ChatPeer* sender,
                        std::optional<std::int64_t> client_timestamp);
    bool take(Bucket& bucket, int burst, double per_ms);

    db::Database& db_;
    std::function<std::int64_t()> now_ms_;
    Authenticate authenticate_;
    AllianceLookup alliance_of_;
    ChatLimits limits_;
    mutable std::mutex mutex_;  // guards everything below and alliance_of_
    std::map<const ChatPeer*, Connection> connections_;
    std::map<std::int64_t, int> online_;  // user id -> authenticated connections
};

// The @names in a message text, each once, in order of first appearance.
std::vector<std::string> chat_mentions(std::string_view text);

}  // namespace kelvaro::ws
