#pragma once
// A structure-aware mutation for inputs that carry JSON: the text is parsed, one value
// somewhere inside is replaced by a value of another kind, or a member is added or
// removed, and the result is written back. Byte mutations rarely turn a well-formed
// body into one whose member has the wrong type; this does it in one step.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro::fuzz {

// `text` mutated as JSON, or nothing when it is not JSON (the caller then mutates bytes).
std::optional<std::string> mutate_json(std::string_view text, unsigned seed);

}  // namespace kelvaro::fuzz
