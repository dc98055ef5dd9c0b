#pragma once

#include <string>
#include <string_view>

#include "bridge/json.hpp"

namespace kelvaro::api {

// The standard reason phrase of an HTTP status code, or "<unknown status code>".
std::string_view reasonPhrase(long code);

// "{code} {reason}", as the status appears in logs and error texts.
std::string statusText(long code);

// The envelope answered for every HTTP response, members always in this order:
// {"success", "data", "error"}. A 2xx status gives success with the body parsed
// as one JSON value, or the body text itself when it is not JSON; any other
// status gives "HTTP {code} {reason}: {body}" as the error. `body` is UTF-8.
Json makeApiResponse(long code, const std::string& body);

}  // namespace kelvaro::api
