/*
 * Serves the chat over real loopback sockets, with one io_context run by two threads. An accepted
 * connection goes to an Upgrade, which reads the HTTP request and passes stream, slot and request
 * on to the chat socket, which from then on works with the hub. The hub's callbacks look up
 * sessions and alliances in two maps that the test fills from its own thread, so both sides take
 * mutex_. Start-up ends with the threads and shutdown begins with them, so no handler runs while
 * the parts it uses are missing.
 */
#include "chat_in_process.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>

#include "http/chat_socket.hpp"

namespace kelvaro::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// Reads the upgrade request, then hands the connection to the chat socket as the
// server's HTTP session does.
class Upgrade : public std::enable_shared_from_this<Upgrade> {
  public:
    // The hub and limits are held by reference and must outlive the connection; the limits are the
    // copy kept in Impl.
    Upgrade(tcp::socket socket, http::ConnectionSlot slot, ws::ChatHub& hub,
            const http::Limits& limits)
        : stream_(std::move(socket)), slot_(std::move(slot)), hub_(hub), limits_(limits) {}

    void start() {
        // The read goes on after start returns, so stream, buffer and request are members and
        // `self` keeps the object alive until the handler runs. On an error nothing is handed
        // over, and the object goes with its socket and slot when the handler is released.
        beast::http::async_read(stream_, buffer_, request_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (!ec) {
                                        http::start_chat_socket(
                                            std::move(self->stream_), std::move(self->slot_),
                                            std::move(self->request_), self->hub_, self->limits_);
                                    }
                                });
    }

  private:
    beast::tcp_stream stream_;
    std::optional<http::ConnectionSlot> slot_;
    ws::ChatHub& hub_;
    const http::Limits& limits_;
    beast::flat_buffer buffer_;
    beast::http::request<beast::http::string_body> request_;
};

// A steady clock never runs backwards when the system time is changed. Its starting point is
// unspecified, so just the differences between two readings mean anything.
std::int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct ChatInProcess::Impl {
    // Port 0 lets the system choose a free port, so servers in tests running side by side do not
    // collide. The acceptor needs the io_context, which is therefore declared before it.
    explicit Impl(const http::Limits& l)
        : limits(l), acceptor(ioc, {asio::ip::make_address("127.0.0.1"), 0}) {}

    void accept(ws::ChatHub& hub, std::atomic<int>& open) {
        // Two threads run the io_context, so each connection gets its own strand to keep its
        // handlers from running at the same time.
        acceptor.async_accept(asio::make_strand(ioc), [this, &hub, &open](beast::error_code ec,
                                                                          tcp::socket socket) {
            if (ec) {
                return;
            }
            std::make_shared<Upgrade>(std::move(socket), http::ConnectionSlot(open), hub, limits)
                ->start();
            // Starts the wait for the next connection and returns at once, so the calls do not
            // pile up on the stack.
            accept(hub, open);
        });
    }

    http::Limits limits;
    asio::io_context ioc;
    tcp::acceptor acceptor;
};

ChatInProcess::ChatInProcess(http::Limits limits, ws::ChatLimits chat)
    : db_(std::make_unique<db::Database>((dir_.path() / "chat.db").string())) {
    hub_ = std::make_unique<ws::ChatHub>(
        *db_, steady_ms,
        [this](const std::string& token, std::string& refusal) -> std::optional<ws::ChatUser> {
            // This runs on the io_context's threads while the test may be adding players or ending
            // sessions. The user is returned by value, so nothing points into the map once the
            // lock is gone.
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = sessions_.find(token);
            if (it == sessions_.end()) {
                refusal = "Invalid token";
                return std::nullopt;
            }
            return it->second;
        },
        chat);
    hub_->set_alliances({[this](std::int64_t user_id) -> std::optional<std::int64_t> {
                             std::lock_guard<std::mutex> lock(mutex_);
                             auto it = alliances_.find(user_id);
                             return it == alliances_.end()
                                        ? std::nullopt
                                        : std::optional<std::int64_t>(it->second);
                         },
                         [this](std::int64_t alliance_id) {
                             std::lock_guard<std::mutex> lock(mutex_);
                             std::vector<std::int64_t> members;
                             for (const auto& [user, alliance] : alliances_) {
                                 if (alliance == alliance_id) {
                                     members.push_back(user);
                                 }
                             }
                             return members;
                         }});
    impl_ = std::make_unique<Impl>(limits);
    port_ = impl_->acceptor.local_endpoint().port();
    // The first accept has to be pending before the threads start, because run() returns at once
    // when the io_context has no work.
    impl_->accept(*hub_, open_);
    for (int i = 0; i < 2; ++i) {
        threads_.emplace_back([this] { impl_->ioc.run(); });
    }
}

ChatInProcess::~ChatInProcess() {
    // stop() makes both run() calls return even with connections open. The joins come before
    // anything is destroyed, since a handler still running may be using the hub or the maps.
    impl_->ioc.stop();
    for (auto& t : threads_) {
        t.join();
    }
    // Connections still queued in the io_context go with it, before the hub they point to.
    impl_.reset();
}

ChatInProcess::Player ChatInProcess::add_player(const std::string& name) {
    Player p;
    {
        std::lock_guard<std::mutex> db_lock(db_->mutex());
        db_->prepare(
               "INSERT INTO users (username, email, display_name, password_hash, created_at) "
               "VALUES (?, ?, ?, 'unused', '2026-01-01T00:00:00Z')")
            .bind(1, name)
            .bind(2, name + "@example.com")
            .bind(3, name)
            .run();
        p.id = db_->last_insert_id();
    }
    p.token = "token-of-" + name;
    // Taken after the database lock is released, so the two are never held together here. The
    // token follows from the name ("ada" gives "token-of-ada"), so names must differ within a test
    // or a later session replaces the earlier one.
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_[p.token] = ws::ChatUser{p.id, name, name};
    return p;
}

void ChatInProcess::end_session(const std::string& token) {
    // Affects later lookups of the token; the hub is not told, and an unknown token is ignored.
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(token);
}

void ChatInProcess::join_alliance(std::int64_t user_id, std::int64_t alliance_id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A player has one alliance at most: joining a second replaces the first.
    alliances_[user_id] = alliance_id;
}

}  // namespace kelvaro::testing
