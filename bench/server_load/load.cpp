// Load run for kelvaro-server: many concurrent sessions, each on its own keep-alive
// connection, reading the kingdom and stats, collecting and ordering upgrades.
//
//   kelvaro_server_load --port N [--sessions 32] [--iterations 150]
//                       [--kingdom-only 1] [--sign-in-loops 0]
//                       [--leaderboard-only 1] [--leaderboard-loops 0]
//
// --kingdom-only makes each round one GET /api/kingdom; --leaderboard-only makes it one
// GET /api/leaderboard?category=power instead. --sign-in-loops N adds N connections
// that sign in again and again (each one a password hash) for as long as the measured
// sessions run, to show what sign-ins cost everyone else; --leaderboard-loops N adds N
// sessions that ask for the leaderboard again and again, to show what one player asking
// for it costs everyone else.
//
// Prints requests per second and latency percentiles; exits 1 when any request failed
// (no answer, a 5xx, or a status the game never gives for that request).

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

// Filled once by main before a thread starts and then read by the threads through a const
// reference, so it needs no lock but must outlive the joins.
struct Options {
    int port = 0;
    int sessions = 32;
    int iterations = 150;
    bool kingdom_only = false;
    int sign_in_loops = 0;
    bool leaderboard_only = false;
    int leaderboard_loops = 0;
};

// One blocking HTTP client. A call writes its request and reads the whole answer before it
// returns, so a connection carries one request at a time and belongs to a single thread.
class Connection {
  public:
    explicit Connection(int port) : stream_(ioc_) {
        stream_.connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    }
    // A status such as 400 or 500 comes back as an ordinary result; a transport error throws
    // instead, which is how callers tell a refusal from a lost connection. The body is used for
    // POST only.
    std::pair<int, std::string> call(bhttp::verb verb, const std::string& target,
                                     const std::string& body, const std::string& token) {
        bhttp::request<bhttp::string_body> req(verb, target, 11);
        req.set(bhttp::field::host, "127.0.0.1");
        req.keep_alive(true);
        if (!token.empty()) {
            req.set(bhttp::field::authorization, "Bearer " + token);
        }
        if (verb == bhttp::verb::post) {
            req.set(bhttp::field::content_type, "application/json");
            req.body() = body;
            // Derives Content-Length from the body, so it has to come after the body is set; on a
            // connection that stays open the length tells the server where the request ends.
            req.prepare_payload();
        }
        bhttp::write(stream_, req);
        bhttp::response<bhttp::string_body> res;
        bhttp::read(stream_, buffer_, res);
        return {static_cast<int>(res.result_int()), std::move(res.body())};
    }

  private:
    // Declared before the stream because members are built in this order and the stream's
    // constructor needs the context.
    asio::io_context ioc_;
    beast::tcp_stream stream_;
    // Kept between calls because a read may take in more bytes than one response holds, and the
    // next read has to start with those.
    beast::flat_buffer buffer_;
};

// Sessions add to the counters without a lock; the mutex guards the latency list alone, which main
// reads only after joining them.
struct Stats {
    std::mutex m;
    std::vector<double> latencies_ms;
    std::atomic<long> failures{0};
    std::atomic<long> upgrades_accepted{0};
    std::atomic<long> upgrades_refused{0};
};

constexpr const char* kLeaderboard = "/api/leaderboard?category=power";

// A new account's bearer token, or an empty text (reported) when registering failed.
std::string register_player(Connection& c, const std::string& prefix, int index) {
    // The index keeps names apart within a run, and the clock part makes a clash with an earlier
    // run's accounts unlikely. Index 3 at tick 5000123456 gives prefix load the name load3_123456.
    std::string name = prefix + std::to_string(index) + "_" +
                       std::to_string(Clock::now().time_since_epoch().count() % 1000000);
    auto [st, body] = c.call(
        bhttp::verb::post, "/api/auth/register",
        json{{"username", name}, {"email", name + "@load.test"}, {"password", "load-test-password"}}
            .dump(),
        "");
    if (st != 201) {
        std::cerr << "register failed: " << st << " " << body << "\n";
        return "";
    }
    // Text that is not JSON, or an answer whose token is missing or not a string, throws here and
    // ends in the calling thread's catch block.
    return json::parse(body)["token"];
}

