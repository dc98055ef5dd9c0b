#include "update/updater.hpp"

#include <boost/asio/steady_timer.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include "api/api_response.hpp"
#include "api/body_text.hpp"
#include "api/curl_handles.hpp"
#include "update/update_info_reader.hpp"
#include "update/version_compare.hpp"

namespace kelvaro::update {
namespace {

size_t appendToString(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::string curlFailure(CURLcode code, const char* detail) {
    return detail != nullptr && *detail != '\0' ? std::string(detail) : curl_easy_strerror(code);
}

}  // namespace

Updater::Updater(UpdaterEnvironment environment, std::shared_ptr<UpdateState> state,
                 std::shared_ptr<bridge::EventSink> events)
    : env_(std::move(environment)),
      state_(std::move(state)),
      events_(std::move(events)),
      logs_(env_.logFolder),
      skipped_(env_.skippedVersionsFile) {}

// Checks and downloads print from several threads; each line stays whole.
static std::mutex& printMutex() {
    static std::mutex mutex;
    return mutex;
}

void Updater::print(const std::string& line) const {
    std::lock_guard lock(printMutex());
    std::ostream& out = env_.out != nullptr ? *env_.out : std::cout;
    out << line << '\n' << std::flush;
}

void Updater::printError(const std::string& line) const {
    std::lock_guard lock(printMutex());
    std::ostream& err = env_.err != nullptr ? *env_.err : std::cerr;
    err << line << '\n' << std::flush;
}

void Updater::emit(const std::string& event, const Json& payload) const {
    if (events_) {
        events_->emit(event, payload);
    }
}

CheckOutcome Updater::check(Starter starter) {
    print("[INTERNAL] check_for_updates_internal STARTED");
    api::ensureCurlInitialised();
    api::EasyHandle easy(curl_easy_init());
    const std::string& url = env_.endpointUrl;
    print("[INTERNAL] URL: " + url);
    print("[INTERNAL] Current version: " + env_.currentVersion);
    logs_.main("Checking: " + url + " (current: " + env_.currentVersion + ")");

    auto fail = [&](const std::string& text, bool writeFile = true) {
        print("[INTERNAL] " + text);
        if (writeFile) {
            logs_.error(text);
        }
        return CheckOutcome{false, text};
    };

    std::string bytes;
    std::string contentType;
    char detail[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_FAILED_INIT;
    if (easy) {
        curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS,
                         static_cast<long>(env_.checkTimeLimit.count()));
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &appendToString);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &bytes);
        curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, detail);
        code = curl_easy_perform(easy.get());
    }
    if (code != CURLE_OK) {
        return fail("Failed to check for updates: " + curlFailure(code, detail));
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_TYPE, &type);
    contentType = type != nullptr ? type : "";
    print("[INTERNAL] HTTP Response received: " + std::to_string(status));

    if (status == 204) {
        print("[INTERNAL] Server returned 204 - no update available");
        logs_.result("No updates available (204)");
        return {true, "No updates available"};
    }
    if (status < 200 || status > 299) {
        return fail("Server returned error: " + api::statusText(status));
    }

    const std::string body = api::decodeBody(bytes, contentType);
    print("[INTERNAL] Response body: " + body);
    logs_.body(body);

    UpdateInfo info;
    try {
        info = readUpdateInfo(body);
    } catch (const UpdateInfoError& e) {
        return fail(std::string("Failed to parse update info: ") + e.what() + " - Body: " + body);
    }
    print("[INTERNAL] Parsed JSON - Server version: " + info.version);
    const int comparison = compareVersions(info.version, env_.currentVersion);
    print("[INTERNAL] Version comparison: " + info.version + " vs " + env_.currentVersion + " = " +
          std::to_string(comparison));
    logs_.result(std::string(comparison == 1 ? "UPDATE FOUND: Server=" : "NO UPDATE: Server=") +
                 info.version + " Current=" + env_.currentVersion);
    if (comparison < 1) {
        print("[INTERNAL] No updates available (current version is up to date)");
        return {true, "No updates available"};
    }

    const std::string result = "Update available: " + info.version + "|" + info.downloadUrl;
    print("[INTERNAL] Update available: " + info.version);
    if (skipped_.contains(info.version)) {
        // The player declined this version: report it when asked, offer nothing.
        print("[INTERNAL] Version " + info.version + " was skipped by the player; not offered");
        return {true, starter == Starter::Command ? result : "No updates available"};
    }
    state_->updateInfo->set(info);
    print("[UPDATER] Update " + info.version + " is available - downloading in background");
    printError("[UPDATER] Emitting 'update-available' event for version " + info.version);
    emit("update-available", toJson(info));
    printError("[UPDATER] Event emitted successfully");
    startDownload(info, Starter::Automatic);
    return {true, result};
}

