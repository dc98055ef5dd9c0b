#pragma once

#include <string_view>

namespace kelvaro::app {

// The client's fixed configuration: compiled in, never read from a file.
struct WindowConfig {
    std::string_view label = "main";
    std::string_view title = "Kelvaro MMO";
    int width = 1400;
    int height = 900;
    int minWidth = 1200;
    int minHeight = 700;
    bool centered = true;
    bool resizable = true;
    bool decorated = true;
    bool visible = true;
    bool focused = true;
};

struct AppConfig {
    std::string_view productName = "Kelvaro";
    std::string_view version = KELVARO_VERSION;
    std::string_view startPage = "/index.html";
    WindowConfig window;
};

inline constexpr AppConfig kAppConfig{};

// The platform segment of the update endpoint follows the build's platform.
inline constexpr std::string_view kUpdatePlatform = "linux";
inline constexpr std::string_view kUpdateArch = "x86_64";

}  // namespace kelvaro::app
