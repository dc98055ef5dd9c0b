/*
 * Checks the JSON form of the shared update state and the updater commands that answer from it,
 * without any network traffic. The fixture wires a dispatcher and an Updater to one UpdateState; a
 * test changes that state directly and then reads the effect through a command. Each command's
 * reply is awaited before the test goes on.
 */
#include "update/update_state.hpp"

#include <gtest/gtest.h>

#include <boost/asio/thread_pool.hpp>
#include <future>

#include "update/update_commands.hpp"

namespace kelvaro::update {
namespace {

// The Updater needs a sink, but these tests look at replies and state, so events are dropped.
class NoEvents : public bridge::EventSink {
  public:
    void emit(const std::string&, const Json&) noexcept override {}
};

TEST(UpdateState, StartsWithNothingKnown) {
    const UpdateState state;
    EXPECT_FALSE(state.updateInfo->get());
    EXPECT_FALSE(state.downloadedFile->get());
    // Comparing the dumped text fixes the order of the members and the form 0.0 as well as the
    // values.
    EXPECT_EQ(toJson(state.downloadProgress->get()).dump(),
              R"({"downloaded":0,"total":0,"percentage":0.0,"status":"checking"})");
}

TEST(UpdateState, InfoIsWrittenWithCanonicalNamesAndNulls) {
    UpdateInfo info{"2.2.0", "http://x/k.msi", "Fixes", std::nullopt, std::nullopt};
    // Values that are not known are written as null and not left out, so the page finds the same
    // members every time.
    EXPECT_EQ(toJson(info).dump(),
              R"({"version":"2.2.0","download_url":"http://x/k.msi","notes":"Fixes",)"
              R"("file_size":null,"release_date":null})");
    info.fileSize = 42;
    info.releaseDate = "2026-12-01";
    EXPECT_EQ(toJson(info)["file_size"], 42);
}

// The read-only updater commands answer from the shared state.
class UpdateCommandsTest : public ::testing::Test {
  protected:
    UpdateCommandsTest() : dispatcher_(pool_.get_executor()) {
        UpdaterEnvironment env;
        env.currentVersion = "2.1.0";
        env.logFolder = std::filesystem::temp_directory_path() / "kelvaro-update-state-test";
        env.skippedVersionsFile = env.logFolder / "skipped-versions";
        // The folder has a fixed name and outlives the process. A skipped-versions file from an
        // earlier run would make 2.2.0 count as skipped before the test skips it.
        std::filesystem::remove_all(env.logFolder);
        // Lines are written before the reply settles, so the test reads them
        // after call() without a lock.
        env.out = [this](const std::string& line) { out_ += line + "\n"; };
        env.executor = pool_.get_executor();
        auto updater = std::make_shared<Updater>(env, state_, std::make_shared<NoEvents>());
        registerUpdateCommands(dispatcher_, updater, state_);
    }
    // Joining here lets work on the pool finish while the members it may use, such as out_ and
    // state_, still exist.
    ~UpdateCommandsTest() override { pool_.join(); }

    // The promise lives on this stack frame and the reply refers to it; that holds because get()
    // blocks until the reply has come. A command that never replied would hang the test.
    std::pair<bool, std::string> call(std::string_view name, std::string_view args = "{}") {
        std::promise<std::pair<bool, std::string>> done;
        dispatcher_.dispatch(name, args, bridge::Reply([&](bool ok, std::string text) {
                                 done.set_value({ok, std::move(text)});
                             }));
        return done.get_future().get();
    }

    std::string out_;
    boost::asio::thread_pool pool_{2};
    std::shared_ptr<UpdateState> state_ = std::make_shared<UpdateState>();
    bridge::Dispatcher dispatcher_;
};

TEST_F(UpdateCommandsTest, FreshProcessAnswers) {
    EXPECT_EQ(call("get_download_progress").second,
              R"({"downloaded":0,"total":0,"percentage":0.0,"status":"checking"})");
    // The second part is JSON text, so "null" here means no update is known, not a missing answer.
    EXPECT_EQ(call("get_update_info"), std::make_pair(true, std::string("null")));
    EXPECT_EQ(call("is_update_ready"), std::make_pair(true, std::string("false")));
}

TEST_F(UpdateCommandsTest, ReadyOnlyWithRecordedFileAndCompletedStatus) {
    // Readiness takes a recorded file and the status Completed together, so each is changed while
    // the other stays.
    state_->downloadedFile->set(std::filesystem::path("/tmp/k.msi"));
    EXPECT_EQ(call("is_update_ready").second, "false");  // still "checking"
    state_->downloadProgress->set({10, 10, 100.0F, DownloadStatus::Completed});
    EXPECT_EQ(call("is_update_ready").second, "true");
    state_->downloadProgress->set({1, 10, 10.0F, DownloadStatus::Downloading});
    EXPECT_EQ(call("is_update_ready").second, "false");
    // Back to Completed, so that from here on skipping is the one thing that can change the
    // answer.
    state_->downloadProgress->set({10, 10, 100.0F, DownloadStatus::Completed});

    // Skipping another version leaves the recorded download ready; skipping the
    // downloaded one means the player will not be offered it.
    state_->updateInfo->set(UpdateInfo{"2.2.0", "http://x/k.msi", "", {}, {}});
    // The surplus member "extra" is ignored.
    EXPECT_EQ(call("skip_version", R"({"version":"2.3.0","extra":1})"),
              std::make_pair(true, std::string("null")));
    EXPECT_EQ(out_, "Version 2.3.0 skipped by user\n");
    EXPECT_EQ(call("is_update_ready").second, "true");
    EXPECT_EQ(call("skip_version", R"({"version":"2.2.0"})").first, true);
    EXPECT_EQ(call("is_update_ready").second, "false");
}

TEST_F(UpdateCommandsTest, ProgressStatusReachesThePageAsItsText) {
    struct Case {
        DownloadStatus status;
        const char* text;
    };
    // The numbers stay the same in every case, so just the status text can differ.
    for (const Case& c :
         {Case{DownloadStatus::Checking, "checking"},
          Case{DownloadStatus::Downloading, "downloading"},
          Case{DownloadStatus::Completed, "completed"}, Case{DownloadStatus::Failed, "failed"},
          Case{DownloadStatus::Installing, "installing"}}) {
        state_->downloadProgress->set({5, 10, 50.0F, c.status});
        EXPECT_EQ(call("get_download_progress").second,
                  std::string(R"({"downloaded":5,"total":10,"percentage":50.0,"status":")") +
                      c.text + "\"}");
    }
}

TEST_F(UpdateCommandsTest, SkipVersionNeedsItsVersion) {
    // A refusal carries plain text, not a quoted JSON string like a successful answer.
    EXPECT_EQ(
        call("skip_version"),
        std::make_pair(false, std::string("command skip_version missing required key version")));
}

}  // namespace
}  // namespace kelvaro::update
