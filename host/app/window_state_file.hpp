#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/window_state.hpp"

namespace kelvaro::app {

// The window's state between starts, as one small JSON file in the player's
// config folder: {"width","height","maximized"} and, where known, "x" and "y".

// The state in `text`; nullopt for anything damaged or out of bounds.
std::optional<platform::WindowState> parseWindowState(const std::string& text);
std::string windowStateText(const platform::WindowState& state);

// The state stored in `file`; nullopt when there is none or it is damaged (the
// window then opens as it does the first time).
std::optional<platform::WindowState> readWindowState(const std::filesystem::path& file);

// Replaces `file` in one step (a temporary file beside it, renamed over it),
// so a crash leaves the old state or the new one. Throws std::runtime_error.
void writeWindowState(const std::filesystem::path& file, const platform::WindowState& state);

}  // namespace kelvaro::app
