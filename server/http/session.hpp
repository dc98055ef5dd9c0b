#pragma once
// One client connection: reads requests with limits, answers through App, keeps alive.

#include <atomic>
#include <boost/asio/ip/tcp.hpp>

#include "http/server.hpp"

namespace kelvaro::http {

// `open_connections` counts the connection for as long as it holds its socket.
void start_session(boost::asio::ip::tcp::socket socket, App& app, const Limits& limits,
                   std::atomic<int>& open_connections);

// Answers 503 at once and closes: for connections past the limit.
void refuse_busy(boost::asio::ip::tcp::socket socket);

}  // namespace kelvaro::http
