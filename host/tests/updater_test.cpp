/*
 * Runs the Updater through checking, downloading, skipping and installing against a loopback HTTP
 * server whose answers each test scripts by path. The outcome is read from several sides: the
 * returned text, the recorded events, the console lines, the log files, the shared UpdateState and
 * the processes started. Downloads and installs go on in the background on the fixture's thread
 * pool, so tests wait for an event, a line or a reply before they read. The last tests cover file
 * names, signatures and the skipped versions list without a server.
 */
#include "update/updater.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/asio/thread_pool.hpp>
#include <condition_variable>
#include <fstream>
#include <future>
#include <map>
#include <sstream>

#include "api_loopback_server.hpp"
#include "platform/process_launcher.hpp"
#include "temp_folder.hpp"
#include "update/installer_signature.hpp"
#include "update/skipped_versions.hpp"
#include "update/update_commands.hpp"

namespace kelvaro::update {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackHttpServer;
using testing::RecordedRequest;
using testing::TempFolder;

// A file that does not exist reads as an empty text, the same as an empty file. Comparing a log
// with a non-empty text therefore also proves that it was written.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary and closes at the end of the statement, so the content is on file
// before the next step signs or opens it.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Records emitted events and lets a test wait for one.
class RecordingEvents : public bridge::EventSink {
  public:
    // The hook runs before the lock is taken, so it may take its time or use other locks without
    // blocking readers. As emit is noexcept, a hook that throws would end the process.
    void emit(const std::string& event, const Json& payload) noexcept override {
        if (onEmit) {
            onEmit(event);
        }
        std::lock_guard lock(mutex_);
        events_.emplace_back(event, payload);
        changed_.notify_all();
    }
    std::vector<std::pair<std::string, Json>> all() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // The whole history is searched, so an event that came before the call counts as well. For the
    // same reason a test that repeats a download needs a new recorder for each round. After 20
    // seconds the result is false instead of a hang.
    bool waitFor(const std::string& event) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            return std::any_of(events_.begin(), events_.end(),
                               [&](const auto& e) { return e.first == event; });
        });
    }

    // Runs on the emitting thread, before the event is recorded.
    std::function<void(const std::string&)> onEmit;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, Json>> events_;
};

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

// The updater's console lines, written by its threads and read by the test.
class RecordedLines {
  public:
    // Each line ends in a newline, which lets a test match a whole line by putting "\n" around its
    // text.
    void add(const std::string& line) {
        std::lock_guard lock(mutex_);
        text_ += line + "\n";
        changed_.notify_all();
    }
    std::string text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    bool waitFor(const std::string& part) {
        return waitFor(
            [&](const std::string& text) { return text.find(part) != std::string::npos; });
    }
    // The condition is called with the mutex held and gets the text as its argument. It must not
    // call text() or add() on this object, which would lock the same mutex again.
    bool waitFor(const std::function<bool(const std::string&)>& done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return done(text_); });
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
};

// One updater against a loopback server whose answers each test scripts.
class UpdaterTest : public ::testing::Test {
  protected:
    // An unknown path gets a 404. The scripted answer runs with routesMutex_ held, so a slow one
    // also delays route() and answer() until it returns; scripts must not call either of them.
    UpdaterTest()
        : server_([this](const RecordedRequest& request) {
              std::lock_guard lock(routesMutex_);
              auto it = routes_.find(request.target);
              return it == routes_.end() ? testing::httpResponse(404, "Not Found", "")
                                         : it->second(request);
          }) {}
    // The pool is joined before any member is destroyed, because its threads still write to out_,
    // err_, started_ and exited_ through the callbacks set in makeUpdater.
    ~UpdaterTest() override { pool_.join(); }

    // Each call takes state_ and events_ as they are at that moment, so a test that wants fresh
    // ones replaces them first. Two updaters made in one test share the logs and the skipped
    // versions file, which is how a restart is imitated. An empty path selects the default
    // download folder.
    std::shared_ptr<Updater> makeUpdater(const fs::path& downloads = {}) {
        UpdaterEnvironment env;
        env.currentVersion = "2.1.0";
        env.endpointUrl = server_.origin() + "/api/updates/linux/x86_64/2.1.0";
        env.downloadFolder = downloads.empty() ? temp_.path() / "kelvaro_updates" : downloads;
        env.logFolder = temp_.path() / "logs";
        env.skippedVersionsFile = temp_.path() / "config" / "skipped-versions";
        // Installers verify when they are signed with keys_.secretKey; each fixture has its own
        // pair.
        env.publisherKey = keys_.publicKey;
        env.out = [this](const std::string& line) { out_.add(line); };
        env.err = [this](const std::string& line) { err_.add(line); };
        env.executor = pool_.get_executor();
        // Short limits keep the tests quick: half a second for a check, and 50 milliseconds
        // between starting the installer and leaving the client.
        env.checkTimeLimit = std::chrono::milliseconds(500);
        env.exitDelay = std::chrono::milliseconds(50);
        env.startProcess = [this](const std::string& program,
                                  const std::vector<std::string>& args) {
            // The call is recorded before the start is tried, so a failed start shows up too.
            // There is no lock: tests read started_ after the reply or the exit signal has come.
            started_.emplace_back(program, args);
            return platform::startDetachedProcess(program, args);
        };
        // A promise can be set once, so a second exit in the same test would throw instead of
        // passing unnoticed.
        env.exitClient = [this] { exited_.set_value(); };
        return std::make_shared<Updater>(env, state_, events_);
    }

