// Answers a hostile or broken server can give, driven through every transfer
// of the host: the game API proxy, the update check and the update download.
// Each must be refused with its text, without the host growing by more than a
// little memory and without leaving a partial installer behind.
#include <gtest/gtest.h>

#include <boost/asio/thread_pool.hpp>
#include <condition_variable>
#include <fstream>
#include <future>
#include <sstream>

#include "api/api_proxy.hpp"
#include "api_loopback_server.hpp"
#include "temp_folder.hpp"
#include "update/updater.hpp"

namespace kelvaro {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackConnection;
using testing::LoopbackHttpServer;
using testing::RecordedRequest;

using Answer = std::function<void(LoopbackConnection&)>;

// Serves as the answer cap given to the API proxy, and equals the 1 MiB named in the refusal texts
// of the API and update-check cases.
constexpr std::size_t kMiB = 1024 * 1024;

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
std::int64_t statusKiB(const std::string& field) {
    // The file is opened anew on each call because the kernel produces its figures at the time of
    // reading.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon is part of the match so that a field whose name merely starts with `field` is
        // not taken for it. In "VmRSS:    5120 kB" stoll skips the padding, reads 5120 and stops
        // before the unit.
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoll(line.substr(field.size() + 1));
        }
    }
    // Fails the running test instead of throwing; the 0 returned afterwards is only a filler.
    ADD_FAILURE() << "no " << field << " in /proc/self/status";
    return 0;
}

// How far this process's resident memory rose above its level at the start of
// `run`, at the highest point while it ran.
std::int64_t peakGrowthKiB(const std::function<void()>& run) {
    // The temporary stream is flushed and closed at the end of this statement, so the reset has
    // taken effect before the starting level is read below.
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak restarts from the current level
    const std::int64_t before = statusKiB("VmRSS");
    run();
    // With 50000 KiB before and a peak of 53000 KiB the result is 3000, even if the memory was
    // freed again before `run` returned. The loopback server lives in this same process, so its
    // buffers count too; that is why the large answers below are sent as repeated small pieces and
    // not built as one string.
    return statusKiB("VmHWM") - before;
}

// Stops short of the blank line that ends the headers, so each user adds its own header lines and
// then the closing "\r\n". Without a Content-Length, "Connection: close" makes the end of the
// connection the end of the body.
const std::string kOkHead =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";

// A body that ends only when the client hangs up (or, as a safety net for a
// client that never does, after 256 MiB).
Answer endlessBody(const std::string& extraHeaders = "") {
    // Captured by value, because the answer is run by the server after this function has returned.
    return [extraHeaders](LoopbackConnection& c) {
        const std::string piece(64 * 1024, 'x');
        // The 4096 pieces of 64 KiB make up the 256 MiB. The && skips the body when the headers
        // could not be sent.
        c.send(kOkHead + extraHeaders + "\r\n") && c.sendRepeated(piece, 4096);
    };
}

// Announces `declared` bytes but sends `sent` of them. With 100000 and 1000 the client is left
// waiting for 99000, the number in the expected text. With 1 << 30 and 1000 the bytes sent stay
// far below the 1 MiB cap, so a refusal for size must come from the announced length alone.
Answer declaredLength(std::size_t declared, std::size_t sent) {
    return [=](LoopbackConnection& c) {
        c.send(kOkHead + "Content-Length: " + std::to_string(declared) + "\r\n\r\n" +
               std::string(sent, 'x'));
    };
}

// Sends `bodyBytes` of the 100000 announced and then keeps the connection open without sending
// more. Closing it would make this a cut-off body, which is a different refusal. The 20 seconds
// outlast the one-second stall limits set in the fixture, so the client gives up first.
Answer headersThenSilence(std::size_t bodyBytes) {
    return [bodyBytes](LoopbackConnection& c) {
        c.send(kOkHead + "Content-Length: 100000\r\n\r\n" + std::string(bodyBytes, 'x'));
        c.waitForClose(std::chrono::seconds(20));
    };
}

// One header line of 1024 times 1024 bytes, against a line limit of 8 KiB. The last send would
// complete a valid "{}" answer, so a client without the limit would succeed and the case would
// fail visibly. Each && stops the sending once the client has hung up.
Answer hugeHeaderLine() {
    return [](LoopbackConnection& c) {
        c.send(kOkHead + "X-Filler: ") && c.sendRepeated(std::string(1024, 'h'), 1024) &&
            c.send("\r\nContent-Length: 2\r\n\r\n{}");
    };
}

