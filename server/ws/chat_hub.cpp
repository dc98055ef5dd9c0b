/*
 * Keeps the chat's sockets: connect registers a peer, receive routes its frames to sign-in or to a
 * chat message, and disconnect undoes the counts. Chat messages wait in pending_, which one
 * sender's thread at a time drains in batches, checking sessions, storing and then delivering.
 * Locks are taken in the order database, publish_order_, mutex_; holding publish_order_ before the
 * database is released keeps delivery in the order of storing. Arrivals and departures are noted
 * with a rising number and go out when flush_presence runs.
 */
#include "ws/chat_hub.hpp"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "log.hpp"

namespace kelvaro::ws {

using json = nlohmann::json;

namespace {

constexpr std::array<std::string_view, 4> kChannels = {"global", "alliance", "trade", "recruit"};
// Longer than any token the server issues; anything past it is refused unread.
constexpr std::size_t kTokenMaxBytes = 512;
// Messages waiting to be stored, all connections together; past it a sender is told to
// try again rather than the queue growing while the disk lags.
constexpr std::size_t kMaxPending = 10'000;

bool known_channel(std::string_view channel) {
    return std::find(kChannels.begin(), kChannels.end(), channel) != kChannels.end();
}

std::string frame(const json& value) {
    // Ill-formed UTF-8 becomes a replacement character; with the default handler dump would throw
    // on it.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string error_frame(const std::string& message) {
    return frame({{"type", "error"}, {"message", message}});
}

// The text goes out under two keys, 'message' and 'text', so a message counts its text twice
// against the greeting's byte budget.
json chat_json(const game::ChatMessage& m) {
    return {{"type", "chat"},
            {"id", m.id},
            {"timestamp", m.created_ms},
            {"userId", m.user_id},
            {"senderName", m.sender_name},
            {"username", m.username},
            {"message", m.text},
            {"text", m.text},
            {"channel", m.channel},
            {"mentions", m.mentions}};
}

// The frames of `history` (oldest first) that the greeting carries: the newest ones whose
// encoded sizes add up to at most `budget` bytes, oldest first.
std::vector<std::string> history_frames(const std::vector<game::ChatMessage>& history,
                                        std::size_t budget) {
    std::vector<std::string> frames;
    std::size_t bytes = 0;
    for (auto m = history.rbegin(); m != history.rend(); ++m) {
        std::string text = frame(chat_json(*m));
        // Stops at the first message that does not fit, even if an older, shorter one would, so
        // the history has no gaps. With a budget of 100 and sizes 30, 60, 50 from oldest to
        // newest, the 50 is taken, 110 is too much, and the 30 is not tried.
        if (bytes + text.size() > budget) {
            break;
        }
        bytes += text.size();
        frames.push_back(std::move(text));
    }
    std::reverse(frames.begin(), frames.end());
    return frames;
}

bool word_char(char c) {
    // isalnum is undefined for negative values, which bytes above 127 have where char is signed.
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || c == '_';
}

}  // namespace

// Returns the names after each '@', without it, once each and in order of first appearance; case
// counts. "@ann hi @bob, @ann" gives ann and bob. What stands before the '@' is not looked at, so
// "a@b" gives b.
std::vector<std::string> chat_mentions(std::string_view text) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '@') {
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && word_char(text[end])) {
            ++end;
        }
        if (end > i + 1) {
            std::string name(text.substr(i + 1, end - i - 1));
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(std::move(name));
            }
        }
        // The loop's own step then lands on the character that ended the name, which may be the
        // next '@': in "@a@b" end is 2, i becomes 1 and then 2, and b is found too.
        i = end - 1;
    }
    return names;
}

ChatHub::ChatHub(db::Database& db, std::function<std::int64_t()> now_ms, Authenticate authenticate,
                 ChatLimits limits)
    : db_(db),
      now_ms_(std::move(now_ms)),
      authenticate_(std::move(authenticate)),
      alliances_{[](std::int64_t) { return std::optional<std::int64_t>(); },
                 [](std::int64_t) { return std::vector<std::int64_t>(); }},
      limits_(limits) {}

ChatHub::~ChatHub() = default;

void ChatHub::set_alliances(Alliances alliances) {
    // Replaced without a lock, so this has to happen before sockets use the hub.
    alliances_ = std::move(alliances);
}

