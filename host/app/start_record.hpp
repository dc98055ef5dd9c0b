#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kelvaro::app {

// The installed launcher's record of starts, in the launches/ folder of the
// installation. The launcher writes `pending` ("{version} {pid}") before it
// starts a version; a version whose interface has loaded removes it, and a
// note still there at the next start sends the player back to the previous
// version, which the launcher writes to `rolled-back` ("{failed} {previous}").
class StartRecord {
  public:
    StartRecord(std::filesystem::path launchesFolder, std::string version)
        : folder_(std::move(launchesFolder)), version_(std::move(version)) {}

    // The interface of this version has loaded: its start is good. Returns,
    // once, the sentence telling the player that an update could not start
    // and this version was started in its place.
    std::optional<std::string> confirmStart() const;

  private:
    std::filesystem::path folder_;
    std::string version_;
};

}  // namespace kelvaro::app
