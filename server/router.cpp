/*
 * Matches a request's method and decoded path against the routes in the order they were added, and
 * answers 400 for a malformed path, 404 for an unknown one and 405 for a known path under another
 * method. dispatch() runs ordinary handlers at once and returns slow ones as a function for the
 * caller to run. Handlers and gates go through guarded(), which turns their exceptions into
 * answers.
 */
#include "router.hpp"

#include "db/database.hpp"
#include "log.hpp"

namespace kelvaro {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Percent-decodes one segment: "%4a" gives 4 * 16 + 10 = 74, the letter J. An escape that is cut
// short or not hex fails the whole segment, and the NUL test comes after decoding so that "%00"
// fails too.
bool decode_segment(const std::string& in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            if (i + 2 >= in.size()) {
                return false;
            }
            int hi = hex_value(in[i + 1]);
            int lo = hex_value(in[i + 2]);
            if (hi < 0 || lo < 0) {
                return false;
            }
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0') {
            return false;
        }
        out.push_back(c);
    }
    return true;
}

// Runs `f`, turning what it throws into an error answer.
template <typename F>
Response guarded(const Request& req, F&& f) {
    try {
        return f();
    } catch (const ApiError& e) {
        return error_response(e.status(), e.what());
    } catch (const std::exception& e) {
        // The detail goes to the log only; the client gets a fixed text.
        log::error(req.method + " " + req.path + " failed: " + e.what());
        return error_response(500, "Internal server error");
    }
}

}  // namespace

// Splits before it decodes, so an escaped slash stays inside its segment: "/files/a%2Fb" gives
// "files" and "a/b". Both "" and "/" give no segments.
bool split_path(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            std::string seg;
            if (!decode_segment(path.substr(start, end - start), seg)) {
                return false;
            }
            out.push_back(std::move(seg));
        }
        start = end + 1;
    }
    return true;
}

void Router::add(const std::string& method, const std::string& pattern, Handler handler) {
    Route r;
    r.method = method;
    split_path(pattern, r.segments);
    r.handler = std::move(handler);
    routes_.push_back(std::move(r));
}

void Router::add_slow(const std::string& method, const std::string& pattern, Handler handler,
                      Gate gate) {
    add(method, pattern, std::move(handler));
    // add() has just appended the route, so back() is the one to mark.
    routes_.back().slow = true;
    routes_.back().gate = std::move(gate);
}

Response Router::handle(const Request& req, Context& ctx) const {
    Dispatch d = dispatch(req, ctx);
    return d.answer ? std::move(*d.answer) : d.slow();
}

Dispatch Router::dispatch(Request req, Context& ctx) const {
    std::vector<std::string> segs;
    if (!split_path(req.path, segs)) {
        return {error_response(400, "Malformed path"), {}};
    }
    bool path_known = false;
    for (const auto& route : routes_) {
        if (route.segments.size() != segs.size()) {
            continue;
        }
        Params params;
        bool match = true;
        for (std::size_t i = 0; i < segs.size() && match; ++i) {
            const std::string& p = route.segments[i];
            if (p.size() >= 2 && p.front() == '{' && p.back() == '}') {
                params.push_back(segs[i]);
            } else if (p != segs[i]) {
                match = false;
            }
        }
        if (!match) {
            continue;
        }
        // Set before the method test, and the search goes on, since a later route may have the
        // same path with the right method; the answer is 405 only when none does.
        path_known = true;
        if (route.method != req.method) {
            continue;
        }
        if (!route.slow) {
            return {guarded(req, [&] { return route.handler(req, params, ctx); }), {}};
        }
        if (route.gate) {
            std::optional<Response> refusal;
            // The gate's refusal leaves through the captured variable. The Response returned here
            // only shows whether the gate threw, in which case its status is not 200.
            Response checked = guarded(req, [&] {
                refusal = route.gate(req, ctx);
                return Response{};
            });
            if (refusal) {
                return {std::move(*refusal), {}};
            }
            if (checked.status != 200) {
                return {std::move(checked), {}};
            }
        }
        // The returned function owns the request and params but only refers to the handler and
        // ctx, so the router, its list of routes and ctx must stay in place until it has run.
        const Handler& handler = route.handler;
        return {std::nullopt, [&handler, &ctx, req = std::move(req), params = std::move(params)] {
                    return guarded(req, [&] { return handler(req, params, ctx); });
                }};
    }
    if (path_known) {
        return {error_response(405, "Method not allowed"), {}};
    }
    return {error_response(404, "Not found"), {}};
}

}  // namespace kelvaro
