// Presence storm run for the chat of kelvaro-server: many players signed in to the chat
// leave at once, and what that costs the server is taken.
//
//   kelvaro_presence_bench seed --db PATH --players N
//       adds N accounts with a session each to the database (before the server opens
//       it; signing N players up through the API would spend minutes hashing
//       passwords) and prints one token a line.
//   kelvaro_presence_bench run --port N --pid PID --tokens FILE
//       signs every token but the last in to the chat and keeps reading; then closes
//       every socket at once and, for the next seconds, takes the server's resident
//       memory every few milliseconds and times GET /api/inventory (with the last token)
//       one after another. Prints the growth of the memory over its level before the
//       leave, and the longest of those reads.
//
// Exits 1 when a sign-in fails.

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/database.hpp"
#include "game/auth.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

// Works in two separate steps: one fills a database with accounts and prints their session tokens,
// the other reads such tokens back, one a line, and signs them in. In the second step a single io
// thread owns all chat sockets, and the main thread steers it by posting work and watching two
// atomic counters. Once every player is settled, a further thread times HTTP reads while the main
// thread samples the server's memory, and the mass leave is posted in between. Missing options are
// reported by an exception that main turns into exit code 1.
std::string arg(const std::vector<std::string>& args, const std::string& name) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || it + 1 == args.end()) {
        throw std::runtime_error("missing " + name);
    }
    return *(it + 1);
}

int seed(const std::string& path, int players) {
    kelvaro::db::Database db(path);
    // The database mutex is held for the whole fill, and one transaction covers all rows, so they
    // are committed together after the last one.
    std::lock_guard<std::mutex> lock(db.mutex());
    kelvaro::db::Transaction tx(db);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // No password is hashed here: the hash column gets a fixed text and the session is opened
    // directly. Names are the same on each run, presence0 upwards.
    for (int i = 0; i < players; ++i) {
        std::string name = "presence" + std::to_string(i);
        db.prepare(
              "INSERT INTO users (username, email, display_name, password_hash, created_at) "
              "VALUES (?, ?, ?, 'not a password', '2026-01-01T00:00:00Z')")
            .bind(1, name)
            .bind(2, name + "@example.com")
            .bind(3, name)
            .run();
        // last_insert_id() must be read straight after the user's insert, before another insert
        // replaces it.
        std::cout << kelvaro::game::open_session(db, db.last_insert_id(), now) << '\n';
    }
    tx.commit();
    return 0;
}

// One signed-in chat socket that reads whatever comes, on the shared io_context.
class Player : public std::enable_shared_from_this<Player> {
  public:
    // Keeps references to the two counters, so both must outlive the player and its pending
    // handlers.
    Player(asio::io_context& ioc, std::string token, std::atomic<int>& signed_in,
           std::atomic<int>& failed)
        : ws_(ioc), token_(std::move(token)), signed_in_(signed_in), failed_(failed) {}

    // Connect, handshake, sign-in message and first read follow one another, each started by the
    // handler of the step before. Every handler holds a shared_ptr to the player, so it stays
    // alive while an operation is pending. An error at any step ends the chain in fail().
    void start(const tcp::endpoint& server) {
        beast::get_lowest_layer(ws_).async_connect(
            server, [self = shared_from_this()](beast::error_code ec) {
                if (ec) {
                    return self->fail();
                }
                self->ws_.async_handshake("127.0.0.1", "/ws", [self](beast::error_code ec2) {
                    if (ec2) {
                        return self->fail();
                    }
                    // Kept in a member because async_write does not copy the data, which must stay
                    // valid until its handler runs.
                    self->auth_ = json{{"type", "auth"}, {"token", self->token_}}.dump();
                    self->ws_.async_write(asio::buffer(self->auth_),
                                          [self](beast::error_code ec3, std::size_t) {
                                              if (ec3) {
                                                  return self->fail();
                                              }
                                              self->read();
                                          });
                });
            });
    }

    // Must run on the io thread, since left_ is a plain bool and the socket is not safe to use
    // from two threads. It closes the TCP socket directly, with no WebSocket close handshake; the
    // pending read then ends with an error, which left_ marks as expected.
    void leave() {
        left_ = true;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

  private:
    // Keeps one read in flight and starts the next from its handler. Until the sign-in is decided
    // each message is searched for the answer; after that messages are dropped unread, which keeps
    // the client's own work small.
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                if (!self->left_ && !self->counted_) {
                    self->fail();
                }
                return;
            }
            if (!self->counted_) {
                std::string text = beast::buffers_to_string(self->buffer_.data());
                if (text.find("\"auth_success\"") != std::string::npos) {
                    self->counted_ = true;
                    ++self->signed_in_;
                } else if (text.find("\"auth_error\"") != std::string::npos) {
                    return self->fail();
                }
            }
            // Reads append to the buffer, so without this old messages would pile up in it.
            self->buffer_.clear();
            self->read();
        });
    }

    // Counts a player at most once. Together with the success branch in read() this means each
    // player raises exactly one counter, so their sum reaches the number of players when all are
    // settled.
    void fail() {
        if (!counted_) {
            counted_ = true;
            ++failed_;
        }
    }

    websocket::stream<beast::tcp_stream> ws_;
    std::string token_;
    std::string auth_;
    beast::flat_buffer buffer_;
    std::atomic<int>& signed_in_;
    std::atomic<int>& failed_;
    bool counted_ = false;
    bool left_ = false;
};

