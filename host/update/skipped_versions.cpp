#include "update/skipped_versions.hpp"

#include <algorithm>
#include <fstream>

namespace kelvaro::update {

bool SkippedVersions::contains(const std::string& version) const {
    std::lock_guard lock(mutex_);
    std::ifstream in(file_);
    std::string line;
    while (std::getline(in, line)) {
        if (line == version) {
            return true;
        }
    }
    return false;
}

bool SkippedVersions::add(const std::string& version) {
    // A version is one line of the file; texts that cannot be one are not kept.
    if (version.empty() || std::any_of(version.begin(), version.end(),
                                       [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
        return false;
    }
    if (contains(version)) {
        return true;
    }
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    // A last line left without its newline (a write cut short, a hand edit) would
    // otherwise run into this one, and neither would be found again.
    bool endsInNewline = true;
    if (std::ifstream in(file_, std::ios::binary | std::ios::ate); in && in.tellg() > 0) {
        in.seekg(-1, std::ios::end);
        endsInNewline = in.get() == '\n';
    }
    std::ofstream out(file_, std::ios::app);
    if (!endsInNewline) {
        out << '\n';
    }
    out << version << '\n';
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace kelvaro::update