void ChatHub::connect(const std::shared_ptr<ChatPeer>& peer, const std::string& address) {
    std::int64_t now = now_ms_();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int& from_address = per_address_[address];
        if (from_address >= limits_.sockets_per_address) {
            // The lookup above created the entry, so with a limit of 0 it must be removed or
            // refused addresses would pile up.
            if (from_address == 0) {
                per_address_.erase(address);
            }
            peer->send(error_frame("Too many chat connections from your address"));
            // A refused peer is not in connections_, so a later disconnect for it finds nothing
            // and leaves the address count alone.
            return peer->close();
        }
        ++from_address;
        Connection c;
        c.peer = peer;
        c.address = address;
        // The bucket starts full, so a new connection may send frame_burst frames at once.
        c.frames = {static_cast<double>(limits_.frame_burst), now};
        // The key is the peer's raw address and the entry does not keep the peer alive, so
        // disconnect has to be called to remove it.
        connections_[peer.get()] = std::move(c);
    }
    peer->send(frame({{"type", "connected"}, {"message", "Connected to Kelvaro chat"}}));
}

// A token bucket: refills for the time since the last call, up to burst, then spends one token.
// With per_ms 0.001, 0.4 tokens left and 700 ms gone there are 1.1, so one is spent and 0.1 stays.
// A refused call spends nothing but keeps the refill. The caller holds mutex_.
bool ChatHub::take(Bucket& bucket, int burst, double per_ms) {
    std::int64_t now = now_ms_();
    if (per_ms > 0) {
        bucket.tokens = std::min<double>(burst, bucket.tokens + (now - bucket.at_ms) * per_ms);
    }
    bucket.at_ms = now;
    if (bucket.tokens < 1) {
        return false;
    }
    bucket.tokens -= 1;
    return true;
}

bool ChatHub::authenticated(const ChatPeer& peer) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = connections_.find(&peer);
    return it != connections_.end() && it->second.user.has_value();
}

bool ChatHub::count_frame_locked(Connection& connection, const std::shared_ptr<ChatPeer>& peer) {
    // Lifting the chat limit (benchmarks) lifts this one too.
    if (limits_.chat_interval_ms > 0 &&
        !take(connection.frames, limits_.frame_burst, limits_.frames_per_second / 1000.0)) {
        // mutex_ is held here, so send and close must not call back into the hub on this thread.
        peer->send(error_frame("Too many messages; closing the connection"));
        peer->close();
        return false;
    }
    return true;
}

// Counts a frame that is not handed to receive, which does its own counting; a frame passed to
// both would cost two tokens. An unknown peer gets false.
bool ChatHub::count_frame(const std::shared_ptr<ChatPeer>& peer) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = connections_.find(peer.get());
    return it != connections_.end() && count_frame_locked(it->second, peer);
}

void ChatHub::receive(const std::shared_ptr<ChatPeer>& peer, std::string_view text) {
    // A copy taken under the lock, so that parsing and the checks below run without holding up
    // other connections.
    std::optional<ChatUser> user;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = connections_.find(peer.get());
        if (it == connections_.end() || !count_frame_locked(it->second, peer)) {
            return;
        }
        user = it->second.user;
    }
    // Broken JSON yields a discarded value instead of an exception, and that is not an object, so
    // the next check refuses it.
    json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object() || !value.contains("type") || !value["type"].is_string()) {
        return peer->send(error_frame("Each message must be a JSON object with a text 'type'"));
    }
    const std::string type = value["type"].get<std::string>();
    // Answered before the sign-in check, so it works on a connection without a user, but it has
    // already been counted as a frame.
    if (type == "ping") {
        return peer->send(frame({{"type", "pong"}}));
    }
    if (!user) {
        if (type != "auth") {
            return peer->send(error_frame("Authenticate first"));
        }
        auto token = value.find("token");
        // The type is tested first because get_ref throws on a value that is not a string. An
        // empty or overlong token ends the connection before the database lock is taken.
        if (token == value.end() || !token->is_string() ||
            token->get_ref<const std::string&>().empty() ||
            token->get_ref<const std::string&>().size() > kTokenMaxBytes) {
            peer->send(frame({{"type", "auth_error"}, {"message", "Invalid token"}}));
            return peer->close();
        }
        return handle_auth(peer, token->get<std::string>());
    }
    if (type == "auth") {
        return peer->send(error_frame("Already authenticated"));
    }
    if (type != "chat") {
        return peer->send(error_frame("Unknown message type"));
    }
    auto channel = value.find("channel");
    auto body = value.find("text");
    if (channel == value.end() || !channel->is_string() ||
        !known_channel(channel->get_ref<const std::string&>())) {
        return peer->send(
            error_frame("Field 'channel' must be global, alliance, trade or recruit"));
    }
    if (body == value.end() || !body->is_string()) {
        return peer->send(error_frame("Field 'text' must be a non-empty text"));
    }
    // A returned text is the reason for refusing; no value means the message passes.
    if (auto refusal = game::check_chat_text(body->get_ref<const std::string&>(), "text",
                                             limits_.text_chars)) {
        return peer->send(error_frame(*refusal));
    }
    std::optional<std::int64_t> client_timestamp;
    auto stamp = value.find("timestamp");
    // A missing or non-integer timestamp is ignored, not refused; the sender then gets the same
    // frame as everyone else.
    if (stamp != value.end() && stamp->is_number_integer()) {
        client_timestamp = stamp->get<std::int64_t>();
    }
    handle_chat(peer, *user, channel->get<std::string>(), body->get<std::string>(),
                client_timestamp);
}

