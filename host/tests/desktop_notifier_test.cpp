// Desktop notices against a notification service on a private message bus:
// the fake service of fake_notification_service.hpp, or none at all.
#include "platform/desktop_notifier.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/thread_pool.hpp>
#include <csignal>
#include <filesystem>
#include <future>

#include "app/notify_command.hpp"
#include "fake_notification_service.hpp"

namespace kelvaro::platform {
namespace {

using namespace std::chrono_literals;
using testing::FakeNotificationService;

// A message bus of the test's own, with no services to start on demand; the
// daemon's own chatter goes to /dev/null.
class PrivateBus {
  public:
    // Returns only after the daemon has printed its address or closed its output, so a test can
    // connect as soon as the object exists.
    PrivateBus() {
        gchar* dir = g_dir_make_tmp("kelvaro-bus-XXXXXX", nullptr);
        folder_ = dir;
        g_free(dir);
        const std::string config = folder_ + "/bus.conf";
        // The policy lets any client own any name and send to any destination. Without the own
        // rule the fake service could not claim the notification name.
        const std::string text =
            "<busconfig><type>session</type><listen>unix:dir=" + folder_ +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow "
            "send_destination=\"*\" "
            "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
            "</busconfig>";
        g_file_set_contents(config.c_str(), text.c_str(), -1, nullptr);
        const std::string configArg = "--config-file=" + config;
        // With --nofork the spawned process stays the daemon itself, so pid_ names the process the
        // destructor signals. The address goes to descriptor 1, which is the pipe read below.
        const gchar* argv[] = {"dbus-daemon", configArg.c_str(), "--nofork", "--print-address=1",
                               nullptr};
        gint out = -1;
        GError* error = nullptr;
        if (g_spawn_async_with_pipes(
                nullptr, const_cast<gchar**>(argv), nullptr,
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                nullptr, &pid_, nullptr, &out, nullptr, &error) == FALSE) {
            const std::string why = error->message;
            g_error_free(error);
            throw std::runtime_error("cannot start dbus-daemon: " + why);
        }
        // Reading single bytes stops exactly at the line end, so the newline never becomes part of
        // the address.
        char c = 0;
        while (::read(out, &c, 1) == 1 && c != '\n') {
            address_ += c;
        }
        ::close(out);
    }
    ~PrivateBus() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        g_spawn_close_pid(pid_);
        // The overload with an error code reports a failed removal instead of throwing. An
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string address() const { return address_; }