// Each line has 11 bytes, so the limit of 100 lines is passed after little more than 1 KiB, long
// before the 64 KiB limit on all headers. The case therefore expects the text about the count.
Answer manyHeaders() {
    return [](LoopbackConnection& c) {
        c.send(kOkHead) && c.sendRepeated("X-Many: 1\r\n", 100000) &&
            c.send("Content-Length: 2\r\n\r\n{}");
    };
}

// Header lines each within the line and count limits, together past 64 KiB.
Answer largeHeaders() {
    // A line is 9 + 8000 + 2 = 8011 bytes, just under 8 KiB. Eight of them with the head stay
    // below 65536 bytes, and the ninth brings the sum to about 72 KB, so only the limit on the
    // total can refuse this answer.
    return [](LoopbackConnection& c) {
        c.send(kOkHead) && c.sendRepeated("X-Large: " + std::string(8000, 'h') + "\r\n", 9) &&
            c.send("Content-Length: 2\r\n\r\n{}");
    };
}

// The redirect itself is complete, with an empty body of declared length 0, so what gets refused
// is the protocol of `location`.
Answer redirectTo(const std::string& location) {
    return [location](LoopbackConnection& c) {
        c.send("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
    };
}

// Announces 100 bytes and sends the 4 of "busy", which leaves the 96 the expected text names. The
// cut body is what must be reported, not the 503 status.
Answer errorWithCutBody() {
    return [](LoopbackConnection& c) {
        c.send("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 100\r\n\r\nbusy");
    };
}

// Records events and lets the test wait for the download's failure.
class DownloadEvents : public bridge::EventSink {
  public:
    // The payload of "download-error" must be a JSON string: get<std::string>() throws on other
    // types, and an exception leaving this noexcept method would end the process.
    void emit(const std::string& event, const Json& payload) noexcept override {
        if (event != "download-error") {
            return;
        }
        const std::lock_guard lock(mutex_);
        failure_ = payload.get<std::string>();
        changed_.notify_all();
    }
    // The predicate covers a failure that was emitted before the wait began as well as spurious
    // wake-ups. After 30 seconds without one the result is empty, which download() turns into a
    // text of its own.
    std::optional<std::string> waitForFailure() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return failure_.has_value(); });
        return failure_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> failure_;
};

enum class Through { ApiRequest, UpdateCheck, Download };

// The cases below fill this by position, so the order of the fields matters, and a new one belongs
// at the end with a default.
struct HostileCase {
    const char* name;
    Through through;
    Answer answer;             // what the server sends for "/answer"
    std::string failure;       // the refusal text, or its beginning when `prefix`
    bool prefix = false;       // the rest is the transport's own wording
    std::string address = "";  // the download address; the server's "/answer" when empty
    std::optional<std::uint64_t> fileSize = std::nullopt;
    bool httpsUpdateServer = false;
};