    // A later call for the same path replaces the earlier answer, which lets one test go through
    // many answers with the same updater.
    void route(const std::string& target, std::function<std::string(const RecordedRequest&)> f) {
        std::lock_guard lock(routesMutex_);
        routes_[target] = std::move(f);
    }
    // The text is the complete HTTP response with its status line and headers, so a test can also
    // send a wrong length or none.
    void answer(const std::string& target, std::string raw) {
        route(target, [raw](const RecordedRequest&) { return raw; });
    }
    // The release date is left out and the size is null, so an offer made here depends on both
    // being optional.
    std::string offer(const std::string& version, const std::string& file) {
        return R"({"version":")" + version + R"(","download_url":")" + server_.origin() +
               "/releases/" + file + R"(","notes":"Better","file_size":null})";
    }
    std::string log(const char* name) { return readFile(temp_.path() / "logs" / name); }

    TempFolder temp_;
    KeyPair keys_ = generateKeyPair();
    RecordedLines out_;
    RecordedLines err_;
    boost::asio::thread_pool pool_{2};
    std::shared_ptr<UpdateState> state_ = std::make_shared<UpdateState>();
    std::shared_ptr<RecordingEvents> events_ = std::make_shared<RecordingEvents>();
    std::vector<std::pair<std::string, std::vector<std::string>>> started_;
    std::promise<void> exited_;
    std::mutex routesMutex_;
    std::map<std::string, std::function<std::string(const RecordedRequest&)>> routes_;
    // Declared after the routes and their mutex, so it is destroyed before them and its handler
    // does not outlive what it reads.
    LoopbackHttpServer server_;
    // This has to stay equal to the path in makeUpdater's endpointUrl, or the scripted answers are
    // never asked for and checks end in a 404.
    const std::string endpoint_ = "/api/updates/linux/x86_64/2.1.0";
};

TEST_F(UpdaterTest, CheckBranchesAndTheirLogFiles) {
    auto updater = makeUpdater();
    struct Case {
        std::string answer;
        bool ok;
        std::string text;      // whole result, or the start of the failure
        std::string textEnd;   // end of the failure text, if checked
        const char* file;      // the log file that holds the outcome
        std::string fileText;  // its content
    };
    // Of the fields an answer may carry, the notes are required, while size and date may be
    // missing.
    const std::string missingNotes = R"({"version":"2.2.0","download_url":"http://x/k.exe"})";
    const std::string twice =
        R"({"version":"2.2.0","url":"http://x/a","download_url":"http://x/b","notes":""})";
    // A number past a double's range is refused by the JSON reader itself.
    const std::string hugeSize =
        R"({"version":"2.2.0","download_url":"http://x/k.exe","notes":"","file_size":1e666})";
    // All cases use one updater and the same log folder. The files are compared whole, so they
    // show that each check overwrites the last one's text: "No updates available (204)" is gone
    // once the next case has written its NO UPDATE line.
    const Case cases[] = {
        {testing::httpResponse(200, "OK", hugeSize), false,
         "Failed to parse update info: invalid JSON: ", " - Body: " + hugeSize,
         "kelvaro-updater-body.log", hugeSize},
        {testing::httpResponse(204, "No Content", "", ""), true, "No updates available", "",
         "kelvaro-updater-result.log", "No updates available (204)"},
        {testing::httpResponse(200, "OK", offer("2.1.0", "k.exe")), true, "No updates available",
         "", "kelvaro-updater-result.log", "NO UPDATE: Server=2.1.0 Current=2.1.0"},
        {testing::httpResponse(404, "Not Found", "nope"), false,
         "Server returned error: 404 Not Found", "", "kelvaro-updater-error.log",
         "Server returned error: 404 Not Found"},
        {testing::httpResponse(304, "Not Modified", "", ""), false,
         "Server returned error: 304 Not Modified", "", "kelvaro-updater-error.log",
         "Server returned error: 304 Not Modified"},
        {testing::httpResponse(200, "OK", "not json"), false, "Failed to parse update info: ",
         " - Body: not json", "kelvaro-updater-body.log", "not json"},
        {testing::httpResponse(200, "OK", missingNotes), false,
         "Failed to parse update info: missing field `notes`", " - Body: " + missingNotes,
         "kelvaro-updater-body.log", missingNotes},
        {testing::httpResponse(200, "OK", twice), false,
         "Failed to parse update info: duplicate field `download_url`", "", "", ""},
    };
    for (const Case& c : cases) {
        answer(endpoint_, c.answer);
        const CheckOutcome outcome = updater->check();
        EXPECT_EQ(outcome.ok, c.ok) << outcome.text;
        if (c.ok) {
            EXPECT_EQ(outcome.text, c.text);
        } else {
            EXPECT_EQ(outcome.text.rfind(c.text, 0), 0U) << outcome.text;
            // Whatever the cause of a failure, the error log holds exactly the text that the
            // caller gets.
            EXPECT_EQ(log("kelvaro-updater-error.log"), outcome.text);
        }
        if (!c.textEnd.empty()) {
            EXPECT_TRUE(outcome.text.size() >= c.textEnd.size() &&
                        outcome.text.compare(outcome.text.size() - c.textEnd.size(),
                                             c.textEnd.size(), c.textEnd) == 0)
                << outcome.text;
        }
        // An empty name means that the case checks no further log file.
        if (*c.file != '\0') {
            EXPECT_EQ(log(c.file), c.fileText);
        }
        EXPECT_EQ(log("kelvaro-updater.log"),
                  "Checking: " + server_.origin() + endpoint_ + " (current: 2.1.0)");
    }
    // None of the answers above may leave a trace in the shared state or reach the page, not even
    // those that were parsed in part.
    EXPECT_FALSE(state_->updateInfo->get());
    EXPECT_TRUE(events_->all().empty());

    // The command writes its own outcome over the check's.
    answer(endpoint_, testing::httpResponse(204, "No Content", "", ""));
    // The check itself writes "No updates available (204)" to the result log; the command then
    // replaces it with the text it returns, without the status.
    EXPECT_EQ(updater->checkCommand().text, "No updates available");
    EXPECT_EQ(log("kelvaro-updater-result.log"), "No updates available");
    // One search text spans both lines, so it also proves their order and that nothing is printed
    // between them.
    EXPECT_NE(out_.text().find("[check_for_updates] COMMAND CALLED\n[INTERNAL] "
                               "check_for_updates_internal STARTED\n"),
              std::string::npos);
}

