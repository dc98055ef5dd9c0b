#pragma once
// One client connection: reads requests with limits, answers through App, keeps alive.

#include <boost/asio/ip/tcp.hpp>

#include "http/server.hpp"

namespace kelvaro::http {

void start_session(boost::asio::ip::tcp::socket socket, App& app, const Limits& limits);

}  // namespace kelvaro::http
