#pragma once

#include <string_view>

namespace kelvaro::update {

// Compares a server's version text with ours: 1 when the server's is newer, -1
// when older, 0 when equal. Parts that are not unsigned 32-bit numbers
// (optionally with one leading "+") are dropped, and only the first three
// numbers count, a missing one as 0.
int compareVersions(std::string_view server, std::string_view current);

}  // namespace kelvaro::update
