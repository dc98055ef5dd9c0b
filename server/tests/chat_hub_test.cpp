// The chat hub without sockets: connections are stand-ins that keep what they are sent,
// so who hears a message, which frame object they hold and what was locked meanwhile can
// be read directly.

#include "ws/chat_hub.hpp"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "temp_dir.hpp"

using namespace kelvaro;
using namespace kelvaro::testing;
using nlohmann::json;

namespace {

// Whether another thread could take the database lock right now.
bool database_lock_free(db::Database& db) {
    // The attempt needs a thread of its own: try_lock on a std::mutex that the calling thread
    // already holds is undefined. get() waits for the answer, so it describes the moment of the
    // call, and a lock that was obtained is released as the lambda ends.
    return std::async(std::launch::async,
                      [&db] {
                          std::unique_lock<std::mutex> lock(db.mutex(), std::try_to_lock);
                          return lock.owns_lock();
                      })
        .get();
}

// The frame is kept as it was handed over, neither parsed nor copied to text, so a test can
// compare the addresses of what two peers hold.
struct Received {
    ws::Frame frame;
    bool database_lock_free = false;
};

class FakePeer : public ws::ChatPeer {
  public:
    explicit FakePeer(db::Database& db) : db_(db) {}
    using ws::ChatPeer::send;
    // Keeps the chat messages, and whether storage could go on while each was queued.
    void send(ws::Frame frame) override {
        // Greetings, sign-in answers and presence frames are dropped here, so chats_ counts chat
        // messages alone and the tests need not skip anything.
        if (json::parse(*frame)["type"] == "chat") {
            // The probe runs inside send, while the hub is still queuing. Had the hub kept the
            // database lock for its round of sends, this would be false; asking after receive
            // returned would prove nothing.
            bool lock_free = database_lock_free(db_);
            chats_.push_back({std::move(frame), lock_free});
        }
    }
    void close() override {}
    const std::vector<Received>& chats() const { return chats_; }

  private:
    db::Database& db_;
    std::vector<Received> chats_;
};

// Runs the real hub on a temporary database, with plain maps for the sessions and alliances it
// asks about. Tests act through sign_in and say, then read what each peer kept.
class Hub {
  public:
    Hub()
        : db_((dir_.path() / "chat.db").string()),
          hub_(
              db_, [] { return std::int64_t{1'000'000}; },
              [this](const std::string& token,
                     std::string& refusal) -> std::optional<ws::ChatUser> {
                  auto it = users_.find(token);
                  if (it == users_.end()) {
                      refusal = "Invalid token";
                      return std::nullopt;
                  }
                  return it->second;
              }) {
        hub_.set_alliances({[this](std::int64_t user_id) -> std::optional<std::int64_t> {
                                auto it = alliance_of_.find(user_id);
                                return it == alliance_of_.end()
                                           ? std::nullopt
                                           : std::optional<std::int64_t>(it->second);
                            },
                            [this](std::int64_t alliance_id) {
                                // Counts from construction and is never reset, so an expected
                                // total also covers sign-ins and messages in other channels.
                                ++member_lookups;
                                std::vector<std::int64_t> members;
                                for (const auto& [user, alliance] : alliance_of_) {
                                    if (alliance == alliance_id) {
                                        members.push_back(user);
                                    }
                                }
                                return members;
                            }});
    }

