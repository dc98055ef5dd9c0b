#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app.hpp"
#include "http/server.hpp"
#include "http/session.hpp"
#include "log.hpp"
#include "ws/chat_hub.hpp"

namespace kelvaro::http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// After a failed accept (most often: out of descriptors) the listener waits this long
// before trying again, instead of spinning on an error that will not clear by itself.
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);
// Warnings about failed accepts or the connection limit come at most this often: one
// line for a run of trouble, not one per connection.
constexpr auto kWarnEvery = std::chrono::seconds(30);
// How often expired sessions are deleted.
constexpr auto kHousekeepingEvery = std::chrono::minutes(10);

}  // namespace

int default_max_connections() {
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) {
        return 10000;
    }
    auto half = (static_cast<long long>(rl.rlim_cur) - 32) / 2;
    return static_cast<int>(std::clamp<long long>(half, 8, 10000));
}

struct Server::Impl {
    Impl(App& a, const Limits& l)
        : app(a),
          limits(l),
          acceptor(ioc),
          signals(ioc),
          accept_retry(ioc),
          housekeeping(ioc),
          presence(ioc) {}

    void accept() {
        acceptor.async_accept(asio::make_strand(ioc),
                              [this](boost::system::error_code ec, tcp::socket socket) {
                                  on_accept(ec, std::move(socket));
                              });
    }

    // Only one accept is pending at a time, so these run one after another.
    void on_accept(boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) {
            return;
        }
        if (ec) {
            ++failed_accepts;
            if (due(last_accept_warning)) {
                log::warn("accept failed: " + ec.message() + "; retrying every " +
                          std::to_string(kAcceptRetry.count()) + " ms");
            }
            accept_retry.expires_after(kAcceptRetry);
            accept_retry.async_wait([this](boost::system::error_code wait_ec) {
                if (!wait_ec) {
                    accept();
                }
            });
            return;
        }
        // Every answer and chat frame is written whole at once; holding a small one back
        // until the peer acknowledges the last (which it may delay 40 ms) only adds that
        // wait to a chat message, so small writes go out at once.
        boost::system::error_code option_ec;
        socket.set_option(tcp::no_delay(true), option_ec);
        if (failed_accepts > 0) {
            log::debug("accepting again after " + std::to_string(failed_accepts) +
                       " failed attempts");
            failed_accepts = 0;
        }
        if (open_connections.load() >= limits.max_connections) {
            if (due(last_limit_warning)) {
                log::warn("connection limit of " + std::to_string(limits.max_connections) +
                          " reached; answering 503 until connections close");
            }
            refuse_busy(std::move(socket));
        } else {
            start_session(std::move(socket), app, limits, open_connections);
        }
        accept();
    }

    // True when the warning last given at `last` may be given again, and notes the time.
    static bool due(std::optional<std::chrono::steady_clock::time_point>& last) {
        auto now = std::chrono::steady_clock::now();
        if (last && now - *last < kWarnEvery) {
            return false;
        }
        last = now;
        return true;
    }

    void tidy() {
        app.housekeeping();
        housekeeping.expires_after(kHousekeepingEvery);
        housekeeping.async_wait([this](boost::system::error_code ec) {
            if (!ec) {
                tidy();
            }
        });
    }

    // The chat's comings and goings go out in batches, so a crowd leaving at once costs
    // each reader one frame.
    void announce_presence() {
        ws::ChatHub& hub = app.chat_hub();
        hub.flush_presence();
        presence.expires_after(std::chrono::milliseconds(hub.limits().presence_interval_ms));
        presence.async_wait([this](boost::system::error_code ec) {
            if (!ec) {
                announce_presence();
            }
        });
    }

    App& app;
    Limits limits;
    // Declared before the io_context: sessions still queued in it when it is destroyed
    // give their place back here.
    std::atomic<int> open_connections{0};
    asio::io_context ioc;
    tcp::acceptor acceptor;
    asio::signal_set signals;
    asio::steady_timer accept_retry;
    asio::steady_timer housekeeping;
    asio::steady_timer presence;
    long failed_accepts = 0;  // since the last accept that worked
    std::optional<std::chrono::steady_clock::time_point> last_accept_warning;
    std::optional<std::chrono::steady_clock::time_point> last_limit_warning;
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
    asio::post(impl_->ioc, [this] { impl_->tidy(); });
    asio::post(impl_->ioc, [this] { impl_->announce_presence(); });
    impl_->accept();
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) {
        pool.emplace_back([this] { impl_->ioc.run(); });
    }
    impl_->ioc.run();
    for (auto& t : pool) {
        t.join();
    }
    // The hashing pool hands answers to this io_context: end it while both still exist.
    impl_->app.stop_workers();
}

void Server::stop() {
    asio::post(impl_->ioc, [this] {
        boost::system::error_code ec;
        impl_->acceptor.close(ec);
        impl_->signals.cancel(ec);
        impl_->accept_retry.cancel();
        impl_->housekeeping.cancel();
        impl_->presence.cancel();
        impl_->ioc.stop();
    });
}

}  // namespace kelvaro::http
