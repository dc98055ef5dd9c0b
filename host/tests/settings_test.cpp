/*
 * Hands parseSettings argument lists together with a lookup over a map, so no test here reads the
 * process's own environment through it, and compares what comes back. The parsed Settings then
 * feed contentSecurityPolicy and the chat endpoint command, which ties the page's allowed sources
 * and its socket address to the same server origin. The tests share no state, just the fakeEnv
 * helper.
 */
#include "app/settings.hpp"

#include <gtest/gtest.h>

#include <boost/asio/thread_pool.hpp>
#include <map>

#include "app/command_table.hpp"
#include "app/csp.hpp"

namespace kelvaro::app {
namespace {

// The map is captured by value, so the lookup stays usable after the argument is gone. A name that
// is not in the map gives nullopt, which differs from a variable set to an empty text.
EnvLookup fakeEnv(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

TEST(Settings, DefaultsPointAtTheLocalDevelopmentServer) {
    const Settings s = parseSettings({}, fakeEnv({}));
    // The origin's text has no slash at its end; the endpoints below add their own, and an http
    // origin turns into ws for the chat.
    EXPECT_EQ(s.serverOrigin.text(), "http://127.0.0.1:25565");
    EXPECT_EQ(s.serverOrigin.apiBase(), "http://127.0.0.1:25565");
    EXPECT_EQ(s.serverOrigin.updateEndpoint("linux", "x86_64", "2.1.0"),
              "http://127.0.0.1:25565/api/updates/linux/x86_64/2.1.0");
    EXPECT_EQ(s.serverOrigin.chatEndpoint(), "ws://127.0.0.1:25565/ws");
    EXPECT_EQ(s.devServerHost, "127.0.0.1");
    EXPECT_FALSE(s.automation);
}

TEST(Settings, FlagsWinOverEnvironment) {
    const auto env = fakeEnv(
        {{"KELVARO_SERVER_ORIGIN", "https://env.example"}, {"KELVARO_DEV_SERVER", "dev.local"}});
    // With no flags the environment decides, which proves that the flags further down really
    // override something.
    EXPECT_EQ(parseSettings({}, env).serverOrigin.text(), "https://env.example");
    EXPECT_EQ(parseSettings({}, env).devServerHost, "dev.local");

    // Both spellings of a flag are used, value as the next argument and value after "=". The
    // origin also comes back normalised: lower case, closing slash dropped, port 8443 kept.
    const Settings s = parseSettings(
        {"--server-origin", "HTTPS://Play.Example:8443/", "--dev-server=10.0.0.5", "--automation"},
        env);
    EXPECT_EQ(s.serverOrigin.text(), "https://play.example:8443");
    EXPECT_EQ(s.serverOrigin.chatEndpoint(), "wss://play.example:8443/ws");
    EXPECT_EQ(s.devServerHost, "10.0.0.5");
    EXPECT_TRUE(s.automation);
}

TEST(Settings, InvalidOriginsStopStartUpWithAClearMessage) {
    // A lone closing slash is accepted in the test above, but a path such as /api is not. Ports 0
    // and 99999 lie outside 1 to 65535, "80x" has text after its digits, and the last three hosts
    // each contain an empty label.
    for (const char* origin :
         {"play.example", "ftp://play.example", "https://play.example/api", "https://",
          "https://user@play.example", "https://play.example:0", "https://play.example:99999",
          "https://play.example:80x", "https://pla y.example", "https://play.example?x=1",
          "https://[::1", "https://.example", "https://play..example", "https://play.example."}) {
        try {
            parseSettings({"--server-origin", origin}, fakeEnv({}));
            ADD_FAILURE() << origin << " was accepted";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find("invalid game server origin"), std::string::npos)
                << e.what();
        }
    }
    // A value from the environment passes the same check as one from a flag. The development
    // server is given as a host without a port, and a flag without its value or an unknown flag is
    // refused too.
    EXPECT_THROW(parseSettings({}, fakeEnv({{"KELVARO_SERVER_ORIGIN", "nonsense"}})),
                 SettingsError);
    EXPECT_THROW(parseSettings({"--dev-server", "host:25565"}, fakeEnv({})), SettingsError);
    EXPECT_THROW(parseSettings({"--server-origin"}, fakeEnv({})), SettingsError);
    EXPECT_THROW(parseSettings({"--bogus"}, fakeEnv({})), SettingsError);
}

TEST(Settings, Ipv6OriginKeepsItsBrackets) {
    const Settings s = parseSettings({"--server-origin", "http://[::1]:25565"}, fakeEnv({}));
    // The brackets are part of the host, so host and port can be joined with a colon without being
    // confused with the address's own colons.
    EXPECT_EQ(s.serverOrigin.host(), "[::1]");
    EXPECT_EQ(s.serverOrigin.port(), 25565);
    EXPECT_EQ(s.serverOrigin.text(), "http://[::1]:25565");
}

TEST(ContentSecurityPolicy, DirectivesInOrderFromTheSettings) {
    const Settings named = parseSettings(
        {"--server-origin", "https://play.kelvaro.example", "--dev-server", "devbox"}, fakeEnv({}));
    // The whole text is compared, so the order of directives and sources counts. The https origin
    // brings its wildcard subdomains and its wss form; the host "devbox" gets port 25565 for http
    // and ws.
    EXPECT_EQ(contentSecurityPolicy(named),
              "default-src 'self'; "
              "connect-src 'self' https://play.kelvaro.example https://*.play.kelvaro.example "
              "wss://play.kelvaro.example http://devbox:25565 ws://devbox:25565 "
              "http://localhost:* ws://localhost:* http://127.0.0.1:* ws://127.0.0.1:*; "
              "img-src 'self' data: blob: https://play.kelvaro.example; "
              "style-src 'self' 'unsafe-inline'; "
              "script-src 'self'; "
              "font-src 'self' data:");

    // The start page's inline scripts are admitted by their hashes, and only they.
    EXPECT_NE(contentSecurityPolicy(named, {"'sha256-a'", "'sha256-b'"})
                  .find("; script-src 'self' 'sha256-a' 'sha256-b'; font-src"),
              std::string::npos);

    // An address has no subdomains; the port stays with the origin.
    const std::string local = contentSecurityPolicy(parseSettings({}, fakeEnv({})));
    EXPECT_NE(local.find("connect-src 'self' https://127.0.0.1:25565 wss://127.0.0.1:25565 "
                         "ws://127.0.0.1:25565/ws http://127.0.0.1:25565 ws://127.0.0.1:25565 "),
              std::string::npos)
        << local;
    EXPECT_EQ(local.find("*.127"), std::string::npos);
}

TEST(ContentSecurityPolicy, PlainHttpOriginAdmitsItsChatEndpointAndNothingWider) {
    const std::string plain = contentSecurityPolicy(
        parseSettings({"--server-origin", "http://game.lan:8080"}, fakeEnv({})));
    EXPECT_NE(plain.find(" ws://game.lan:8080/ws "), std::string::npos) << plain;
    EXPECT_EQ(plain.find("ws://game.lan:8080 "), std::string::npos) << plain;
    EXPECT_EQ(plain.find("http://game.lan"), std::string::npos) << plain;

    const std::string secure = contentSecurityPolicy(
        parseSettings({"--server-origin", "https://game.lan:8443"}, fakeEnv({})));
    EXPECT_NE(secure.find(" wss://game.lan:8443 "), std::string::npos) << secure;
    EXPECT_EQ(secure.find("ws://game.lan"), std::string::npos) << secure;
}

TEST(ChatEndpointCommand, HandsThePageTheEndpointOfTheOrigin) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:25565", "\"ws://127.0.0.1:25565/ws\""},
        {"https://play.kelvaro.example", "\"wss://play.kelvaro.example/ws\""},
    };
    boost::asio::thread_pool pool(1);
    for (const auto& [origin, expected] : cases) {
        // The handler is bound to one origin when it is made, so each case registers its own.
        // Immediate mode lets the answer be read right after dispatch, without waiting.
        bridge::Dispatcher dispatcher(pool.get_executor());
        dispatcher.add("get_chat_endpoint",
                       makeChatEndpointCommand(
                           parseSettings({"--server-origin", origin}, fakeEnv({})).serverOrigin),
                       bridge::Dispatcher::Mode::Immediate);
        std::string answer;
        dispatcher.dispatch("get_chat_endpoint", "{}",
                            bridge::Reply([&answer](bool ok, std::string text) {
                                // The prefix keeps a refusal from ever equalling an expected
                                // answer, and puts its reason into the failure message.
                                answer = ok ? text : "rejected: " + text;
                            }));
        EXPECT_EQ(answer, expected);
    }
    pool.join();
}

}  // namespace
}  // namespace kelvaro::app
