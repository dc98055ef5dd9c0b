/*
 * Tests ApiProxy end to end against scripted loopback servers: what it sends, how answers become
 * envelopes, what it logs and how it fails. A call takes a reply callback that may run on another
 * thread, so Pending carries its result to the test through a promise. An HTTP error status still
 * settles the call with ok true and success false in the envelope; a rejection means there was no
 * usable answer or the call was refused. HeldAnswers keeps calls unanswered for the tests of
 * concurrency, shutdown and inactivity.
 */
#include "api/api_proxy.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "api_loopback_server.hpp"
#include "bridge/json.hpp"

namespace kelvaro::api {
namespace {

using testing::httpResponse;
using testing::LoopbackHttpServer;
using testing::RecordedRequest;

struct Outcome {
    bool ok = false;
    std::string text;  // the result's JSON text, or the rejection text
};

// A reply whose settlement the test can wait for.
struct Pending {
    std::shared_ptr<std::promise<Outcome>> promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> future = promise->get_future();
    bridge::Reply reply{[p = promise](bool ok, std::string text) {
        p->set_value(Outcome{ok, std::move(text)});
    }};

    Outcome wait() {
        if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the call was never settled";
            return {};
        }
        return future.get();
    }
};

Outcome call(ApiProxy& proxy, const ApiCall& apiCall) {
    Pending pending;
    proxy.request(apiCall, pending.reply);
    return pending.wait();
}

// A port on which nothing listens: bound once, then closed again.
std::uint16_t closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // With the port left at 0 the kernel picks a free one. getsockname has to read it before the
    // socket is closed.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Declaration order matters: the server's threads use answerMutex and answer, so both are built
// before the server and destroyed after it has joined them. The proxy comes last and goes first,
// while its log and server still exist.
class ApiProxyTest : public ::testing::Test {
  protected:
    // Each test scripts the server's answer through `answer`.
    std::mutex answerMutex;
    std::function<std::string(const RecordedRequest&)> answer = [](const RecordedRequest&) {
        return httpResponse(200, "OK", "{}");
    };
    LoopbackHttpServer server{[this](const RecordedRequest& request) {
        // The script is copied under the lock and run without it, so a slow one blocks neither
        // answerWith nor other requests.
        std::function<std::string(const RecordedRequest&)> current;
        {
            const std::lock_guard lock(answerMutex);
            current = answer;
        }
        return current(request);
    }};
    std::ostringstream log;
    ApiProxy proxy{ServerOrigin::parse(server.origin()), log};

