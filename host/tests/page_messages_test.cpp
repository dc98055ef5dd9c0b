/*
 * Checks both directions of the page's channel to the host. Inbound, a JSON message goes through
 * deliverMessage to a dispatcher with one "echo" command, and the reply comes back as a success
 * flag and a text. Outbound, PageEvents turns an event into a script, which the tests collect
 * instead of running it in a page.
 */
#include "bridge/page_messages.hpp"

#include <gtest/gtest.h>

#include <boost/asio/thread_pool.hpp>
#include <future>

namespace kelvaro::bridge {
namespace {

using namespace std::string_literals;

// Messages as the page script posts them, delivered to a dispatcher.
class PageMessagesTest : public ::testing::Test {
  protected:
    // The arguments are read before the body is returned, so the body keeps its own text and needs
    // no `args` later.
    PageMessagesTest() : dispatcher_(pool_.get_executor()) {
        dispatcher_.add("echo", [](const Args& args) -> Dispatcher::Body {
            return [text = args.optionalText("text")](Reply reply) {
                reply.resolve(text ? Json(*text) : Json(nullptr));
            };
        });
    }
    // Waits for commands still on the pool before the dispatcher is destroyed.
    ~PageMessagesTest() override { pool_.join(); }

    // Blocks until the reply is called, which also keeps `done` alive for the callback; a message
    // left unanswered would hang the test.
    std::pair<bool, std::string> deliver(std::string_view message) {
        std::promise<std::pair<bool, std::string>> done;
        deliverMessage(dispatcher_, message, Reply([&done](bool ok, std::string text) {
                           done.set_value({ok, std::move(text)});
                       }));
        return done.get_future().get();
    }

    boost::asio::thread_pool pool_{1};
    Dispatcher dispatcher_;
};

TEST_F(PageMessagesTest, CommandAndArgumentsReachTheirCommand) {
    // Results are JSON text, hence the quotes around "hi"; rejections are plain text.
    EXPECT_EQ(deliver(R"({"cmd":"echo","args":{"text":"hi"}})"), std::make_pair(true, R"("hi")"s));
    // Arguments may be left out entirely.
    EXPECT_EQ(deliver(R"({"cmd":"echo"})"), std::make_pair(true, "null"s));
    EXPECT_EQ(deliver(R"({"cmd":"nope","args":{}})"),
              std::make_pair(false, "command nope not found"s));
}

TEST_F(PageMessagesTest, UnreadableMessagesAreRefused) {
    // In turn: empty, not JSON, no command, a command that is not a string, and no object.
    for (const char* message : {"", "not json", R"({"args":{}})", R"({"cmd":5})", "[]"}) {
        const auto [ok, text] = deliver(message);
        EXPECT_FALSE(ok) << message;
        EXPECT_EQ(text.rfind("invalid bridge message: ", 0), 0U) << message << ": " << text;
    }
}

TEST(PageEvents, EachEventBecomesOneDispatchCallWithThePayloadAsText) {
    std::vector<std::string> scripts;
    PageEvents events([&scripts](std::string script) { scripts.push_back(std::move(script)); });
    events.emit("download-progress", Json{{"percentage", 5}, {"status", "downloading"}});
    events.emit("update-installing", nullptr);
    ASSERT_EQ(scripts.size(), 2U);
    // The payload is encoded twice, as JSON and then as a string literal, hence the escaped
    // quotes.
    EXPECT_EQ(scripts[0], R"(window.__kelvaro&&window.__kelvaro.__dispatch("download-progress",)"
                          R"("{\"percentage\":5,\"status\":\"downloading\"}");true)");
    EXPECT_EQ(scripts[1],
              R"(window.__kelvaro&&window.__kelvaro.__dispatch("update-installing","null");true)");
}

TEST(PageEvents, PayloadThatIsNotJsonTextIsDroppedWithAWarning) {
    int evaluated = 0;
    PageEvents events([&evaluated](std::string) { ++evaluated; });
    ::testing::internal::CaptureStderr();
    // The byte 0xff never occurs in valid UTF-8, so the payload cannot be written as JSON.
    events.emit("download-error", Json("bad \xff byte"));
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(evaluated, 0);
    EXPECT_EQ(warning.rfind("event download-error not sent: ", 0), 0U) << warning;
}

}  // namespace
}  // namespace kelvaro::bridge