CheckOutcome Updater::checkCommand() {
    print("[check_for_updates] COMMAND CALLED");
    logs_.main("Command called...");
    CheckOutcome outcome = check(Starter::Command);
    if (outcome.ok) {
        logs_.result(outcome.text);
    } else {
        logs_.error(outcome.text);
    }
    return outcome;
}

bool Updater::startDownload(const UpdateInfo& info, Starter starter) {
    const bool started = state_->downloadProgress->with([](DownloadProgress& progress) {
        if (progress.status == "downloading") {
            return false;
        }
        progress.status = "downloading";
        return true;
    });
    if (!started) {
        return false;
    }
    // Downloads block in the transfer, so each gets a thread of its own rather
    // than a worker of the shared pool. At most one runs at a time.
    std::thread([self = shared_from_this(), info, starter] {
        const DownloadResult result = self->runDownload(info);
        if (!result.ok) {
            self->state_->downloadProgress->with(
                [](DownloadProgress& progress) { progress.status = "failed"; });
        }
        if (starter == Starter::Command) {
            if (result.ok) {
                self->print("[download_update] Download completed successfully");
            } else {
                self->print("[download_update] Download failed: " + result.text);
                self->emit("download-error", result.text);
            }
        }
    }).detach();
    return true;
}

std::string Updater::downloadCommand() {
    print("[download_update] Manual download requested");
    const auto info = state_->updateInfo->get();
    if (!info) {
        throw std::runtime_error("No update info available");
    }
    return startDownload(*info, Starter::Command) ? "Download started" : "Already downloading";
}

std::string Updater::installerFileName(const UpdateInfo& info) {
    std::string version = info.version;
    for (char& c : version) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    const std::string& url = info.downloadUrl;
    const bool msi = url.size() >= 4 && url.compare(url.size() - 4, 4, ".msi") == 0;
    return "Kelvaro-" + version + (msi ? "-update.msi" : "-update.exe");
}

namespace {

// The state of one transfer, shared with libcurl's callbacks.
struct Transfer {
    CURL* easy = nullptr;
    std::filesystem::path path;
    std::FILE* file = nullptr;
    std::uint64_t total = 0;
    std::uint64_t counter = 0;
    std::uint32_t lastPercent = 0;
    long status = 0;
    std::string failure;  // set when a callback stops the transfer
    std::function<void(const DownloadProgress&)> reportProgress;
    std::function<void(std::uint64_t)> recordTotal;

    ~Transfer() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }

    // Runs once, when the first body bytes arrive or the answer ends: the
    // status decides whether anything is saved.
    bool open() {
        if (file != nullptr) {
            return true;
        }
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) {
            failure = "Download failed: HTTP " + api::statusText(status);
            return false;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        total = length > 0 ? static_cast<std::uint64_t>(length) : 0;
        recordTotal(total);
        // Close-on-exec: a process the client starts meanwhile (the web view's
        // helpers, another installer) must not keep the installer open for
        // writing, or starting it later fails with "Text file busy".
        file = std::fopen(path.c_str(), "wbe");
        if (file == nullptr) {
            failure = "Failed to create file: " + std::string(std::strerror(errno));
            return false;
        }
        return true;
    }

    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        if (!transfer->open()) {
            return 0;
        }
        if (bytes == 0) {
            return 0;
        }
        if (std::fwrite(data, 1, bytes, transfer->file) != bytes) {
            transfer->failure = std::strerror(errno);
            return 0;
        }
        transfer->counter += bytes;
        const float percentage = transfer->total > 0
                                     ? static_cast<float>(transfer->counter) /
                                           static_cast<float>(transfer->total) * 100.0F
                                     : 0.0F;
        std::uint32_t whole = 0;
        if (std::isnan(percentage)) {
            whole = 0;
        } else if (percentage >= static_cast<float>(std::numeric_limits<std::uint32_t>::max())) {
            whole = std::numeric_limits<std::uint32_t>::max();
        } else if (percentage > 0) {
            whole = static_cast<std::uint32_t>(percentage);
        }
        if (whole > transfer->lastPercent) {
            transfer->lastPercent = whole;
            transfer->reportProgress(
                {transfer->counter, transfer->total, percentage, "downloading"});
        }
        return bytes;
    }
};

}  // namespace

