#include "app/window_placement.hpp"

#include <algorithm>

namespace kelvaro::app {
namespace {

using platform::ScreenPoint;
using platform::ScreenRect;

bool contains(const ScreenRect& area, long long x, long long y) {
    return x >= area.x && y >= area.y && x < static_cast<long long>(area.x) + area.width &&
           y < static_cast<long long>(area.y) + area.height;
}

// The monitor under the window's middle, if any.
const ScreenRect* monitorUnder(const std::vector<ScreenRect>& monitors, ScreenPoint corner,
                               int width, int height) {
    const long long midX = static_cast<long long>(corner.x) + width / 2;
    const long long midY = static_cast<long long>(corner.y) + height / 2;
    for (const ScreenRect& area : monitors) {
        if (contains(area, midX, midY)) {
            return &area;
        }
    }
    return nullptr;
}

// Shrinks to the monitor, never below the minimum (a monitor smaller than the
// minimum gets a window larger than itself, as the first start would).
int fitted(int size, int available, int minimum) {
    return std::max(minimum, available > 0 ? std::min(size, available) : size);
}

// Moves the corner so the window lies on `area` where it fits, the top-left
// corner winning where it does not (the title bar stays reachable).
int kept(int start, int size, int areaStart, int areaSize) {
    return std::max(areaStart, std::min(start, areaStart + areaSize - size));
}

}  // namespace

platform::WindowState placeWindow(const std::optional<platform::WindowState>& saved,
                                  const std::vector<ScreenRect>& monitors,
                                  const platform::WindowConfig& config) {
    if (!saved) {
        return platform::WindowState{config.width, config.height, std::nullopt, false};
    }
    platform::WindowState placed{std::max(saved->width, config.minWidth),
                                 std::max(saved->height, config.minHeight), std::nullopt,
                                 saved->maximized};
    const ScreenRect* area =
        saved->position ? monitorUnder(monitors, *saved->position, placed.width, placed.height)
                        : nullptr;
    // Without a position the window opens where the display server puts it,
    // which is on the first monitor (the primary one) as far as we can know.
    if (area == nullptr && !monitors.empty()) {
        placed.width = fitted(placed.width, monitors.front().width, config.minWidth);
        placed.height = fitted(placed.height, monitors.front().height, config.minHeight);
        return placed;
    }
    if (area == nullptr) {
        return placed;
    }
    placed.width = fitted(placed.width, area->width, config.minWidth);
    placed.height = fitted(placed.height, area->height, config.minHeight);
    placed.position = ScreenPoint{kept(saved->position->x, placed.width, area->x, area->width),
                                  kept(saved->position->y, placed.height, area->y, area->height)};
    return placed;
}

}  // namespace kelvaro::app
