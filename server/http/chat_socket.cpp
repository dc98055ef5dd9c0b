#include "http/chat_socket.hpp"

#include <boost/asio/defer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "log.hpp"
#include "ws/chat_hub.hpp"

namespace kelvaro::http {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

namespace {

ws::Frame text_frame(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

// How long a connection may take to open (handshake) and how long it may stay silent:
// past half of it the server pings, and a peer that answers nothing is dropped.
constexpr auto kHandshakeTimeout = std::chrono::seconds(30);
constexpr auto kIdleTimeout = std::chrono::seconds(60);

class ChatSocket : public ws::ChatPeer, public std::enable_shared_from_this<ChatSocket> {
  public:
    ChatSocket(beast::tcp_stream stream, std::optional<ConnectionSlot> slot, ws::ChatHub& hub,
               const Limits& limits)
        : ws_(std::move(stream)),
          slot_(std::move(slot)),
          hub_(hub),
          limits_(limits),
          deadline_(ws_.get_executor()) {}

    void start(beast::http::request<beast::http::string_body> request) {
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = kHandshakeTimeout;
        timeouts.idle_timeout = kIdleTimeout;
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
            res.set(beast::http::field::server, "kelvaro-server");
        }));
        ws_.read_message_max(limits_.chat_frame_bytes);
        // Pings and pongs cost the server as much as any frame, so they count as one.
        ws_.control_callback(
            [weak = weak_from_this()](websocket::frame_type kind, beast::string_view) {
                auto self = weak.lock();
                if (self && kind != websocket::frame_type::close && self->open_) {
                    self->hub_.count_frame(self);
                }
            });
        ws_.async_accept(
            request, [self = shared_from_this()](beast::error_code ec) { self->on_accept(ec); });
    }

    using ws::ChatPeer::send;
    // Deferred, not posted: a message goes to every recipient from one thread, and a post
    // would wake another of the server's threads for each of them, which then mostly wait
    // on each other; deferred from a handler, the sends wait in this thread's own queue
    // and go out in turn once it ends (1 000 recipients: 10 ms instead of 20 to 28 with
    // 15 threads).
    void send(ws::Frame frame) override {
        boost::asio::defer(ws_.get_executor(),
                           [self = shared_from_this(), frame = std::move(frame)]() mutable {
                               self->enqueue(std::move(frame));
                           });
    }

    void close() override {
        boost::asio::post(ws_.get_executor(), [self = shared_from_this()] { self->begin_close(); });
    }

  private:
    void on_accept(beast::error_code ec) {
        if (ec) {
            return;
        }
        open_ = true;
        beast::error_code ignored;
        auto peer = beast::get_lowest_layer(ws_).socket().remote_endpoint(ignored);
        hub_.connect(shared_from_this(), peer.address().to_string());
        deadline_.expires_after(std::chrono::seconds(limits_.chat_auth_seconds));
        deadline_.async_wait([weak = weak_from_this()](beast::error_code wait_ec) {
            auto self = weak.lock();
            if (!wait_ec && self && !self->hub_.authenticated(*self)) {
                self->enqueue(
                    text_frame(R"({"type":"auth_error","message":"Authentication timed out"})"));
                self->begin_close();
            }
        });
        read();
    }

    // Sends what is queued, then the close frame. A peer gets a short grace to take them
    // and answer; one that does not loses its connection then, not at the idle timeout.
    void begin_close() {
        if (closed_ || closing_) {
            return;
        }
        closing_ = true;
        deadline_.expires_after(std::chrono::milliseconds(limits_.chat_close_grace_ms));
        deadline_.async_wait([weak = weak_from_this()](beast::error_code wait_ec) {
            if (auto self = weak.lock(); self && !wait_ec) {
                log::debug("chat: a peer that did not answer the close frame was dropped");
                self->drop();
            }
        });
        if (!writing_) {
            close_gracefully();
        }
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->on_read(ec);
        });
    }

    void on_read(beast::error_code ec) {
        if (ec) {
            if (ec == websocket::error::message_too_big) {
                log::debug("chat: a frame over " + std::to_string(limits_.chat_frame_bytes) +
                           " bytes closed its connection");
            }
            return finish();
        }
        if (!ws_.got_text()) {
            buffer_.consume(buffer_.size());
            if (hub_.count_frame(shared_from_this())) {
                enqueue(
                    text_frame(R"({"type":"error","message":"Only text frames are accepted"})"));
            }
            return read();
        }
        std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        hub_.receive(shared_from_this(), text);
        if (!closed_) {
            read();
        }
    }

    // Runs on the connection's strand. A reader that falls this far behind is dropped
    // rather than buffered for without end.
    void enqueue(ws::Frame frame) {
        if (!open_ || closed_ || closing_) {
            return;
        }
        if (queue_.size() >= limits_.chat_queue_frames ||
            queued_bytes_ + frame->size() > limits_.chat_queue_bytes) {
            log::debug("chat: dropping a connection that does not read its messages");
            return drop();
        }
        queued_bytes_ += frame->size();
        queue_.push_back(std::move(frame));
        if (!writing_) {
            write();
        }
    }

    // The completion handler holds the frame being written: a drop meanwhile empties the
    // queue but cannot free the bytes the write still reads.
    void write() {
        writing_ = true;
        ws_.text(true);
        ws::Frame frame = queue_.front();
        ws_.async_write(boost::asio::buffer(*frame),
                        [self = shared_from_this(), frame](beast::error_code ec, std::size_t) {
                            self->on_write(ec);
                        });
    }

    void on_write(beast::error_code ec) {
        writing_ = false;
        if (closed_) {
            return;  // finish() already emptied the queue
        }
        if (ec) {
            return finish();
        }
        queued_bytes_ -= queue_.front()->size();
        queue_.pop_front();
        if (!queue_.empty()) {
            return write();
        }
        if (closing_) {
            close_gracefully();
        }
    }

    void close_gracefully() {
        if (closed_ || close_sent_) {
            return;
        }
        close_sent_ = true;
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](beast::error_code) { self->finish(); });
    }

    void drop() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both,
                                                       ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
        finish();
    }

    void finish() {
        if (closed_) {
            return;
        }
        closed_ = true;
        deadline_.cancel();
        if (open_) {
            hub_.disconnect(*this);
        }
        queue_.clear();
        queued_bytes_ = 0;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    websocket::stream<beast::tcp_stream> ws_;
    std::optional<ConnectionSlot> slot_;
    ws::ChatHub& hub_;
    Limits limits_;
    // Until the player has signed in, then until a closing peer has answered.
    boost::asio::steady_timer deadline_;
    beast::flat_buffer buffer_;
    std::deque<ws::Frame> queue_;
    std::size_t queued_bytes_ = 0;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool close_sent_ = false;
    bool closed_ = false;
};

}  // namespace

void start_chat_socket(beast::tcp_stream stream, std::optional<ConnectionSlot> slot,
                       beast::http::request<beast::http::string_body> request, ws::ChatHub& hub,
                       const Limits& limits) {
    std::make_shared<ChatSocket>(std::move(stream), std::move(slot), hub, limits)
        ->start(std::move(request));
}

}  // namespace kelvaro::http