void session(const Options& opt, int index, Stats& stats, std::atomic<int>& ready,
             std::atomic<bool>& go) {
    // Samples stay in the thread until the end, so that sessions do not contend for the lock while
    // they are being timed.
    std::vector<double> local;
    try {
        Connection c(opt.port);
        std::string token = register_player(c, "load", index);
        if (token.empty()) {
            ++stats.failures;
            // Counted as ready even though it gives up, because main waits for the full number of
            // threads before it starts the run.
            ++ready;
            return;
        }
        auto [ks, kbody] = c.call(bhttp::verb::get, "/api/kingdom", "", token);
        // The first building listed becomes the target of this session's upgrade orders. It is
        // fetched before the start signal, so neither this request nor the registration enters the
        // latencies.
        std::string castle = json::parse(kbody)["kingdom"]["buildings"][0]["id"];
        ++ready;
        // Yields rather than sleeps, so that the sessions begin within moments of each other once
        // main gives the signal.
        while (!go) {
            std::this_thread::yield();
        }
        // Sends one request, records its latency whatever the outcome, and counts a failure when
        // the status is not in the accepted list.
        auto timed = [&](bhttp::verb v, const std::string& target, std::initializer_list<int> ok) {
            auto t0 = Clock::now();
            int status = 0;
            try {
                status = c.call(v, target, v == bhttp::verb::post ? "{}" : "", token).first;
            } catch (const std::exception&) {
                // Zero stands for no answer. No accepted list contains it, so it always counts as
                // a failure.
                status = 0;
            }
            local.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            if (std::find(ok.begin(), ok.end(), status) == ok.end()) {
                ++stats.failures;
                // An unexpected status is counted and the session goes on, but a lost connection
                // ends its rounds, since later calls would use the same stream.
                if (status == 0) {
                    throw std::runtime_error("connection lost");
                }
            }
            return status;
        };
        for (int i = 0; i < opt.iterations; ++i) {
            // Checked first, so this mode wins when both single-request modes are set.
            if (opt.leaderboard_only) {
                timed(bhttp::verb::get, kLeaderboard, {200});
                continue;
            }
            timed(bhttp::verb::get, "/api/kingdom", {200});
            if (opt.kingdom_only) {
                continue;
            }
            timed(bhttp::verb::get, "/api/exp/stats", {200});
            timed(bhttp::verb::post, "/api/kingdom/collect", {200});
            // 400: already upgrading or not affordable — an answer the game gives.
            int s = timed(bhttp::verb::post, "/api/kingdom/buildings/" + castle + "/upgrade",
                          {200, 400});
            (s == 200 ? stats.upgrades_accepted : stats.upgrades_refused)++;
            // Rounds 0, 10, 20 and so on ask for the mobs too. With 150 rounds that is 15 extra
            // requests on top of 600, or 615 samples for a full session.
            if (i % 10 == 0) {
                timed(bhttp::verb::get, "/api/mobs", {200});
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "session " << index << ": " << e.what() << "\n";
        ++stats.failures;
    }
    // Placed after the catch block so that the samples of a session that broke off still reach the
    // report.
    std::lock_guard<std::mutex> lock(stats.m);
    stats.latencies_ms.insert(stats.latencies_ms.end(), local.begin(), local.end());
}

// Signs in with the right password until `done`; counts the answers by kind.
void sign_in_loop(const Options& opt, int index, std::atomic<int>& ready, std::atomic<bool>& go,
                  std::atomic<bool>& done, std::atomic<long>& signed_in, std::atomic<long>& busy) {
    try {
        Connection c(opt.port);
        std::string name = "signin" + std::to_string(index) + "_" +
                           std::to_string(Clock::now().time_since_epoch().count() % 1000000);
        // The same text registers the account and signs in afterwards, which keeps name and
        // password matching.
        std::string body = json{{"username", name},
                                {"email", name + "@load.test"},
                                {"password", "load-test-password"}}
                               .dump();
        c.call(bhttp::verb::post, "/api/auth/register", body, "");
        ++ready;
        while (!go) {
            std::this_thread::yield();
        }
        while (!done) {
            int st = c.call(bhttp::verb::post, "/api/auth/login", body, "").first;
            (st == 200 ? signed_in : busy)++;
        }
    } catch (const std::exception& e) {
        std::cerr << "sign-in loop " << index << ": " << e.what() << "\n";
        // Lets main go on when connecting or registering threw. After the start the extra count
        // changes nothing, because main no longer looks at it.
        ++ready;
    }
}

// Asks for the leaderboard until `done`; counts the answers.
void leaderboard_loop(const Options& opt, int index, std::atomic<int>& ready, std::atomic<bool>& go,
                      std::atomic<bool>& done, std::atomic<long>& asked) {
    try {
        Connection c(opt.port);
        std::string token = register_player(c, "board", index);
        ++ready;
        while (!go) {
            std::this_thread::yield();
        }
        // Without a token the loop has already reported itself ready and simply ends, so main is
        // not held up. These requests do not enter the latencies or the failure count.
        while (!done && !token.empty()) {
            c.call(bhttp::verb::get, kLeaderboard, "", token);
            ++asked;
        }
    } catch (const std::exception& e) {
        std::cerr << "leaderboard loop " << index << ": " << e.what() << "\n";
        ++ready;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    // Arguments are taken in pairs: a last name without a value is ignored, and an unknown name is
    // skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        // Text that is not a number becomes 0, which leads to the usage message for the port and
        // is raised to 1 for the session count.
        int v = std::atoi(argv[i + 1]);
        if (a == "--port") {
            opt.port = v;
        } else if (a == "--sessions") {
            opt.sessions = std::clamp(v, 1, 1000);
        } else if (a == "--iterations") {
            opt.iterations = std::clamp(v, 1, 100000);
        } else if (a == "--kingdom-only") {
            opt.kingdom_only = v != 0;
        } else if (a == "--sign-in-loops") {
            opt.sign_in_loops = std::clamp(v, 0, 16);
        } else if (a == "--leaderboard-only") {
            opt.leaderboard_only = v != 0;
        } else if (a == "--leaderboard-loops") {
            opt.leaderboard_loops = std::clamp(v, 0, 16);
        }
    }
    if (opt.port <= 0) {
        std::cerr << "usage: kelvaro_server_load --port N [--sessions S] [--iterations I]\n";
        return 2;
    }
    Stats stats;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    std::atomic<long> signed_in{0};
    std::atomic<long> busy{0};
    std::atomic<long> boards{0};
    std::vector<std::thread> threads;
    // Held apart from the sessions because they are joined at a different time: these run until
    // told to stop, whereas sessions end by themselves.
    std::vector<std::thread> loops;
    for (int i = 0; i < opt.sessions; ++i) {
        // A thread copies its arguments unless they are wrapped; the atomics and the statistics
        // cannot be copied and have to be shared.
        threads.emplace_back(session, std::cref(opt), i, std::ref(stats), std::ref(ready),
                             std::ref(go));
    }
    for (int i = 0; i < opt.sign_in_loops; ++i) {
        loops.emplace_back(sign_in_loop, std::cref(opt), i, std::ref(ready), std::ref(go),
                           std::ref(done), std::ref(signed_in), std::ref(busy));
    }
    for (int i = 0; i < opt.leaderboard_loops; ++i) {
        loops.emplace_back(leaderboard_loop, std::cref(opt), i, std::ref(ready), std::ref(go),
                           std::ref(done), std::ref(boards));
    }
    while (ready < opt.sessions + opt.sign_in_loops + opt.leaderboard_loops) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Taken before the signal, so that no measured request can fall outside the timed span.
    auto t0 = Clock::now();
    go = true;
    for (auto& t : threads) {
        t.join();
    }
    // Read before the background loops are stopped, which keeps their winding down out of the
    // requests per second.
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    // Must precede the joins below, as the loops check this flag between requests and would
    // otherwise keep running.
    done = true;
    for (auto& t : loops) {
        t.join();
    }
    if (opt.sign_in_loops > 0) {
        std::printf("sign-ins beside the run: %ld answered, %ld refused as busy\n",
                    signed_in.load(), busy.load());
    }
    if (opt.leaderboard_loops > 0) {
        std::printf("leaderboards asked beside the run: %ld\n", boards.load());
    }
    auto& l = stats.latencies_ms;
    std::sort(l.begin(), l.end());
    auto pct = [&](double p) {
        // Picks the sample at that fraction of the sorted list: of 615 samples, 0.5 gives index
        // 307 and 0.99 gives index 608. The minimum keeps a fraction of 1 inside the list, and an
        // empty list reports 0.
        return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<std::size_t>(p * l.size()))];
    };
    std::printf("sessions %d, requests %zu in %.2f s: %.0f requests/s\n", opt.sessions, l.size(),
                secs, l.size() / secs);
    std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", pct(0.5), pct(0.9),
                pct(0.99), l.empty() ? 0.0 : l.back());
    std::printf("upgrades accepted %ld, refused by the rules %ld\n", stats.upgrades_accepted.load(),
                stats.upgrades_refused.load());
    std::printf("failed requests: %ld\n", stats.failures.load());
    return stats.failures == 0 ? 0 : 1;
}
