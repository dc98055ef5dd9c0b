#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#include "platform/user_folders.hpp"

namespace kelvaro::platform {
namespace {

namespace fs = std::filesystem;

fs::path home() {
    const char* value = std::getenv("HOME");
    return value != nullptr && *value != '\0' ? fs::path(value) : fs::temp_directory_path();
}

// An XDG base folder: the variable when it holds an absolute path, else the
// documented default under the home folder.
fs::path xdg(const char* variable, const fs::path& fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value == '/') {
        return fs::path(value);
    }
    return home() / fallback;
}

}  // namespace

UserFolders userFolders() {
    return UserFolders{
        xdg("XDG_DATA_HOME", ".local/share") / "kelvaro",
        xdg("XDG_CONFIG_HOME", ".config") / "kelvaro",
        xdg("XDG_CACHE_HOME", ".cache") / "kelvaro",
        xdg("XDG_STATE_HOME", ".local/state") / "kelvaro",
    };
}

void createPrivateFolder(const std::filesystem::path& path) {
    fs::create_directories(path);
    if (::chmod(path.c_str(), 0700) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot restrict " + path.string());
    }
}

}  // namespace kelvaro::platform
