#pragma once

#include <memory>

#include "api/api_proxy.hpp"
#include "api/server_origin.hpp"
#include "bridge/dispatcher.hpp"

namespace kelvaro::api {

// The `api_request` command: reads "method" and "endpoint" (required text),
// "body" and "token" (text or null) on the dispatching thread, then hands the
// call to `proxy`, which settles the reply when the server has answered.
bridge::Dispatcher::Prepare makeApiRequestCommand(std::shared_ptr<ApiProxy> proxy);

// The same with a proxy of its own for `origin`, logging to standard output. The
// proxy lives as long as the returned command (and any call still being handed
// over); destroying it rejects the calls still in flight.
bridge::Dispatcher::Prepare makeApiRequestCommand(const ServerOrigin& origin);

}  // namespace kelvaro::api
