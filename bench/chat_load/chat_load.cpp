// Load run for the chat WebSocket of kelvaro-server, two figures:
//   fan-out:    --listeners N sockets are signed in; one message is sent and the time
//               until the last socket has it is taken, --rounds times (median, max)
//               after ten rounds that warm up and are not counted;
//   throughput: --senders N sockets each send --messages M chat messages, one at a time
//               (the next once the server's copy of the previous is back), and every
//               socket reads every message; messages per second over the whole run.
//
//   kelvaro_chat_load --port N [--listeners 200] [--rounds 20] [--senders 50]
//                     [--messages 100]
//
// The server must run with --chat-interval 0, or the rate limit is what is measured.
// Exits 1 when a socket fails or a message is lost.

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

struct Options {
    int port = 0;
    int listeners = 200;
    int rounds = 20;
    int senders = 50;
    int messages = 100;
};

std::string register_account(int port, const std::string& name) {
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    bhttp::request<bhttp::string_body> req(bhttp::verb::post, "/api/auth/register", 11);
    req.set(bhttp::field::host, "127.0.0.1");
    req.set(bhttp::field::content_type, "application/json");
    req.body() = json{
        {"username", name},
        {"email", name + "@example.com"},
        {"password", "correct horse 1"},
        {"displayName",
         name}}.dump();
    req.prepare_payload();
    bhttp::write(stream, req);
    beast::flat_buffer buffer;
    bhttp::response<bhttp::string_body> res;
    bhttp::read(stream, buffer, res);
    if (res.result_int() != 201) {
        throw std::runtime_error("registering " + name + " failed: " + res.body());
    }
    return json::parse(res.body())["token"];
}

// Connects and signs in, waiting (blocking) for the server's answer.
void sign_in(websocket::stream<beast::tcp_stream>& ws, int port, const std::string& token) {
    beast::get_lowest_layer(ws).connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    ws.handshake("127.0.0.1", "/ws");
    ws.write(asio::buffer(json{{"type", "auth"}, {"token", token}}.dump()));
    beast::flat_buffer buffer;
    while (true) {
        buffer.clear();
        ws.read(buffer);
        json f = json::parse(beast::buffers_to_string(buffer.data()));
        if (f["type"] == "auth_success") {
            return;
        }
        if (f["type"] == "auth_error") {
            throw std::runtime_error("sign-in refused");
        }
    }
}

class Socket {
  public:
    Socket(int port, const std::string& token) : ws_(ioc_) { sign_in(ws_, port, token); }
    json next() {
        buffer_.clear();
        ws_.read(buffer_);
        return json::parse(beast::buffers_to_string(buffer_.data()));
    }
    // Ends the connection from this side, so a thread blocked reading it gives up.
    void cut() { ::shutdown(beast::get_lowest_layer(ws_).socket().native_handle(), SHUT_RDWR); }
    void say(const std::string& text) {
        ws_.write(
            asio::buffer(json{{"type", "chat"}, {"channel", "global"}, {"text", text}}.dump()));
    }

  private:
    asio::io_context ioc_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
};

// A socket read asynchronously: the listeners share a few threads that the kernel wakes
// as frames arrive, so the time measured is the server's fan-out rather than the
// scheduling of a thousand reader threads on the same few cores.
class Listener {
  public:
    using OnFrame = std::function<void(const std::string&)>;
    Listener(asio::io_context& ioc, int port, const std::string& token) : ws_(ioc) {
        sign_in(ws_, port, token);
    }
    void start(OnFrame on_frame, std::function<void()> on_error) {
        on_frame_ = std::move(on_frame);
        on_error_ = std::move(on_error);
        read();
    }