void ChatHub::handle_auth(const std::shared_ptr<ChatPeer>& peer, const std::string& token) {
    // Held over the token check, the alliance lookup and the history reads, so no batch is stored
    // between them.
    std::unique_lock<std::mutex> db_lock(db_.mutex());
    std::string refusal;
    std::optional<ChatUser> user = authenticate_(token, refusal);
    if (!user) {
        peer->send(frame({{"type", "auth_error"}, {"message", refusal}}));
        return peer->close();
    }
    std::vector<game::ChatMessage> history;
    for (std::string_view channel : kChannels) {
        std::optional<std::int64_t> alliance;
        if (channel == "alliance") {
            alliance = alliances_.of(user->id);
            // Without an alliance the channel is skipped, so the greeting has no alliance
            // messages.
            if (!alliance) {
                continue;
            }
        }
        auto part = game::recent_chat_messages(db_, channel, alliance, limits_.history_per_channel);
        history.insert(history.end(), std::make_move_iterator(part.begin()),
                       std::make_move_iterator(part.end()));
    }
    // The history was gathered channel by channel. Sorting by id merges it into one sequence whose
    // end history_frames treats as the newest.
    std::sort(history.begin(), history.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });

    // A message stored before the history was read may still be on its way out: it has
    // reached everyone it will before this connection joins them.
    std::lock_guard<std::mutex> order(publish_order_);
    // Released only now that publish_order_ is held: a batch stored from here on has to wait for
    // that lock, so it is delivered after this connection has joined, and is neither missed nor
    // already in the history.
    db_lock.unlock();
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = connections_.find(peer.get());
    if (it == connections_.end()) {
        return;  // gone while the token was checked
    }
    OnlinePlayer& player = online_[user->id];
    // Counted over all sockets of the account, whatever address they come from.
    if (player.connections >= limits_.sockets_per_account) {
        peer->send(frame(
            {{"type", "auth_error"}, {"message", "Too many chat connections for this account"}}));
        return peer->close();
    }
    it->second.user = user;
    it->second.token = token;
    player.name = user->name;
    // A second socket of the same account raises the count but is not announced as another
    // arrival.
    if (++player.connections == 1) {
        presence_changes_[user->id] = ++presence_seq_;
    }
    // The list sent below covers changes up to this number. If the last one was 7, this arrival
    // becomes 8 and is marked as seen, and flush_presence later sends from 9 on.
    it->second.presence_seen = presence_seq_;

    // publish_order_ is still held, so the greeting is queued ahead of the first live message.
    peer->send(frame({{"type", "auth_success"}, {"userId", user->id}}));
    peer->send(users_online_frame_locked());
    for (auto& text : history_frames(history, limits_.history_bytes)) {
        peer->send(std::move(text));
    }
}

// The caller holds mutex_. An account is listed once however many sockets it has.
std::string ChatHub::users_online_frame_locked() const {
    json users = json::array();
    for (const auto& [id, player] : online_) {
        if (player.connections > 0) {
            users.push_back({{"id", id}, {"name", player.name}, {"status", "online"}});
        }
    }
    return frame({{"type", "users_online"}, {"users", users}});
}