// Drives one transfer per helper and reduces its result to a single string: the refusal text, or a
// marker such as "fulfilled: " or "succeeded: " that no case expects. An answer wrongly accepted
// thus shows up as a plain mismatch. The members the server's handler uses are declared before the
// server, so they are destroyed after it.
class HostileAnswersTest : public ::testing::Test {
  protected:
    // Settles one game API call; the rejection text, or the envelope it fulfilled with.
    std::string apiRequest() {
        api::ApiProxyLimits limits;
        limits.maxAnswerBytes = kMiB;  // low enough that growth within it stays small
        // Lets the silent answer be given up after about a second.
        limits.lowSpeedWindow = std::chrono::seconds(1);
        std::ostringstream log;
        api::ApiProxy proxy(api::ServerOrigin::parse(server_.origin()), log, limits);
        std::promise<std::string> settled;
        proxy.request({"GET", "/answer", std::nullopt, std::nullopt},
                      bridge::Reply([&](bool ok, std::string text) {
                          settled.set_value(ok ? "fulfilled: " + text : text);
                      }));
        auto future = settled.get_future();
        // Far longer than the one-second window above, so running into it means the reply was
        // never called, not that the transfer was slow.
        if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            return "never settled";
        }
        return future.get();
    }

    std::shared_ptr<update::Updater> updater(const HostileCase& c,
                                             std::shared_ptr<bridge::EventSink> events) {
        update::UpdaterEnvironment env;
        env.currentVersion = "2.1.0";
        // The scheme is what counts here: with an https endpoint, the plain http address of the
        // test's own server is expected to be refused as a download address.
        env.endpointUrl = c.httpsUpdateServer ? "https://127.0.0.1:1/api/updates/linux/x86_64/2.1.0"
                                              : server_.origin() + "/answer";
        env.downloadFolder = downloads_;
        env.logFolder = temp_.path() / "logs";
        env.skippedVersionsFile = temp_.path() / "skipped-versions";
        env.out = [](const std::string&) {};
        env.err = [](const std::string&) {};
        env.executor = pool_.get_executor();
        env.checkTimeLimit = std::chrono::seconds(5);
        env.downloadStallLimit = std::chrono::seconds(1);
        // The updater shares `state_` with the test, which reads the download's progress from it
        // afterwards, so `state_` must be set before this is called.
        return std::make_shared<update::Updater>(env, state_, std::move(events));
    }

    std::string updateCheck(const HostileCase& c) {
        // The outcome is returned directly, so no event sink is needed.
        const update::CheckOutcome outcome = updater(c, nullptr)->check();
        return outcome.ok ? "succeeded: " + outcome.text : outcome.text;
    }

    std::string download(const HostileCase& c) {
        auto events = std::make_shared<DownloadEvents>();
        const std::string address = c.address.empty() ? server_.origin() + "/answer" : c.address;
        // Puts the update information in place directly, so the address and file size reach the
        // download without an update check before it.
        state_->updateInfo->set(update::UpdateInfo{"2.2.0", address, "", c.fileSize, {}});
        updater(c, events)->downloadCommand();
        return events->waitForFailure().value_or("no download-error event");
    }

    testing::TempFolder temp_;
    fs::path downloads_ = temp_.path() / "kelvaro_updates";
    boost::asio::thread_pool pool_{1};
    std::shared_ptr<update::UpdateState> state_;
    std::mutex answerMutex_;
    Answer answer_;
    LoopbackHttpServer server_{LoopbackHttpServer::StreamingHandler(
        [this](const RecordedRequest&, LoopbackConnection& connection) {
            // The answer is copied under the lock and run outside it. An answer may block for up
            // to 20 seconds, and the test thread needs the same mutex to install the next case.
            Answer current;
            {
                const std::lock_guard lock(answerMutex_);
                current = answer_;
            }
            current(connection);
        })};
    // A plain TCP service that must never be reached through another protocol.
    LoopbackHttpServer bystander_{[](const RecordedRequest&) { return std::string(); }};
};

