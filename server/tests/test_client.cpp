/*
 * Builds one HTTP/1.1 request, sends it over a fresh loopback connection and blocks until the
 * whole answer is parsed. register_user reaches http through post, while raw_status skips the
 * request builder so that malformed bytes go out exactly as given. Network errors leave http as
 * exceptions; raw_status throws only if it cannot connect and turns a later failure into 0.
 */
#include "test_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <stdexcept>

namespace kelvaro::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

HttpResult http(std::uint16_t port, const std::string& method, const std::string& target,
                const std::string& body, const std::string& token) {
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    bhttp::request<bhttp::string_body> req(bhttp::string_to_verb(method), target, 11);
    req.set(bhttp::field::host, "127.0.0.1:" + std::to_string(port));
    if (!token.empty()) {
        req.set(bhttp::field::authorization, "Bearer " + token);
    }
    // A POST without a body still goes through prepare_payload, so it carries a Content-Length of
    // 0.
    if (!body.empty() || method == "POST") {
        req.set(bhttp::field::content_type, "application/json");
        req.body() = body;
        req.prepare_payload();
    }
    bhttp::write(stream, req);
    beast::flat_buffer buf;
    bhttp::response_parser<bhttp::string_body> parser;
    // A body past the parser's limit fails the read, so the limit is raised for large downloads.
    parser.body_limit(64 * 1024 * 1024);
    bhttp::read(stream, buf, parser);
    auto& res = parser.get();
    HttpResult out;
    out.status = static_cast<int>(res.result_int());
    out.body = res.body();
    out.content_length = std::string(res[bhttp::field::content_length]);
    out.retry_after = std::string(res[bhttp::field::retry_after]);
    // The answer is already copied, so an error from a peer that closed first is ignored instead
    // of thrown.
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    return out;
}

int raw_status(std::uint16_t port, const std::string& bytes) {
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    beast::error_code ec;
    // A write error is not checked: the server may answer and close before taking all the bytes,
    // and the read below overwrites ec.
    asio::write(stream, asio::buffer(bytes), ec);
    beast::flat_buffer buf;
    bhttp::response<bhttp::string_body> res;
    bhttp::read(stream, buf, res, ec);
    if (ec) {
        return 0;
    }
    return static_cast<int>(res.result_int());
}

std::string register_user(std::uint16_t port, const std::string& name) {
    auto r = post(port, "/api/auth/register",
                  {{"username", name},
                   {"email", name + "@example.test"},
                   {"password", "correct horse battery"},
                   {"displayName", name}});
    if (r.status != 201) {
        throw std::runtime_error("register failed: " + r.body);
    }
    return r.json()["token"].get<std::string>();
}

}  // namespace kelvaro::testing