  private:
    void read() {
        buffer_.clear();
        ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
            if (ec) {
                on_error_();
                return;
            }
            on_frame_(beast::buffers_to_string(buffer_.data()));
            read();
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    OnFrame on_frame_;
    std::function<void()> on_error_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr int kReadingThreads = 4;
constexpr int kWarmUpRounds = 10;

// One message to every listener: the time from sending until the last one has it.
bool fan_out(const Options& o, const std::vector<std::string>& tokens) {
    // The first rounds find cold caches and connections whose buffers have not grown
    // yet; they are sent and waited for but not counted.
    const int total = kWarmUpRounds + o.rounds;
    asio::io_context ioc;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < o.listeners; ++i) {
        listeners.push_back(std::make_unique<Listener>(ioc, o.port, tokens[i % tokens.size()]));
    }
    Socket sender(o.port, tokens[0]);
    // Written on the reading thread only; `received` publishes them to this one.
    std::vector<std::vector<Clock::time_point>> got(total,
                                                    std::vector<Clock::time_point>(o.listeners));
    std::vector<int> next_round(o.listeners, 0);
    std::vector<std::atomic<int>> received(total);
    std::atomic<bool> failed{false};
    std::atomic<bool> done{false};
    for (int i = 0; i < o.listeners; ++i) {
        listeners[i]->start(
            [&, i](const std::string& frame) {
                int& round = next_round[i];
                if (round < total &&
                    frame.find("\"round " + std::to_string(round) + "\"") != std::string::npos) {
                    got[round][i] = Clock::now();
                    received[round].fetch_add(1, std::memory_order_release);
                    ++round;
                }
            },
            [&] {
                if (!done) {
                    failed = true;
                }
            });
    }
    // A few threads share the reading; each socket has one read in flight at a time, so
    // its own entries are never touched by two threads at once.
    std::vector<std::thread> reading;
    for (int t = 0; t < kReadingThreads; ++t) {
        reading.emplace_back([&] { ioc.run(); });
    }
    std::vector<double> last_ms;
    for (int round = 0; round < total && !failed; ++round) {
        auto start = Clock::now();
        sender.say("round " + std::to_string(round));
        while (sender.next()["type"] != "chat") {
        }
        while (received[round].load(std::memory_order_acquire) < o.listeners && !failed) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (failed) {
            break;
        }
        if (round < kWarmUpRounds) {
            continue;
        }
        auto last = *std::max_element(got[round].begin(), got[round].end());
        last_ms.push_back(std::chrono::duration<double, std::milli>(last - start).count());
    }
    done = true;
    ioc.stop();
    for (auto& t : reading) {
        t.join();
    }
    if (failed || last_ms.empty()) {
        std::cerr << "fan-out: a listener failed\n";
        return false;
    }
    std::printf("fanout %d listeners: last receipt ms p50 %.2f max %.2f\n", o.listeners,
                median(last_ms), *std::max_element(last_ms.begin(), last_ms.end()));
    return true;
}

// Senders that each keep one message in flight; everyone reads everything.
bool throughput(const Options& o, const std::vector<std::string>& tokens) {
    std::vector<std::unique_ptr<Socket>> senders;
    for (int i = 0; i < o.senders; ++i) {
        senders.push_back(std::make_unique<Socket>(o.port, tokens[i % tokens.size()]));
    }
    const long total = static_cast<long>(o.senders) * o.messages;
    std::atomic<int> failed{0};
    std::atomic<int> finished{0};
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < o.senders; ++i) {
        threads.emplace_back([&, i] {
            try {
                auto& s = *senders[i];
                const std::string me = "s" + std::to_string(i) + " ";
                long seen = 0;
                for (int m = 0; m < o.messages; ++m) {
                    const std::string text = me + std::to_string(m);
                    s.say(text);
                    while (true) {
                        json f = s.next();
                        if (f["type"] != "chat") {
                            continue;
                        }
                        ++seen;
                        if (f["text"] == text) {
                            break;
                        }
                    }
                }
                // Everyone's messages reach everyone.
                while (seen < total) {
                    seen += s.next()["type"] == "chat";
                }
            } catch (const std::exception& e) {
                if (failed++ == 0) {
                    std::cerr << "chat load: a socket failed: " << e.what() << "\n";
                }
            }
            ++finished;
        });
    }
    // One sender that fails leaves the others waiting for its messages for ever: once
    // one has failed the rest are cut loose, and the run reports the failure.
    while (finished < o.senders) {
        if (failed) {
            for (auto& s : senders) {
                s->cut();
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (auto& t : threads) {
        t.join();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (failed) {
        std::cerr << "throughput: " << failed << " senders failed\n";
        return false;
    }
    std::printf("throughput %d senders: %.0f messages/s (%ld messages, %ld deliveries)\n",
                o.senders, total / seconds, total, total * o.senders);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        int v = std::atoi(argv[i + 1]);
        if (a == "--port")
            o.port = v;
        else if (a == "--listeners")
            o.listeners = v;
        else if (a == "--rounds")
            o.rounds = v;
        else if (a == "--senders")
            o.senders = v;
        else if (a == "--messages")
            o.messages = v;
    }
    if (o.port <= 0 || o.listeners < 1 || o.rounds < 1 || o.senders < 1 || o.messages < 1) {
        std::cerr << "usage: kelvaro_chat_load --port N [--listeners 200] [--rounds 20] "
                     "[--senders 50] [--messages 100]\n";
        return 2;
    }
    try {
        std::vector<std::string> tokens;
        for (int i = 0; i < 4; ++i) {
            tokens.push_back(register_account(o.port, "loadchat" + std::to_string(i)));
        }
        bool ok = fan_out(o, tokens);
        ok = throughput(o, tokens) && ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "kelvaro_chat_load: " << e.what() << "\n";
        return 1;
    }
}
