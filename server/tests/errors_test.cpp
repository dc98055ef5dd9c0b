// Refusals: missing or bad sessions, malformed input, conflicts, unknown paths and
// oversized bodies. Every refusal is a JSON {"error": ...} and never a 500.

#include <gtest/gtest.h>

#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using nlohmann::json;

// Starts one server process and one signed-in account for the whole suite, and sends requests that
// must be refused. The tests share the server's state, so each registers names of its own, and
// none may sign out the shared token. Refusals are checked through `expect_error`, which looks at
// the status, the JSON form and, where given, a word the message must contain.
class ServerErrors : public ::testing::Test {
  protected:
    // The order is fixed: the server needs the directory, and the account needs a running server.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        server_ = new ServerProcess(dir_->path());
        token_ = register_user(server_->port(), "erin");
    }
    static void TearDownTestSuite() {
        // The process goes first, because it works on files in the directory that is deleted next.
        delete server_;
        delete dir_;
    }
    static std::uint16_t port() { return server_->port(); }
    static void expect_error(const HttpResult& r, int status, const std::string& mentions = "") {
        EXPECT_EQ(r.status, status) << r.body;
        auto j = r.json();
        // The object check comes first, since looking up a name in a JSON array or string would
        // throw. A failed assertion here leaves only this helper, so the calling test goes on to
        // its next case.
        ASSERT_TRUE(j.is_object() && j["error"].is_string()) << r.body;
        if (!mentions.empty()) {
            EXPECT_NE(j["error"].get<std::string>().find(mentions), std::string::npos) << r.body;
        }
    }

    static TempDir* dir_;
    static ServerProcess* server_;
    static std::string token_;
};

TempDir* ServerErrors::dir_ = nullptr;
ServerProcess* ServerErrors::server_ = nullptr;
std::string ServerErrors::token_;

TEST_F(ServerErrors, ProtectedEndpointsRefuseMissingMalformedAndUnknownTokens) {
    // The ids in these paths need not exist and the bodies may lack fields: the session is checked
    // before either, so the answer is 401 and not 404 or 400.
    const std::pair<const char*, const char*> endpoints[] = {
        {"GET", "/api/auth/me"},
        {"GET", "/api/kingdom"},
        {"POST", "/api/kingdom/collect"},
        {"GET", "/api/kingdom/buildings/available"},
        {"POST", "/api/kingdom/buildings"},
        {"POST", "/api/kingdom/buildings/1/upgrade"},
        {"GET", "/api/exp/stats"},
        {"GET", "/api/mobs"},
        {"POST", "/api/mobs/mob-1/attack"},
        {"GET", "/api/combat/units"},
        {"POST", "/api/archetypes/select"},
        {"GET", "/api/archetypes/my/archetype"},
        {"GET", "/api/market/listings"},
        {"POST", "/api/market/listings"},
        {"POST", "/api/market/listings/1/buy"},
        {"POST", "/api/market/listings/1/cancel"},
        {"GET", "/api/market/prices"},
        {"GET", "/api/market/history"},
    };
    const std::string unknown(64, 'a');
    for (const auto& [method, path] : endpoints) {
        // The empty string stands for no token at all. With the other two, the 18 endpoints make
        // 54 requests, and the trace tells which one failed.
        for (const std::string& token : {std::string(), std::string("not-a-token"), unknown}) {
            SCOPED_TRACE(std::string(method) + " " + path + " token='" + token + "'");
            expect_error(http(port(), method, path, "{}", token), 401);
        }
    }
    // A signed-out token stops working.
    std::string t = register_user(port(), "fynn");
    // Signs out an account of its own, because ending the shared session would break the tests
    // that use `token_`.
    EXPECT_EQ(http(port(), "POST", "/api/auth/logout", "", t).status, 200);
    expect_error(get(port(), "/api/auth/me", t), 401);
}

