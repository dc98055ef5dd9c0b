#pragma once

#include <optional>
#include <vector>

#include "platform/window_config.hpp"
#include "platform/window_state.hpp"

namespace kelvaro::app {

// Where the window opens: the remembered state fitted to the monitors there
// are now (their work areas), or the configured size when nothing is
// remembered. A remembered position is kept only while the window's middle
// is on a monitor that still exists, and the window is then moved, if need
// be, to lie wholly on that monitor; the size never drops below the minimum
// and otherwise fits the monitor the window opens on.
platform::WindowState placeWindow(const std::optional<platform::WindowState>& saved,
                                  const std::vector<platform::ScreenRect>& monitors,
                                  const platform::WindowConfig& config);

}  // namespace kelvaro::app
