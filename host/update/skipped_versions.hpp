#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace kelvaro::update {

// Versions the player chose to skip, remembered across restarts in a small
// text file (one version a line) in the per-user config folder.
class SkippedVersions {
  public:
    explicit SkippedVersions(std::filesystem::path file) : file_(std::move(file)) {}

    bool contains(const std::string& version) const;
    // Returns false when the version could not be remembered.
    bool add(const std::string& version);

  private:
    std::filesystem::path file_;
    mutable std::mutex mutex_;
};

}  // namespace kelvaro::update
