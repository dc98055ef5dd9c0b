// The chat WebSocket at /ws against the real server, with a real WebSocket client.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chat_client.hpp"
#include "db/database.hpp"
#include "game/chat_history.hpp"
#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using nlohmann::json;

namespace {

// Asks the server which account the token belongs to and returns that id as decimal text, so it
// can be compared with ids that frames carry as numbers. A null id makes get<long long> throw,
// which ends the test instead of yielding an empty string.
std::string id_of(std::uint16_t port, const std::string& token) {
    return std::to_string(get(port, "/api/auth/me", token).json()["id"].get<long long>());
}

// The founder's alliance "Iron Pact" with one member beside the founder.
void found_alliance_with_member(std::uint16_t port, const std::string& founder,
                                const std::string& member) {
    // A failed ASSERT returns from this helper alone, not from the test that called it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE; without that they would run on with no
    // alliance.
    ASSERT_EQ(post(port, "/api/alliance", {{"name", "Iron Pact"}, {"tag", "IRON"}}, founder).status,
              201);
    // The join path needs the numeric id, which is read back through the founder's own alliance
    // page.
    auto alliance =
        get(port, "/api/alliance/my", founder).json()["alliance"]["id"].get<long long>();
    ASSERT_EQ(
        post(port, "/api/alliance/" + std::to_string(alliance) + "/join", json::object(), member)
            .status,
        200);
}

}  // namespace

TEST(ChatSocket, OnlyPingIsAnsweredBeforeAuthenticationAndABadTokenEndsTheConnection) {
    // Declared before the server and so destroyed after it: the directory has to outlive the
    // process that works in it. The other tests keep the same order.
    TempDir dir;
    ServerProcess server(dir.path());
    std::string ada = register_user(server.port(), "ada");
    // The watcher signs in before the stranger connects, so a frame leaked at any later step would
    // be waiting when expect_quiet() runs at the end.
    ChatClient watcher(server.port());
    watcher.authenticate(ada);

    ChatClient stranger(server.port());
    // The order of the three frames matters. Ping and the early chat must leave the connection
    // open, while the bad token ends it and so has to come last.
    stranger.send({{"type", "ping"}});
    EXPECT_EQ(stranger.next()["type"], "pong");
    stranger.send({{"type", "chat"}, {"channel", "global"}, {"text", "hello"}});
    json refused = stranger.next();
    EXPECT_EQ(refused["type"], "error");
    EXPECT_EQ(refused["message"], "Authenticate first");
    stranger.send({{"type", "auth"}, {"token", std::string(64, 'f')}});
    json bad = stranger.next();
    EXPECT_EQ(bad["type"], "auth_error");
    EXPECT_EQ(bad["message"], "Invalid token");
    // next() reports the end of a connection as a frame of type "closed". Reading "auth_error"
    // first shows that the client is told the reason before the connection goes.
    EXPECT_EQ(stranger.next()["type"], "closed");

    // Nothing of the stranger reached the signed-in player.
    watcher.expect_quiet();

    // A plain HTTP request to /ws is refused.
    EXPECT_EQ(get(server.port(), "/ws").status, 426);
}

