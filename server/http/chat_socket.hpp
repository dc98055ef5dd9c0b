#pragma once
// The chat WebSocket at /ws: takes over an HTTP connection whose request asked for the
// upgrade, and carries text frames between its client and the chat hub.

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>

#include "http/connection_slot.hpp"
#include "http/server.hpp"

namespace kelvaro::ws {
class ChatHub;
}

namespace kelvaro::http {

void start_chat_socket(boost::beast::tcp_stream stream, std::optional<ConnectionSlot> slot,
                       boost::beast::http::request<boost::beast::http::string_body> request,
                       ws::ChatHub& hub, const Limits& limits);

}  // namespace kelvaro::http