    void answerWith(std::string raw) {
        const std::lock_guard lock(answerMutex);
        answer = [raw = std::move(raw)](const RecordedRequest&) { return raw; };
    }
};

struct AnswerCase {
    const char* name;
    std::string raw;       // the server's whole answer
    std::string envelope;  // expected result, as JSON text
};

TEST_F(ApiProxyTest, AnswersBecomeEnvelopesWithMembersInOrder) {
    // The reason phrase in an error comes from the status code, not from the server: 401 sent as
    // "Whatever" is reported as "Unauthorized", and 599 has no known name. A body counts as JSON
    // just when one value fills it apart from white space, so "1 2" stays text although it begins
    // with a valid number. The 204 and 302 answers are written out by hand because httpResponse
    // would add other headers.
    const std::vector<AnswerCase> cases = {
        {"204 empty body is the empty text", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n",
         R"({"success":true,"data":"","error":null})"},
        {"plain text 200", httpResponse(200, "OK", "OK", "text/plain"),
         R"({"success":true,"data":"OK","error":null})"},
        {"JSON keeps its member order, white space around allowed",
         httpResponse(200, "OK", " \n{\"z\":1,\"a\":[true,null]}\r\n "),
         R"({"success":true,"data":{"z":1,"a":[true,null]},"error":null})"},
        {"JSON followed by garbage is text", httpResponse(200, "OK", "{\"a\":1} tail"),
         R"({"success":true,"data":"{\"a\":1} tail","error":null})"},
        {"two JSON values are text", httpResponse(201, "Created", "1 2"),
         R"({"success":true,"data":"1 2","error":null})"},
        {"401 keeps the raw body in the error",
         httpResponse(401, "Whatever", "{\"error\": \"expired\"}"),
         R"({"success":false,"data":null,"error":"HTTP 401 Unauthorized: {\"error\": \"expired\"}"})"},
        {"404 with empty body", httpResponse(404, "Not Found", ""),
         R"({"success":false,"data":null,"error":"HTTP 404 Not Found: "})"},
        {"unknown status code", httpResponse(599, "Odd", "down"),
         R"({"success":false,"data":null,"error":"HTTP 599 <unknown status code>: down"})"},
        {"redirects are not followed",
         "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.2/\r\nContent-Length: 0\r\n\r\n",
         R"({"success":false,"data":null,"error":"HTTP 302 Found: "})"},
        {"declared latin1 is decoded",
         httpResponse(200, "OK", "\"caf\xE9\"", "application/json; charset=ISO-8859-1"),
         R"({"success":true,"data":"café","error":null})"},
        {"undeclared charset is UTF-8, bad bytes replaced",
         httpResponse(500, "Internal Server Error",
                      "a\xFF"
                      "b",
                      "text/plain"),
         R"({"success":false,"data":null,"error":"HTTP 500 Internal Server Error: a�b"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerWith(c.raw);
        const Outcome outcome = call(proxy, {"GET", "/api/x", std::nullopt, std::nullopt});
        // The call succeeds even for 401 or 500; the status shows in the envelope alone.
        EXPECT_TRUE(outcome.ok) << outcome.text;
        EXPECT_EQ(outcome.text, c.envelope);
    }
}

TEST_F(ApiProxyTest, LogsRequestAndStatusLinesButNeverTheToken) {
    answerWith(httpResponse(204, "No Content", "", ""));
    const Outcome outcome = call(proxy, {"POST", "/api/kingdom/collect", "{}", "s3cret-token"});
    ASSERT_TRUE(outcome.ok);
    // Comparing the whole log also shows that neither body nor token was written. It is read as
    // soon as the reply has settled, so the proxy must write the status line before it replies.
    EXPECT_EQ(log.str(), "API Request: POST " + server.origin() +
                             "/api/kingdom/collect\nResponse status: 204 No Content\n");
}

struct ShapeCase {
    const char* name;
    ApiCall call;
    std::optional<std::string> authorization;  // expected header value, or none sent
    std::optional<std::string> contentLength;  // expected header value, or none sent
    std::string body;
};

TEST_F(ApiProxyTest, SendsMethodPathHeadersAndBodyAsGiven) {
    // A POST without a body announces length 0, while GET and DELETE without one send no length at
    // all. The spaced JSON body counts 11 bytes with its outer blanks, so trimming or reformatting
    // it would change both the length and the text.
    const std::vector<ShapeCase> cases = {
        {"GET without token",
         {"GET", "/api/auth/me", std::nullopt, std::nullopt},
         std::nullopt,
         std::nullopt,
         ""},
        {"empty token still sends the scheme",
         {"GET", "/api/auth/me", std::nullopt, ""},
         "Bearer ",
         std::nullopt,
         ""},
        {"token",
         {"GET", "/api/auth/me", std::nullopt, "tok.123"},
         "Bearer tok.123",
         std::nullopt,
         ""},
        {"POST without body",
         {"POST", "/api/kingdom/collect", std::nullopt, std::nullopt},
         std::nullopt,
         "0",
         ""},
        {"POST body unchanged",
         {"POST", "/api/x", " {\"a\": 1 } ", "t"},
         "Bearer t",
         "11",
         " {\"a\": 1 } "},
        {"PUT with body", {"PUT", "/api/x", "[1]", std::nullopt}, std::nullopt, "3", "[1]"},
        {"DELETE without body",
         {"DELETE", "/api/x", std::nullopt, std::nullopt},
         std::nullopt,
         std::nullopt,
         ""},
        {"path is not normalised",
         {"GET", "/api/a/../b/./c?x=1&y=%20", std::nullopt, std::nullopt},
         std::nullopt,
         std::nullopt,
         ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const Outcome outcome = call(proxy, c.call);
        ASSERT_TRUE(outcome.ok) << outcome.text;
        // Kept in a named copy because sent refers into it; a reference into the temporary
        // returned by requests() would dangle.
        const auto requests = server.requests();
        // The server is shared by all cases, so after case i there must be exactly i + 1 requests;
        // a repeated or stray request would show here.
        ASSERT_EQ(requests.size(), i + 1);
        const RecordedRequest& sent = requests.back();
        EXPECT_EQ(sent.method, c.call.method);
        EXPECT_EQ(sent.target, c.call.endpoint);
        EXPECT_EQ(sent.header("Authorization"), c.authorization);
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
        EXPECT_EQ(sent.header("Content-Length"), c.contentLength);
        EXPECT_EQ(sent.header("Transfer-Encoding"), std::nullopt);
        EXPECT_EQ(sent.header("Cookie"), std::nullopt);
        EXPECT_EQ(sent.body, c.body);
    }
}

TEST_F(ApiProxyTest, InvalidMethodIsRejectedAfterTheRequestLineAndSendsNothing) {
    // Methods match exactly: lower case, a trailing space and the empty text are refused just like
    // the unsupported PATCH.
    for (const char* method : {"get", "PATCH", "", "POST "}) {
        SCOPED_TRACE(method);
        // Emptied on each pass so that the exact comparison below sees one call's lines.
        log.str("");
        const Outcome outcome = call(proxy, {method, "/api/x", "{}", "secret"});
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.text, "Invalid method");
        EXPECT_EQ(log.str(),
                  "API Request: " + std::string(method) + " " + server.origin() + "/api/x\n");
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ApiProxyTest, RefusesEndpointsThatLeaveTheOriginAndSendsNothing) {
    // The endpoint is joined to the origin, so it must begin with a slash: a leading @ would turn
    // the origin into user info and the text after it into the host, and ":1" could change the
    // port. A line break would start a new header, and a space would end the target early.
    for (const char* endpoint : {"@127.0.0.2/api/x", ".evil.example/api/x", ":1/api/x", "api/x", "",
                                 "?page=1", "/api/x\r\nX-Injected: 1", "/api/x y"}) {
        SCOPED_TRACE(endpoint);
        log.str("");
        const Outcome outcome = call(proxy, {"GET", endpoint, std::nullopt, "secret-token"});
        EXPECT_FALSE(outcome.ok);
        // rfind with position 0 can match at the very start alone, so this tests for a prefix.
        EXPECT_EQ(outcome.text.rfind("Request failed: ", 0), 0u) << outcome.text;
        EXPECT_NE(log.str().find("\nRequest error: "), std::string::npos) << log.str();
        EXPECT_EQ(log.str().find('\r'), std::string::npos) << "a log line was split";
        EXPECT_EQ(log.str().find("secret-token"), std::string::npos);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ApiProxyTest, RefusesTokensWithControlCharactersWithoutRevealingThem) {
    // The token with a zero byte needs its length of 8, six letters, the zero and "x", because the
    // literal would otherwise end at the zero.
    const std::vector<std::string> tokens = {"secret\r\nX-Injected: 1", std::string("secret\0x", 8),
                                             "secret\nmore", "secret\x7F"};
    for (const std::string& token : tokens) {
        log.str("");
        const Outcome outcome = call(proxy, {"GET", "/api/auth/me", std::nullopt, token});
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.text.rfind("Request failed: ", 0), 0u) << outcome.text;
        // The refusal may say what is wrong but must not quote the token, neither to the page nor
        // in the log.
        EXPECT_EQ(outcome.text.find("secret"), std::string::npos) << outcome.text;
        EXPECT_EQ(log.str().find("secret"), std::string::npos) << log.str();
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(ApiProxyFailureTest, UnreachableServerRejectsWithTheTransportError) {
    std::ostringstream log;
    ApiProxy proxy(ServerOrigin::parse("http://127.0.0.1:" + std::to_string(closedPort())), log);
    const Outcome outcome = call(proxy, {"GET", "/api/x", std::nullopt, "tok"});
    EXPECT_FALSE(outcome.ok);
    ASSERT_EQ(outcome.text.rfind("Request failed: ", 0), 0u) << outcome.text;
    // "Request failed: " is 16 characters long; what follows must appear unchanged in the log's
    // error line.
    const std::string description = outcome.text.substr(16);
    EXPECT_FALSE(description.empty());
    EXPECT_NE(log.str().find("\nRequest error: " + description + "\n"), std::string::npos)
        << log.str();
}

// Holds every request until released, so calls stay in flight.
class HeldAnswers {
  public:
    // Counts the call in and blocks until releaseAt calls have come or release is called. With 40,
    // the fortieth arrival makes the condition true and wakes the other 39. The 20-second limit
    // lets the server's thread leave in the end, since closing its socket does not wake a
    // condition variable.
    std::string hold(std::size_t releaseAt) {
        std::unique_lock lock(mutex_);
        ++waiting_;
        peak_ = std::max(peak_, waiting_);
        // hold and waitFor wait on the same variable for different conditions, so all waiters are
        // woken to check their own.
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(20),
                          [&] { return released_ || waiting_ >= releaseAt; });
        released_ = released_ || waiting_ >= releaseAt;
        changed_.notify_all();
        return httpResponse(200, "OK", "{\"held\":true}");
    }
    void waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return waiting_ >= count; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::size_t peak() {
        const std::lock_guard lock(mutex_);
        return peak_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t waiting_ = 0;
    std::size_t peak_ = 0;
    bool released_ = false;
};

TEST(ApiProxyConcurrencyTest, CallsInFlightDoNotWaitForOneAnother) {
    constexpr std::size_t kCalls = 40;
    // Declared before the server, whose handler threads use it until the server's destructor has
    // joined them.
    HeldAnswers held;
    // No answer goes out before all calls have reached the server at once.
    LoopbackHttpServer server([&](const RecordedRequest&) { return held.hold(kCalls); });
    std::ostringstream log;
    ApiProxy proxy(ServerOrigin::parse(server.origin()), log);

    // Created at full size, because a Pending holds a future and cannot be copied.
    std::vector<Pending> pending(kCalls);
    for (auto& p : pending) {
        // request must return without waiting for its answer: the first answer is held until the
        // fortieth call has arrived, and this same loop has to send that one.
        proxy.request({"GET", "/api/kingdom", std::nullopt, "t"}, p.reply);
    }
    for (auto& p : pending) {
        const Outcome outcome = p.wait();
        EXPECT_EQ(outcome.text, R"({"success":true,"data":{"held":true},"error":null})");
    }
    EXPECT_EQ(held.peak(), kCalls);
}

TEST(ApiProxyLifecycleTest, DestroyingTheProxyRejectsCallsInFlight) {
    HeldAnswers held;
    LoopbackHttpServer server([&](const RecordedRequest&) { return held.hold(1000); });
    std::ostringstream log;
    // Outside the inner block, since its reply is settled while the proxy is being destroyed and
    // is read afterwards.
    Pending pending;
    {
        ApiProxy proxy(ServerOrigin::parse(server.origin()), log);
        proxy.request({"GET", "/api/x", std::nullopt, std::nullopt}, pending.reply);
        // Waits until the request has reached the server, so the proxy is destroyed with a call
        // truly in flight and not one still to be sent.
        held.waitFor(1);
    }
    const Outcome outcome = pending.wait();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, "Request failed: the API proxy has shut down");
    // Frees the handler before the server is destroyed; its destructor would otherwise wait out
    // the 20 seconds in hold.
    held.release();
}

TEST(ApiProxyLifecycleTest, ASilentServerIsAbandonedByTheInactivityLimit) {
    HeldAnswers held;
    LoopbackHttpServer server([&](const RecordedRequest&) { return held.hold(1000); });
    std::ostringstream log;
    ApiProxyLimits limits;
    // One second is far below the 20 seconds after which hold answers by itself. Without the limit
    // the call would end with that 200 answer and ok true, and the test would fail.
    limits.lowSpeedWindow = std::chrono::seconds(1);
    ApiProxy proxy(ServerOrigin::parse(server.origin()), log, limits);
    const Outcome outcome = call(proxy, {"GET", "/api/x", std::nullopt, std::nullopt});
    held.release();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text.rfind("Request failed: ", 0), 0u) << outcome.text;
}

}  // namespace
}  // namespace kelvaro::api
