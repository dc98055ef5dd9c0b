#pragma once
// Which request framings the server reads a body by.

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace kelvaro::http {

// HTTP/1.1 request bodies come with a length or in chunks; any other transfer coding,
// a list of codings, the header repeated, or a coding on HTTP/1.0 is refused rather
// than guessed at, so that a body can never be read as the next request.
bool acceptable_transfer_coding(
    const boost::beast::http::request<boost::beast::http::string_body>& msg);

}  // namespace kelvaro::http
