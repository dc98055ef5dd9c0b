#pragma once

#include <optional>

namespace kelvaro::platform {

// A rectangle on the desktop, in logical pixels (what a scale of 2 draws with
// four device pixels is still one here).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

// The window's size, place and maximised state, as it was when it closed or
// as it is to open. The size is the unmaximised one, so that a window closed
// maximised comes back maximised and still unmaximises to the size it had.
struct WindowState {
    int width = 0;
    int height = 0;
    // The frame's top-left corner; only where the display server tells
    // clients where their windows are and lets them choose (X11, not Wayland).
    std::optional<ScreenPoint> position;
    bool maximized = false;

    bool operator==(const WindowState&) const = default;
};

}  // namespace kelvaro::platform