long rss_kib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // Skips the six characters of "VmRSS:"; stol then passes over the blanks and stops
            // before the unit. If the process has gone, the file does not open and the result is
            // 0.
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

int run(int port, int pid, const std::string& tokens_path) {
    std::vector<std::string> tokens;
    std::ifstream in(tokens_path);
    for (std::string t; std::getline(in, t);) {
        if (!t.empty()) {
            tokens.push_back(t);
        }
    }
    // One token is kept for the timed reads, so at least one more is needed to have a player in
    // the chat.
    if (tokens.size() < 2) {
        throw std::runtime_error("need at least two tokens");
    }
    const std::string reader_token = tokens.back();
    tokens.pop_back();

    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"),
                               static_cast<unsigned short>(port));
    asio::io_context ioc;
    // Without the guard ioc.run() would return at once, as nothing has been posted yet.
    auto work = asio::make_work_guard(ioc);
    std::thread io([&ioc] { ioc.run(); });
    std::atomic<int> signed_in{0};
    std::atomic<int> failed{0};
    std::vector<std::shared_ptr<Player>> players;
    for (const auto& token : tokens) {
        players.push_back(std::make_shared<Player>(ioc, token, signed_in, failed));
    }
    // In waves, so the listen queue of the server is never what is measured.
    for (std::size_t i = 0; i < players.size(); ++i) {
        // Posted rather than called, so a player's socket is used only on the io thread once it
        // starts.
        asio::post(ioc, [p = players[i], server] { p->start(server); });
        if (i % 100 == 99) {
            // After each hundred, waits until at most 50 are still unsettled. At i = 99 it goes on
            // once 50 have settled, at i = 199 once 150 have, so no more than 150 sign-ins are
            // ever pending.
            while (signed_in + failed <= static_cast<int>(i) - 50) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    while (signed_in + failed < static_cast<int>(players.size())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (failed > 0) {
        std::cerr << failed << " of " << players.size() << " sign-ins failed\n";
        // The io thread has to be stopped and joined before returning, as destroying a joinable
        // std::thread ends the program.
        work.reset();
        ioc.stop();
        io.join();
        return 1;
    }
    // Let the arrivals' presence settle before the leave is measured.
    std::this_thread::sleep_for(std::chrono::seconds(3));

    std::atomic<bool> measuring{true};
    std::atomic<double> longest_ms{0};
    std::atomic<long> reads{0};
    std::thread reader([&] {
        // The reader has its own io_context and one connection kept open for all requests, so a
        // timing covers a request and its answer, not a connect or the work of the chat sockets.
        asio::io_context rio;
        beast::tcp_stream stream(rio);
        stream.connect(server);
        bhttp::request<bhttp::string_body> req(bhttp::verb::get, "/api/inventory", 11);
        req.set(bhttp::field::host, "127.0.0.1");
        req.set(bhttp::field::authorization, "Bearer " + reader_token);
        while (measuring) {
            auto start = Clock::now();
            bhttp::write(stream, req);
            beast::flat_buffer buffer;
            bhttp::response<bhttp::string_body> res;
            bhttp::read(stream, buffer, res);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (res.result_int() != 200) {
                std::cerr << "GET /api/inventory answered " << res.result_int() << "\n";
            }
            if (ms > longest_ms) {
                longest_ms = ms;
            }
            ++reads;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The baseline is taken with the reader already running, so the load of its requests is part
    // of the level that growth is measured from.
    const long before = rss_kib(pid);
    longest_ms = 0;
    // One handler closes every socket in a row, with no other handler running in between on the
    // single io thread. The reference to players stays valid because that thread is joined before
    // the function returns.
    asio::post(ioc, [&players] {
        for (auto& p : players) {
            p->leave();
        }
    });
    long peak = before;
    auto end = Clock::now() + std::chrono::seconds(5);
    // Samples for five seconds with 2 ms sleeps between readings, and keeps the highest.
    while (Clock::now() < end) {
        peak = std::max(peak, rss_kib(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The reader finishes the request it is in before it sees the flag, so the join comes before
    // its results are printed.
    measuring = false;
    reader.join();
    work.reset();
    ioc.stop();
    io.join();
    // Readings are in KiB, so a growth of 51200 prints as 50.0 MiB.
    std::printf("presence_leave players %zu rss_growth_mib %.1f longest_read_ms %.1f reads %ld\n",
                players.size(), static_cast<double>(peak - before) / 1024.0, longest_ms.load(),
                reads.load());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] == "seed") {
            // A value that is not a number makes std::stoi throw, which ends in the handler below
            // with exit code 1; an unknown or absent mode gives 2.
            return seed(arg(args, "--db"), std::stoi(arg(args, "--players")));
        }
        if (!args.empty() && args[0] == "run") {
            return run(std::stoi(arg(args, "--port")), std::stoi(arg(args, "--pid")),
                       arg(args, "--tokens"));
        }
        std::cerr << "usage: kelvaro_presence_bench seed --db PATH --players N\n"
                     "       kelvaro_presence_bench run --port N --pid PID --tokens FILE\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "kelvaro_presence_bench: " << e.what() << "\n";
        return 1;
    }
}
