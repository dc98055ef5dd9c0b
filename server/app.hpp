#pragma once
// The server without its sockets: storage, routes and settings. handle_async() is what
// the HTTP layer calls for every request; tests may call handle() directly.

#include <functional>
#include <memory>
#include <string>

#include "api.hpp"
#include "config.hpp"
#include "db/database.hpp"
#include "db/read_pool.hpp"
#include "game/sign_in_limits.hpp"
#include "game/standings_cache.hpp"
#include "router.hpp"
#include "work_pool.hpp"
#include "ws/chat_hub.hpp"

namespace kelvaro {

class App {
  public:
    // Opens the database (creating folders as needed) and seeds the world.
    explicit App(const Config& config, std::function<std::int64_t()> clock = {},
                 ws::ChatLimits chat_limits = {});

    // Answers on the calling thread.
    Response handle(const Request& req);
    // Calls `done` with the answer: at once for most requests, from the hashing pool for
    // sign-up and sign-in. When the pool's queue is full the answer is 503.
    void handle_async(Request req, std::function<void(Response)> done);
    // Deletes expired sessions and forgets sign-in failures that no longer count.
    void housekeeping();
    // Ends the hashing pool's threads; requests still waiting for it get no answer.
    void stop_workers() { hash_pool_.stop(); }

    // The origin of links handed to clients when --public-origin was not given.
    void set_listening_origin(const std::string& origin);

    // The live chat behind /ws.
    ws::ChatHub& chat_hub() { return *chat_hub_; }

  private:
    std::unique_ptr<db::Database> db_;
    std::unique_ptr<db::ReadPool> readers_;
    game::SignInLimits sign_in_limits_;
    game::StandingsCache standings_;
    Context ctx_;
    Router router_;
    WorkPool hash_pool_;
    std::unique_ptr<ws::ChatHub> chat_hub_;
};

}  // namespace kelvaro