TEST_F(ServerErrors, MalformedJsonAndWrongMemberTypesAre400NamingTheField) {
    struct Case {
        const char* path;
        std::string body;
        bool auth;
        const char* mentions;
    };
    // Apart from the member under test, each register body is valid, so the field named in the
    // message is the one at fault. None of these requests succeeds, so `gwen` can be reused
    // without a conflict.
    const Case cases[] = {
        {"/api/auth/register", "{\"username\": ", false, "Malformed JSON"},
        {"/api/auth/register", "[1,2]", false, "JSON object"},
        {"/api/auth/register", R"({"username": 7, "email": "x@y.zz", "password": "longenough"})",
         false, "username"},
        {"/api/auth/register",
         R"({"username": "gwen", "email": ["x@y.zz"], "password": "longenough"})", false, "email"},
        {"/api/auth/register", R"({"username": "gwen", "email": "x@y.zz"})", false, "password"},
        {"/api/auth/register",
         R"({"username": "gwen", "email": "not-an-address", "password": "longenough"})", false,
         "email"},
        {"/api/auth/register", R"({"username": "gwen", "email": "x@y.zz", "password": "short"})",
         false, "password"},
        {"/api/auth/register",
         R"({"username": "a b;--", "email": "x@y.zz", "password": "longenough"})", false,
         "username"},
        {"/api/auth/login", "not json", false, "Malformed JSON"},
        {"/api/auth/login", R"({"email": "x@y.zz", "password": 12345678})", false, "password"},
        {"/api/archetypes/select", "{oops}", true, "Malformed JSON"},
        {"/api/archetypes/select", R"({"archetypeId": 3})", true, "archetypeId"},
        {"/api/archetypes/select", R"({"archetypeId": "paladin"})", true, "archetypeId"},
        {"/api/kingdom/buildings", R"({"type": true})", true, "type"},
        {"/api/kingdom/buildings", R"({"type": "moonbase"})", true, "type"},
        {"/api/kingdom/buildings", "{}", true, "type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body);
        // Endpoints that need a session get the shared token. Without it they would answer 401
        // before looking at the body.
        expect_error(http(port(), "POST", c.path, c.body, c.auth ? token_ : ""), 400, c.mentions);
    }
}

TEST_F(ServerErrors, TakenEmailOrUsernameIs409AndWrongPasswordIs401) {
    register_user(port(), "hana");
    // The username is new and the address differs only in case, so the conflict shows that
    // addresses are compared without regard to case. The next request does the same for the
    // username.
    auto dup = post(
        port(), "/api/auth/register",
        {{"username", "hana2"}, {"email", "HANA@example.test"}, {"password", "another-password"}});
    expect_error(dup, 409, "Email");
    auto dup_name = post(
        port(), "/api/auth/register",
        {{"username", "Hana"}, {"email", "other@example.test"}, {"password", "another-password"}});
    expect_error(dup_name, 409, "Username");
    expect_error(post(port(), "/api/auth/login",
                      {{"email", "hana@example.test"}, {"password", "wrong password"}}),
                 401);
    // An unknown address gets the same status as a wrong password for a known one.
    expect_error(post(port(), "/api/auth/login",
                      {{"email", "nobody@example.test"}, {"password", "wrong password"}}),
                 401);
}

TEST_F(ServerErrors, UnknownPathsIdsAndMethods) {
    expect_error(get(port(), "/api/nothing-here", token_), 404);
    expect_error(post(port(), "/api/kingdom/buildings/999999/upgrade", json::object(), token_),
                 404);
    // An id that is not a number counts as an unknown building and gives 404, not 400.
    expect_error(post(port(), "/api/kingdom/buildings/abc/upgrade", json::object(), token_), 404);
    // The path exists but does not take this method, which sets 405 apart from the 404 of an
    // unknown path.
    expect_error(http(port(), "DELETE", "/api/kingdom", "", token_), 405);
}

TEST_F(ServerErrors, OversizedBodiesAreRefusedAndTheServerKeepsServing) {
    // 204,800 bytes. The request is written by hand and sent raw, with a content length that
    // matches the body, so its size is the only thing wrong with it.
    std::string big(200 * 1024, 'x');
    std::string req =
        "POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/json\r\nContent-Length: " +
        std::to_string(big.size()) + "\r\n\r\n" + big;
    EXPECT_EQ(raw_status(port(), req), 413);
    EXPECT_EQ(raw_status(port(), "GARBAGE\r\n\r\n"), 400);
    // The shared session still works after both bad requests, so neither has taken the server
    // down.
    EXPECT_EQ(get(port(), "/api/auth/me", token_).status, 200);
}

TEST_F(ServerErrors, DisplayNamesAreCountedInCharactersAndMustShowAsWritten) {
    std::string e_acute;
    // Each é takes two bytes in UTF-8, so 32 of them are 64 bytes. A limit counted in bytes would
    // refuse this name, while one more letter makes 33 characters and must be refused.
    for (int i = 0; i < 32; ++i) {
        e_acute += "\u00e9";
    }
    struct Case {
        const char* name;
        std::string display_name;
        int status;
    };
    // Characters that are invisible or change the direction of text are refused even next to
    // ordinary letters, and so is a name made up only of spaces, wide and zero-width ones
    // included. Spaces around visible letters are allowed.
    const Case cases[] = {
        {"32 two-byte characters", e_acute, 201},
        {"33 characters", e_acute + "e", 400},
        {"control character", "Ab\x01", 400},
        {"delete character", "Ab\x7f", 400},
        {"right-to-left override", "\u202eevil", 400},
        {"first-strong isolate", "ab\u2068cd", 400},
        {"only white space", " \t ", 400},
        {"only wide and zero-width spaces", "\u3000\u200b\u00a0", 400},
        {"white space around a name", " Jo ", 201},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new username and address for each case, so that no request fails with a conflict in
        // place of the display name's own check.
        std::string user = "dn" + std::to_string(n++);
        auto r = post(port(), "/api/auth/register",
                      {{"username", user},
                       {"email", user + "@example.test"},
                       {"password", "long enough"},
                       {"displayName", c.display_name}});
        if (c.status == 201) {
            EXPECT_EQ(r.status, 201) << r.body;
            // The name comes back unchanged: ` Jo ` keeps both its spaces.
            EXPECT_EQ(r.json()["user"]["displayName"], c.display_name);
        } else {
            expect_error(r, 400, "displayName");
        }
    }
}
