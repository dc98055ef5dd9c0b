// Sessions that have run out are deleted by the periodic housekeeping, live ones kept.

#include <gtest/gtest.h>

#include <atomic>

#include "app.hpp"
#include "db/database.hpp"
#include "game/auth.hpp"
#include "server_process.hpp"

using namespace kelvaro;
using kelvaro::testing::TempDir;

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
    sign_up("old");
    now += game::kSessionLifetimeMs / 2;
    std::string fresh = sign_up("new");
    now += game::kSessionLifetimeMs / 2;  // the first session has just run out

    app.housekeeping();

    db::Database db((dir.path() / "server.db").string());
    auto st = db.prepare("SELECT COUNT(*) FROM sessions");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.col_int(0), 1);
    Request me;
    me.method = "GET";
    me.path = "/api/auth/me";
    me.authorization = "Bearer " + fresh;
    EXPECT_EQ(app.handle(me).status, 200);
}
