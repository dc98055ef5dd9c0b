#pragma once
// Reading JSON request bodies with answers that name the faulty field.

#include <cstdint>
#include <optional>
#include <string>

#include "api.hpp"

namespace kelvaro {

// The body as a JSON object; an empty body counts as {}. Throws ApiError 400 otherwise.
json parse_object(const std::string& body);

// Required string member; 400 naming the field when absent or not a string.
std::string require_string(const json& obj, const char* field);
// Optional string member: absent or null gives nothing; any other non-string is a 400.
std::optional<std::string> optional_string(const json& obj, const char* field);

}  // namespace kelvaro