void ChatHub::flush_presence() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Turns of players who have had time to fill them up again hold nothing.
    std::int64_t now = now_ms_();
    // A full bucket equals a new one, so dropping it changes nothing. With a burst of 5 and an
    // interval of 2000 ms, 3 tokens last touched 4000 ms ago count as 5 and the entry goes.
    std::erase_if(chat_turns_, [&](const auto& entry) {
        return limits_.chat_interval_ms <= 0 ||
               entry.second.tokens +
                       static_cast<double>(now - entry.second.at_ms) / limits_.chat_interval_ms >=
                   limits_.chat_burst;
    });
    if (presence_changes_.empty()) {
        return;
    }
    struct Change {
        std::int64_t user_id;
        std::uint64_t seq;
        Frame frame;
    };
    std::vector<Change> changes;
    Frame whole_list;
    // With more changes than presence_batch, one full list replaces the single frames. It is
    // encoded once and shared by the receivers.
    if (presence_changes_.size() > limits_.presence_batch) {
        whole_list = std::make_shared<const std::string>(users_online_frame_locked());
    } else {
        // A player has one entry with the latest number, however often they came and went since
        // the last flush. online_ decides whether it goes out as joined or left.
        for (const auto& [user_id, seq] : presence_changes_) {
            auto online = online_.find(user_id);
            json value = online != online_.end() ? json{{"type", "user_joined"},
                                                        {"userId", user_id},
                                                        {"username", online->second.name}}
                                                 : json{{"type", "user_left"}, {"userId", user_id}};
            changes.push_back({user_id, seq, std::make_shared<const std::string>(frame(value))});
        }
    }
    const std::uint64_t newest = presence_seq_;
    for (auto& [key, connection] : connections_) {
        // Skips connections that have not signed in and those whose list is already up to date.
        if (!connection.user || connection.presence_seen >= newest) {
            continue;
        }
        auto peer = connection.peer.lock();
        if (!peer) {
            continue;
        }
        // Only what came after the list this connection last had, and never a player's
        // own arrival (its list has it already).
        if (whole_list) {
            peer->send(whole_list);
        } else {
            for (const auto& change : changes) {
                if (change.seq > connection.presence_seen &&
                    change.user_id != connection.user->id) {
                    peer->send(change.frame);
                }
            }
        }
        connection.presence_seen = newest;
    }
    // Nothing is lost by clearing: the connected users have been brought up to the newest number,
    // and anyone who signs in later gets the full list.
    presence_changes_.clear();
}

// Counts accounts, not sockets.
std::size_t ChatHub::players_online() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return online_.size();
}

// Turns belong to the account, so more sockets or a reconnect give no extra messages. An interval
// of 0 or less turns the limit off. The caller holds mutex_.
bool ChatHub::take_chat_turn_locked(std::int64_t user_id) {
    if (limits_.chat_interval_ms <= 0) {
        return true;
    }
    // An existing bucket is left as it is; a player without one starts with a full burst.
    auto [turns, added] = chat_turns_.try_emplace(
        user_id, Bucket{static_cast<double>(limits_.chat_burst), now_ms_()});
    // One turn comes back per interval: at 2000 ms the rate is 0.0005 per millisecond.
    return take(turns->second, limits_.chat_burst, 1.0 / limits_.chat_interval_ms);
}

// Draws on the same turns as messages sent over the sockets.
bool ChatHub::take_chat_turn(std::int64_t user_id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return take_chat_turn_locked(user_id);
}

