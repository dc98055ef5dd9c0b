// A session signs its player in up to its last millisecond and never after; sessions that
// have run out are deleted by the periodic housekeeping, live ones kept.

#include <gtest/gtest.h>

#include <atomic>

#include "app.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "server_process.hpp"

using namespace kelvaro;
using kelvaro::testing::TempDir;

namespace {

// Builds a signed-in request for App::handle, which the tests call directly, with no socket
// between.
Request as_player(const std::string& method, const std::string& path, const std::string& token) {
    Request req;
    req.method = method;
    req.path = path;
    req.authorization = "Bearer " + token;
    return req;
}

}  // namespace

// Moves a hand-driven clock to both sides of the expiry instant and sends the same two requests
// each time.
TEST(ServerSessions, ATokenWorksUntilItsSessionRunsOutAndNeverAfter) {
    TempDir dir;
    Config config = *parse_args({"--db", (dir.path() / "server.db").string()}).config;
    // The app's clock reads this variable by reference, so it is declared before the app and
    // outlives it.
    std::atomic<std::int64_t> now{1'700'000'000'000};
    App app(config, [&] { return now.load(); });
    Request sign_up;
    sign_up.method = "POST";
    sign_up.path = "/api/auth/register";
    sign_up.body =
        json{{"username", "ada"}, {"email", "ada@example.test"}, {"password", "long enough"}}
            .dump();
    Response registered = app.handle(sign_up);
    ASSERT_EQ(registered.status, 201) << registered.body;
    const std::string token = json::parse(registered.body)["token"];

    // Reads and writes are signed in through different connections; both must refuse.
    const Request routes[] = {as_player("GET", "/api/auth/me", token),
                              as_player("POST", "/api/kingdom/collect", token)};
    // The last valid millisecond, counted from a sign-up at the clock's starting value.
    now += game::kSessionLifetimeMs - 1;
    for (const auto& req : routes) {
        EXPECT_EQ(app.handle(req).status, 200) << req.path;
    }
    // The age now equals the lifetime exactly, which already counts as expired. It also shows that
    // the successful requests one millisecond earlier did not extend the session.
    now += 1;
    for (const auto& req : routes) {
        Response late = app.handle(req);
        EXPECT_EQ(late.status, 401) << req.path;
        EXPECT_EQ(json::parse(late.body)["error"], "Session expired") << req.path;
    }
}

// Signs up two players half a lifetime apart, so that one housekeeping run meets one expired and
// one live session.
TEST(ServerSessions, HousekeepingDeletesExpiredSessionsAndKeepsLiveOnes) {
    TempDir dir;
    Config config = *parse_args({"--db", (dir.path() / "server.db").string()}).config;
    std::atomic<std::int64_t> now{1'700'000'000'000};
    App app(config, [&] { return now.load(); });
    auto sign_up = [&](const std::string& name) {
        Request req;
        req.method = "POST";
        req.path = "/api/auth/register";
        req.body =
            json{{"username", name}, {"email", name + "@example.test"}, {"password", "long enough"}}
                .dump();
        Response r = app.handle(req);
        EXPECT_EQ(r.status, 201) << r.body;
        return json::parse(r.body)["token"].get<std::string>();
    };
    // Its token is not needed: this session matters only as a row to be deleted.
    sign_up("old");
    now += game::kSessionLifetimeMs / 2;
    std::string fresh = sign_up("new");
    now += game::kSessionLifetimeMs / 2;  // the first session has just run out

    app.housekeeping();

    // Counts rows through a connection of its own, because a refused token would not show whether
    // the row is gone.
    db::Database db((dir.path() / "server.db").string());
    auto st = db.prepare("SELECT COUNT(*) FROM sessions");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.col_int(0), 1);
    Request me;
    me.method = "GET";
    me.path = "/api/auth/me";
    me.authorization = "Bearer " + fresh;
    // The count alone does not tell which session was kept; this shows it is the newer one.
    EXPECT_EQ(app.handle(me).status, 200);
}