Updater::DownloadResult Updater::runDownload(const UpdateInfo& info) {
    api::ensureCurlInitialised();
    api::EasyHandle easy(curl_easy_init());
    print("Starting background download from: " + info.downloadUrl);

    std::error_code error;
    std::filesystem::create_directories(env_.downloadFolder, error);
    if (!error) {
        std::filesystem::permissions(env_.downloadFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    if (error) {
        const std::string text = "Failed to create temp dir: " + error.message();
        print(text);
        return {false, text};
    }

    Transfer transfer;
    transfer.easy = easy.get();
    transfer.path = env_.downloadFolder / installerFileName(info);
    transfer.recordTotal = [this](std::uint64_t total) {
        state_->downloadProgress->with([total](DownloadProgress& p) { p.total = total; });
    };
    transfer.reportProgress = [this](const DownloadProgress& progress) {
        state_->downloadProgress->set(progress);
        emit("download-progress", toJson(progress));
        std::ostringstream line;
        line << "Download progress: " << std::fixed << std::setprecision(1) << progress.percentage
             << "%";
        print(line.str());
    };

    char detail[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_FAILED_INIT;
    if (easy) {
        curl_easy_setopt(easy.get(), CURLOPT_URL, info.downloadUrl.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT, 30L);
        // No limit on the whole download, but one that stalls is given up, so
        // it cannot block every later download of this process.
        curl_easy_setopt(easy.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(env_.downloadStallLimit.count()));
        // Larger reads mean fewer writes and callbacks for multi-megabyte files.
        curl_easy_setopt(easy.get(), CURLOPT_BUFFERSIZE, 128L * 1024L);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Transfer::write);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, detail);
        code = curl_easy_perform(easy.get());
    }
    if (!transfer.failure.empty()) {
        if (transfer.failure.rfind("Download failed: ", 0) == 0 ||
            transfer.failure.rfind("Failed to create file: ", 0) == 0) {
            print(transfer.failure);
        }
        return {false, transfer.failure};
    }
    if (code != CURLE_OK) {
        const std::string description = curlFailure(code, detail);
        if (transfer.file == nullptr) {
            const std::string text = "Download failed: " + description;
            print(text);
            return {false, text};
        }
        return {false, description};  // the answer broke off while receiving
    }
    if (!transfer.open()) {  // an empty body still makes an (empty) installer file
        print(transfer.failure);
        return {false, transfer.failure};
    }
    if (transfer.total > 0 && transfer.counter != transfer.total) {
        return {false, "the download ended after " + std::to_string(transfer.counter) + " of " +
                           std::to_string(transfer.total) + " bytes"};
    }
    if (std::fflush(transfer.file) != 0 || std::fclose(transfer.file) != 0) {
        transfer.file = nullptr;
        return {false, std::strerror(errno)};
    }
    transfer.file = nullptr;
    print("Download complete: " + transfer.path.string());

    const std::uint64_t counter = transfer.counter;
    state_->downloadProgress->with([counter](DownloadProgress& p) {
        p.status = "completed";
        p.percentage = 100.0F;
        p.downloaded = counter;
    });
    state_->downloadedFile->set(transfer.path);
    emit("download-complete", toJson(info));
    return {true, "Download complete"};
}

bool Updater::isReady() const {
    const auto info = state_->updateInfo->get();
    if (info && skipped_.contains(info->version)) {
        return false;  // the player declined the version that is recorded
    }
    // The one place that holds two locks: downloadedFile first, then downloadProgress.
    return state_->downloadedFile->with([&](const std::optional<std::filesystem::path>& file) {
        return state_->downloadProgress->with([&](const DownloadProgress& progress) {
            return file.has_value() && progress.status == "completed";
        });
    });
}

void Updater::skip(const std::string& version) {
    print("Version " + version + " skipped by user");
    if (!skipped_.add(version)) {
        printError("[UPDATER] Could not remember the skipped version " + version);
    }
}

void Updater::installCommand(bridge::Reply reply) {
    const auto path = state_->downloadedFile->get();
    if (!path) {
        reply.reject("No update available");
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(*path, error)) {
        reply.reject("Installer file not found");
        return;
    }
    std::string why;
    if (!verifyInstallerSignature(*path, env_.publisherKey, &why)) {
        reply.reject("The installer's signature is not valid: " + why);
        return;
    }
    print("Installing update from: " + path->string());
    state_->downloadProgress->with([](DownloadProgress& p) { p.status = "installing"; });
    emit("update-installing", nullptr);

    const bool msi = path->extension() == ".msi";
    long pid = 0;
    try {
        if (msi) {
            pid = env_.startProcess("msiexec", {"/i", path->string(), "/passive", "/norestart"});
        } else {
            // A downloaded file is not executable until we make it so, for us alone.
            std::filesystem::permissions(*path, std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::add, error);
            pid = env_.startProcess(path->string(), {"/SILENT"});
        }
    } catch (const std::exception& e) {
        const std::string text = std::string("Failed to start installer: ") + e.what();
        print(text);
        reply.reject(text);
        return;
    }
    print("Installer started, PID: " + std::to_string(pid));

    // The reply stays unsettled: the client ends after the delay.
    auto timer = std::make_shared<boost::asio::steady_timer>(env_.executor, env_.exitDelay);
    timer->async_wait([self = shared_from_this(), timer, reply](const boost::system::error_code&) {
        self->print("Exiting app for update...");
        self->env_.exitClient();
    });
}

}  // namespace kelvaro::update
