#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/json.hpp"

namespace kelvaro::update {

// A release offered by the update endpoint.
struct UpdateInfo {
    std::string version;
    std::string downloadUrl;
    std::string notes;
    std::optional<std::uint64_t> fileSize;
    std::optional<std::string> releaseDate;

    bool operator==(const UpdateInfo&) const = default;
};

enum class DownloadStatus { Checking, Downloading, Completed, Failed, Installing };

struct DownloadProgress {
    std::uint64_t downloaded = 0;
    std::uint64_t total = 0;
    float percentage = 0.0F;
    DownloadStatus status = DownloadStatus::Checking;

    bool operator==(const DownloadProgress&) const = default;
};

// The status as the page sees it: "checking", "downloading", "completed",
// "failed" or "installing".
std::string_view downloadStatusText(DownloadStatus status);

// The canonical JSON forms the page sees, members in their fixed order.
Json toJson(const UpdateInfo& info);
Json toJson(const DownloadProgress& progress);

// A value behind its own lock. Holders keep the lock only for a copy or an
// assignment, never across network or file work.
template <typename T>
class Locked {
  public:
    explicit Locked(T initial = T{}) : value_(std::move(initial)) {}

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    // Runs `f` on the value under the lock and returns its result.
    template <typename F>
    auto with(F&& f) {
        std::lock_guard lock(mutex_);
        return f(value_);
    }

  private:
    mutable std::mutex mutex_;
    T value_;
};

// The updater's shared state. Each field is reference counted on its own so a
// background task can keep it alive after the command that started it returned.
// Lock order where two are held: downloadedFile before downloadProgress.
struct UpdateState {
    std::shared_ptr<Locked<std::optional<UpdateInfo>>> updateInfo =
        std::make_shared<Locked<std::optional<UpdateInfo>>>();
    std::shared_ptr<Locked<DownloadProgress>> downloadProgress =
        std::make_shared<Locked<DownloadProgress>>();
    std::shared_ptr<Locked<std::optional<std::filesystem::path>>> downloadedFile =
        std::make_shared<Locked<std::optional<std::filesystem::path>>>();
};

}  // namespace kelvaro::update
