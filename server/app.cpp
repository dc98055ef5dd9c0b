#include "app.hpp"

#include <sodium.h>

#include <chrono>
#include <filesystem>

#include "game/archetypes.hpp"
#include "game/auth.hpp"
#include "game/exp.hpp"
#include "game/kingdom_api.hpp"
#include "game/mobs.hpp"
#include "game/units.hpp"
#include "game/updates.hpp"

namespace kelvaro {

namespace {

std::int64_t system_now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<db::Database> open_db(const std::string& path) {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialise");
    }
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
    return std::make_unique<db::Database>(path);
}

}  // namespace

App::App(const Config& config, std::function<std::int64_t()> clock)
    : db_(open_db(config.db_path)),
      ctx_{*db_, clock ? std::move(clock) : system_now_ms, config.time_scale, config.releases_dir,
           config.bind + ":" + std::to_string(config.port)} {
    game::seed_mobs(*db_);
    game::add_auth_routes(router_);
    game::add_archetype_routes(router_);
    game::add_kingdom_routes(router_);
    game::add_exp_routes(router_);
    game::add_mob_routes(router_);
    game::add_unit_routes(router_);
    game::add_update_routes(router_);
}

Response App::handle(const Request& req) {
    return router_.handle(req, ctx_);
}

}  // namespace kelvaro
