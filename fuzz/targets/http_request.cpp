// Raw bytes from a client connection: the HTTP parser with the server's limits, the
// transfer-coding check, the conversion into a Request and the router with its
// handlers, as a session runs them. One input may hold several requests in a row, as a
// keep-alive connection does; the first that the server refuses ends the connection.

#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "http/request_reading.hpp"
#include "http/transfer_coding.hpp"
#include "server_world.hpp"

namespace {

namespace bhttp = boost::beast::http;
using namespace kelvaro;

constexpr int kRequestsPerConnection = 8;

// Feeds `bytes` to the parser from `at` on; returns false when the connection ends.
bool read_one(std::string_view bytes, std::size_t& at, const http::Limits& limits,
              fuzz::ServerWorld& world) {
    http::RequestParser parser;
    http::apply_limits(parser, limits);
    boost::beast::error_code ec;
    // The parser is always handed everything that is left, so needing more means the
    // client has sent all it will: the connection ends there.
    auto feed = [&] {
        while (!ec && !parser.is_done()) {
            if (at < bytes.size()) {
                at += parser.put(boost::asio::buffer(bytes.data() + at, bytes.size() - at), ec);
            } else {
                ec = bhttp::error::need_more;
            }
            if (ec == bhttp::error::need_more) {
                ec = {};
                parser.put_eof(ec);
                if (!ec && !parser.is_done()) {
                    ec = bhttp::error::partial_message;
                }
                return;
            }
            if (parser.is_header_done() && !parser.eager()) {
                return;
            }
        }
    };
    feed();
    if (ec || !parser.is_header_done()) {
        return false;
    }
    if (!http::acceptable_transfer_coding(parser.get())) {
        return false;
    }
    parser.eager(true);
    feed();
    if (ec || !parser.is_done()) {
        return false;
    }
    auto& msg = parser.get();
    if (msg.target() == "/ws") {
        boost::beast::websocket::is_upgrade(msg);
        return false;
    }
    Request req = http::to_request(msg, "127.0.0.1");
    req.authorization = fuzz::with_token(req.authorization, world.token());
    fuzz::check_answer(world.app().handle(req));
    return msg.keep_alive();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& world = fuzz::ServerWorld::get();
    world.advance_clock(61'000);
    // The server's limits scaled down, so that short inputs reach both sides of them.
    http::Limits limits;
    limits.body_bytes = 1024;
    limits.header_bytes = 1024;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    for (int i = 0; i < kRequestsPerConnection && at < bytes.size(); ++i) {
        if (!read_one(bytes, at, limits, world)) {
            break;
        }
    }
    return 0;
}