TEST_F(UpdaterTest, LongAnswerTextsAreCutInEveryLineAndLogFile) {
    // Two-byte characters after one ASCII byte: the 4096th byte is the middle
    // of a character, so the excerpt ends one byte earlier.
    std::string body = "a";
    for (int i = 0; i < 100000; ++i) {
        body += "\xC3\xA9";
    }
    answer(endpoint_, testing::httpResponse(200, "OK", body));
    auto updater = makeUpdater();
    const CheckOutcome outcome = updater->check();
    std::string shown = "a";
    // 1 + 2 * 2047 is 4095 bytes; the next character would take up bytes 4096 and 4097 and is
    // dropped whole. The number in the ending is the full length, 1 + 2 * 100000 = 200001.
    for (int i = 0; i < 2047; ++i) {
        shown += "\xC3\xA9";
    }
    shown += "... (200001 bytes in all)";
    EXPECT_EQ(log("kelvaro-updater-body.log"), shown);
    // The newlines on both sides make sure that the excerpt is the entire rest of the line and not
    // the start of a longer one.
    EXPECT_NE(out_.text().find("\n[INTERNAL] Response body: " + shown + "\n"), std::string::npos);
    const std::string ending = " - Body: " + shown;
    ASSERT_GT(outcome.text.size(), ending.size());
    EXPECT_EQ(outcome.text.substr(outcome.text.size() - ending.size()), ending);
    EXPECT_EQ(outcome.text.rfind("Failed to parse update info: ", 0), 0U);

    // An address from the answer is quoted in several lines and log files.
    const std::string longUrl = server_.origin() + "/releases/" + std::string(100000, 'u');
    answer(endpoint_,
           testing::httpResponse(
               200, "OK", R"({"version":"2.2.0","download_url":")" + longUrl + R"(","notes":""})"));
    EXPECT_TRUE(updater->check().ok);
    // The check succeeds even though the download it starts will fail, as the long path has no
    // route and gets a 404. Waiting for this line means the download has quoted the address before
    // the lines are measured.
    ASSERT_TRUE(out_.waitFor("Download failed: HTTP 404 Not Found"));
    std::istringstream lines(out_.text());
    for (std::string line; std::getline(lines, line);) {
        // Whole lines are cut at 16 KiB, a wider limit than the 4096 bytes for a body. The 32
        // bytes leave room for the ending: "... (100000 bytes in all)" takes 25.
        EXPECT_LE(line.size(), 16U * 1024U + 32U) << line.substr(0, 60);
    }
    EXPECT_LE(log("kelvaro-updater-result.log").size(), 16U * 1024U + 32U);
    const std::string startLine = "Starting background download from: " + longUrl;
    // The number counts the complete line with its leading words, not just the address.
    EXPECT_NE(out_.text().find("... (" + std::to_string(startLine.size()) + " bytes in all)\n"),
              std::string::npos);
}