    // A signed-in connection of a new player, in `alliance` when given.
    std::shared_ptr<FakePeer> sign_in(const std::string& name,
                                      std::optional<std::int64_t> alliance = std::nullopt) {
        std::int64_t id = 0;
        {
            // One hold of the lock spans the insert and the reading of its id, so no other insert
            // can come between. The block ends before the hub is called, because the mutex is not
            // recursive and the hub must be able to take it.
            std::lock_guard<std::mutex> lock(db_.mutex());
            db_.prepare(
                   "INSERT INTO users (username, email, display_name, password_hash, created_at) "
                   "VALUES (?, ?, ?, 'unused', '2026-01-01T00:00:00Z')")
                .bind(1, name)
                .bind(2, name + "@example.com")
                .bind(3, name)
                .run();
            id = db_.last_insert_id();
        }
        // The session and alliance are entered before the auth frame goes in, since the hub looks
        // the token up while handling that frame.
        users_["token-" + name] = ws::ChatUser{id, name, name};
        if (alliance) {
            alliance_of_[id] = *alliance;
        }
        auto peer = std::make_shared<FakePeer>(db_);
        hub_.connect(peer, "127.0.0.1");
        // The sign-in is complete when receive returns, so the check below needs no waiting. If it
        // fails, the test goes on with a peer that is not signed in.
        hub_.receive(peer, json{{"type", "auth"}, {"token", "token-" + name}}.dump());
        EXPECT_TRUE(hub_.authenticated(*peer));
        return peer;
    }

    void say(const std::shared_ptr<FakePeer>& peer, const std::string& channel,
             const std::string& text) {
        hub_.receive(peer, json{{"type", "chat"}, {"channel", channel}, {"text", text}}.dump());
    }

    int member_lookups = 0;

  private:
    // The order of these members matters: the hub uses the database and its callbacks read both
    // maps, so it is declared last and destroyed first.
    TempDir dir_;
    db::Database db_;
    std::map<std::string, ws::ChatUser> users_;
    std::map<std::int64_t, std::int64_t> alliance_of_;
    ws::ChatHub hub_;
};

// Texts come in order of arrival, so comparing whole lists catches a missing, doubled or misplaced
// message.
std::vector<std::string> texts(const FakePeer& peer) {
    std::vector<std::string> out;
    for (const auto& r : peer.chats()) {
        out.push_back(json::parse(*r.frame)["text"]);
    }
    return out;
}

}  // namespace

TEST(ChatHub, AnAllianceMessageReachesItsMembersOnlyFromOneLookOfTheMembers) {
    Hub hub;
    auto ada = hub.sign_in("ada", 1);
    auto bob = hub.sign_in("bob", 1);
    auto cyd = hub.sign_in("cyd", 2);  // another alliance
    auto dan = hub.sign_in("dan");     // none

    // The first two messages name the same channel, so the sender's alliance alone picks the
    // readers: ada's reaches ada and bob, cyd's reaches cyd. A sender hears its own message. The
    // global one then reaches all four, which shows that dan's lack of the others was not a dead
    // connection.
    hub.say(ada, "alliance", "muster at dawn");
    hub.say(cyd, "alliance", "hold the ford");
    hub.say(dan, "global", "hello all");

    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts(*ada), (Texts{"muster at dawn", "hello all"}));
    EXPECT_EQ(texts(*bob), (Texts{"muster at dawn", "hello all"}));
    EXPECT_EQ(texts(*cyd), (Texts{"hold the ford", "hello all"}));
    EXPECT_EQ(texts(*dan), (Texts{"hello all"}));
    EXPECT_EQ(hub.member_lookups, 2);  // one per alliance message, not one per reader
}

TEST(ChatHub, AMessageGoesOutAsOneFrameWithTheDatabaseLockFree) {
    Hub hub;
    std::vector<std::shared_ptr<FakePeer>> readers;
    for (const char* name : {"ada", "bob", "cyd", "dan"}) {
        readers.push_back(hub.sign_in(name));
    }
    hub.say(readers[0], "global", "hello all");

    // Each peer still holds its frame during the comparison, so equal addresses mean one shared
    // object and not memory freed and used again. The reference stays valid because nothing more
    // is sent to this peer.
    const ws::Frame& first = readers[0]->chats().at(0).frame;
    for (const auto& reader : readers) {
        ASSERT_EQ(reader->chats().size(), 1u);
        // Held once, whoever reads it: no copy per connection.
        EXPECT_EQ(reader->chats()[0].frame.get(), first.get());
        // Storage goes on while a crowd's frames are queued.
        EXPECT_TRUE(reader->chats()[0].database_lock_free);
    }
}