  private:
    GPid pid_ = 0;
    std::string folder_;
    std::string address_;
};

// One call of the activation callback, as the notifier reported it. The token is empty when the
// service sent none.
struct Activation {
    std::string route;
    std::string token;
};

// Runs the default main context (the window's loop in the client) until
// `done` holds or the deadline passes.
template <typename Done>
bool iterateUntil(Done done, std::chrono::milliseconds timeout = 5s) {
    // A steady clock keeps the deadline right even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // FALSE makes the iteration return at once when nothing is pending, so the deadline is
        // still checked on a quiet loop. The short sleep keeps the wait from using a full core.
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(5ms);
    }
    // Asked once more, so a condition met by the last iteration counts even when the deadline has
    // passed.
    return done();
}

// Turns the outcome of notify into text: the message of the exception, or an empty string when the
// call returned normally.
std::string rejectionOf(DesktopNotifier& notifier, const DesktopNotice& notice) {
    try {
        notifier.notify(notice);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(DesktopNotifier, TheServiceReceivesTitleBodyAndWhoSentIt) {
    PrivateBus bus;
    // Declared after the bus and before the notifier, so destruction runs the other way round: the
    // notifier goes first, then the service, and the daemon stops last.
    FakeNotificationService service(bus.address(), {});
    auto notifier = makeDesktopNotifier(bus.address(), nullptr, 2s);

    notifier->notify({"Building complete", "Farm reached level 2.", "/kingdom"});
    notifier->notify({"Battle ended", "Victory <b>& glory</b>", ""});

    auto got = service.waitForNotices(2, 5s);
    // The wait also returns at its time limit with fewer notices, so the size must be checked
    // before indexing.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].title, "Building complete");
    EXPECT_EQ(got[0].body, "Farm reached level 2.");
    EXPECT_EQ(got[0].appName, "Kelvaro MMO");
    EXPECT_EQ(got[0].desktopEntry, "kelvaro");
    // Actions travel as a flat list of pairs, a key followed by its label. This is therefore one
    // action, with the key default.
    EXPECT_EQ(got[0].actions, (std::vector<std::string>{"default", "Open"}));
    // A service without markup shows the text as it is; a notice without a
    // route offers nothing to activate.
    EXPECT_EQ(got[1].body, "Victory <b>& glory</b>");
    EXPECT_TRUE(got[1].actions.empty());
}

TEST(DesktopNotifier, BodyTextIsEscapedForAServiceThatReadsMarkup) {
    PrivateBus bus;
    FakeNotificationService::Options options;
    // Makes the fake list body-markup among its capabilities, which is the only difference from
    // the service in the test above.
    options.bodyMarkup = true;
    FakeNotificationService service(bus.address(), options);
    auto notifier = makeDesktopNotifier(bus.address(), nullptr, 2s);

    notifier->notify({"@you", "<a href=\"x\">click</a> & more", ""});
    auto got = service.waitForNotices(1, 5s);
    ASSERT_EQ(got.size(), 1u);
    // Angle brackets, quotes and the ampersand all become entities, so the service displays the
    // tag as text instead of reading it as a link.
    EXPECT_EQ(got[0].body, "&lt;a href=&quot;x&quot;&gt;click&lt;/a&gt; &amp; more");
}

TEST(DesktopNotifier, ActivatingANoticeReportsItsRouteAndTokenOnce) {
    PrivateBus bus;
    FakeNotificationService service(bus.address(), {});
    std::vector<Activation> activations;
    // The callback writes to activations by reference. The vector is declared before the notifier
    // and so outlives it.
    auto notifier = makeDesktopNotifier(
        bus.address(),
        [&](std::string route, std::string token) {
            activations.push_back({std::move(route), std::move(token)});
        },
        2s);

    notifier->notify({"Building complete", "Farm reached level 2.", "/kingdom"});
    notifier->notify({"Battle ended", "Victory", "/combat"});
    auto got = service.waitForNotices(2, 5s);
    ASSERT_EQ(got.size(), 2u);

    // The second notice is activated first, so a notifier that merely reported the oldest route
    // would fail here.
    service.activate(got[1].id, "token-123");
    ASSERT_TRUE(iterateUntil([&] { return !activations.empty(); }));
    EXPECT_EQ(activations[0].route, "/combat");
    EXPECT_EQ(activations[0].token, "token-123");

    // A notice of another application (an id we never got) and a second
    // activation of the same notice change nothing.
    service.activate(got[1].id + 100);
    service.activate(got[1].id);
    // Sent after the two signals that must be ignored. Signals of one sender arrive in order, so
    // when /kingdom is reported the earlier ones have already been delivered.
    service.activate(got[0].id);
    ASSERT_TRUE(iterateUntil([&] { return activations.size() >= 2; }));
    // The condition never holds, so the loop runs for the full 200 ms and gives a surplus
    // activation time to show up before the count is checked.
    iterateUntil([] { return false; }, 200ms);
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[1].route, "/kingdom");
    // This activation carried no token, and token-123 from the earlier one must not be reused for
    // it.
    EXPECT_EQ(activations[1].token, "");
}

TEST(DesktopNotifier, WithoutAServiceEveryNoticeFailsQuicklyWithTheReason) {
    struct Case {
        const char* name;
        bool bus;
        const char* expected;
    };
    const Case cases[] = {
        {"no session bus", false, "Desktop notifications are unavailable: no session bus"},
        {"no service on the bus", true, "Desktop notifications are unavailable: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled only for the case that needs a daemon, and declared before the notifier so that
        // the bus outlives it.
        std::optional<PrivateBus> bus;
        if (c.bus) {
            bus.emplace();
        }
        // No address stands for a missing session bus. The 10 s limit is twice the 5 s bound
        // checked below, so a call that ran into its limit could not pass as a quick failure.
        auto notifier = makeDesktopNotifier(
            bus ? std::optional<std::string>(bus->address()) : std::nullopt, nullptr, 10s);
        const auto started = std::chrono::steady_clock::now();
        const std::string text = rejectionOf(*notifier, {"t", "b", ""});
        // Only the beginning is compared, because in the second case the rest of the text carries
        // the reason, which must name the service.
        EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
        if (c.bus) {
            EXPECT_NE(text.find("org.freedesktop.Notifications"), std::string::npos) << text;
        }
        // Far below the call's time limit: nobody waited for an answer.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    }
}

TEST(DesktopNotifier, AServiceThatNeverAnswersFailsAtTheTimeLimit) {
    PrivateBus bus;
    FakeNotificationService::Options options;
    // The fake still records the notice but sends no reply, so the 300 ms limit is what ends the
    // call.
    options.answerNotify = false;
    FakeNotificationService service(bus.address(), options);
    auto notifier = makeDesktopNotifier(bus.address(), nullptr, 300ms);

    const std::string text = rejectionOf(*notifier, {"t", "b", ""});
    EXPECT_EQ(text.rfind("Desktop notifications are unavailable: ", 0), 0u) << text;
    // The notice did arrive, which shows that the failure came from the missing answer and not
    // from the sending.
    EXPECT_EQ(service.notices().size(), 1u);
}

TEST(DesktopNotifier, AServiceThatComesLaterIsFound) {
    PrivateBus bus;
    auto notifier = makeDesktopNotifier(bus.address(), nullptr, 2s);
    EXPECT_NE(rejectionOf(*notifier, {"first", "b", ""}), "");

    // The constructor returns after its request for the bus name has been answered, so the next
    // notice can be sent without a wait. The same notifier is used again: its first failure must
    // not stick.
    FakeNotificationService service(bus.address(), {});
    EXPECT_EQ(rejectionOf(*notifier, {"second", "b", ""}), "");
    auto got = service.waitForNotices(1, 5s);
    // Exactly one notice arrives, so the rejected first one was not kept and sent later.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].title, "second");
}

// The `notify` command: argument checks on the dispatching thread, the
// service's answer (or its absence) as the settlement.
class NotifyCommandTest : public ::testing::Test {
  protected:
    struct Outcome {
        bool ok;
        std::string text;
    };

    // Dispatches one notify call and waits for its settlement. The reply may come on this thread,
    // as for a refused argument, or from the pool; the future carries the result across in both
    // cases.
    Outcome call(bridge::Dispatcher& dispatcher, std::string_view args) {
        std::promise<Outcome> done;
        dispatcher.dispatch("notify", args, bridge::Reply([&done](bool ok, std::string text) {
                                done.set_value({ok, std::move(text)});
                            }));
        auto future = done.get_future();
        // The limit turns a command that never settles into a readable mismatch in the calling
        // test instead of a hang.
        if (future.wait_for(10s) != std::future_status::ready) {
            return {false, "<never settled>"};
        }
        return future.get();
    }

    // Runs the command bodies. As a fixture member it outlives the dispatchers, which are local to
    // the test and use its executor.
    boost::asio::thread_pool pool_{2};
};

TEST_F(NotifyCommandTest, SettlesForEveryKindOfInvocation) {
    PrivateBus bus;
    FakeNotificationService service(bus.address(), {});
    bridge::Dispatcher withService(pool_.get_executor());
    withService.add("notify",
                    app::makeNotifyCommand(makeDesktopNotifier(bus.address(), nullptr, 2s)));
    bridge::Dispatcher withoutBus(pool_.get_executor());
    withoutBus.add("notify",
                   app::makeNotifyCommand(makeDesktopNotifier(std::nullopt, nullptr, 2s)));

    // One byte over each limit. The expected messages give the limits as 200 and 1000, so these
    // are 201 and 1001 bytes long.
    const std::string longTitle(app::kNoticeTitleLimit + 1, 'x');
    const std::string longBody(app::kNoticeBodyLimit + 1, 'x');
    struct Case {
        bridge::Dispatcher* dispatcher;
        std::string args;
        bool ok;
        std::string text;
    };
    // A null route counts as no route, and an empty body is accepted while a title of blanks is
    // not. //evil.example begins with a slash yet is refused, since a browser would read it as
    // another host.
    const Case cases[] = {
        {&withService, R"({"title":"Done","body":"Farm","route":"/kingdom"})", true, "null"},
        {&withService, R"({"title":"Done","body":"","route":null})", true, "null"},
        {&withService, R"({"body":"b"})", false, "command notify missing required key title"},
        {&withService, R"({"title":"t"})", false, "command notify missing required key body"},
        {&withService, R"({"title":"  ","body":"b"})", false, "notify: title must not be empty"},
        {&withService, R"({"title":")" + longTitle + R"(","body":"b"})", false,
         "notify: title is longer than 200 bytes"},
        {&withService, R"({"title":"t","body":")" + longBody + R"("})", false,
         "notify: body is longer than 1000 bytes"},
        {&withService, R"({"title":"t","body":"b","route":"https://evil.example/"})", false,
         "notify: route must be a path of the page such as /kingdom"},
        {&withService, R"({"title":"t","body":"b","route":"//evil.example"})", false,
         "notify: route must be a path of the page such as /kingdom"},
        {&withoutBus, R"({"title":"t","body":"b"})", false,
         "Desktop notifications are unavailable: no session bus"},
    };
    for (const Case& c : cases) {
        // The cut keeps the row with the body of 1001 bytes from flooding the failure output.
        SCOPED_TRACE(c.args.substr(0, 80));
        const Outcome got = call(*c.dispatcher, c.args);
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_EQ(got.text, c.text);
    }
    auto received = service.waitForNotices(2, 5s);
    // Only the two accepted rows may reach the service. Every row has settled by now, so a refused
    // notice that was sent anyway would have raised the count.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].title, "Done");
    EXPECT_EQ(received[0].body, "Farm");
}

}  // namespace
}  // namespace kelvaro::platform
