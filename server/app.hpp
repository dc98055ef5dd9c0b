#pragma once
// The server without its sockets: storage, routes and settings. handle() is what the
// HTTP layer calls for every request; tests may call it directly.

#include <functional>
#include <memory>
#include <string>

#include "api.hpp"
#include "config.hpp"
#include "db/database.hpp"
#include "router.hpp"

namespace kelvaro {

class App {
  public:
    // Opens the database (creating folders as needed) and seeds the world.
    explicit App(const Config& config, std::function<std::int64_t()> clock = {});

    Response handle(const Request& req);
    // "addr:port" used in links when a request carries no usable Host header.
    void set_public_address(const std::string& host_port) { ctx_.fallback_host = host_port; }

  private:
    std::unique_ptr<db::Database> db_;
    Context ctx_;
    Router router_;
};

}  // namespace kelvaro
