#pragma once
// Reading one request off the wire: the parser's limits and the step from a parsed
// Beast message to the transport-free Request the game answers. Sessions use it for
// every request; the fuzz targets drive the same steps with bytes of their own.

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>
#include <string>

#include "api.hpp"
#include "http/server.hpp"

namespace kelvaro::http {

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
using RequestMessage = boost::beast::http::request<boost::beast::http::string_body>;

// Sets the body and header size limits of a parser made for one request.
void apply_limits(RequestParser& parser, const Limits& limits);

// The answer for a read that failed with `ec`: 413, 431 or 400 with its text, or
// nothing when the connection should just close (end of stream, timeout, a broken
// socket).
struct ReadRefusal {
    int status;
    const char* message;
};
std::optional<ReadRefusal> refusal_for(const boost::beast::error_code& ec);

// The request as handlers see it; the body is moved out of `msg`.
Request to_request(RequestMessage& msg, const std::string& remote_address);

}  // namespace kelvaro::http
