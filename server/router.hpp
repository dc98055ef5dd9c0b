#pragma once
// Maps method and path to a handler. Patterns are slash-separated; a segment written
// "{name}" matches any one non-empty segment and is handed to the handler in order.

#include <functional>
#include <string>
#include <vector>

#include "api.hpp"

namespace kelvaro {

using Params = std::vector<std::string>;
using Handler = std::function<Response(const Request&, const Params&, Context&)>;

class Router {
  public:
    void add(const std::string& method, const std::string& pattern, Handler handler);

    // Never throws: handler failures become error answers (ApiError keeps its status,
    // anything else is logged and answered 500).
    Response handle(const Request& req, Context& ctx) const;

  private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Handler handler;
    };
    std::vector<Route> routes_;
};

// Splits a path at '/', dropping empty segments, and percent-decodes each segment.
// Returns false when a segment holds a malformed escape or a NUL byte.
bool split_path(const std::string& path, std::vector<std::string>& out);

}  // namespace kelvaro
