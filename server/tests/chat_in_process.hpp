#pragma once
// The chat socket and hub served from inside the test process, without the rest of the
// server: small enough to build with the address and behaviour sanitizers, and the test
// sets every limit and holds the hub (to push the online list out when it chooses).

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/database.hpp"
#include "http/server.hpp"
#include "temp_dir.hpp"
#include "ws/chat_hub.hpp"

namespace kelvaro::testing {

class ChatInProcess {
  public:
    explicit ChatInProcess(http::Limits limits = {}, ws::ChatLimits chat = {});
    ~ChatInProcess();
    ChatInProcess(const ChatInProcess&) = delete;
    ChatInProcess& operator=(const ChatInProcess&) = delete;

    std::uint16_t port() const { return port_; }
    ws::ChatHub& hub() { return *hub_; }
    db::Database& db() { return *db_; }
    // Connections the server holds open (HTTP or chat), as its connection cap counts them.
    int open_connections() const { return open_.load(); }

    // A new account and a session token for it.
    struct Player {
        std::int64_t id = 0;
        std::string token;
    };
    Player add_player(const std::string& name);
    // The token no longer signs anyone in, as after a sign-out.
    void end_session(const std::string& token);
    void join_alliance(std::int64_t user_id, std::int64_t alliance_id);

  private:
    struct Impl;

    TempDir dir_;
    std::unique_ptr<db::Database> db_;
    std::mutex mutex_;  // guards the two maps
    std::map<std::string, ws::ChatUser> sessions_;
    std::map<std::int64_t, std::int64_t> alliances_;
    std::unique_ptr<ws::ChatHub> hub_;
    std::atomic<int> open_{0};
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace kelvaro::testing
