#include "app/start_record.hpp"

#include <algorithm>
#include <fstream>

namespace kelvaro::app {
namespace {

// A version as the launcher writes it: digits and dots only, so that nothing
// else in the file can reach the player's screen.
bool plainVersion(const std::string& text) {
    return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.';
    });
}

}  // namespace

std::optional<std::string> StartRecord::confirmStart() const {
    std::error_code ignored;
    std::string pendingVersion;
    if (std::ifstream pending{folder_ / "pending"}; pending >> pendingVersion) {
        // A note of another version belongs to a start this one did not make.
        if (pendingVersion == version_) {
            std::filesystem::remove(folder_ / "pending", ignored);
        }
    }

    std::string failed;
    std::string previous;
    {
        std::ifstream notice{folder_ / "rolled-back"};
        if (!notice) {
            return std::nullopt;
        }
        notice >> failed >> previous;
    }
    // Told once, whatever the note held; only this version tells it.
    if (previous != version_) {
        return std::nullopt;
    }
    std::filesystem::remove(folder_ / "rolled-back", ignored);
    if (!plainVersion(failed)) {
        return std::nullopt;
    }
    return "The update to " + failed + " could not start, so Kelvaro went back to " + previous;
}

}  // namespace kelvaro::app
