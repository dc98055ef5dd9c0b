// Downloading: one installer at a time, streamed to the per-user download
// folder, with progress reported once per whole percent.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>

#include "api/api_response.hpp"
#include "api/curl_handles.hpp"
#include "api/transfer_limits.hpp"
#include "update/updater.hpp"

namespace kelvaro::update {
namespace {

// Why a transfer's callbacks stopped it.
enum class TransferFailure {
    None,
    HttpStatus,
    CreateFile,
    WriteFile,
    PastFileSize,        // more than the update's file size and signature
    PastDeclaredLength,  // more than the answer's own Content-Length
};

// The state of one transfer, shared with libcurl's callbacks.
struct Transfer {
    CURL* easy = nullptr;
    std::filesystem::path path;
    std::FILE* file = nullptr;
    std::uint64_t total = 0;
    std::uint64_t counter = 0;
    // The update's file size; the installer may carry the signature trailer
    // beyond it, and nothing more.
    std::optional<std::uint64_t> fileSize;
    std::uint32_t lastPercent = 0;
    long status = 0;
    TransferFailure failure = TransferFailure::None;
    int failureErrno = 0;
    std::function<void(const DownloadProgress&)> reportProgress;
    std::function<void(std::uint64_t)> recordTotal;

    ~Transfer() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }

    bool stop(TransferFailure why) {
        failure = why;
        failureErrno = errno;
        return false;
    }

    // Runs once, when the first body bytes arrive or the answer ends: the
    // status decides whether anything is saved.
    bool open() {
        if (file != nullptr) {
            return true;
        }
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) {
            return stop(TransferFailure::HttpStatus);
        }
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        total = length > 0 ? static_cast<std::uint64_t>(length) : 0;
        recordTotal(total);
        if (total > maxBytes()) {
            return stop(TransferFailure::PastFileSize);  // refused before any byte is kept
        }
        // Close-on-exec: a process the client starts meanwhile (the web view's
        // helpers, another installer) must not keep the installer open for
        // writing, or starting it later fails with "Text file busy".
        file = std::fopen(path.c_str(), "wbe");
        if (file == nullptr) {
            return stop(TransferFailure::CreateFile);
        }
        return true;
    }

    std::uint64_t maxBytes() const {
        return fileSize ? *fileSize + kSignatureTrailerSize
                        : std::numeric_limits<std::uint64_t>::max();
    }

    // The text of the failure that stopped the transfer; the status and the
    // file's creation are said so in the log as well.
    std::string failureText(bool* logged) const {
        *logged = failure == TransferFailure::HttpStatus || failure == TransferFailure::CreateFile;
        switch (failure) {
            case TransferFailure::HttpStatus:
                return "Download failed: HTTP " + api::statusText(status);
            case TransferFailure::CreateFile:
                return "Failed to create file: " + std::string(std::strerror(failureErrno));
            case TransferFailure::WriteFile:
                return std::strerror(failureErrno);
            case TransferFailure::PastFileSize:
                return "the download is larger than the announced file size of " +
                       std::to_string(fileSize.value_or(0)) + " bytes and its " +
                       std::to_string(kSignatureTrailerSize) + "-byte signature";
            case TransferFailure::PastDeclaredLength:
                return "the download is longer than its declared length of " +
                       std::to_string(total) + " bytes";
            case TransferFailure::None:
                break;
        }
        return {};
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
        // Stops at the first byte too many, before it reaches the disk.
        if (bytes > transfer->maxBytes() - transfer->counter) {
            transfer->stop(TransferFailure::PastFileSize);
            return 0;
        }
        if (transfer->total > 0 && bytes > transfer->total - transfer->counter) {
            transfer->stop(TransferFailure::PastDeclaredLength);
            return 0;
        }
        if (std::fwrite(data, 1, bytes, transfer->file) != bytes) {
            transfer->stop(TransferFailure::WriteFile);
            return 0;
        }
        transfer->counter += bytes;
        transfer->reportWholePercent();
        return bytes;
    }

