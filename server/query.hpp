#pragma once
// Reading the query string of a request.

#include <optional>
#include <string>
#include <string_view>

namespace kelvaro {

// The value of `key` in a query string ("a=1&category=power"); percent escapes and
// '+' are decoded. Nothing when the key is absent; ApiError 400 when it is given twice.
std::optional<std::string> query_value(const std::string& query, std::string_view key);

}  // namespace kelvaro
