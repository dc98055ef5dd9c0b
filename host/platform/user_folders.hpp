#pragma once

#include <filesystem>

namespace kelvaro::platform {

// The per-user folders the client keeps its files in, each already ending in
// the product's own sub-folder.
struct UserFolders {
    std::filesystem::path data;    // webview storage (local storage survives restarts)
    std::filesystem::path config;  // fallback session-token file
    std::filesystem::path cache;   // webview cache, downloaded installers
    std::filesystem::path state;   // updater log files
};

UserFolders userFolders();

// Creates `path` and its parents; the final folder is made private to the user.
void createPrivateFolder(const std::filesystem::path& path);

}  // namespace kelvaro::platform
