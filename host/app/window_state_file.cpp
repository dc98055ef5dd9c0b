/*
 * Converts the window's state to a line of JSON and back, and keeps it on disk. Reading answers
 * nullopt for a file that is absent, too large or malformed, so callers need no error handling
 * there, while writing throws. A write goes to a temporary file first, is flushed, and only then
 * takes the real name.
 */
#include "app/window_state_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace kelvaro::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Far beyond any real desktop, small enough that nothing overflows later.
constexpr int kMaxSize = 100000;
constexpr int kMaxCoordinate = 1000000;
// A state file is a few dozen bytes; a large one is not ours.
constexpr std::uintmax_t kMaxFileBytes = 4096;

// The range is checked on the wide value before narrowing, so 4294967297 is refused and not cut
// down to 1. A number written as 800.0 is a float to the parser and is refused too.
std::optional<int> intIn(const json& object, const char* key, int low, int high) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    const auto value = found->get<long long>();
    if (value < low || value > high) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Takes the error as a number because clean-up calls may change errno before the message is made.
std::runtime_error writeError(const fs::path& file, int error) {
    return std::runtime_error("cannot write " + file.string() + ": " + std::strerror(error));
}

}  // namespace

std::optional<platform::WindowState> parseWindowState(const std::string& text) {
    // Without exceptions, broken text gives a discarded value, which the object test below turns
    // away as well.
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        return std::nullopt;
    }
    const auto width = intIn(doc, "width", 1, kMaxSize);
    const auto height = intIn(doc, "height", 1, kMaxSize);
    const auto maximized = doc.find("maximized");
    if (!width || !height || maximized == doc.end() || !maximized->is_boolean()) {
        return std::nullopt;
    }
    platform::WindowState state{*width, *height, std::nullopt, maximized->get<bool>()};
    const bool hasX = doc.contains("x");
    const bool hasY = doc.contains("y");
    if (hasX || hasY) {
        // Both coordinates or neither: a lone "x" spoils the whole state. Negative values are
        // allowed, as a monitor can lie left of or above the origin.
        const auto x = intIn(doc, "x", -kMaxCoordinate, kMaxCoordinate);
        const auto y = intIn(doc, "y", -kMaxCoordinate, kMaxCoordinate);
        if (!x || !y) {
            return std::nullopt;
        }
        state.position = platform::ScreenPoint{*x, *y};
    }
    return state;
}

std::string windowStateText(const platform::WindowState& state) {
    json doc{{"width", state.width}, {"height", state.height}, {"maximized", state.maximized}};
    if (state.position) {
        doc["x"] = state.position->x;
        doc["y"] = state.position->y;
    }
    return doc.dump() + "\n";
}

std::optional<platform::WindowState> readWindowState(const fs::path& file) {
    std::error_code error;
    // The error_code form reports an absent file through `error` where the other form would throw.
    const auto size = fs::file_size(file, error);
    if (error || size > kMaxFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves `in` failed; an empty one reaches the parser and is
    // refused there.
    return in ? parseWindowState(text.str()) : std::nullopt;
}

void writeWindowState(const fs::path& file, const platform::WindowState& state) {
    const std::string text = windowStateText(state);
    // Kept in the same folder because rename cannot replace a file across file systems.
    const fs::path temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw writeError(file, errno);
    }
    const char* data = text.data();
    std::size_t left = text.size();
    // write may take only part of the text or be interrupted by a signal, so the loop carries on
    // from where it stopped.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw writeError(file, error);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Flushed before the rename, so the real name is not given to data still waiting to reach the
    // disk. close runs in either case, and the first error is the one kept.
    int error = ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        throw writeError(file, error);
    }
}

}  // namespace kelvaro::app
