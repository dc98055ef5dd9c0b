/*
 * Runs a client connection as a chain of asynchronous steps: read the header, check its transfer
 * coding, read the body, hand the request to App, then write the answer piece by piece and either
 * read again or end. The completion handlers hold shared pointers, so a connection's object lives
 * as long as an operation or an answer is pending. The stream and its connection slot move
 * together when the chat socket or the lingering close takes over. Connections refused for load
 * get no session, only a fixed 503.
 */
#include "http/session.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "app.hpp"
#include "http/chat_socket.hpp"
#include "http/connection_slot.hpp"
#include "http/request_reading.hpp"
#include "http/transfer_coding.hpp"
#include "log.hpp"

namespace kelvaro::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// How long a refused connection is kept to read what the client still sends, so that
// closing does not reset the connection before the client has read the answer.
constexpr auto kLingerTime = std::chrono::seconds(2);

// Ends a connection after a refusal: no more sending, then whatever the client still
// sends is read and dropped until it closes its side or kLingerTime passes.
class Lingerer : public std::enable_shared_from_this<Lingerer> {
  public:
    // Takes over the socket together with its slot, so a lingering connection still counts as
    // open; the slot is empty for one that was never counted.
    Lingerer(beast::tcp_stream stream, std::optional<ConnectionSlot> slot)
        : stream_(std::move(stream)), slot_(std::move(slot)) {}

    void start() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        // Set once and not renewed by drain(), so a client that keeps sending is still cut off
        // after two seconds in all.
        stream_.expires_after(kLingerTime);
        drain();
    }

  private:
    void drain() {
        stream_.async_read_some(boost::asio::buffer(scratch_),
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    // Success means more bytes came, and the next read overwrites
                                    // them. End of stream, expiry or any other error ends the
                                    // loop, and the object goes with its last handler.
                                    if (!ec) {
                                        return self->drain();
                                    }
                                    beast::error_code ignored;
                                    self->stream_.socket().close(ignored);
                                });
    }

    beast::tcp_stream stream_;
    std::optional<ConnectionSlot> slot_;
    char scratch_[4096];
};

