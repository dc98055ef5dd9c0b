/*
 * Drives the command dispatcher with a few small commands and checks how each invocation settles.
 * A command first reads its arguments and returns a body; the body later settles a Reply, on a
 * pool thread or, in immediate mode, on the dispatching one. The fixture turns that callback into
 * a result the test can wait for. The last test uses Reply alone and shows that it settles once.
 */
#include "bridge/dispatcher.hpp"

#include <gtest/gtest.h>

#include <boost/asio/thread_pool.hpp>
#include <future>
#include <thread>

namespace kelvaro::bridge {
namespace {

// The thread is the one that ran the reply callback, which tells the two modes apart.
struct Outcome {
    bool ok;
    std::string text;
    std::thread::id thread;
};

// Dispatches one invocation and waits for its settlement.
class DispatcherTest : public ::testing::Test {
  protected:
    DispatcherTest() : dispatcher_(pool_.get_executor()) {
        dispatcher_.add("echo", [](const Args& args) -> Dispatcher::Body {
            auto text = args.requiredText("text");
            auto suffix = args.optionalText("suffix");
            // The values are captured by copy, because the body runs after this function has
            // returned and must not rely on args.
            return [text, suffix](Reply reply) {
                reply.resolve(Json{{"text", text}, {"suffix", suffix ? Json(*suffix) : Json()}});
            };
        });
        dispatcher_.add(
            "now", [](const Args&) -> Dispatcher::Body { return [](Reply r) { r.resolve(true); }; },
            Dispatcher::Mode::Immediate);
        // The body never touches its reply, so the rejection the tests expect can come only from
        // the thrown exception.
        dispatcher_.add("throws", [](const Args&) -> Dispatcher::Body {
            return [](Reply) { throw std::runtime_error("body failed"); };
        });
    }
    // Joining here lets running bodies finish while dispatcher_ and the pool still exist.
    ~DispatcherTest() override { pool_.join(); }

    // Waits without a time limit, so a command that never settles blocks the test. The promise
    // also accepts just one value, which relies on Reply passing on only its first settlement.
    Outcome call(std::string_view name, std::string_view args) {
        std::promise<Outcome> done;
        dispatcher_.dispatch(name, args, Reply([&done](bool ok, std::string text) {
                                 done.set_value({ok, std::move(text), std::this_thread::get_id()});
                             }));
        return done.get_future().get();
    }

    boost::asio::thread_pool pool_{2};
    // Must stay below pool_, whose executor its constructor takes.
    Dispatcher dispatcher_;
};

TEST_F(DispatcherTest, RejectionTextsForBadInvocations) {
    struct Case {
        const char* name;
        const char* args;
        const char* expected;
    };
    // Names are case sensitive, so Echo is unknown. An absent key and a null one give different
    // messages: the first is missing, the second has the wrong type.
    const Case cases[] = {
        {"Echo", R"({"text":"a"})", "command Echo not found"},
        {"missing", "{}", "command missing not found"},
        {"echo", "{}", "command echo missing required key text"},
        {"echo", R"({"text":null})",
         "invalid args `text` for command `echo`: invalid type: null, expected a string"},
        {"echo", R"({"text":5})",
         "invalid args `text` for command `echo`: invalid type: integer, expected a string"},
        {"echo", R"({"text":"a","suffix":[1]})",
         "invalid args `suffix` for command `echo`: invalid type: array, expected a string or "
         "null"},
        {"throws", "{}", "body failed"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = call(c.name, c.args);
        EXPECT_FALSE(outcome.ok) << c.name << " " << c.args;
        EXPECT_EQ(outcome.text, c.expected) << c.name << " " << c.args;
    }
}

TEST_F(DispatcherTest, UndeclaredMembersIgnoredAndOptionalNullIsAbsent) {
    const Outcome outcome = call("echo", R"({"text":"hi","suffix":null,"extra":{"x":1}})");
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.text, R"({"text":"hi","suffix":null})");
}

TEST_F(DispatcherTest, ImmediateCommandAnswersOnDispatchingThread) {
    const Outcome immediate = call("now", "{}");
    EXPECT_TRUE(immediate.ok);
    EXPECT_EQ(immediate.text, "true");
    EXPECT_EQ(immediate.thread, std::this_thread::get_id());

    const Outcome worker = call("echo", R"({"text":"x"})");
    EXPECT_NE(worker.thread, std::this_thread::get_id());
}

TEST_F(DispatcherTest, MalformedArgumentTextRejects) {
    const Outcome outcome = call("echo", "{not json");
    EXPECT_FALSE(outcome.ok);
    // Only this part of the message is pinned; any further detail may change freely.
    EXPECT_NE(outcome.text.find("invalid arguments for command echo"), std::string::npos);
}

TEST(Reply, FirstSettlementWins) {
    int calls = 0;
    std::string seen;
    Reply reply([&](bool, std::string text) {
        ++calls;
        seen = text;
    });
    // Copies share one settlement. Resolving the copy with 1 uses it up, so the later reject on
    // the original never reaches the callback.
    Reply copy = reply;
    copy.resolve(1);
    reply.reject("late");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "1");
}

}  // namespace
}  // namespace kelvaro::bridge