TEST(ChatSocket, MessagesReachEveryoneWithTheSendersIdentityAndStayForLaterReaders) {
    TempDir dir;
    ServerProcess server(dir.path());
    auto port = server.port();
    std::string ada = register_user(port, "ada");
    std::string bob = register_user(port, "bob");

    ChatClient a(port);
    // authenticate() hands back the list of players online, which already counts the one signing
    // in: one entry for ada here, two when bob follows.
    json online = a.authenticate(ada);
    ASSERT_EQ(online["users"].size(), 1u);
    EXPECT_EQ(online["users"][0]["name"], "ada");
    ChatClient b(port);
    EXPECT_EQ(b.authenticate(bob)["users"].size(), 2u);
    // This frame must be taken off ada's connection now, or the a.next() that expects her chat
    // echo would return it instead.
    json joined = a.next();
    EXPECT_EQ(joined["type"], "user_joined");
    EXPECT_EQ(joined["username"], "bob");

    // What the frame says about its sender is ignored; the session decides.
    a.send({{"type", "chat"},
            {"channel", "trade"},
            {"text", "selling wood @bob #deal"},
            {"timestamp", 1700000000123},
            {"userId", 999},
            {"senderName", "Mallory"}});
    json at_b = b.next();
    json echo = a.next();
    // Both copies must agree in every field checked here. The text travels as "text" and "message"
    // and the name as "senderName" and "username", so a change to one of a pair breaks this loop.
    for (const json& f : {at_b, echo}) {
        EXPECT_EQ(f["type"], "chat");
        EXPECT_EQ(f["channel"], "trade");
        EXPECT_EQ(f["text"], "selling wood @bob #deal");
        EXPECT_EQ(f["message"], "selling wood @bob #deal");
        EXPECT_EQ(f["senderName"], "ada");
        EXPECT_EQ(f["username"], "ada");
        // The frame claimed userId 999; the expected value is the id the server itself gives for
        // ada's token.
        EXPECT_EQ(std::to_string(f["userId"].get<long long>()), id_of(port, ada));
        // Mentions are listed without the "@", and the "#deal" tag is not among them.
        EXPECT_EQ(f["mentions"], json::array({"bob"}));
        EXPECT_TRUE(f["id"].is_number());
    }
    // One shared id means one message was sent to both, not two separate ones. The same id is
    // looked for again after the restart.
    EXPECT_EQ(at_b["id"], echo["id"]);
    // Only the sender's copy names the local time it was written at.
    EXPECT_EQ(echo["clientTimestamp"], 1700000000123);
    EXPECT_FALSE(at_b.contains("clientTimestamp"));

    // With no alliance, an alliance message is refused and kept nowhere.
    a.send({{"type", "chat"}, {"channel", "alliance"}, {"text", "secret"}});
    json no_alliance = a.next();
    EXPECT_EQ(no_alliance["type"], "error");
    EXPECT_EQ(no_alliance["message"], "You are not in an alliance");
    // An unknown channel, blank text, 501 characters where 500 are allowed, an unknown type, and a
    // frame that is not an object. Counting the two messages above, ada has sent five chat frames
    // by the end, fewer than the burst of eight, so pace is not what refuses them.
    for (const json& bad :
         {json{{"type", "chat"}, {"channel", "moon"}, {"text", "x"}},
          json{{"type", "chat"}, {"channel", "global"}, {"text", "   "}},
          json{{"type", "chat"}, {"channel", "global"}, {"text", std::string(501, 'x')}},
          json{{"type", "dance"}}, json::array()}) {
        a.send(bad);
        EXPECT_EQ(a.next()["type"], "error") << bad;
    }
    b.expect_quiet();

    {
        // The inner block exists for its closing brace, which destroys this client and so drops
        // bob's second connection while b stays open.
        ChatClient second_tab(port);
        second_tab.authenticate(bob);
        second_tab.next_of("chat");  // the history
    }
    // Bob still has a connection open: nobody hears that he left.
    a.expect_quiet();

    // A later reader, after a server restart, gets the stored message.
    server.stop();
    // The first process is stopped before a second one opens the same directory. Bob's old token
    // still signs in below, so sessions have to survive a restart just as messages do. The new
    // process has its own port, hence again.port().
    ServerProcess again(dir.path());
    ChatClient c(again.port());
    c.authenticate(bob);
    json history = c.next();
    EXPECT_EQ(history["type"], "chat");
    EXPECT_EQ(history["id"], echo["id"]);
    EXPECT_EQ(history["text"], "selling wood @bob #deal");
    // Silence after one message shows that the refused ones were not stored either.
    c.expect_quiet();
}

TEST(ChatSocket, LeavingIsAnnouncedToTheOthers) {
    TempDir dir;
    ServerProcess server(dir.path());
    auto port = server.port();
    std::string ada = register_user(port, "ada");
    std::string bob = register_user(port, "bob");
    ChatClient a(port);
    a.authenticate(ada);
    {
        // Bob's connection lives as long as this block, and its destruction is what triggers
        // "user_left". Ada's "user_joined" is read inside the block so that the next frame she
        // reads is the departure.
        ChatClient b(port);
        b.authenticate(bob);
        EXPECT_EQ(a.next()["type"], "user_joined");
    }
    json left = a.next();
    EXPECT_EQ(left["type"], "user_left");
    EXPECT_EQ(std::to_string(left["userId"].get<long long>()), id_of(port, bob));
}