void ChatHub::handle_chat(const std::shared_ptr<ChatPeer>& peer, const ChatUser& user,
                          const std::string& channel, const std::string& text,
                          std::optional<std::int64_t> client_timestamp) {
    Pending p;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = connections_.find(peer.get());
        if (it == connections_.end()) {
            return;
        }
        // Kept with the message so that the session can be checked again when its batch is stored.
        p.token = it->second.token;
        // Before the database: a player sending too fast costs the others nothing.
        if (!take_chat_turn_locked(user.id)) {
            peer->send(error_frame("You are sending messages too fast; wait a moment"));
            return;
        }
    }
    p.peer = peer;
    p.message.channel = channel;
    p.message.user_id = user.id;
    p.message.username = user.username;
    p.message.sender_name = user.name;
    p.message.text = text;
    p.message.mentions = chat_mentions(text);
    p.client_timestamp = client_timestamp;
    {
        std::lock_guard<std::mutex> lock(pending_mutex_);
        // Messages in a batch already being stored are not counted, since they have left the
        // queue. The turn taken above is not given back.
        if (pending_.size() >= kMaxPending) {
            peer->send(error_frame("Chat is busy; try again in a moment"));
            return;
        }
        pending_.push_back(std::move(p));
        if (writing_) {
            return;  // the thread writing now stores it with its next batch
        }
        // This thread becomes the writer and also stores what others queue meanwhile. Messages
        // that arrive during one write are stored together in the next, with a single append.
        writing_ = true;
    }
    write_pending();
}

void ChatHub::write_pending() {
    while (true) {
        std::vector<Pending> batch;
        {
            std::lock_guard<std::mutex> lock(pending_mutex_);
            // The empty check and the reset of writing_ share one lock. Otherwise a message queued
            // between them would see a writer that is about to leave and would stay in the queue.
            if (pending_.empty()) {
                writing_ = false;
                return;
            }
            batch.swap(pending_);
        }
        try {
            store_and_deliver(batch);
        } catch (const std::exception& e) {
            // Whatever went wrong, the next batch still finds a writer.
            log::error(std::string("chat: a batch of messages was lost: ") + e.what());
        }
    }
}

// stored[k] came from batch[stored_from[k]] and goes to audiences[k], so the three lists must stay
// in step. If the middle one of three messages is refused, stored_from is {0, 2}.
void ChatHub::store_and_deliver(std::vector<Pending>& batch) {
    std::vector<game::ChatMessage> stored;
    std::vector<std::size_t> stored_from;  // the batch entry of each stored message
    std::vector<Audience> audiences;
    std::unique_lock<std::mutex> db_lock(db_.mutex());
    try {
        std::vector<game::ChatMessage> accepted;
        // A sender's session is looked at once per batch however many messages it sent.
        std::map<std::string, bool> signed_in;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Pending& p = batch[i];
            auto [session, first] = signed_in.try_emplace(p.token, false);
            if (first) {
                // The session may have ended (signed out, expired) since the socket signed in.
                std::string refusal;
                session->second = authenticate_(p.token, refusal).has_value();
            }
            if (!session->second) {
                p.refusal = std::make_shared<const std::string>(
                    frame({{"type", "auth_error"}, {"message", "Your session has ended"}}));
                p.end_connection = true;
                continue;
            }
            if (p.message.channel == "alliance") {
                // Looked up when the message is stored, so a player who left the alliance after
                // sending is refused.
                p.message.alliance_id = alliances_.of(p.message.user_id);
                if (!p.message.alliance_id) {
                    p.refusal = std::make_shared<const std::string>(
                        error_frame("You are not in an alliance"));
                    continue;
                }
            }
            // The server's clock dates the message; the client's timestamp is used only for the
            // sender's own copy.
            p.message.created_ms = now_ms_();
            accepted.push_back(p.message);
            stored_from.push_back(i);
        }
        if (!accepted.empty()) {
            // Must return one message for each accepted one, in the same order, or stored_from
            // would point to the wrong senders.
            stored = game::append_chat_messages(db_, std::move(accepted));
        }
    } catch (const std::exception& e) {
        log::error(std::string("chat: messages could not be stored: ") + e.what());
        const Frame failed = std::make_shared<const std::string>(
            error_frame("Your message could not be sent; try again"));
        // Entries refused for a reason of their own are not in stored_from and keep that answer.
        for (std::size_t i : stored_from) {
            batch[i].refusal = failed;
        }
        stored.clear();
    }
    try {
        // An alliance's members are read once per batch, however many of its messages are in it.
        std::map<std::int64_t, Audience> alliance_audiences;
        for (const auto& m : stored) {
            if (!m.alliance_id) {
                audiences.push_back(audience_of(m));
                continue;
            }
            auto [audience, first] = alliance_audiences.try_emplace(*m.alliance_id);
            if (first) {
                audience->second = audience_of(m);
            }
            audiences.push_back(audience->second);
        }
    } catch (const std::exception& e) {
        // Stored, so its readers find it in the history; only the live copies are lost.
        log::error(std::string("chat: the readers of a message could not be read: ") + e.what());
        // Audiences already found are kept and the rest become empty lists, which means nobody.
        // Leaving the optional without a value would send an alliance message to everyone.
        audiences.resize(stored.size(), std::vector<std::int64_t>());
    }
    std::lock_guard<std::mutex> order(publish_order_);
    // publish_order_ is taken first, so a later batch cannot overtake this one, and the database
    // is free while the frames are sent.
    db_lock.unlock();
    for (const Pending& p : batch) {
        if (p.refusal) {
            p.peer->send(p.refusal);
        }
        if (p.end_connection) {
            // Closed after the refusal is queued, so the sender is told why.
            p.peer->close();
        }
    }
    for (std::size_t k = 0; k < stored.size(); ++k) {
        const Pending& from = batch[stored_from[k]];
        deliver(stored[k], audiences[k], from.peer.get(), from.client_timestamp);
    }
}