void linger_then_close(beast::tcp_stream stream, std::optional<ConnectionSlot> slot) {
    std::make_shared<Lingerer>(std::move(stream), std::move(slot))->start();
}

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, App& app, const Limits& limits, std::atomic<int>& open)
        : stream_(std::move(socket)), slot_(std::in_place, open), app_(app), limits_(limits) {}

    void start() {
        beast::error_code ec;
        auto peer = stream_.socket().remote_endpoint(ec);
        if (!ec) {
            remote_address_ = peer.address().to_string();
        }
        boost::asio::dispatch(stream_.get_executor(),
                              beast::bind_front_handler(&Session::read, shared_from_this()));
    }

  private:
    std::chrono::seconds idle_timeout() const {
        return std::chrono::seconds(limits_.idle_timeout_seconds);
    }

    void read() {
        // A Beast parser handles one message, so each request gets a new one with the limits set
        // again. buffer_ is kept, because it may already hold the start of the next request.
        parser_.emplace();
        apply_limits(*parser_, limits_);
        // One deadline for the whole request, headers and body.
        stream_.expires_after(idle_timeout());
        bhttp::async_read_header(
            stream_, buffer_, *parser_,
            beast::bind_front_handler(&Session::on_header, shared_from_this()));
    }

    void on_header(beast::error_code ec, std::size_t) {
        if (ec) {
            return on_read(ec, 0);
        }
        // Checked before the body is read, as the coding decides where the body ends and the next
        // request begins.
        if (!acceptable_transfer_coding(parser_->get())) {
            return send_error(400, "Unsupported Transfer-Encoding", parser_->get().version());
        }
        bhttp::async_read(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&Session::on_read, shared_from_this()));
    }

    void on_read(beast::error_code ec, std::size_t) {
        if (ec == bhttp::error::end_of_stream || ec == beast::error::timeout ||
            ec == boost::asio::error::operation_aborted) {
            return close();
        }
        if (auto refusal = refusal_for(ec)) {
            // The message did not parse, so its own version cannot be relied on; 11 is Beast's
            // number for HTTP/1.1.
            return send_error(refusal->status, refusal->message, 11);
        }
        if (ec) {
            return close();
        }
        auto& msg = parser_->get();
        if (msg.target() == "/ws") {
            if (beast::websocket::is_upgrade(msg)) {
                // The stream, the slot and the parsed upgrade request move to the chat socket;
                // this session starts nothing further and ends with its last handler.
                return start_chat_socket(std::move(stream_), std::move(slot_), parser_->release(),
                                         app_.chat_hub(), limits_);
            }
            return send_error(426, "The chat at /ws speaks WebSocket only", msg.version());
        }
        Request req = to_request(msg, remote_address_);
        std::string what = req.method + " " + req.path;
        unsigned version = msg.version();
        bool keep_alive = msg.keep_alive();
        // Sign-ups and sign-ins answer later from the hashing pool; the rest at once.
        app_.handle_async(std::move(req), [self = shared_from_this(), what, version,
                                           keep_alive](Response res) {
            // The answer may come on another thread, so it goes back to the stream's executor
            // before the session's members are touched; self keeps the session alive meanwhile.
            boost::asio::dispatch(self->stream_.get_executor(), [self, what, version, keep_alive,
                                                                 res = std::move(res)]() mutable {
                log::debug(what + " -> " + std::to_string(res.status));
                self->send(res, version, keep_alive);
            });
        });
    }

    void send_error(int status, const std::string& message, unsigned version) {
        Response r = error_response(status, message);
        // A refused request may still have unread bytes on the way, and closing over those can
        // reset the connection before the answer is read, so on_write_some() lingers instead.
        linger_ = true;
        send(r, version, false);
    }

    template <class Body>
    void set_common(bhttp::response<Body>& out, const Response& res, unsigned version) {
        out.version(version);
        out.result(static_cast<unsigned>(res.status));
        out.set(bhttp::field::server, "kelvaro-server");
        if (!res.content_type.empty()) {
            out.set(bhttp::field::content_type, res.content_type);
        }
        for (const auto& [name, value] : res.headers) {
            out.set(name, value);
        }
    }

    void send(Response& res, unsigned version, bool keep_alive) {
        keep_alive_ = keep_alive;
        if (res.file) {
            bhttp::response<bhttp::file_body> out;
            set_common(out, res, version);
            beast::error_code ec;
            out.body().open(res.file->string().c_str(), beast::file_mode::scan, ec);
            if (ec) {
                Response err = error_response(404, "Release file not found");
                // error_response() sets no file, so this second call takes the string branch and
                // goes no deeper.
                return send(err, version, keep_alive);
            }
            // The length comes from the opened file and tells the client where the answer ends on
            // a connection that stays open.
            out.content_length(out.body().size());
            out.keep_alive(keep_alive);
            return write(bhttp::message_generator(std::move(out)));
        }
        bhttp::response<bhttp::string_body> out;
        set_common(out, res, version);
        out.body() = std::move(res.body);
        // A 204 has no body and must not carry a Content-Length, which prepare_payload() would
        // add.
        if (res.status != 204) {
            out.prepare_payload();
        }
        out.keep_alive(keep_alive);
        write(bhttp::message_generator(std::move(out)));
    }

    void write(bhttp::message_generator&& msg) {
        // out_ owns the message for the whole write, because the buffers that prepare() returns
        // point into it.
        out_.emplace(std::move(msg));
        write_some();
    }

    // Writes piece by piece with a fresh deadline for each, so that a slow but steady
    // reader gets a file of any size while one that stops reading is dropped.
    void write_some() {
        beast::error_code ec;
        auto buffers = out_->prepare(ec);
        // Part of the answer may already be sent, so no error answer can follow; closing early
        // leaves the client short of the announced length.
        if (ec) {
            log::warn("reading a release file failed: " + ec.message());
            return close();
        }
        stream_.expires_after(idle_timeout());
        stream_.async_write_some(
            buffers, beast::bind_front_handler(&Session::on_write_some, shared_from_this()));
    }

    void on_write_some(beast::error_code ec, std::size_t n) {
        if (ec) {
            return close();
        }
        // A write may take less than it was offered: with 4000 of 10000 bytes sent, consume(4000)
        // leaves 6000 for the next round.
        out_->consume(n);
        if (!out_->is_done()) {
            return write_some();
        }
        out_.reset();
        // Tested before keep_alive_, which is false for a refusal too and would lead to a plain
        // close.
        if (linger_) {
            return linger_then_close(std::move(stream_), std::move(slot_));
        }
        if (!keep_alive_) {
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
    std::optional<ConnectionSlot> slot_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::optional<bhttp::message_generator> out_;
    App& app_;
    Limits limits_;
    std::string remote_address_;
    bool keep_alive_ = false;
    bool linger_ = false;  // the answer refused the request: linger before closing
};

// Both strings are static because refuse_busy() gives async_write a buffer that only points at the
// text, which must outlast the write. The length is taken from body, so the two stay in step.
const std::string& busy_answer() {
    static const std::string body = R"({"error":"Server busy, too many connections"})";
    static const std::string text =
        "HTTP/1.1 503 Service Unavailable\r\n"
        "Server: kelvaro-server\r\n"
        "Content-Type: application/json\r\n"
        "Retry-After: 1\r\n"
        "Connection: close\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    return text;
}

}  // namespace

void start_session(tcp::socket socket, App& app, const Limits& limits,
                   std::atomic<int>& open_connections) {
    std::make_shared<Session>(std::move(socket), app, limits, open_connections)->start();
}

// Answers without reading a request. The captured pointer keeps the socket open until the write
// ends, kLingerTime bounds that write, and the lingering close then gets the same time again. No
// slot is passed on, as this connection never took one.
void refuse_busy(tcp::socket socket) {
    auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
    stream->expires_after(kLingerTime);
    boost::asio::async_write(*stream, boost::asio::buffer(busy_answer()),
                             [stream](beast::error_code ec, std::size_t) {
                                 if (ec) {
                                     beast::error_code ignored;
                                     stream->socket().close(ignored);
                                     return;
                                 }
                                 linger_then_close(std::move(*stream), std::nullopt);
                             });
}

}  // namespace kelvaro::http