TEST(ChatSocket, OversizedFramesAndFloodsEndOrSlowOnlyTheirOwnConnection) {
    TempDir dir;
    ServerProcess server(dir.path());
    auto port = server.port();
    std::string ada = register_user(port, "ada");
    std::string bob = register_user(port, "bob");
    ChatClient a(port);
    a.authenticate(ada);

    {
        ChatClient big(port);
        big.authenticate(bob);
        // Ada's view brackets the oversized frame: she hears bob arrive here and leave after it,
        // which shows that the server noticed the end of his connection.
        a.next_of("user_joined");
        // One frame of 9000 bytes, all spaces. The next thing read must be the close itself, with
        // no error frame before it.
        big.send_text(std::string(9000, ' '));
        EXPECT_EQ(big.next()["type"], "closed");
    }
    a.next_of("user_left");

    // Eight messages go out at once; the rest of a burst is refused.
    ChatClient b(port);
    b.authenticate(bob);
    a.next_of("user_joined");
    int sent = 0;
    int refused = 0;
    // Each send waits for its answer, so every message counts once, as sent or as refused. The
    // loop has to finish before the limit gives a turn back, or a ninth message would pass and the
    // 8 and 4 below would shift.
    for (int i = 0; i < 12; ++i) {
        b.send({{"type", "chat"}, {"channel", "global"}, {"text", "m" + std::to_string(i)}});
        json f = b.next();
        sent += f["type"] == "chat";
        refused += f["type"] == "error";
    }
    EXPECT_EQ(sent, 8);
    EXPECT_EQ(refused, 4);
    // Ada must get m0 to m7 in order and then nothing, so the refused m8 to m11 reached nobody
    // else.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a.next()["text"], "m" + std::to_string(i));
    }
    a.expect_quiet();

    // Frames of any kind past the frame limit close the connection.
    for (int i = 0; i < 80; ++i) {
        b.send({{"type", "ping"}});
    }
    // next_of() reads past frames of other types, here the pongs and errors still queued ahead of
    // the close.
    EXPECT_EQ(b.next_of("closed")["type"], "closed");

    // Ada shared the server with both closed connections; a pong shows that hers was left alone.
    a.send({{"type", "ping"}});
    EXPECT_EQ(a.next_of("pong")["type"], "pong");
}

TEST(ChatSocket, AReaderThatFallsBehindIsDroppedWithoutHoldingUpTheSender) {
    TempDir dir;
    // At the default pace the ninth message of a burst is refused, as the flood test shows, and
    // this test needs 6000 to go through.
    ServerProcess server(dir.path(), {"--chat-interval", "0"});
    auto port = server.port();
    std::string ada = register_user(port, "ada");
    std::string bob = register_user(port, "bob");
    ChatClient slow(port, 4096);
    slow.authenticate(bob);
    ChatClient a(port);
    a.authenticate(ada);
    // The last read from this client until all messages are sent. That unread stretch is what
    // makes it fall behind.
    EXPECT_EQ(slow.next()["type"], "user_joined");

    const std::string text(500, 'w');
    // More than the kernel's buffers and the server's queue for one connection hold.
    constexpr int kMessages = 6000;
    // Sixty batches of 100. Ada reads her own echoes after each batch so that she does not become
    // a slow reader herself. Each frame holds the 500-byte text twice, so the whole run is over 6
    // MB for one connection.
    for (int batch = 0; batch < kMessages / 100; ++batch) {
        for (int i = 0; i < 100; ++i) {
            a.send({{"type", "chat"}, {"channel", "global"}, {"text", text}});
        }
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(a.next_of("chat")["type"], "chat");
        }
    }
    // The slow reader gets what was on its way, then finds the connection gone.
    int received = 0;
    json f;
    while ((f = slow.next())["type"] == "chat") {
        ++received;
    }
    EXPECT_EQ(f["type"], "closed");
    // Receiving all 6000 would mean that the server had kept the whole backlog for a client that
    // was not reading.
    EXPECT_LT(received, kMessages);
    // The sender went on undisturbed (it heard "user_left" on the way).
    a.expect_quiet();
}