    void reportWholePercent() {
        const float percentage =
            total > 0 ? static_cast<float>(counter) / static_cast<float>(total) * 100.0F : 0.0F;
        std::uint32_t whole = 0;
        if (std::isnan(percentage)) {
            whole = 0;
        } else if (percentage >= static_cast<float>(std::numeric_limits<std::uint32_t>::max())) {
            whole = std::numeric_limits<std::uint32_t>::max();
        } else if (percentage > 0) {
            whole = static_cast<std::uint32_t>(percentage);
        }
        if (whole > lastPercent) {
            lastPercent = whole;
            reportProgress({counter, total, percentage, DownloadStatus::Downloading});
        }
    }
};

}  // namespace

bool Updater::startDownload(const UpdateInfo& info, Starter starter) {
    const bool started = state_->downloadProgress->with([](DownloadProgress& progress) {
        if (progress.status == DownloadStatus::Downloading) {
            return false;
        }
        progress.status = DownloadStatus::Downloading;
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
            // The partial file is gone: nothing of this download is counted.
            self->state_->downloadProgress->with([](DownloadProgress& progress) {
                progress.downloaded = 0;
                progress.percentage = 0.0F;
                progress.status = DownloadStatus::Failed;
            });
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
    transfer.fileSize = info.fileSize;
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

    api::HeaderGuard headers;
    char detail[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_FAILED_INIT;
    if (easy) {
        curl_easy_setopt(easy.get(), CURLOPT_URL, info.downloadUrl.c_str());
        // Once on https (the update server's origin or the address itself), the
        // download never continues over plain http.
        api::restrictProtocols(
            easy.get(), api::isHttpsUrl(env_.endpointUrl) || api::isHttpsUrl(info.downloadUrl));
        headers.install(easy.get());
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
    // An empty body still makes an (empty) installer file.
    if (transfer.failure == TransferFailure::None && code == CURLE_OK) {
        transfer.open();
    }
    // A failed download leaves no part of an installer behind.
    const auto discard = [&](DownloadResult result) {
        if (transfer.file != nullptr) {
            std::fclose(transfer.file);
            transfer.file = nullptr;
            std::error_code ignored;
            std::filesystem::remove(transfer.path, ignored);
        }
        return result;
    };
    if (transfer.failure != TransferFailure::None) {
        bool logged = false;
        std::string text = transfer.failureText(&logged);
        if (logged) {
            print(text);
        }
        return discard({false, std::move(text)});
    }
    if (code != CURLE_OK) {
        const std::string headerProblem = headers.problem(code);
        const std::string description =
            headerProblem.empty() ? api::failureText(code, detail) : headerProblem;
        if (transfer.file == nullptr) {
            const std::string text = "Download failed: " + description;
            print(text);
            return {false, text};
        }
        return discard({false, description});  // the answer broke off while receiving
    }
    if (transfer.total > 0 && transfer.counter != transfer.total) {
        return discard({false, "the download ended after " + std::to_string(transfer.counter) +
                                   " of " + std::to_string(transfer.total) + " bytes"});
    }
    const bool flushed = std::fflush(transfer.file) == 0;
    const int flushErrno = errno;
    if (!flushed) {
        return discard({false, std::strerror(flushErrno)});
    }
    std::FILE* file = transfer.file;
    transfer.file = nullptr;
    if (std::fclose(file) != 0) {
        const int closeErrno = errno;
        std::error_code ignored;
        std::filesystem::remove(transfer.path, ignored);
        return {false, std::strerror(closeErrno)};
    }
    print("Download complete: " + transfer.path.string());

    const std::uint64_t counter = transfer.counter;
    state_->downloadProgress->with([counter](DownloadProgress& p) {
        p.status = DownloadStatus::Completed;
        p.percentage = 100.0F;
        p.downloaded = counter;
    });
    state_->downloadedFile->set(transfer.path);
    emit("download-complete", toJson(info));
    return {true, "Download complete"};
}

}  // namespace kelvaro::update
