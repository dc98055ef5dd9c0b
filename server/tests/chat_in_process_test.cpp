// The chat socket and hub in this process, under the sanitizers: connections that end
// while their writes are under way, and the limits that need a setting or the hub's
// hand to show.

#include "chat_in_process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "chat_client.hpp"
#include "game/chat_history.hpp"
#include "raw_peer.hpp"

using namespace kelvaro;
using namespace kelvaro::testing;
using nlohmann::json;

namespace {

// Stores `count` messages of `text` in the channel of `alliance`.
void fill_alliance_history(db::Database& db, std::int64_t user_id, std::int64_t alliance, int count,
                           const std::string& text) {
    std::lock_guard<std::mutex> lock(db.mutex());
    for (int i = 0; i < count; ++i) {
        game::ChatMessage m;
        m.channel = "alliance";
        m.alliance_id = alliance;
        m.user_id = user_id;
        m.username = m.sender_name = "ada";
        m.text = text;
        m.created_ms = 1000;
        game::append_chat_message(db, std::move(m));
    }
}

}  // namespace

// A greeting larger than the send queue drops its connection while the first frame's
// write is still being completed: the drop must leave that write's bytes and the queue
// whole, and nobody else may notice.
TEST(ChatInProcess, AConnectionDroppedWithAWriteUnderWayHarmsNobody) {
    http::Limits limits;
    limits.chat_queue_bytes = 64 * 1024;
    ws::ChatLimits chat;
    chat.history_bytes = 1024 * 1024;  // more than the queue holds, on purpose
    ChatInProcess server(limits, chat);
    auto ada = server.add_player("ada");
    auto bob = server.add_player("bob");
    server.join_alliance(ada.id, 7);
    // Control characters are written back six times longer, twice a frame: 50 of them
    // are several times the queue.
    fill_alliance_history(server.db(), ada.id, 7, 50, std::string(500, '\x01'));

    ChatClient bystander(server.port());
    bystander.authenticate(bob.token);
    for (int sign_in = 0; sign_in < 3; ++sign_in) {
        ChatClient member(server.port());
        member.send({{"type", "auth"}, {"token", ada.token}});
        json f;
        int frames = 0;
        while ((f = member.next())["type"] != "closed") {
            ASSERT_NE(f["type"], "silence");
            ++frames;
        }
        EXPECT_LT(frames, 50);
    }
    bystander.send({{"type", "chat"}, {"channel", "global"}, {"text", "still here"}});
    EXPECT_EQ(bystander.next_of("chat")["text"], "still here");
}

// Comings and goings reach the others in batches: up to the batch size one frame per
// change, past it one online list, however many came or went.
TEST(ChatInProcess, ACrowdComingOrGoingCostsEachReaderABoundedNumberOfFrames) {
    ws::ChatLimits chat;
    chat.presence_batch = 16;
    chat.sockets_per_address = 100;
    ChatInProcess server({}, chat);
    auto watcher = server.add_player("watcher");
    ChatClient w(server.port());
    w.authenticate(watcher.token);
    server.hub().flush_presence();  // the watcher's own arrival, which it does not hear
    auto settle = [&](std::size_t online) {
        for (int i = 0; i < 1000 && server.hub().players_online() != online; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(server.hub().players_online(), online);
        server.hub().flush_presence();
    };
    struct Case {
        int crowd;
        bool one_list;
    };
    int named = 0;
    for (const Case c : {Case{16, false}, Case{17, true}}) {
        SCOPED_TRACE(c.crowd);
        std::vector<std::unique_ptr<ChatClient>> crowd;
        for (int i = 0; i < c.crowd; ++i) {
            auto p = server.add_player("p" + std::to_string(named++));
            crowd.push_back(std::make_unique<ChatClient>(server.port()));
            crowd.back()->authenticate(p.token);
        }
        settle(c.crowd + 1);
        std::vector<json> came = w.drain();
        if (c.one_list) {
            ASSERT_EQ(came.size(), 1u);
            EXPECT_EQ(came[0]["type"], "users_online");
            EXPECT_EQ(came[0]["users"].size(), static_cast<std::size_t>(c.crowd + 1));
        } else {
            ASSERT_EQ(came.size(), static_cast<std::size_t>(c.crowd));
            for (const json& f : came) {
                EXPECT_EQ(f["type"], "user_joined");
            }
        }
        // The crowd's own lists were whole when they signed in: the last one hears nothing.
        crowd.back()->expect_quiet();

        crowd.clear();
        settle(1);
        std::vector<json> went = w.drain();
        if (c.one_list) {
            ASSERT_EQ(went.size(), 1u);
            EXPECT_EQ(went[0]["type"], "users_online");
            ASSERT_EQ(went[0]["users"].size(), 1u);
            EXPECT_EQ(went[0]["users"][0]["id"], watcher.id);
        } else {
            ASSERT_EQ(went.size(), static_cast<std::size_t>(c.crowd));
            for (const json& f : went) {
                EXPECT_EQ(f["type"], "user_left");
            }
        }
    }
}

TEST(ChatInProcess, BinaryFramesAndWebSocketPingsCountTowardTheFrameLimit) {
    ChatInProcess server;
    auto ada = server.add_player("ada");
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ping");
        ChatClient c(server.port());
        c.authenticate(ada.token);
        for (int i = 0; i < 80; ++i) {
            if (binary) {
                c.send_binary("x");
            } else {
                c.ping();
            }
        }
        EXPECT_EQ(c.next_of("closed")["type"], "closed");
    }
}

