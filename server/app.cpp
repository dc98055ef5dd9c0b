/*
 * Assembles the server from its storage, routes, hashing pool and live chat, and passes requests
 * to the router together with one shared context. A request is answered on the calling thread
 * unless the router hands back a slow part, which goes to the pool. Chat and request handlers meet
 * in that context: the chat checks its tokens with the handlers' own session lookup, and handlers
 * publish messages through the chat hub.
 */
#include "app.hpp"

#include <sodium.h>

#include <chrono>
#include <filesystem>

#include "game/activity_api.hpp"
#include "game/alliances.hpp"
#include "game/archetypes.hpp"
#include "game/auth.hpp"
#include "game/battle_pass.hpp"
#include "game/combat_api.hpp"
#include "game/crafting_api.hpp"
#include "game/exp.hpp"
#include "game/inventory_api.hpp"
#include "game/kingdom_api.hpp"
#include "game/leaderboard.hpp"
#include "game/market.hpp"
#include "game/mobs.hpp"
#include "game/quests.hpp"
#include "game/skills.hpp"
#include "game/units.hpp"
#include "game/updates.hpp"
#include "game/world_boss.hpp"
#include "log.hpp"

namespace kelvaro {

namespace {

std::int64_t system_now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Runs first in the constructor, so libsodium is ready before the other members are built. Only a
// negative result is a failure, as sodium_init returns 1 when it was already initialised. A bare
// file name such as "game.db" has an empty parent path and needs no folder.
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

// Player reads run side by side on this many read-only connections; more would only
// queue on the machine's cores.
constexpr std::size_t kReadConnections = 8;

// Sign-ups and sign-ins waiting for the hashing pool beyond this many are answered 503:
// each hash takes tens of milliseconds, so a longer queue only makes every caller late.
constexpr std::size_t kMaxWaitingHashes = 64;

// The chat's token check: the same sessions as the API's bearer tokens.
ws::ChatHub::Authenticate chat_authenticator(Context& ctx) {
    // The context is held by reference, so it must outlive the hub that keeps this function. The
    // token is wrapped as a bearer header so that require_user can judge it like any request's. An
    // ApiError becomes the refusal text; other exceptions pass through to the caller.
    return [&ctx](const std::string& token, std::string& refusal) -> std::optional<ws::ChatUser> {
        Request req;
        req.authorization = "Bearer " + token;
        try {
            std::int64_t uid = game::require_user(req, ctx);
            auto account = game::load_account(ctx, uid);
            if (!account) {
                // The session can be accepted while its account cannot be loaded; the caller is
                // then refused like one with a bad token.
                refusal = "Invalid token";
                return std::nullopt;
            }
            std::string name =
                account->display_name.empty() ? account->username : account->display_name;
            return ws::ChatUser{uid, account->username, std::move(name)};
        } catch (const ApiError& e) {
            refusal = e.what();
            return std::nullopt;
        }
    };
}

}  // namespace

// Members are built in the order the class declares them, which this list relies on: the context
// refers to the database and the sign-in limits, and the hub takes its clock and token check from
// the context. Destruction runs in reverse, so the hub and the pool go before the context they
// use.
App::App(const Config& config, std::function<std::int64_t()> clock, ws::ChatLimits chat_limits)
    : db_(open_db(config.db_path)),
      readers_(std::make_unique<db::ReadPool>(config.db_path, kReadConnections)),
      ctx_{*db_,
           clock ? std::move(clock) : system_now_ms,
           config.time_scale,
           config.releases_dir,
           config.public_origin,
           sign_in_limits_,
           config.starting_gems,
           {},
           {}},
      hash_pool_(config.hash_threads, kMaxWaitingHashes),
      chat_hub_(
          std::make_unique<ws::ChatHub>(*db_, ctx_.now_ms, chat_authenticator(ctx_), chat_limits)) {
    ctx_.readers = readers_.get();
    ctx_.standings = &standings_;
    // The two chat functions start empty and are filled in here because the hub is itself built
    // from the context, so neither could be complete first.
    ctx_.publish_chat = [hub = chat_hub_.get()](const game::ChatMessage& m) { hub->publish(m); };
    ctx_.take_chat_turn = [hub = chat_hub_.get()](std::int64_t uid) {
        return hub->take_chat_turn(uid);
    };
    // The live "alliance" channel reaches the members of the sender's alliance; the hub
    // asks with the database lock already held.
    chat_hub_->set_alliances(
        {[db = db_.get()](std::int64_t user_id) { return game::alliance_of(*db, user_id); },
         [db = db_.get()](std::int64_t alliance_id) {
             return game::alliance_member_ids(*db, alliance_id);
         }});
    game::prepare_auth();
    game::seed_mobs(*db_);
    game::seed_world_bosses(*db_);
    game::add_auth_routes(router_);
    game::add_archetype_routes(router_);
    game::add_kingdom_routes(router_);
    game::add_exp_routes(router_);
    game::add_mob_routes(router_);
    game::add_unit_routes(router_);
    game::add_quest_routes(router_);
    game::add_skill_routes(router_);
    game::add_combat_routes(router_);
    game::add_world_boss_routes(router_);
    game::add_leaderboard_routes(router_);
    game::add_battle_pass_routes(router_);
    game::add_crafting_routes(router_);
    game::add_inventory_routes(router_);
    game::add_update_routes(router_);
    game::add_alliance_routes(router_);
    game::add_activity_routes(router_);
    game::add_market_routes(router_);
}

Response App::handle(const Request& req) {
    return router_.handle(req, ctx_);
}

void App::handle_async(Request req, std::function<void(Response)> done) {
    Dispatch d = router_.dispatch(std::move(req), ctx_);
    if (d.answer) {
        // No pool is involved here, so `done` runs on the caller's thread before this function
        // returns.
        return done(std::move(*d.answer));
    }
    // `done` is copied into the job, not moved, because it is still needed below when the pool
    // refuses the job. Either the job or the 503 branch calls it, not both.
    auto job = [slow = std::move(d.slow), done] { done(slow()); };
    if (!hash_pool_.try_post(std::move(job))) {
        Response busy = error_response(503, "Server busy, try again shortly");
        busy.headers.emplace_back("Retry-After", "1");
        done(std::move(busy));
    }
}

void App::housekeeping() {
    std::int64_t now = ctx_.now_ms();
    int removed = game::delete_expired_sessions(ctx_);
    sign_in_limits_.prune(now);
    // A run that deletes no session writes no log line.
    if (removed > 0) {
        log::info("deleted " + std::to_string(removed) + " expired sessions");
    }
}

void App::set_listening_origin(const std::string& origin) {
    // A configured origin wins, and so does the first one set here: a second call changes nothing.
    // Handlers read this text from the shared context without a lock, so set it before requests
    // are served.
    if (ctx_.public_origin.empty()) {
        ctx_.public_origin = origin;
    }
}

}  // namespace kelvaro
