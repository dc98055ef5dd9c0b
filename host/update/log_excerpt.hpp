#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvaro::update {

// How much of an answer body the updater shows in a console line, a log file
// or a failure text.
inline constexpr std::size_t kBodyExcerptBytes = 4 * 1024;
// The most any one console line or log file write of the updater holds: a
// version or address taken from an answer is never copied out whole.
inline constexpr std::size_t kLogTextBytes = 16 * 1024;

// `text` itself when it has at most `limit` bytes; else its first bytes (cut
// before a UTF-8 sequence, never inside one) followed by
// "... ({size} bytes in all)".
std::string logExcerpt(std::string_view text, std::size_t limit = kBodyExcerptBytes);

}  // namespace kelvaro::update
