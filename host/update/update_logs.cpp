/*
 * Creates the log folder if needed, bounds the text, then replaces the named file.
 */
#include "update/update_logs.hpp"

#include <fstream>
#include <system_error>

#include "update/log_excerpt.hpp"

namespace kelvaro::update {

void UpdateLogFiles::write(const char* name, std::string_view text) const {
    std::error_code ignored;
    // With an error code a failed creation does not throw; the stream then fails to open and
    // nothing is written.
    std::filesystem::create_directories(folder_, ignored);
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    const std::string bounded = logExcerpt(text, kLogTextBytes);
    out.write(bounded.data(), static_cast<std::streamsize>(bounded.size()));
}

}  // namespace kelvaro::update