TEST(ChatSocket, TheAllianceChannelIsOneHistoryThatOnlyMembersRead) {
    TempDir dir;
    // The tests in this file that found an alliance start the server with this gem balance.
    ServerProcess server(dir.path(), {"--starting-gems", "1000"});
    auto port = server.port();
    std::string ada = register_user(port, "ada");
    std::string bob = register_user(port, "bob");
    std::string cyd = register_user(port, "cyd");
    ASSERT_NO_FATAL_FAILURE(found_alliance_with_member(port, ada, bob));
    // The outsider is in an alliance of their own, so "in some alliance" is not enough.
    ASSERT_EQ(post(port, "/api/alliance", {{"name", "Stone Oath"}, {"tag", "OATH"}}, cyd).status,
              201);

    // The sign-in order fixes how many arrivals each client has to read away below: two for ada,
    // one for bob, none for cyd.
    ChatClient a(port);
    a.authenticate(ada);
    ChatClient b(port);
    b.authenticate(bob);
    ChatClient c(port);
    c.authenticate(cyd);
    a.next_of("user_joined");  // bob
    a.next_of("user_joined");  // cyd
    b.next_of("user_joined");  // cyd

    // Live: the member hears it, the other alliance's member does not.
    a.send({{"type", "chat"}, {"channel", "alliance"}, {"text", "muster at dawn"}});
    EXPECT_EQ(b.next_of("chat")["text"], "muster at dawn");
    EXPECT_EQ(a.next_of("chat")["text"], "muster at dawn");  // the sender's own copy
    // Checked after both members have their copies, so the message has already gone out by the
    // time cyd is expected to have heard nothing.
    c.expect_quiet();

    // The alliance page's chat reaches the connected member too, and both are one history.
    ASSERT_EQ(post(port, "/api/alliance/chat", {{"message", "bring torches"}}, bob).status, 201);
    EXPECT_EQ(a.next_of("chat")["text"], "bring torches");
    c.expect_quiet();
    auto chat = get(port, "/api/alliance/my", bob).json()["chat"];
    // The size is asserted before the entries are indexed. The page lists the oldest first, with
    // the socket's message and the page's own post side by side.
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[0]["message"], "muster at dawn");
    EXPECT_EQ(chat[1]["message"], "bring torches");
}

TEST(ChatSocket, TheLiveChannelsAndTheAlliancePageKeepAndRefuseTheSameTexts) {
    TempDir dir;
    ServerProcess server(dir.path(), {"--starting-gems", "1000"});
    auto port = server.port();
    std::string ada = register_user(port, "ada");
    ASSERT_EQ(post(port, "/api/alliance", {{"name", "Iron Pact"}, {"tag", "IRON"}}, ada).status,
              201);
    ChatClient a(port);
    a.authenticate(ada);
    // Returns the first frame that is not presence news. Whatever else next() reports, a closed
    // connection included, is returned too, so a missing answer fails a check rather than looping
    // on.
    auto answer = [&] {
        for (;;) {
            json f = a.next();
            if (f["type"] != "users_online" && f["type"] != "user_joined") {
                return f;
            }
        }
    };

    std::string longest;
    for (int i = 0; i < 500; ++i) {
        longest += "\u00E4";  // 500 characters, 1000 bytes
    }
    struct Case {
        std::string text;
        bool kept;
    };
    // The limit counts characters: 500 two-byte letters are kept, one more "x" is refused. U+202E
    // reverses the display order of what follows, so "gnp.exe" would show as "exe.png". The two
    // kept texts use 2 x 3 = 6 turns of the burst of eight; the refused ones must be answered for
    // their text whatever the pace.
    const Case cases[] = {
        {longest, true},
        {"Gr\u00FC\u00DFe \U0001F44B", true},
        {longest + "x", false},
        {"", false},
        {" \t ", false},
        {"\u200B\u2060", false},  // shows as nothing
        {"pay \u202Egnp.exe", false},
        {"left\u2066right", false},
        {"bell\x07", false},
        {"two\nlines", false},
    };
    for (const auto& c : cases) {
        // The page names the field "message" while the socket's frame uses "text"; the rule for
        // the content must be the same.
        auto rest = post(port, "/api/alliance/chat", {{"message", c.text}}, ada);
        EXPECT_EQ(rest.status, c.kept ? 201 : 400) << json(c.text) << rest.body;
        // A kept page post also arrives on ada's socket. It has to be read before the loop below,
        // or it would be taken for the answer to the next frame sent.
        if (c.kept) {
            EXPECT_EQ(answer()["text"], c.text);  // the page's post reaches the live chat
        }
        for (const char* channel : {"alliance", "global"}) {
            a.send({{"type", "chat"}, {"channel", channel}, {"text", c.text}});
            json live = answer();
            if (c.kept) {
                EXPECT_EQ(live["type"], "chat") << channel << live;
                EXPECT_EQ(live["text"], c.text);
            } else {
                EXPECT_EQ(live["type"], "error") << channel << json(c.text);
                EXPECT_NE(live["message"].get<std::string>().find("'text'"), std::string::npos)
                    << live;  // refused for its text, not for its pace
            }
        }
    }
}

