#pragma once
// The rule for the name other players see: 1 to 32 characters (code points), no control
// or text-direction characters, not only white space. It becomes part of the kingdom's
// name, so anything that could hide or reorder the text around it is refused.

#include <optional>
#include <string>

namespace kelvaro::game {

// The error text naming the field, or nothing when the name is acceptable.
std::optional<std::string> check_display_name(const std::string& v);

}  // namespace kelvaro::game
