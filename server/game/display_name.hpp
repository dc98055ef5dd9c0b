#pragma once
// The rule for the name other players see: 1 to 32 characters (code points), no control
// or text-direction characters, not only white space. It becomes part of the kingdom's
// name, so anything that could hide or reorder the text around it is refused.

#include <cstddef>
#include <optional>
#include <string>

namespace kelvaro::game {

// The error text naming the field, or nothing when the name is acceptable.
std::optional<std::string> check_display_name(const std::string& v);

// The same rule for any text other players see (alliance names, descriptions, chat):
// valid UTF-8, `min_chars` to `max_chars` code points, no control or text-direction
// characters (line breaks only where allowed), and not only white space unless empty.
// Error texts name `field`.
std::optional<std::string> check_shown_text(const std::string& v, const char* field,
                                            std::size_t min_chars, std::size_t max_chars,
                                            bool allow_line_breaks = false);

}  // namespace kelvaro::game