TEST(ChatSocket, AStoredHistoryLargerThanTheSendQueueGreetsAMemberWithItsNewestPart) {
    TempDir dir;
    std::string ada;
    std::int64_t ada_id = 0;
    std::int64_t alliance = 0;
    {
        // This first server makes a real account and alliance, then goes away at the end of the
        // block, before the test opens its database file directly.
        ServerProcess server(dir.path(), {"--starting-gems", "1000"});
        ada = register_user(server.port(), "ada");
        ada_id = std::stoll(id_of(server.port(), ada));
        ASSERT_EQ(
            post(server.port(), "/api/alliance", {{"name", "Iron Pact"}, {"tag", "IRON"}}, ada)
                .status,
            201);
        alliance = get(server.port(), "/api/alliance/my", ada).json()["alliance"]["id"];
    }
    // Control characters are written back six times longer, and each frame carries the
    // text twice: every channel a member reads holds far more than one send queue.
    std::int64_t newest = 0;
    {
        // The rows are written straight to the database because the chat refuses control
        // characters, as the test above shows for "\x07".
        kelvaro::db::Database db((dir.path() / "server.db").string());
        std::lock_guard<std::mutex> lock(db.mutex());
        for (const char* channel : {"global", "alliance", "trade", "recruit"}) {
            // Sixty rows a channel exceed the fifty that the count check below allows for. One
            // message takes 500 x 6 = 3000 bytes as escaped text and about 6000 in a frame that
            // holds it twice.
            for (int i = 0; i < 60; ++i) {
                kelvaro::game::ChatMessage m;
                m.channel = channel;
                if (m.channel == "alliance") {
                    m.alliance_id = alliance;
                }
                m.user_id = ada_id;
                m.username = m.sender_name = "ada";
                m.text = std::string(500, '\x01');
                // All 240 rows share one time, so the id is what tells the newest apart.
                m.created_ms = 1000;
                newest = kelvaro::game::append_chat_message(db, std::move(m)).id;
            }
        }
    }
    ServerProcess server(dir.path());
    std::string bob = register_user(server.port(), "bob");
    ChatClient bystander(server.port());
    bystander.authenticate(bob);
    // Empties bob's own stored history first; otherwise the next_of("chat") at the end could
    // return an old message instead of the live one.
    bystander.drain();
    // Signing in twice checks that the large greeting leaves the server able to give it again.
    // Each pass drops its connection at the closing brace.
    for (int sign_in = 0; sign_in < 2; ++sign_in) {
        ChatClient member(server.port());
        member.authenticate(ada);
        std::vector<json> history = member.drain();
        // back() on an empty vector is undefined, so this must stop the test first.
        ASSERT_FALSE(history.empty());
        EXPECT_LT(history.size(), 4u * 50u);  // cut short by size, not by count
        // The newest message must come last: when the history is cut to size, it is the older part
        // that is left out.
        EXPECT_EQ(history.back()["id"], newest);
        EXPECT_EQ(history.back()["text"], std::string(500, '\x01'));
    }
    EXPECT_EQ(get(server.port(), "/api/kingdom", ada).status, 200);
    bystander.send({{"type", "chat"}, {"channel", "global"}, {"text", "still here"}});
    EXPECT_EQ(bystander.next_of("chat")["text"], "still here");
}

