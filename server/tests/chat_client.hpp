#pragma once
// A blocking WebSocket client of the chat at /ws, for the tests that talk to it as the
// desktop client does.

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kelvaro::testing {

// A blocking chat client; every read gives up after a few seconds so a missing frame
// fails the test instead of hanging it.
class ChatClient {
  public:
    // With `greeted`, the server's first frame must be its greeting.
    explicit ChatClient(std::uint16_t port, std::optional<int> receive_buffer = std::nullopt,
                        bool greeted = true)
        : ws_(ioc_) {
        auto& sock = boost::beast::get_lowest_layer(ws_).socket();
        sock.open(boost::asio::ip::tcp::v4());
        if (receive_buffer) {
            sock.set_option(boost::asio::socket_base::receive_buffer_size(*receive_buffer));
        }
        sock.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        ws_.handshake("127.0.0.1:" + std::to_string(port), "/ws");
        if (greeted) {
            EXPECT_EQ(next()["type"], "connected");
        }
    }

    void send(const nlohmann::json& frame) { ws_.write(boost::asio::buffer(frame.dump())); }
    void send_text(const std::string& text) { ws_.write(boost::asio::buffer(text)); }
    void send_binary(const std::string& bytes) {
        ws_.binary(true);
        ws_.write(boost::asio::buffer(bytes));
        ws_.text(true);
    }
    // A WebSocket-level ping (not the chat's "ping" message).
    void ping() { ws_.ping({}); }

    // The next frame, or a "closed" pseudo-frame when the connection ended, or "silence"
    // (and the connection given up) when nothing came in time.
    nlohmann::json next(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        boost::beast::flat_buffer buffer;
        std::optional<boost::beast::error_code> result;
        ws_.async_read(buffer,
                       [&result](boost::beast::error_code ec, std::size_t) { result = ec; });
        ioc_.restart();
        ioc_.run_for(wait);
        if (!result) {
            boost::beast::get_lowest_layer(ws_).close();
            ioc_.restart();
            ioc_.run();
            return {{"type", "silence"}};
        }
        if (*result) {
            return {{"type", "closed"}};
        }
        return nlohmann::json::parse(boost::beast::buffers_to_string(buffer.data()));
    }

    // Nothing is on its way: a ping's answer is the very next frame.
    void expect_quiet() {
        send({{"type", "ping"}});
        nlohmann::json f = next();
        EXPECT_EQ(f["type"], "pong") << f;
    }

    // Skips frames of other types until one of `type` arrives.
    nlohmann::json next_of(const std::string& type) {
        for (int i = 0; i < 2000; ++i) {
            nlohmann::json f = next();
            if (f["type"] == type || f["type"] == "closed" || f["type"] == "silence") {
                return f;
            }
        }
        return nullptr;
    }

    // Reads up to the answer of a ping sent now: every frame already on its way.
    std::vector<nlohmann::json> drain() {
        send({{"type", "ping"}});
        std::vector<nlohmann::json> frames;
        for (nlohmann::json f = next(); f["type"] != "pong"; f = next()) {
            if (f["type"] == "closed" || f["type"] == "silence") {
                ADD_FAILURE() << "the connection ended: " << f;
                break;
            }
            frames.push_back(std::move(f));
        }
        return frames;
    }

    nlohmann::json authenticate(const std::string& token) {
        send({{"type", "auth"}, {"token", token}});
        nlohmann::json ok = next();
        EXPECT_EQ(ok["type"], "auth_success") << ok;
        nlohmann::json online = next();
        EXPECT_EQ(online["type"], "users_online") << online;
        return online;
    }

  private:
    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
};

}  // namespace kelvaro::testing
