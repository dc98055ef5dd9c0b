#pragma once

#include <string_view>

namespace kelvaro::app {

// The version of this build, from the project's one version setting. It is
// compiled into a single file so that building another version recompiles
// that file alone.
std::string_view appVersion();

}  // namespace kelvaro::app
