#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <vector>

#include "http/server.hpp"
#include "http/session.hpp"
#include "log.hpp"

namespace kelvaro::http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct Server::Impl {
    Impl(App& a, const Limits& l) : app(a), limits(l), acceptor(ioc), signals(ioc) {}

    void accept() {
        acceptor.async_accept(asio::make_strand(ioc),
                              [this](boost::system::error_code ec, tcp::socket socket) {
                                  if (ec) {
                                      if (ec == asio::error::operation_aborted) {
                                          return;
                                      }
                                      log::warn("accept failed: " + ec.message());
                                  } else {
                                      start_session(std::move(socket), app, limits);
                                  }
                                  accept();
                              });
    }

    App& app;
    Limits limits;
    asio::io_context ioc;
    tcp::acceptor acceptor;
    asio::signal_set signals;
};

Server::Server(App& app, const std::string& bind, std::uint16_t port, Limits limits)
    : impl_(std::make_unique<Impl>(app, limits)) {
    boost::system::error_code ec;
    auto address = asio::ip::make_address(bind, ec);
    if (ec) {
        throw std::runtime_error("invalid bind address '" + bind + "'");
    }
    tcp::endpoint ep(address, port);
    auto& acc = impl_->acceptor;
    acc.open(ep.protocol(), ec);
    if (!ec) {
        acc.set_option(asio::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        acc.bind(ep, ec);
    }
    if (!ec) {
        acc.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        throw std::runtime_error("cannot listen on " + bind + ":" + std::to_string(port) + ": " +
                                 ec.message());
    }
}

Server::~Server() = default;

std::uint16_t Server::port() const {
    return impl_->acceptor.local_endpoint().port();
}

void Server::run(int threads) {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    impl_->signals.async_wait([this](boost::system::error_code ec, int sig) {
        if (!ec) {
            log::info("signal " + std::to_string(sig) + " received, shutting down");
            stop();
        }
    });
    impl_->accept();
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) {
        pool.emplace_back([this] { impl_->ioc.run(); });
    }
    impl_->ioc.run();
    for (auto& t : pool) {
        t.join();
    }
}

void Server::stop() {
    asio::post(impl_->ioc, [this] {
        boost::system::error_code ec;
        impl_->acceptor.close(ec);
        impl_->signals.cancel(ec);
        impl_->ioc.stop();
    });
}

}  // namespace kelvaro::http