void ChatHub::publish(const game::ChatMessage& message) {
    // Read before publish_order_ is taken, so the alliance lookup does not hold up other
    // deliveries.
    const Audience audience = audience_of(message);
    std::lock_guard<std::mutex> order(publish_order_);
    deliver(message, audience, nullptr, std::nullopt);
}

// No value means every signed-in user, and an empty list means nobody, which is also the answer
// for an alliance message without an alliance id. The list is sorted because deliver searches it
// by halving.
ChatHub::Audience ChatHub::audience_of(const game::ChatMessage& message) {
    if (message.channel != "alliance") {
        return std::nullopt;
    }
    std::vector<std::int64_t> members;
    if (message.alliance_id) {
        members = alliances_.members(*message.alliance_id);
        std::sort(members.begin(), members.end());
    }
    return members;
}

void ChatHub::deliver(const game::ChatMessage& message, const Audience& audience,
                      const ChatPeer* sender, std::optional<std::int64_t> client_timestamp) {
    if (audience && audience->empty()) {
        return;
    }
    json value = chat_json(message);
    const Frame text = std::make_shared<const std::string>(frame(value));
    Frame echo;
    // Without a sender or a timestamp echo stays null and the shared text is used for everyone.
    if (sender && client_timestamp) {
        // The sender's own copy names the local time it was written at, so the panel can
        // match it to the message it already shows.
        value["clientTimestamp"] = *client_timestamp;
        echo = std::make_shared<const std::string>(frame(value));
    }
    // Who is connected is taken under the lock; the frames are queued after it, so
    // connecting, leaving and the online list do not wait for a crowd's worth of sends.
    std::vector<std::shared_ptr<ChatPeer>> recipients;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        recipients.reserve(connections_.size());
        for (const auto& [key, connection] : connections_) {
            if (!connection.user ||
                (audience &&
                 !std::binary_search(audience->begin(), audience->end(), connection.user->id))) {
                continue;
            }
            if (auto peer = connection.peer.lock()) {
                // The shared pointer keeps the peer alive until its frame is sent, even if it
                // disconnects after the lock is released.
                recipients.push_back(std::move(peer));
            }
        }
    }
    for (const auto& peer : recipients) {
        // The extra timestamp goes to the very socket that sent the message; other sockets of the
        // same account get the common frame.
        peer->send(peer.get() == sender && echo ? echo : text);
    }
}

// Can be called twice, or for a peer that connect refused: without an entry nothing is counted
// down.
void ChatHub::disconnect(const ChatPeer& peer) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = connections_.find(&peer);
    if (it == connections_.end()) {
        return;
    }
    // Moved out before the entry is erased, since the online count below still needs it.
    std::optional<ChatUser> user = std::move(it->second.user);
    // The entry goes with the address's last socket, so the map holds just the addresses in use.
    if (auto from = per_address_.find(it->second.address);
        from != per_address_.end() && --from->second <= 0) {
        per_address_.erase(from);
    }
    connections_.erase(it);
    if (!user) {
        return;
    }
    auto player = online_.find(user->id);
    // While another socket of the account is open the player stays online and no change is noted.
    if (player == online_.end() || --player->second.connections > 0) {
        return;
    }
    // With the entry gone, flush_presence reports this change as a departure.
    online_.erase(player);
    presence_changes_[user->id] = ++presence_seq_;
}

}  // namespace kelvaro::ws