TEST_F(UpdaterTest, SlowEndpointFailsAfterTheTimeLimit) {
    route(endpoint_, [](const RecordedRequest&) {
        // Three times the check's limit of 500 milliseconds, so the answer comes too late even on
        // a slow machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return testing::httpResponse(204, "No Content", "", "");
    });
    const CheckOutcome outcome = makeUpdater()->check();
    EXPECT_FALSE(outcome.ok);
    // The start alone is compared, because the rest is the reason given for the failed transfer.
    EXPECT_EQ(outcome.text.rfind("Failed to check for updates: ", 0), 0U) << outcome.text;
}

TEST_F(UpdaterTest, NewerVersionIsStoredAnnouncedAndDownloaded) {
    // Alternative member names are read like the canonical ones.
    answer(endpoint_,
           testing::httpResponse(
               200, "OK",
               R"({"version":"2.2.0","url":")" + server_.origin() +
                   R"(/releases/k.msi","release_notes":"Faster","pub_date":"2026-12-01"})"));
    // At 2 MiB the body is large enough to arrive in many pieces, which gives the progress events
    // something to report.
    const std::string installer(2 << 20, 'k');
    answer("/releases/k.msi", testing::httpResponse(200, "OK", installer, "application/x-msi"));
    auto updater = makeUpdater();

    const CheckOutcome outcome = updater->check();
    EXPECT_EQ(outcome.text, "Update available: 2.2.0|" + server_.origin() + "/releases/k.msi");
    // The whole text is compared, so the announcement may print nothing else to the error output.
    EXPECT_EQ(err_.text(),
              "[UPDATER] Emitting 'update-available' event for version 2.2.0\n"
              "[UPDATER] Event emitted successfully\n");
    ASSERT_TRUE(events_->waitFor("download-complete"));

    const auto events = events_->all();
    // At least the announcement, one progress event and the completion; the indexing below relies
    // on this.
    ASSERT_GE(events.size(), 3U);
    EXPECT_EQ(events.front().first, "update-available");
    EXPECT_EQ(
        events.front().second.dump(),
        R"({"version":"2.2.0","download_url":")" + server_.origin() +
            R"(/releases/k.msi","notes":"Faster","file_size":null,"release_date":"2026-12-01"})");
    // One event per whole percent: rising, first at 1 or more, last at 100.
    double last = 0;
    std::size_t progressEvents = 0;
    // The first and the last event are left out, and everything between them must be progress.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        ASSERT_EQ(events[i].first, "download-progress");
        const double percent = events[i].second["percentage"].get<double>();
        // The whole percent has to rise with each event. After 1.4 a report of 1.9 would fail,
        // since its floor is still 1, while 2.0 passes.
        EXPECT_GE(std::floor(percent), std::floor(last) + 1);
        EXPECT_EQ(events[i].second["status"], "downloading");
        EXPECT_EQ(events[i].second["total"], installer.size());
        last = percent;
        ++progressEvents;
    }
    EXPECT_GE(events[1].second["percentage"].get<double>(), 1.0);
    EXPECT_EQ(last, 100.0);
    // Follows from the rule above: with a new whole percent each time, from 1 to 100, there cannot
    // be more than 100 events.
    EXPECT_LE(progressEvents, 100U);
    EXPECT_EQ(events.back().first, "download-complete");
    // The completion carries the same update info as the announcement, so the page can handle
    // either without having seen the other.
    EXPECT_EQ(events.back().second, events.front().second);

    const fs::path file = temp_.path() / "kelvaro_updates" / "Kelvaro-2.2.0-update.msi";
    // The state is read without waiting, so the updater has to record the file and the Completed
    // status before it emits download-complete. A page that asks on that event would otherwise be
    // told that nothing is ready.
    EXPECT_EQ(state_->downloadedFile->get(), file);
    EXPECT_EQ(fs::file_size(file), installer.size());
    // The folder holds a program that will be run later, and no other user may read, replace or
    // add files in it.
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    const DownloadProgress done = state_->downloadProgress->get();
    EXPECT_EQ(done.status, DownloadStatus::Completed);
    EXPECT_EQ(done.percentage, 100.0F);
    EXPECT_EQ(done.downloaded, installer.size());
    EXPECT_TRUE(updater->isReady());
    EXPECT_EQ(log("kelvaro-updater-result.log"), "UPDATE FOUND: Server=2.2.0 Current=2.1.0");
}

// Every descriptor of this process open on a file inside `folder`, with whether
// it is closed on exec.
std::vector<bool> descriptorsInto(const fs::path& folder) {
    // Each entry of /proc/self/fd is a link from a descriptor's number to the path it has open.
    // Links give resolved paths, so the folder has to be passed in canonical form, and just files
    // directly inside it are found.
    std::vector<bool> closeOnExec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        // Another thread may close a descriptor between the listing and this read. With an error
        // code such an entry is skipped; without one the call would throw.
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (error || target.parent_path() != folder) {
            continue;
        }
        const int flags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
        // When fcntl fails it returns -1, which has every bit set, so the sign is tested first and
        // a failure counts as not closed on exec.
        closeOnExec.push_back(flags >= 0 && (flags & FD_CLOEXEC) != 0);
    }
    return closeOnExec;
}

