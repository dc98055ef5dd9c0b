#pragma once

#include "api/server_origin.hpp"
#include "bridge/dispatcher.hpp"

namespace kelvaro::api {

// The `api_request` command: reads "method", "endpoint", "body" and "token" and
// performs the call against the game server.
bridge::Dispatcher::Prepare makeApiRequestCommand(const ServerOrigin& origin);

}  // namespace kelvaro::api
