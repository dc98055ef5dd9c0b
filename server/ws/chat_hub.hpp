#pragma once
// The live chat behind /ws, without its sockets: the message protocol, who may read
// which channel, the limits each connection lives under, and the online list. The
// WebSocket layer (http/chat_socket) hands every text frame to receive() and sends
// what the hub gives back to each ChatPeer.
//
// Locking: the database lock comes first, then the hub's publishing order, then its own
// lock, never the other way round, so publish() may be called from a request handler
// that holds the database lock. A message is stored under the database lock and sent
// after it is released (from the socket), so a crowd of readers never holds up storage.
// Messages from the sockets are stored in batches: while one connection's thread writes,
// the others queue theirs and go on, and the writer takes them all in one transaction
// (one write to disk) next; each is sent only once it is stored.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Chat sockets one account may have signed in at once, and sockets (signed in or
    // not) one network address may hold: nobody takes every connection of the server.
    int sockets_per_account = 4;
    int sockets_per_address = 32;
    // Who came and went is told to the others in batches (flush_presence(), every
    // `presence_interval_ms`): up to this many changes as "user_joined"/"user_left",
    // more as one "users_online" with the whole list, so a crowd leaving at once costs
    // each reader one frame instead of one per leaver.
    int presence_interval_ms = 1000;
    std::size_t presence_batch = 16;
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
    // Who is in which alliance. Both are called with the database lock held.
    struct Alliances {
        // The alliance a player belongs to, if any.
        std::function<std::optional<std::int64_t>(std::int64_t user_id)> of;
        // Every member of an alliance, in one look.
        std::function<std::vector<std::int64_t>(std::int64_t alliance_id)> members;
    };

    ChatHub(db::Database& db, std::function<std::int64_t()> now_ms, Authenticate authenticate,
            ChatLimits limits = {});
    ~ChatHub();

    // Until this is called every player is in no alliance. Call it before the first
    // connection: the hub reads it without a lock.
    void set_alliances(Alliances alliances);
    const ChatLimits& limits() const { return limits_; }

    // A new connection from `address`: it is greeted with "connected", or told why not
    // and closed when that address holds its share of connections already.
    void connect(const std::shared_ptr<ChatPeer>& peer, const std::string& address);
    // One text frame from a connection.
    void receive(const std::shared_ptr<ChatPeer>& peer, std::string_view frame);
    // Any other frame (binary, or a WebSocket ping or pong): it only counts toward the
    // connection's frame limit, which closes the connection when passed (false then).
    bool count_frame(const std::shared_ptr<ChatPeer>& peer);
    // The connection is gone; the others hear of it at the next flush_presence() when it
    // was the player's last.
    void disconnect(const ChatPeer& peer);
    bool authenticated(const ChatPeer& peer) const;

    // Tells every signed-in connection who came and went since it last heard (see
    // ChatLimits::presence_batch). Called every `presence_interval_ms`.
    void flush_presence();
    // Players with a signed-in connection.
    std::size_t players_online() const;

    // One chat message's turn for a player, shared by all the player's connections and
    // the alliance page: false when the player is sending too fast.
    bool take_chat_turn(std::int64_t user_id);

    // Sends a message that is already stored to its channel's audience: everyone, or for
    // "alliance" the members of message.alliance_id. Call with the database lock held
    // (an alliance's audience is small; the crowded channels are sent from the socket,
    // after the lock is released).
    void publish(const game::ChatMessage& message);

  private:
    struct Bucket {
        double tokens = 0;
        std::int64_t at_ms = 0;
    };
    struct Connection {
        std::weak_ptr<ChatPeer> peer;
        std::string address;
        std::optional<ChatUser> user;
        // Checked again before each message, so a socket ends with its session.
        std::string token;
        Bucket frames;
        // The presence change the greeting's online list already included.
        std::uint64_t presence_seen = 0;
    };
    struct OnlinePlayer {
        int connections = 0;
        std::string name;
    };

    void handle_auth(const std::shared_ptr<ChatPeer>& peer, const std::string& token);
    void handle_chat(const std::shared_ptr<ChatPeer>& peer, const ChatUser& user,
                     const std::string& channel, const std::string& text,
                     std::optional<std::int64_t> client_timestamp);
    // A socket's chat message waiting to be stored.
    struct Pending {
        std::shared_ptr<ChatPeer> peer;
        std::string token;
        game::ChatMessage message;  // without its id, alliance and time yet
        std::optional<std::int64_t> client_timestamp;
        ws::Frame refusal;  // set when it was not stored, for its sender
        bool end_connection = false;
    };
    // Stores what is waiting, batch after batch, until nothing is; on the thread that
    // found no writer at work.
    void write_pending();
    // Checks each sender's session and alliance, stores what passes in one transaction
    // and sends it; the refused hear why.
    void store_and_deliver(std::vector<Pending>& batch);
    // Who hears a message: nobody for an alliance message without its alliance, the
    // alliance's members (sorted) for the rest of "alliance", everyone (nullopt) else.
    // With the database lock held.
    using Audience = std::optional<std::vector<std::int64_t>>;
    Audience audience_of(const game::ChatMessage& message);
    // Queues one shared frame of `message` on every connection of its audience, the
    // sender's own copy naming `client_timestamp`. With publish_order_ held, and neither
    // the database lock (for the crowded channels) nor mutex_.
    void deliver(const game::ChatMessage& message, const Audience& audience, const ChatPeer* sender,
                 std::optional<std::int64_t> client_timestamp);
    bool take(Bucket& bucket, int burst, double per_ms);
    // With mutex_ held: the frame limit of a connection; past it, the connection is told
    // and closed.
    bool count_frame_locked(Connection& connection, const std::shared_ptr<ChatPeer>& peer);
    // With mutex_ held.
    bool take_chat_turn_locked(std::int64_t user_id);
    std::string users_online_frame_locked() const;

    db::Database& db_;
    std::function<std::int64_t()> now_ms_;
    Authenticate authenticate_;
    Alliances alliances_;
    ChatLimits limits_;
    // Taken under the database lock once a message is stored and held until every
    // recipient has it queued: messages reach each connection in the order they were
    // stored, and one signing in meanwhile gets each message once, in its history or live.
    std::mutex publish_order_;
    std::mutex pending_mutex_;  // taken alone; guards the two below
    std::vector<Pending> pending_;
    bool writing_ = false;      // a thread is in write_pending()
    mutable std::mutex mutex_;  // guards everything below
    std::map<const ChatPeer*, Connection> connections_;
    std::map<std::string, int> per_address_;  // connections of each address
    std::map<std::int64_t, OnlinePlayer> online_;
    // Players who came or went since the last flush, with the number of that change.
    std::map<std::int64_t, std::uint64_t> presence_changes_;
    std::uint64_t presence_seq_ = 0;
    std::map<std::int64_t, Bucket> chat_turns_;  // per player
};

// The @names in a message text, each once, in order of first appearance.
std::vector<std::string> chat_mentions(std::string_view text);

}  // namespace kelvaro::ws
