// Changing the password: the current one is checked, the new one follows the sign-up
// rules, and the account's other sessions end while the one that asked stays.

#include <gtest/gtest.h>

#include <atomic>

#include "app.hpp"
#include "app_call.hpp"
#include "temp_dir.hpp"

using namespace kelvaro;
using kelvaro::testing::TempDir;

namespace {

// An App over a database in a temporary directory, with a clock that stands still unless a test
// sets it. Members are built in order, so the directory is there before App opens its database and
// outlives it. The clock captures this, so a Server must stay where it was built.
struct Server {
    TempDir dir;
    std::atomic<std::int64_t> now{1'700'000'000'000};
    App app{*parse_args({"--db", (dir.path() / "server.db").string()}).config,
            [this] { return now.load(); }};

    Response call(const std::string& method, const std::string& path, const json& body,
                  const std::string& token = "") {
        return app.handle(kelvaro::testing::api_request(method, path, token, body));
    }
    // Gives the new token, or "" for any status other than 200, so tests can read empty() as a
    // refused sign-in.
    std::string sign_in(const std::string& password) {
        Response r = call("POST", "/api/auth/login",
                          json{{"email", "ada@example.test"}, {"password", password}});
        return r.status == 200 ? json::parse(r.body)["token"].get<std::string>() : "";
    }
};

}  // namespace

// Two sessions are open, one from signing up and one from signing in. The change is asked for with
// the first token, so exactly one other session has to end.
TEST(AccountPassword, RightCurrentPasswordChangesItAndEndsTheOtherSessionsOnly) {
    Server s;
    Response reg = s.call(
        "POST", "/api/auth/register",
        json{{"username", "ada"}, {"email", "ada@example.test"}, {"password", "first secret"}});
    ASSERT_EQ(reg.status, 201) << reg.body;
    std::string here = json::parse(reg.body)["token"];
    std::string elsewhere = s.sign_in("first secret");
    ASSERT_FALSE(elsewhere.empty());

    Response changed =
        s.call("POST", "/api/auth/password",
               json{{"currentPassword", "first secret"}, {"newPassword", "second secret"}}, here);
    ASSERT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(json::parse(changed.body)["otherSessionsEnded"], 1);

    // The token that asked still works and the other gets 401; after that only the new password
    // signs in.
    EXPECT_EQ(s.call("GET", "/api/auth/me", nullptr, here).status, 200);
    EXPECT_EQ(s.call("GET", "/api/auth/me", nullptr, elsewhere).status, 401);
    EXPECT_TRUE(s.sign_in("first secret").empty());
    EXPECT_FALSE(s.sign_in("second secret").empty());
}

// The refused requests share one Server and must leave it as it was: the second and third cases
// send "first secret" as the current password, which is right only if no earlier case changed it.
TEST(AccountPassword, WrongCurrentOrWeakNewPasswordIsRefusedAndChangesNothing) {
    Server s;
    Response reg = s.call(
        "POST", "/api/auth/register",
        json{{"username", "ada"}, {"email", "ada@example.test"}, {"password", "first secret"}});
    ASSERT_EQ(reg.status, 201) << reg.body;
    std::string token = json::parse(reg.body)["token"];
    std::string other = s.sign_in("first secret");

    // A null error means that only the status is checked, as for the body without currentPassword.
    struct Case {
        json body;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {{{"currentPassword", "not my secret"}, {"newPassword", "second secret"}},
         403,
         "Current password is incorrect"},
        {{{"currentPassword", "first secret"}, {"newPassword", "short"}},
         400,
         "Field 'newPassword' must be at least 8 characters"},
        {{{"currentPassword", "first secret"}, {"newPassword", "first secret"}},
         400,
         "The new password must differ from the current one"},
        {{{"newPassword", "second secret"}}, 400, nullptr},
    };
    for (const auto& c : cases) {
        Response r = s.call("POST", "/api/auth/password", c.body, token);
        EXPECT_EQ(r.status, c.status) << c.body.dump() << " " << r.body;
        if (c.error) {
            EXPECT_EQ(json::parse(r.body)["error"], c.error) << c.body.dump();
        }
    }
    // A wrong password is not a sign-out: this session and the other one still stand.
    EXPECT_EQ(s.call("GET", "/api/auth/me", nullptr, token).status, 200);
    EXPECT_EQ(s.call("GET", "/api/auth/me", nullptr, other).status, 200);
    // Shows that the old password is still in force after all the refusals.
    EXPECT_FALSE(s.sign_in("first secret").empty());
    // No token is given, so 401 is expected although the current password is right.
    EXPECT_EQ(s.call("POST", "/api/auth/password",
                     json{{"currentPassword", "first secret"}, {"newPassword", "second secret"}})
                  .status,
              401);
}

// The clock is never moved here, so all the attempts fall at one moment and none can drop out of
// the window.
TEST(AccountPassword, WrongGuessesCountTowardsTheSignInLimit) {
    Server s;
    Response reg = s.call(
        "POST", "/api/auth/register",
        json{{"username", "ada"}, {"email", "ada@example.test"}, {"password", "first secret"}});
    std::string token = json::parse(reg.body)["token"];
    int last = 0;
    // Makes eleven wrong guesses, 0 to 10, and keeps only the last status, so the limit must have
    // set in by the eleventh; at which guess it began is not checked.
    for (int i = 0; i < 11; ++i) {
        last = s.call("POST", "/api/auth/password",
                      json{{"currentPassword", "guess " + std::to_string(i)},
                           {"newPassword", "second secret"}},
                      token)
                   .status;
    }
    EXPECT_EQ(last, 429);
    // Locked out even with the right password, until the window passes.
    EXPECT_EQ(
        s.call("POST", "/api/auth/password",
               json{{"currentPassword", "first secret"}, {"newPassword", "second secret"}}, token)
            .status,
        429);
}