TEST_F(UpdaterTest, DownloadFileIsNotInheritedByStartedProcesses) {
    answer("/releases/k.exe",
           testing::httpResponse(200, "OK", std::string(1 << 20, 'k'), "application/octet-stream"));
    // The downloads folder does not exist yet, and canonical() needs an existing path, so it is
    // applied to the parent and the name is added afterwards.
    const fs::path folder = fs::canonical(temp_.path()) / "kelvaro_updates";
    std::mutex seenMutex;
    std::vector<bool> seen;
    // The hook runs on the download's own thread in the middle of the transfer, which is when the
    // file must be open. It is set before the download starts, as onEmit has no lock of its own.
    events_->onEmit = [&](const std::string& event) {
        if (event != "download-progress") {
            return;
        }
        const auto found = descriptorsInto(folder);
        std::lock_guard lock(seenMutex);
        seen.insert(seen.end(), found.begin(), found.end());
    };
    auto updater = makeUpdater(folder);
    // Seeding the state directly makes a check unnecessary, so the explicit download command is
    // what starts the transfer.
    state_->updateInfo->set(UpdateInfo{"2.2.0", server_.origin() + "/releases/k.exe", "", {}, {}});
    EXPECT_EQ(updater->downloadCommand(), "Download started");
    ASSERT_TRUE(events_->waitFor("download-complete"));
    // The last console line comes after the last event. Once it is there the download emits
    // nothing more, and the hook can be cleared without racing with it.
    EXPECT_TRUE(out_.waitFor("[download_update] Download completed successfully"));
    // The hook refers to locals of this test, while the recorder lives on in the fixture.
    events_->onEmit = nullptr;
    std::lock_guard lock(seenMutex);
    // Without this the loop below would pass with nothing checked if the file had never been seen
    // open.
    ASSERT_FALSE(seen.empty()) << "the file was not open while the progress was reported";
    for (const bool closed : seen) {
        EXPECT_TRUE(closed) << "the download file would be inherited by a started process";
    }
}

TEST_F(UpdaterTest, DownloadWithoutDeclaredLengthReportsNoProgress) {
    answer("/releases/k.exe",
           "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(300000, 'x'));
    // The body ends when the connection closes, so the total is unknown and no percentage can be
    // worked out on the way. The total stays 0, and the percentage is set to 100 on completion.
    state_->updateInfo->set(UpdateInfo{"2.2.0", server_.origin() + "/releases/k.exe", "", {}, {}});
    auto updater = makeUpdater();
    EXPECT_EQ(updater->downloadCommand(), "Download started");
    ASSERT_TRUE(events_->waitFor("download-complete"));
    EXPECT_TRUE(out_.waitFor("[download_update] Download completed successfully"));
    for (const auto& [name, payload] : events_->all()) {
        EXPECT_NE(name, "download-progress");
    }
    const DownloadProgress done = state_->downloadProgress->get();
    EXPECT_EQ(done.total, 0U);
    EXPECT_EQ(done.percentage, 100.0F);
    EXPECT_EQ(done.downloaded, 300000U);
}

TEST_F(UpdaterTest, SecondDownloadRequestWhileOneRuns) {
    // The pause keeps the first download running while the second request and isReady() are tried.
    route("/releases/k.exe", [](const RecordedRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return testing::httpResponse(200, "OK", "installer", "application/octet-stream");
    });
    auto updater = makeUpdater();
    // The inner catch checks the message and throws again, so both the type and the text are
    // covered; EXPECT_THROW alone would see the type.
    EXPECT_THROW(
        {
            try {
                updater->downloadCommand();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "No update info available");
                throw;
            }
        },
        std::runtime_error);
    state_->updateInfo->set(UpdateInfo{"2.2.0", server_.origin() + "/releases/k.exe", "", {}, {}});
    EXPECT_EQ(updater->downloadCommand(), "Download started");
    // The second request is not an error and starts nothing; it just reports the download under
    // way.
    EXPECT_EQ(updater->downloadCommand(), "Already downloading");
    EXPECT_FALSE(updater->isReady());
    ASSERT_TRUE(events_->waitFor("download-complete"));
    // The line follows the event, from the download's own thread.
    EXPECT_TRUE(out_.waitFor("[download_update] Download completed successfully"));
}

