#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/event_sink.hpp"
#include "bridge/reply.hpp"
#include "update/installer_signature.hpp"
#include "update/skipped_versions.hpp"
#include "update/update_logs.hpp"
#include "update/update_state.hpp"

namespace kelvaro::update {

// Receives one console line of the updater, without its line end. Called from
// the threads that check and download, one line at a time.
using LineSink = std::function<void(const std::string& line)>;

// Everything the updater takes from its surroundings, so tests can supply
// their own folders, console, process starter and exit.
struct UpdaterEnvironment {
    std::string currentVersion;
    std::string endpointUrl;  // the update endpoint including our version
    std::filesystem::path downloadFolder;
    std::filesystem::path logFolder;
    std::filesystem::path skippedVersionsFile;
    PublicKey publisherKey{};
    LineSink out;  // standard output when empty
    LineSink err;  // standard error when empty
    boost::asio::any_io_executor executor;
    std::function<long(const std::string&, const std::vector<std::string>&)> startProcess;
    std::function<void()> exitClient;
    std::chrono::milliseconds checkTimeLimit{10000};
    std::chrono::milliseconds exitDelay{2000};
    // A download that receives nothing for this long has failed.
    std::chrono::seconds downloadStallLimit{120};
};

// Outcome of a check: the result text, or the failure text.
struct CheckOutcome {
    bool ok;
    std::string text;
};

enum class Starter { Automatic, Command };

class Updater : public std::enable_shared_from_this<Updater> {
  public:
    Updater(UpdaterEnvironment environment, std::shared_ptr<UpdateState> state,
            std::shared_ptr<bridge::EventSink> events);

    // Checking (update_check.cpp). The internal check: a newer version is
    // stored, announced and downloaded. A version the player skipped is
    // answered as no update whoever asks, and nothing is offered for it.
    CheckOutcome check();
    // check_for_updates: the check with its two log writes.
    CheckOutcome checkCommand();

    // Downloading (update_download.cpp). Starts a download unless one runs;
    // false when one was already running.
    bool startDownload(const UpdateInfo& info, Starter starter);
    // download_update: "Download started" / "Already downloading"; throws the
    // rejection text.
    std::string downloadCommand();
    // "Kelvaro-{version}-update.msi" or ".exe", the version made safe as a name.
    static std::string installerFileName(const UpdateInfo& info);

    // Installing (update_install.cpp). install_update: settles `reply` only on
    // failure; on success the client ends after the exit delay.
    void installCommand(bridge::Reply reply);

    bool isReady() const;
    void skip(const std::string& version);

  private:
    struct DownloadResult {
        bool ok;
        std::string text;
    };
    DownloadResult runDownload(const UpdateInfo& info);
    void print(const std::string& line) const;
    void printError(const std::string& line) const;
    void emit(const std::string& event, const Json& payload) const;

    UpdaterEnvironment env_;
    std::shared_ptr<UpdateState> state_;
    std::shared_ptr<bridge::EventSink> events_;
    UpdateLogFiles logs_;
    SkippedVersions skipped_;
};

}  // namespace kelvaro::update