TEST(ChatSocket, ASocketCannotPostOnceItsSessionHasEnded) {
    TempDir dir;
    ServerProcess server(dir.path());
    auto port = server.port();
    std::string ada = register_user(port, "ada");
    std::string bob = register_user(port, "bob");
    ChatClient a(port);
    a.authenticate(ada);
    ChatClient b(port);
    b.authenticate(bob);

    // The session ends over HTTP while ada's socket stays open, so having signed in once must not
    // be enough for the message that follows. Dividing by 100 accepts any 2xx status.
    ASSERT_EQ(post(port, "/api/auth/logout", json::object(), ada).status / 100, 2);
    a.send({{"type", "chat"}, {"channel", "global"}, {"text", "after sign-out"}});
    json ended = a.next_of("auth_error");
    EXPECT_EQ(ended["message"], "Your session has ended");
    EXPECT_EQ(a.next_of("closed")["type"], "closed");
    // Bob may also hear that ada left, so the check is for chat frames rather than for silence.
    for (const json& f : b.drain()) {
        EXPECT_NE(f["type"], "chat") << f;
    }
    ChatClient later(port);
    later.authenticate(bob);
    for (const json& f : later.drain()) {
        EXPECT_NE(f["type"], "chat") << f;  // nothing was stored either
    }
}

// One player's pace, whichever socket or page the messages come from.
TEST(ChatSocket, TheChatRateLimitIsThePlayersAcrossSocketsAndTheAlliancePage) {
    TempDir dir;
    // A refill slow enough that the test's own pace cannot earn a message back.
    ServerProcess server(dir.path(), {"--starting-gems", "1000", "--chat-interval", "600000"});
    auto port = server.port();
    std::string ada = register_user(port, "ada");
    std::string bob = register_user(port, "bob");
    ASSERT_NO_FATAL_FAILURE(found_alliance_with_member(port, ada, bob));

    ChatClient first(port);
    first.authenticate(ada);
    ChatClient second(port);
    second.authenticate(ada);
    int sent = 0;
    int refused = 0;
    // The sockets take turns, six messages each. A limit of eight per socket would let all twelve
    // through, so exactly eight sent and four refused shows that both draw on one allowance.
    for (int i = 0; i < 12; ++i) {
        ChatClient& socket = i % 2 == 0 ? first : second;
        const std::string text = "m" + std::to_string(i);
        socket.send({{"type", "chat"}, {"channel", "global"}, {"text", text}});
        // Both sockets belong to ada, so each also receives what the other sent. The loop reads on
        // to an error or to its own text, which the number makes unique; the two ASSERTs stop it
        // if no answer comes.
        for (;;) {
            json f = socket.next();
            ASSERT_NE(f["type"], "closed");
            ASSERT_NE(f["type"], "silence");
            if (f["type"] == "error") {
                EXPECT_EQ(f["message"], "You are sending messages too fast; wait a moment");
                ++refused;
                break;
            }
            if (f["type"] == "chat" && f["text"] == text) {
                ++sent;
                break;
            }
        }
    }
    EXPECT_EQ(sent, 8);
    EXPECT_EQ(refused, 4);
    auto page = post(port, "/api/alliance/chat", {{"message", "from the page"}}, ada);
    EXPECT_EQ(page.status, 429) << page.body;

    // ...and the page's posts use up the live chat's turns.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(
            post(port, "/api/alliance/chat", {{"message", "p" + std::to_string(i)}}, bob).status,
            201);
    }
    // Bob's allowance is his own: ada has used hers up, yet his first eight posts pass and the
    // ninth is refused.
    EXPECT_EQ(post(port, "/api/alliance/chat", {{"message", "one more"}}, bob).status, 429);
    ChatClient b(port);
    b.authenticate(bob);
    // Clears the stored messages and presence news so that the error read next is the answer to
    // the frame below.
    b.drain();
    b.send({{"type", "chat"}, {"channel", "alliance"}, {"text", "live"}});
    EXPECT_EQ(b.next_of("error")["message"], "You are sending messages too fast; wait a moment");
}
