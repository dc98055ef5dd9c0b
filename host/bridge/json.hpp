#pragma once

#include <nlohmann/json.hpp>

namespace kelvaro {

// Host records travel with their members in a fixed order, so the host writes
// ordered JSON everywhere.
using Json = nlohmann::ordered_json;

}  // namespace kelvaro
