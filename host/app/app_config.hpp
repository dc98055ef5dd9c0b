#pragma once

#include <string_view>

#include "app/version.hpp"
#include "platform/window_config.hpp"

namespace kelvaro::app {

// The client's fixed configuration: compiled in, never read from a file.
struct AppConfig {
    std::string_view productName = "Kelvaro";
    // The name of the desktop entry (kelvaro.desktop, StartupWMClass=kelvaro),
    // which the desktop matches the window to.
    std::string_view applicationId = "kelvaro";
    std::string_view startPage = "/index.html";
    platform::WindowConfig window;
};

inline constexpr AppConfig kAppConfig{};

// The platform segment of the update endpoint follows the build's platform.
inline constexpr std::string_view kUpdatePlatform = "linux";
inline constexpr std::string_view kUpdateArch = "x86_64";

}  // namespace kelvaro::app