TEST_F(HostileAnswersTest, EachIsRefusedWithItsTextInLittleMemoryLeavingNoFile) {
    const std::string bystander = "127.0.0.1:" + std::to_string(bystander_.port());
    const std::string notAllowed = " not supported or disabled in libcurl";
    // The limit is 1000 + 72 = 1072 bytes, since the signature travels in the same download as the
    // file.
    const std::string pastFileSize =
        "the download is larger than the announced file size of 1000 bytes and its 72-byte "
        "signature";
    const std::vector<HostileCase> cases = {
        {"endless answer", Through::ApiRequest, endlessBody(),
         "Request failed: the answer is larger than 1 MiB"},
        {"answer declared past the cap", Through::ApiRequest, declaredLength(1 << 30, 1000),
         "Request failed: the answer is larger than 1 MiB"},
        {"length larger than the body", Through::ApiRequest, declaredLength(100000, 1000),
         "Request failed: transfer closed with 99000 bytes remaining to read"},
        {"error status with a body cut short", Through::ApiRequest, errorWithCutBody(),
         "Request failed: transfer closed with 96 bytes remaining to read"},
        {"headers then silence", Through::ApiRequest, headersThenSilence(0),
         "Request failed: Operation too slow.", true},
        {"1 MiB header line", Through::ApiRequest, hugeHeaderLine(),
         "Request failed: a header line of the answer is longer than 8 KiB"},
        {"100 000 headers", Through::ApiRequest, manyHeaders(),
         "Request failed: the answer has more than 100 header lines"},
        {"72 KiB of headers", Through::ApiRequest, largeHeaders(),
         "Request failed: the answer's headers are larger than 64 KiB"},

        {"endless update information", Through::UpdateCheck, endlessBody(),
         "Failed to check for updates: the update information is larger than 1 MiB"},
        {"update check redirected to a local file", Through::UpdateCheck,
         redirectTo("file:///etc/passwd"),
         "Failed to check for updates: Protocol \"file\"" + notAllowed},
        // libcurl's own redirect default still lets ftp through.
        {"update check redirected to ftp", Through::UpdateCheck,
         redirectTo("ftp://" + bystander + "/info"),
         "Failed to check for updates: Protocol \"ftp\"" + notAllowed},
        {"100 000 headers on the update check", Through::UpdateCheck, manyHeaders(),
         "Failed to check for updates: the answer has more than 100 header lines"},

        {"gopher address", Through::Download, endlessBody(),
         "Download failed: Protocol \"gopher\"" + notAllowed, false,
         "gopher://" + bystander + "/_HELLO%0D%0ASET%20pwned%201%0D%0A"},
        {"file address", Through::Download, endlessBody(),
         "Download failed: Protocol \"file\"" + notAllowed, false, "file:///etc/passwd"},
        {"dict address", Through::Download, endlessBody(),
         "Download failed: Protocol \"dict\"" + notAllowed, false, "dict://" + bystander + "/d:x"},
        {"redirect to gopher", Through::Download, redirectTo("gopher://" + bystander + "/_HELLO"),
         "Download failed: Protocol \"gopher\"" + notAllowed},
        {"redirect to ftp", Through::Download, redirectTo("ftp://" + bystander + "/k.exe"),
         "Download failed: Protocol \"ftp\"" + notAllowed},
        {"http address from an https update server", Through::Download, endlessBody(),
         "Download failed: Protocol \"http\"" + notAllowed, false, "", std::nullopt, true},
        {"body larger than file_size", Through::Download, endlessBody(), pastFileSize, false, "",
         1000},
        {"length declared larger than file_size", Through::Download, declaredLength(1 << 30, 5000),
         pastFileSize, false, "", 1000},
        {"length larger than the body", Through::Download, declaredLength(100000, 1000),
         "transfer closed with 99000 bytes remaining to read"},
        {"headers and a byte of body, then silence", Through::Download, headersThenSilence(1),
         "Operation too slow.", true},
        {"1 MiB header line on the download", Through::Download, hugeHeaderLine(),
         "Download failed: a header line of the answer is longer than 8 KiB"},
        {"100 000 headers on the download", Through::Download, manyHeaders(),
         "Download failed: the answer has more than 100 header lines"},
    };
    // The cases run one after another against the same server; the answer is swapped before each
    // transfer starts.
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const std::lock_guard lock(answerMutex_);
            answer_ = c.answer;
        }
        // A fresh state for each case keeps an earlier download's progress or file from being
        // mistaken for this one's. It has to precede the transfer, because download() and
        // updater() use it.
        state_ = std::make_shared<update::UpdateState>();
        std::string failure;
        const std::int64_t growth = peakGrowthKiB([&] {
            switch (c.through) {
                case Through::ApiRequest:
                    failure = apiRequest();
                    break;
                case Through::UpdateCheck:
                    failure = updateCheck(c);
                    break;
                case Through::Download:
                    failure = download(c);
                    break;
            }
        });
        // Whole texts are compared unless the case asks for a prefix; rfind with position 0 tests
        // just the beginning.
        const bool matches = c.prefix ? failure.rfind(c.failure, 0) == 0 : failure == c.failure;
        // What a broken client let through can be huge: only its start is shown.
        EXPECT_TRUE(matches) << "refused with: " << failure.substr(0, 300)
                             << "\n    expected: " << c.failure;
        // 6 MiB leaves room for the 1 MiB an answer may hold plus buffers on both sides, yet is
        // far below the 256 MiB an endless body would reach if it were kept.
        EXPECT_LT(growth, 6 * 1024) << "KiB of memory growth";

        if (c.through == Through::Download) {
            // The failed record counts nothing: no file is left to count.
            const update::DownloadProgress progress = state_->downloadProgress->get();
            EXPECT_EQ(progress.status, update::DownloadStatus::Failed);
            EXPECT_EQ(progress.downloaded, 0U);
            EXPECT_EQ(progress.percentage, 0.0F);
            EXPECT_FALSE(state_->downloadedFile->get());
            // The existence check comes first because is_empty throws for a missing folder. The
            // iterator that names the leftover file is evaluated only when the expectation fails.
            EXPECT_TRUE(!fs::exists(downloads_) || fs::is_empty(downloads_))
                << fs::directory_iterator(downloads_)->path();
        }
    }
    // Checked after the loop because the count covers all cases: the gopher, dict and ftp
    // addresses point at this service, and even a bare connection would count.
    EXPECT_EQ(bystander_.connectionCount(), 0U) << "another protocol reached a local service";
}

}  // namespace
}  // namespace kelvaro
