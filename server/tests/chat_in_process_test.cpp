// The chat socket and hub in this process, under the sanitizers: connections that end
// while their writes are under way, and the limits that need a setting or the hub's
// hand to show.

#include "chat_in_process.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chat_client.hpp"
#include "game/chat_history.hpp"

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