TEST_F(UpdaterTest, ErrorStatusAndShortBodyFailTheDownload) {
    struct Case {
        std::string answer;
        std::string failureStart;
    };
    // The third answer promises 100 bytes and closes after 50. Its failure text comes from the
    // transfer, so an empty failureStart asks for any text that is not empty.
    const Case cases[] = {
        {testing::httpResponse(404, "Not Found", "missing"), "Download failed: HTTP 404 Not Found"},
        // A redirect without a place to go is no installer.
        {testing::httpResponse(300, "Multiple Choices", "pick one"),
         "Download failed: HTTP 300 Multiple Choices"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" +
             std::string(50, 'x'),
         ""},
    };
    for (const Case& c : cases) {
        answer("/releases/bad.exe", c.answer);
        // Each case gets its own recorder; in a shared one the download-error of the first case
        // would satisfy the wait in the second.
        auto events = std::make_shared<RecordingEvents>();
        events_ = events;
        state_->updateInfo->set(
            UpdateInfo{"9.0.0", server_.origin() + "/releases/bad.exe", "", {}, {}});
        auto updater = makeUpdater();
        EXPECT_EQ(updater->downloadCommand(), "Download started");
        ASSERT_TRUE(events->waitFor("download-error"));
        // The payload of download-error is a plain string, unlike the object sent with the other
        // download events.
        const std::string failure = events->all().back().second.get<std::string>();
        if (!c.failureStart.empty()) {
            EXPECT_EQ(failure, c.failureStart);
            // A status that is no success must be noticed before anything is left under the
            // installer's name, or an error page could pass for an installer.
            EXPECT_FALSE(fs::exists(temp_.path() / "kelvaro_updates" / "Kelvaro-9.0.0-update.exe"));
        } else {
            EXPECT_FALSE(failure.empty());
        }
        // The status is set just after the event; wait for it with a deadline.
        for (int i = 0; i < 100 && state_->downloadProgress->get().status != DownloadStatus::Failed;
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(state_->downloadProgress->get().status, DownloadStatus::Failed);
        // The path is recorded on success alone, so a failed download can never be offered for
        // installation.
        EXPECT_FALSE(state_->downloadedFile->get());
        for (const auto& [name, payload] : events->all()) {
            EXPECT_NE(name, "download-complete");
        }
    }
}

TEST_F(UpdaterTest, DownloadMayPassTheFileSizeByTheSignatureAndNoMore) {
    // The signature trailer follows the announced size; one byte beyond it is
    // refused, whether the answer declares its length or streams until it closes.
    struct Case {
        std::uint64_t bytes;
        bool declared;
        bool completes;
    };
    const std::uint64_t fileSize = 1000;
    std::size_t finished = 0;
    // With a size of 1000 and a 72-byte signature, 1072 bytes pass and 1073 do not. A declared
    // length can be refused from the header, while a streamed body has to be counted as it
    // arrives.
    for (const Case& c : {Case{fileSize + kSignatureTrailerSize, true, true},
                          Case{fileSize + kSignatureTrailerSize, false, true},
                          Case{fileSize + kSignatureTrailerSize + 1, true, false},
                          Case{fileSize + kSignatureTrailerSize + 1, false, false}}) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.declared ? " declared" : " streamed"));
        const std::string body(c.bytes, 'k');
        answer("/releases/k.exe",
               c.declared ? testing::httpResponse(200, "OK", body, "application/octet-stream")
                          : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
        auto events = std::make_shared<RecordingEvents>();
        events_ = events;
        // A new state keeps the file and status of an earlier case from passing for the result of
        // this one.
        state_ = std::make_shared<UpdateState>();
        state_->updateInfo->set(
            UpdateInfo{"2.2.0", server_.origin() + "/releases/k.exe", "", fileSize, {}});
        // The updater is a temporary, and its last reference here goes at the end of the
        // statement. The running download therefore has to keep alive what it uses.
        EXPECT_EQ(makeUpdater()->downloadCommand(), "Download started");
        if (c.completes) {
            ASSERT_TRUE(events->waitFor("download-complete"));
            EXPECT_EQ(fs::file_size(*state_->downloadedFile->get()), c.bytes);
        } else {
            ASSERT_TRUE(events->waitFor("download-error"));
            EXPECT_EQ(events->all().back().second,
                      "the download is larger than the announced file size of 1000 bytes and "
                      "its 72-byte signature");
        }
        // The download's thread prints its last line after the event.
        ++finished;
        // The prefix fits the closing line of a success and of a failure. Lines pile up over the
        // cases, so the count must equal the number of downloads so far; the first case waits for
        // one, the second for two.
        EXPECT_TRUE(out_.waitFor([&](const std::string& text) {
            return count(text, "[download_update] Download ") == finished;
        }));
    }
}

TEST(InstallerFileName, ExtensionAndSafeVersion) {
    struct Case {
        const char* version;
        const char* url;
        const char* expected;
    };
    // The address has to end in exactly ".msi" to give that extension: capitals or a query after
    // it lead to ".exe". In the version, separators and other special characters each become an
    // underscore and dots stay, so "../../evil" turns into one plain name that cannot leave the
    // folder.
    for (const Case& c : {Case{"2.2.0", "https://x/k.msi", "Kelvaro-2.2.0-update.msi"},
                          Case{"2.2.0", "https://x/k.MSI", "Kelvaro-2.2.0-update.exe"},
                          Case{"2.2.0", "https://x/k.msi?sig=1", "Kelvaro-2.2.0-update.exe"},
                          Case{"2.2.0", "https://x/setup", "Kelvaro-2.2.0-update.exe"},
                          Case{"../../evil", "https://x/k.exe", "Kelvaro-.._.._evil-update.exe"},
                          Case{"a:b*c?\"<>|\\", "https://x/k", "Kelvaro-a_b_c______-update.exe"}}) {
        EXPECT_EQ(Updater::installerFileName({c.version, c.url, "", {}, {}}), c.expected)
            << c.version;
    }
}

