/*
 * An acceptor thread hands each connection to a thread running serve, which reads the request,
 * records it and calls the handler. The mutex guards the list of open sockets, the threads and the
 * recorded requests, which the test's thread reads through requests(). Connection threads are kept
 * until the destructor, which wakes those blocked on their sockets and joins them all. Whatever a
 * handler refers to must therefore outlive the server, and a handler that waits on something else
 * must be released for destruction to finish.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks of the API
// proxy. Each connection gets its own thread, reads one request, records it,
// asks the handler for the raw answer, sends it and closes. A streaming handler
// sends its answer in parts instead, and may wait between them, as a slow,
// broken or hostile server would.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kelvaro::testing {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // values as sent, leading space cut
    std::string body;

    // The first header of that name (any letter case).
    std::optional<std::string> header(std::string_view name) const {
        for (const auto& [key, value] : headers) {
            if (key.size() == name.size() &&
                std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    // tolower is undefined for negative values other than EOF, and a plain char
                    // above 0x7F may be negative, hence the casts.
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                return value;
            }
        }
        // Absent differs from empty here: a header sent without a value gives an empty string, not
        // nullopt.
        return std::nullopt;
    }
};

// Builds a complete answer with Content-Length and "Connection: close".
inline std::string httpResponse(int status, std::string_view reason, std::string_view body,
                                std::string_view contentType = "application/json") {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    // An empty type leaves the header out, so a test can answer without declaring one.
    if (!contentType.empty()) {
        out.append("Content-Type: ").append(contentType).append("\r\n");
    }
    out.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    out.append("Connection: close\r\n\r\n").append(body);
    return out;
}

// One accepted connection, as a streaming handler sees it.
class LoopbackConnection {
  public:
    // The descriptor is borrowed: serve closes it after the handler returns, so a handler must not
    // keep the connection for later.
    explicit LoopbackConnection(int fd) : fd_(fd) {}

    // Sends all of `bytes`; false once the client has gone or the server stops.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            // send may take just part of the bytes, hence the loop. MSG_NOSIGNAL makes a write to
            // a closed connection return an error; without it SIGPIPE would end the whole test
            // process.
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Sends `count` copies of `piece`, stopping early when the client has gone.
    bool sendRepeated(std::string_view piece, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!send(piece)) {
                return false;
            }
        }
        return true;
    }

    // Waits, sending nothing, until the client closes the connection, the
    // server stops, or `limit` has passed.
    void waitForClose(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::array<char, 4096> sink{};
        for (;;) {
            // The time left is worked out anew on each pass, so a client that keeps sending cannot
            // stretch the wait beyond the limit.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return;
            }
            pollfd watched{fd_, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
                return;
            }
            // Incoming bytes are read and dropped, because unread data would keep poll returning
            // at once. A result of 0 means the client has closed its side.
            if (::recv(fd_, sink.data(), sink.size(), 0) <= 0) {
                return;
            }
        }
    }

  private:
    int fd_;
};

class LoopbackHttpServer {
  public:
    // Returns the raw bytes to send back; an empty text closes without answering.
    using Handler = std::function<std::string(const RecordedRequest&)>;
    // Sends the answer itself; the connection closes when it returns.
    using StreamingHandler = std::function<void(const RecordedRequest&, LoopbackConnection&)>;

    // The two constructors are told apart by the number of arguments the callable takes: one picks
    // this form, two the streaming one. This form wraps its handler as a streaming handler, so
    // serve knows a single kind.
    explicit LoopbackHttpServer(Handler handler)
        : LoopbackHttpServer(
              StreamingHandler([handler = std::move(handler)](const RecordedRequest& request,
                                                              LoopbackConnection& connection) {
                  connection.send(handler(request));
              })) {}

    explicit LoopbackHttpServer(StreamingHandler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) {
            throw std::runtime_error("socket failed");
        }
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, which getsockname reads back below, so
        // servers in parallel tests do not collide.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 512) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(listener_);
            // A destructor does not run for an object whose constructor throws, so the listener
            // has to be closed before this.
            throw std::runtime_error("could not listen on the loopback interface");
        }
        port_ = ntohs(address.sin_port);
        // Started last, in the constructor's body, when all members exist: acceptLoop uses the
        // mutex and vectors that are declared after acceptor_.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHttpServer() {
        ::shutdown(listener_, SHUT_RDWR);
        // Shutting the listener down makes the blocked accept fail and ends acceptLoop. After this
        // join no new connection can be added, so the lists handled below are complete.
        acceptor_.join();
        ::close(listener_);
        std::vector<std::thread> connections;
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            // Shutdown, unlike close, wakes threads blocked on these sockets and leaves the
            // descriptor number taken. serve removes and closes a descriptor under the same lock,
            // so a number found here cannot belong to a newer socket.
            for (const int fd : open_) {
                ::shutdown(fd, SHUT_RDWR);
            }
            connections.swap(connections_);
        }
        // Joined without the lock, since serve needs it for its last step and would otherwise
        // never finish.
        for (auto& thread : connections) {
            thread.join();
        }
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<RecordedRequest> requests() const {
        // Returns a copy made under the lock, so the caller can examine it while further requests
        // are being recorded.
        const std::lock_guard lock(mutex_);
        return requests_;
    }

    // Connections accepted so far, whether or not they sent an HTTP request.
    std::size_t connectionCount() const { return accepted_.load(); }

  private:
    void acceptLoop() {
        for (;;) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                return;  // the listener was shut down
            }
            const std::lock_guard lock(mutex_);
            if (stopping_) {
                ::close(fd);
                return;
            }
            ++accepted_;
            // Listed before its thread starts, so serve finds the descriptor to remove however
            // quickly it ends.
            open_.push_back(fd);
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::optional<RecordedRequest> request = readRequest(fd);
        if (request) {
            {
                // Recorded before the handler runs: a test that has received the answer can rely
                // on finding the request in requests(). The lock is let go again first, so a slow
                // handler does not hold up other connections.
                const std::lock_guard lock(mutex_);
                requests_.push_back(*request);
            }
            LoopbackConnection connection(fd);
            handler_(*request, connection);
        }
        const std::lock_guard lock(mutex_);
        open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
        ::close(fd);
    }

    static std::optional<RecordedRequest> readRequest(int fd) {
        std::string data;
        std::array<char, 4096> chunk{};
        std::size_t headerEnd = std::string::npos;
        // Searching all data so far finds the blank line even when its four bytes are split
        // between two reads.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (n <= 0) {
                return std::nullopt;
            }
            data.append(chunk.data(), static_cast<std::size_t>(n));
        }
        RecordedRequest request;
        const std::string head = data.substr(0, headerEnd);
        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const std::size_t firstSpace = requestLine.find(' ');
        const std::size_t lastSpace = requestLine.rfind(' ');
        request.method = requestLine.substr(0, firstSpace);
        // For "POST /api/x HTTP/1.1" the spaces are at 4 and 11, so the target starts at 5 and has
        // 11 - 4 - 1 = 6 characters. Taking the last space keeps a target that itself contains a
        // space whole.
        request.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
        std::size_t contentLength = 0;
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            // On the last line lineEnd is npos and the length becomes huge; substr cuts it to the
            // end of the text, and the loop then stops.
            const std::string line = head.substr(start, lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) {
                continue;
            }
            std::string value = line.substr(colon + 1);
            // Just leading blanks are cut, so the trailing space of "Bearer " stays visible to
            // tests. A value of nothing but blanks becomes empty.
            value.erase(0, value.find_first_not_of(" \t") == std::string::npos
                               ? value.size()
                               : value.find_first_not_of(" \t"));
            request.headers.emplace_back(line.substr(0, colon), value);
        }
        if (const auto length = request.header("Content-Length")) {
            contentLength = std::stoul(*length);
        }
        // The reads above may already have brought part of the body. The loop below fetches the
        // rest up to Content-Length; without that header, the body is just what arrived with the
        // head.
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < contentLength) {
            const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (n <= 0) {
                return std::nullopt;
            }
            request.body.append(chunk.data(), static_cast<std::size_t>(n));
        }
        return request;
    }

    StreamingHandler handler_;
    int listener_ = -1;
    std::atomic<std::size_t> accepted_{0};
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    bool stopping_ = false;
    std::vector<int> open_;
    std::vector<std::thread> connections_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace kelvaro::testing
