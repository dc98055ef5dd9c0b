#pragma once

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "api/server_origin.hpp"
#include "api/transfer_limits.hpp"
#include "bridge/reply.hpp"

namespace kelvaro::api {

// One game API call as the page hands it over.
struct ApiCall {
    std::string method;                // "GET", "POST", "PUT" or "DELETE", exactly
    std::string endpoint;              // path on the game server, beginning with "/"
    std::optional<std::string> body;   // JSON text sent unchanged, or no body
    std::optional<std::string> token;  // bearer token, or no Authorization header
};

// How long a call may wait on a server that does not answer, and how much of an
// answer it holds. There is no limit on the total time of a call: a slow answer
// that keeps arriving is waited for.
struct ApiProxyLimits {
    std::chrono::milliseconds connect{10'000};
    // A call is abandoned once it has moved fewer than `lowSpeedBytes` bytes per
    // second for the whole of `lowSpeedWindow` (a server that has gone silent).
    long lowSpeedBytes = 1;
    std::chrono::seconds lowSpeedWindow{60};
    // Far above any game answer; a larger one (or one declared larger) fails
    // the call as soon as it is seen, and nothing of it is kept.
    std::size_t maxAnswerBytes = 16 * 1024 * 1024;
    HeaderLimits headers;
};

// Performs game API calls against the server origin. Every call gets its own
// libcurl easy handle and its own connection: no connection, cookie, DNS or TLS
// session is kept between calls. All transfers run side by side on one thread of
// the proxy that drives a curl multi handle, so any number of calls can be in
// flight without holding a worker thread each.
//
// Diagnostic lines go to `log`: "API Request: {method} {url}", "Request error:
// {description}" and "Response status: {code} {reason}". The token is never
// written anywhere.
class ApiProxy {
  public:
    explicit ApiProxy(ServerOrigin origin, std::ostream& log = std::cout,
                      ApiProxyLimits limits = {});
    // Stops the transfer thread; calls still in flight are rejected.
    ~ApiProxy();

    ApiProxy(const ApiProxy&) = delete;
    ApiProxy& operator=(const ApiProxy&) = delete;

    // Starts one call and returns without waiting for the network. `reply` is
    // settled later, from the proxy's thread, with the ApiResponse envelope
    // {success, data, error}; or rejected with "Invalid method" or "Request
    // failed: {description}" (then possibly before this returns). An answer
    // that does not arrive whole (cut short, stalled, headers or body past the
    // limits) is a failed request, whatever its status.
    void request(const ApiCall& call, bridge::Reply reply);

    const ServerOrigin& origin() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kelvaro::api
