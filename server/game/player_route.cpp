/*
 * Wraps a player's handler with sign-in, locking and a transaction, so handlers hold just their
 * own logic. Reads run on a snapshot from a pooled connection and don't wait for the writer's
 * mutex when a pool exists. Writes run one at a time on the main connection, after the player's
 * state has been caught up.
 */
#include "game/player_route.hpp"

#include <mutex>

#include "db/database.hpp"
#include "db/read_pool.hpp"
#include "game/sessions.hpp"
#include "game/settlement.hpp"

namespace kelvaro::game {

namespace {

// The same server, seen through another connection.
Context on_connection(const Context& ctx, db::Database& db) {
    // Filled by position, so the order must match the fields of Context.
    return Context{db,
                   ctx.now_ms,
                   ctx.time_scale,
                   ctx.releases_dir,
                   ctx.public_origin,
                   ctx.sign_in_limits,
                   ctx.starting_gems,
                   ctx.publish_chat,
                   ctx.take_chat_turn,
                   ctx.readers,
                   ctx.commits_seen,
                   ctx.standings};
}

Response run_read(const Request& req, const Params& params, Context& ctx,
                  const PlayerHandler& handler) {
    if (!ctx.readers) {
        // No pool (a database in memory): the writer serves reads, one at a time.
        std::lock_guard<std::mutex> lock(ctx.db.mutex());
        Context rc = on_connection(ctx, ctx.db);
        // Read under the writer's mutex, so no write route can commit between this count and the
        // snapshot.
        rc.commits_seen = ctx.db.commits();
        db::ReadTransaction tx(rc.db);
        return handler(req, params, rc, require_user(req, rc));
    }
    // Noted before the snapshot is taken: a commit landing in between makes the count
    // differ later, never a snapshot older than its count.
    std::uint64_t commits = ctx.db.commits();
    // Declared before the transaction, so the transaction ends before the connection is given
    // back.
    db::ReadPool::Lease lease = ctx.readers->lease();
    Context rc = on_connection(ctx, lease.db());
    rc.commits_seen = commits;
    db::ReadTransaction tx(rc.db);
    return handler(req, params, rc, require_user(req, rc));
}

Response run_write(const Request& req, const Params& params, Context& ctx,
                   const PlayerHandler& handler) {
    std::lock_guard<std::mutex> lock(ctx.db.mutex());
    std::int64_t uid = require_user(req, ctx);
    db::Transaction tx(ctx.db);
    // Runs inside the handler's transaction, so the handler sees settled state, and the catch-up
    // is kept or dropped together with the handler's own changes.
    catch_up(ctx, uid);
    Response r = handler(req, params, ctx, uid);
    // An answer of 400 or above, or an exception, skips the commit.
    if (r.status < 400) {
        tx.commit();
    }
    return r;
}

}  // namespace

void add_player(Router& router, const std::string& method, const std::string& pattern,
                Access access, PlayerHandler handler) {
    if (access == Access::Read) {
        router.add(method, pattern,
                   [h = std::move(handler)](const Request& req, const Params& p, Context& ctx) {
                       return run_read(req, p, ctx, h);
                   });
    } else {
        router.add(method, pattern,
                   [h = std::move(handler)](const Request& req, const Params& p, Context& ctx) {
                       return run_write(req, p, ctx, h);
                   });
    }
}

}  // namespace kelvaro::game
