#include "http/session.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>
#include <optional>

#include "app.hpp"
#include "log.hpp"

namespace kelvaro::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, App& app, const Limits& limits)
        : stream_(std::move(socket)), app_(app), limits_(limits) {}

    void start() {
        boost::asio::dispatch(stream_.get_executor(),
                              beast::bind_front_handler(&Session::read, shared_from_this()));
    }

  private:
    void read() {
        parser_.emplace();
        parser_->body_limit(limits_.body_bytes);
        parser_->header_limit(static_cast<std::uint32_t>(limits_.header_bytes));
        stream_.expires_after(std::chrono::seconds(limits_.read_timeout_seconds));
        bhttp::async_read(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&Session::on_read, shared_from_this()));
    }

    void on_read(beast::error_code ec, std::size_t) {
        if (ec == bhttp::error::end_of_stream || ec == beast::error::timeout ||
            ec == boost::asio::error::operation_aborted) {
            return close();
        }
        if (ec == bhttp::error::body_limit) {
            return send_error(413, "Request body too large", 11);
        }
        if (ec == bhttp::error::header_limit) {
            return send_error(431, "Request headers too large", 11);
        }
        if (ec) {
            // Malformed request line or headers: answer once, then drop the connection.
            if (ec.category() == beast::error_code(bhttp::error::bad_target).category()) {
                return send_error(400, "Malformed HTTP request", 11);
            }
            return close();
        }
        auto& msg = parser_->get();
        Request req;
        req.method = std::string(msg.method_string());
        std::string target(msg.target());
        auto q = target.find('?');
        req.path = target.substr(0, q);
        if (q != std::string::npos) {
            req.query = target.substr(q + 1);
        }
        req.authorization = std::string(msg[bhttp::field::authorization]);
        req.host = std::string(msg[bhttp::field::host]);
        req.body = std::move(msg.body());
        Response res = app_.handle(req);
        log::debug(req.method + " " + req.path + " -> " + std::to_string(res.status));
        send(res, msg.version(), msg.keep_alive());
    }

    void send_error(int status, const std::string& message, unsigned version) {
        Response r = error_response(status, message);
        send(r, version, false);
    }

    void send(Response& res, unsigned version, bool keep_alive) {
        keep_alive_ = keep_alive;
        if (res.file) {
            bhttp::response<bhttp::file_body> out;
            out.version(version);
            out.result(static_cast<unsigned>(res.status));
            out.set(bhttp::field::server, "kelvaro-server");
            out.set(bhttp::field::content_type, res.content_type);
            beast::error_code ec;
            out.body().open(res.file->string().c_str(), beast::file_mode::scan, ec);
            if (ec) {
                Response err = error_response(404, "Release file not found");
                return send(err, version, keep_alive);
            }
            out.content_length(out.body().size());
            out.keep_alive(keep_alive);
            return write(bhttp::message_generator(std::move(out)));
        }
        bhttp::response<bhttp::string_body> out;
        out.version(version);
        out.result(static_cast<unsigned>(res.status));
        out.set(bhttp::field::server, "kelvaro-server");
        if (!res.content_type.empty()) {
            out.set(bhttp::field::content_type, res.content_type);
        }
        out.body() = std::move(res.body);
        if (res.status != 204) {
            out.prepare_payload();
        }
        out.keep_alive(keep_alive);
        write(bhttp::message_generator(std::move(out)));
    }

    void write(bhttp::message_generator&& msg) {
        // Sending has its own deadline too, so a client that stops reading is dropped.
        stream_.expires_after(std::chrono::seconds(limits_.read_timeout_seconds));
        beast::async_write(stream_, std::move(msg),
                           beast::bind_front_handler(&Session::on_write, shared_from_this()));
    }

    void on_write(beast::error_code ec, std::size_t) {
        if (ec || !keep_alive_) {
            return close();
        }
        read();
    }

    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.socket().close(ec);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    App& app_;
    Limits limits_;
    bool keep_alive_ = false;
};

}  // namespace

void start_session(tcp::socket socket, App& app, const Limits& limits) {
    std::make_shared<Session>(std::move(socket), app, limits)->start();
}

}  // namespace kelvaro::http