TEST(InstallerSignature, OnlyAnIntactFileSignedByThePublisherVerifies) {
    TempFolder temp;
    const KeyPair publisher = generateKeyPair();
    const KeyPair other = generateKeyPair();
    const std::string payload = "#!/bin/sh\necho installing\n" + std::string(100000, 'p');
    // Every file starts from the same payload and is signed in place, so the cases differ in the
    // key or in the damage done afterwards.
    auto signedFile = [&](const std::string& name, const KeyPair& keys) {
        const fs::path path = temp.path() / name;
        writeFile(path, payload);
        signInstaller(path, keys.secretKey);
        return path;
    };
    const fs::path good = signedFile("good", publisher);
    const fs::path flipped = signedFile("flipped", publisher);
    {
        // Opening for reading and writing keeps the content. Byte 500 lies in the long run of 'p',
        // so one letter changes while the length and the signature at the end stay as they were.
        std::fstream f(flipped, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(500);
        f.put('q');
    }
    const fs::path unsignedFile = temp.path() / "unsigned";
    writeFile(unsignedFile, payload);
    const fs::path otherKey = signedFile("other", other);
    const fs::path truncated = signedFile("truncated", publisher);
    // Takes 10 bytes off the signature; the payload in front of it is untouched.
    fs::resize_file(truncated, fs::file_size(truncated) - 10);
    const fs::path tiny = temp.path() / "tiny";
    // Eight bytes are fewer than a signature takes, so a reader that steps back from the end of
    // the file must check the length first.
    writeFile(tiny, "KLVSIG01");

    struct Case {
        fs::path file;
        bool valid;
    };
    for (const Case& c :
         {Case{good, true}, Case{flipped, false}, Case{unsignedFile, false}, Case{otherKey, false},
          Case{truncated, false}, Case{tiny, false}, Case{temp.path() / "absent", false}}) {
        std::string why;
        // A missing file is a plain false like the others, not an exception.
        EXPECT_EQ(verifyInstallerSignature(c.file, publisher.publicKey, &why), c.valid)
            << c.file.filename() << ": " << why;
        // The reason is filled in on a refusal and stays empty on success, so callers can show it
        // as it is.
        EXPECT_EQ(why.empty(), c.valid) << c.file.filename();
    }
}

TEST_F(UpdaterTest, InstallStartsTheVerifiedInstallerWithItsArgumentsThenExits) {
    // The "installer" records its arguments, one a line, and exits before the
    // shell reaches the signature appended to it.
    const fs::path folder = temp_.path() / "download folder";
    fs::create_directories(folder);
    const fs::path record = temp_.path() / "arguments";
    const fs::path installer = folder / "Kelvaro-2.2.0-update.exe";
    writeFile(installer, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + record.string() +
                             "'\necho \"$0\" >> '" + record.string() + "'\nexit 0\n");
    auto updater = makeUpdater(folder);

    // Nothing downloaded yet; then a recorded file that has gone.
    std::promise<std::string> noUpdate;
    // The reply may come from another thread. It refers to the local promise, which is sound
    // because the next line waits for it.
    updater->installCommand(bridge::Reply([&](bool, std::string t) { noUpdate.set_value(t); }));
    EXPECT_EQ(noUpdate.get_future().get(), "No update available");
    // A recorded path proves nothing about the disk, so the file's presence is checked again at
    // install time.
    state_->downloadedFile->set(folder / "gone.exe");
    std::promise<std::string> gone;
    updater->installCommand(bridge::Reply([&](bool, std::string t) { gone.set_value(t); }));
    EXPECT_EQ(gone.get_future().get(), "Installer file not found");

    // Unsigned: refused, and the status stays.
    state_->downloadedFile->set(installer);
    // A finished download is set up here, so the check after the refusal can show that the status
    // was not moved to Installing.
    state_->downloadProgress->set({10, 10, 100.0F, DownloadStatus::Completed});
    std::promise<std::string> refused;
    updater->installCommand(bridge::Reply([&](bool, std::string t) { refused.set_value(t); }));
    EXPECT_EQ(refused.get_future().get().rfind("The installer's signature is not valid: ", 0), 0U);
    EXPECT_EQ(state_->downloadProgress->get().status, DownloadStatus::Completed);
    // The signature is checked before anything runs; a refused file must not have been started
    // even once.
    EXPECT_TRUE(started_.empty());

    // The very same file is signed in place, so the signature is the one difference between the
    // refusal and the start.
    signInstaller(installer, keys_.secretKey);
    bool settled = false;
    updater->installCommand(bridge::Reply([&](bool, std::string) { settled = true; }));
    ASSERT_EQ(exited_.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // A successful install leaves its reply unanswered, because the client exits instead. The flag
    // is read after the exit signal, when the updater has finished its part.
    EXPECT_FALSE(settled);
    EXPECT_EQ(state_->downloadProgress->get().status, DownloadStatus::Installing);
    ASSERT_EQ(started_.size(), 1U);
    EXPECT_EQ(started_[0].first, installer.string());
    EXPECT_EQ(started_[0].second, std::vector<std::string>{"/SILENT"});
    for (int i = 0; i < 200 && readFile(record).find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(readFile(record), "/SILENT\n" + installer.string() + "\n");
    EXPECT_EQ(events_->all().back().first, "update-installing");
    // The event has no data of its own; its name says everything.
    EXPECT_TRUE(events_->all().back().second.is_null());
    const std::string out = out_.text();
    EXPECT_NE(out.find("Installing update from: " + installer.string()), std::string::npos);
    EXPECT_NE(out.find("Installer started, PID: "), std::string::npos);
    EXPECT_NE(out.find("Exiting app for update..."), std::string::npos);
}

TEST_F(UpdaterTest, MsiGoesThroughTheInstallerProgramAndAFailedStartIsReported) {
    const fs::path installer = temp_.path() / "Kelvaro-2.2.0-update.msi";
    writeFile(installer, "msi payload");
    state_->downloadedFile->set(installer);
    auto updater = makeUpdater();
    // An unsigned package is refused like any other installer.
    std::promise<std::string> refused;
    // The package is refused by its own signature check, before the system's installer program
    // comes into play.
    updater->installCommand(bridge::Reply([&](bool, std::string t) { refused.set_value(t); }));
    EXPECT_EQ(refused.get_future().get().rfind("The installer's signature is not valid: ", 0), 0U);
    EXPECT_TRUE(started_.empty());

    signInstaller(installer, keys_.secretKey);
    std::promise<std::string> failure;
    updater->installCommand(bridge::Reply([&](bool, std::string t) { failure.set_value(t); }));
    // No Windows installer program here: the start fails and says so.
    EXPECT_EQ(failure.get_future().get().rfind("Failed to start installer: ", 0), 0U);
    // The start was tried once and not repeated. The arguments are kept as a list, so the
    // package's path needs no quoting.
    ASSERT_EQ(started_.size(), 1U);
    EXPECT_EQ(started_[0].first, "msiexec");
    EXPECT_EQ(started_[0].second,
              (std::vector<std::string>{"/i", installer.string(), "/passive", "/norestart"}));
    // The status remains Installing after a failed start; the failure reaches the page through the
    // reply.
    EXPECT_EQ(state_->downloadProgress->get().status, DownloadStatus::Installing);
}

TEST_F(UpdaterTest, SkippedVersionStaysQuietOnEveryCheckAfterARestart) {
    answer(endpoint_, testing::httpResponse(200, "OK", offer("2.2.0", "k.exe")));
    answer("/releases/k.exe",
           testing::httpResponse(200, "OK", "bytes", "application/octet-stream"));
    // This updater is gone after the statement, so the skipped version can reach the next one
    // through the file alone.
    makeUpdater()->skip("2.2.0");

    auto restarted = makeUpdater();  // a new process reads the same file
    EXPECT_EQ(restarted->check().text, "No updates available");
    // The page's first check goes through the command.
    bridge::Dispatcher dispatcher(pool_.get_executor());
    registerUpdateCommands(dispatcher, restarted, state_);
    std::promise<std::pair<bool, std::string>> answered;
    dispatcher.dispatch("check_for_updates", "{}", bridge::Reply([&](bool ok, std::string text) {
                            answered.set_value({ok, std::move(text)});
                        }));
    // The command's answer is JSON, hence the inner quotes that check() does not add.
    EXPECT_EQ(answered.get_future().get(),
              std::make_pair(true, std::string(R"("No updates available")")));
    EXPECT_EQ(log("kelvaro-updater-result.log"), "No updates available");
    // A skipped version is treated as if the server had offered nothing: no info stored, no event,
    // no download.
    EXPECT_FALSE(state_->updateInfo->get());
    EXPECT_TRUE(events_->all().empty());
    EXPECT_EQ(state_->downloadProgress->get().status, DownloadStatus::Checking);

    // Skipping holds for one exact version, so the next release is offered and downloaded as
    // usual.
    answer(endpoint_, testing::httpResponse(200, "OK", offer("2.3.0", "k.exe")));
    EXPECT_EQ(restarted->check().text.rfind("Update available: 2.3.0|", 0), 0U);
    ASSERT_TRUE(events_->waitFor("download-complete"));
}

TEST(SkippedVersions, AreFoundAgainAfterALastLineWithoutItsNewline) {
    TempFolder folder;
    const fs::path file = folder.path() / "skipped_versions";
    std::ofstream(file) << "2.0.0\n2.0.1";  // the last write was cut short
    SkippedVersions skipped(file);
    // Appending straight after the cut line would give "2.0.12.2.0" and lose both versions. The
    // three lookups show that the unfinished 2.0.1 and the new 2.2.0 end up as separate entries.
    ASSERT_TRUE(skipped.add("2.2.0"));
    EXPECT_TRUE(skipped.contains("2.2.0"));
    EXPECT_TRUE(skipped.contains("2.0.1"));
    EXPECT_TRUE(skipped.contains("2.0.0"));
}

}  // namespace
}  // namespace kelvaro::update
