/*
 * Sets a parser's size limits, turns a failed read into the status to answer with, and copies a
 * parsed message into a Request.
 */
#include "http/request_reading.hpp"

#include <boost/beast/http/error.hpp>

namespace kelvaro::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

void apply_limits(RequestParser& parser, const Limits& limits) {
    parser.body_limit(limits.body_bytes);
    parser.header_limit(static_cast<std::uint32_t>(limits.header_bytes));
}

// The size errors share Beast's HTTP error category with the syntax errors, so they are tested
// before the category check that gives 400. Socket errors and timeouts belong to other categories
// and give nothing.
std::optional<ReadRefusal> refusal_for(const beast::error_code& ec) {
    if (ec == bhttp::error::body_limit) {
        return ReadRefusal{413, "Request body too large"};
    }
    if (ec == bhttp::error::header_limit) {
        return ReadRefusal{431, "Request headers too large"};
    }
    // Malformed request line or headers: answered once, then the connection is dropped.
    if (ec && ec != bhttp::error::end_of_stream &&
        ec.category() == beast::error_code(bhttp::error::bad_target).category()) {
        return ReadRefusal{400, "Malformed HTTP request"};
    }
    return std::nullopt;
}

Request to_request(RequestMessage& msg, const std::string& remote_address) {
    Request req;
    req.method = std::string(msg.method_string());
    std::string target(msg.target());
    auto q = target.find('?');
    // Without a '?' q is npos and substr takes the whole target; "/a?b=1" gives path "/a" and
    // query "b=1".
    req.path = target.substr(0, q);
    if (q != std::string::npos) {
        req.query = target.substr(q + 1);
    }
    req.authorization = std::string(msg[bhttp::field::authorization]);
    req.remote_address = remote_address;
    req.body = std::move(msg.body());
    return req;
}

}  // namespace kelvaro::http
