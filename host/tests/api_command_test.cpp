/*
 * Runs the api_request command from JSON argument text to the settled reply, with a real ApiProxy
 * talking to a loopback server that echoes the request target. The dispatcher works on a small
 * thread pool, so invoke turns the asynchronous reply into a value the test can compare. The
 * fixture's members depend on those declared before them.
 */
#include "api/api_command.hpp"

#include <gtest/gtest.h>

#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <future>
#include <sstream>
#include <string>

#include "api_loopback_server.hpp"

namespace kelvaro::api {
namespace {

using testing::httpResponse;
using testing::LoopbackHttpServer;
using testing::RecordedRequest;

class ApiCommandTest : public ::testing::Test {
  protected:
    LoopbackHttpServer server{[](const RecordedRequest& request) {
        return httpResponse(200, "OK", "{\"echo\":\"" + request.target + "\"}");
    }};
    std::ostringstream log;
    boost::asio::thread_pool workers{2};
    bridge::Dispatcher dispatcher{workers.get_executor()};

    void SetUp() override {
        // The command shares ownership of the proxy, which thus lives as long as the dispatcher
        // keeps the command; log and server are declared earlier and outlive both.
        dispatcher.add("api_request", makeApiRequestCommand(std::make_shared<ApiProxy>(
                                          ServerOrigin::parse(server.origin()), log)));
    }
    // Joining here lets running pool work finish while the fixture's members still exist.
    void TearDown() override { workers.join(); }

    std::pair<bool, std::string> invoke(const std::string& argsJson) {
        // The reply holds its own share of the promise, so one that comes after the 30-second
        // limit still finds a live object.
        auto promise = std::make_shared<std::promise<std::pair<bool, std::string>>>();
        auto future = promise->get_future();
        dispatcher.dispatch("api_request", argsJson,
                            bridge::Reply([promise](bool ok, std::string text) {
                                promise->set_value({ok, std::move(text)});
                            }));
        if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "never settled";
            return {};
        }
        return future.get();
    }
};

TEST_F(ApiCommandTest, ReadsItsArgumentsAndAnswersWithTheEnvelope) {
    EXPECT_EQ(
        invoke(R"({"method":"GET","endpoint":"/api/kingdom","extra":1})"),
        std::make_pair(
            true, std::string(R"({"success":true,"data":{"echo":"/api/kingdom"},"error":null})")));
    // A null body or token counts as absent, not as a wrong type, so no Authorization header may
    // reach the server.
    EXPECT_EQ(invoke(R"({"method":"POST","endpoint":"/api/a","body":null,"token":null})").first,
              true);
    EXPECT_EQ(server.requests().back().header("Authorization"), std::nullopt);
}

TEST_F(ApiCommandTest, ArgumentFailuresRejectBeforeAnythingIsSent) {
    EXPECT_EQ(
        invoke(R"({"endpoint":"/api/x"})"),
        std::make_pair(false, std::string("command api_request missing required key method")));
    EXPECT_EQ(
        invoke(R"({"method":"GET"})"),
        std::make_pair(false, std::string("command api_request missing required key endpoint")));
    // A token of the wrong type is refused too; here just the rejection is checked, not its
    // wording.
    EXPECT_FALSE(invoke(R"({"method":"GET","endpoint":"/api/x","token":5})").first);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace kelvaro::api
