#pragma once
// Maps method and path to a handler. Patterns are slash-separated; a segment written
// "{name}" matches any one non-empty segment and is handed to the handler in order.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api.hpp"

namespace kelvaro {

using Params = std::vector<std::string>;
using Handler = std::function<Response(const Request&, const Params&, Context&)>;
// A quick check made before slow work is queued: a refusal, or nothing to go ahead.
using Gate = std::function<std::optional<Response>(const Request&, Context&)>;

// What a request needs: an answer made at once, or slow work to run elsewhere.
struct Dispatch {
    std::optional<Response> answer;
    std::function<Response()> slow;  // set when answer is not; never throws
};

class Router {
  public:
    void add(const std::string& method, const std::string& pattern, Handler handler);
    // A route whose handler hashes passwords: its work is handed out by dispatch()
    // instead of being run, after `gate` (when given) lets it through.
    void add_slow(const std::string& method, const std::string& pattern, Handler handler,
                  Gate gate = {});

    // Never throws: handler failures become error answers (ApiError keeps its status,
    // anything else is logged and answered 500).
    Dispatch dispatch(Request req, Context& ctx) const;
    // dispatch() with the slow work run on the calling thread.
    Response handle(const Request& req, Context& ctx) const;

  private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Handler handler;
        bool slow = false;
        Gate gate;
    };
    std::vector<Route> routes_;
};

// Splits a path at '/', dropping empty segments, and percent-decodes each segment.
// Returns false when a segment holds a malformed escape or a NUL byte.
bool split_path(const std::string& path, std::vector<std::string>& out);

}  // namespace kelvaro
