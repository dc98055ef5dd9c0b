#pragma once

#include <string_view>

namespace kelvaro::platform {

// How the one window looks and behaves when it opens.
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

}  // namespace kelvaro::platform