TEST(ChatInProcess, OneAccountOrOneAddressCannotHoldEveryChatConnection) {
    ws::ChatLimits chat;
    chat.sockets_per_account = 2;
    chat.sockets_per_address = 4;
    ChatInProcess server({}, chat);
    auto ada = server.add_player("ada");
    auto bob = server.add_player("bob");
    auto a1 = std::make_unique<ChatClient>(server.port());
    a1->authenticate(ada.token);
    ChatClient a2(server.port());
    a2.authenticate(ada.token);
    {
        ChatClient a3(server.port());
        a3.send({{"type", "auth"}, {"token", ada.token}});
        json refused = a3.next();
        EXPECT_EQ(refused["type"], "auth_error");
        EXPECT_EQ(refused["message"], "Too many chat connections for this account");
        EXPECT_EQ(a3.next()["type"], "closed");
    }
    auto wait_for_open = [&](int open) {
        for (int i = 0; i < 1000 && server.open_connections() != open; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(server.open_connections(), open);
    };
    wait_for_open(2);
    // Another account still signs in, up to the address's share.
    ChatClient b1(server.port());
    b1.authenticate(bob.token);
    ChatClient b2(server.port());
    b2.authenticate(bob.token);
    {
        ChatClient b3(server.port(), std::nullopt, /*greeted=*/false);
        json refused = b3.next();
        EXPECT_EQ(refused["type"], "error");
        EXPECT_EQ(refused["message"], "Too many chat connections from your address");
        EXPECT_EQ(b3.next()["type"], "closed");
    }
    // A connection that ends gives its place back.
    a1.reset();
    wait_for_open(3);
    ChatClient again(server.port());
    again.authenticate(ada.token);
}

namespace {

// A client frame: masked, as clients must send them; short payloads only.
std::string masked_text_frame(const std::string& payload) {
    std::string f;
    f += static_cast<char>(0x81);
    f += static_cast<char>(0x80 | payload.size());
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    f.append(mask, 4);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        f += static_cast<char>(payload[i] ^ mask[i % 4]);
    }
    return f;
}

// True once `data` (the server's frames, after the upgrade answer) holds a close frame.
bool holds_close_frame(const std::string& data) {
    std::size_t at = data.find("\r\n\r\n");
    if (at == std::string::npos) {
        return false;
    }
    at += 4;
    while (at + 2 <= data.size()) {
        const auto opcode = static_cast<unsigned char>(data[at]) & 0x0f;
        std::size_t length = static_cast<unsigned char>(data[at + 1]) & 0x7f;
        std::size_t header = 2;
        if (length == 126) {
            if (at + 4 > data.size()) {
                return false;
            }
            length = (static_cast<unsigned char>(data[at + 2]) << 8) |
                     static_cast<unsigned char>(data[at + 3]);
            header = 4;
        }
        if (opcode == 8) {
            return true;
        }
        at += header + length;
    }
    return false;
}

}  // namespace

// The server closes a refused socket; a peer that never answers the close frame keeps
// its connection for the grace, not for the idle timeout.
TEST(ChatInProcess, APeerThatIgnoresTheCloseFrameLosesTheConnectionAfterTheGrace) {
    struct Case {
        int grace_ms;
        bool dropped;
    };
    for (const Case c : {Case{200, true}, Case{60000, false}}) {
        SCOPED_TRACE(c.grace_ms);
        http::Limits limits;
        limits.chat_close_grace_ms = c.grace_ms;
        ChatInProcess server(limits);
        RawPeer peer(server.port());
        peer.send(
            "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
            "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
            "Sec-WebSocket-Version: 13\r\n\r\n");
        std::string data;
        bool closed = false;
        for (int i = 0; i < 20 && !closed && data.find("\r\n\r\n") == std::string::npos; ++i) {
            peer.receive(data, 65536, std::chrono::milliseconds(500), closed);
        }
        peer.send(masked_text_frame(R"({"type":"auth","token":"nobody's"})"));
        for (int i = 0; i < 20 && !closed && !holds_close_frame(data); ++i) {
            peer.receive(data, 65536, std::chrono::milliseconds(500), closed);
        }
        ASSERT_TRUE(holds_close_frame(data));
        ASSERT_FALSE(closed);
        // Say nothing back, and see whether the server lets go within a few seconds.
        std::string rest;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!closed && std::chrono::steady_clock::now() < until) {
            peer.receive(rest, 65536, std::chrono::milliseconds(200), closed);
        }
        EXPECT_EQ(closed, c.dropped);
    }
}

// A socket that never signs in holds a connection slot only until the sign-in deadline;
// a signed-in one on the same server is not touched by it.
TEST(ChatInProcess, ASocketThatNeverSignsInIsClosedAtTheSignInDeadline) {
    http::Limits limits;
    limits.chat_auth_seconds = 2;
    ChatInProcess server(limits);
    auto ada = server.add_player("ada");
    ChatClient member(server.port());
    member.authenticate(ada.token);

    ChatClient stranger(server.port());
    stranger.send({{"type", "ping"}});
    EXPECT_EQ(stranger.next()["type"], "pong");  // still open before the deadline
    json timed_out = stranger.next();
    EXPECT_EQ(timed_out["type"], "auth_error");
    EXPECT_EQ(timed_out["message"], "Authentication timed out");
    EXPECT_EQ(stranger.next()["type"], "closed");
    member.drain();
}
