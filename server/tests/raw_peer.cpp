/*
 * Sends raw bytes to a server on the loopback address and cuts the reply stream into HTTP answers.
 * exchange() ties the pieces together: it connects, sends everything, gathers bytes until a read
 * brings none, and only then parses them. Parsing works on a plain string, apart from the socket.
 */
#include "raw_peer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kelvaro::testing {

RawPeer::RawPeer(std::uint16_t port, int receive_buffer) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        throw std::runtime_error("socket failed");
    }
    if (receive_buffer > 0) {
        // Set before connect, because TCP settles its window scaling during the handshake.
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd_);
        throw std::runtime_error("connect failed");
    }
}

RawPeer::~RawPeer() {
    close(fd_);
}

void RawPeer::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL, a server
        // that has hung up could end the test process by SIGPIPE instead of causing a throw.
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            throw std::runtime_error("send failed");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::size_t RawPeer::receive(std::string& out, std::size_t max, std::chrono::milliseconds wait,
                             bool& closed) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) {
        return 0;
    }
    char buf[64 * 1024];
    ssize_t n = recv(fd_, buf, std::min(max, sizeof buf), 0);
    // An orderly end and an error such as a reset both count as closed; the timeout above leaves
    // the flag alone.
    if (n <= 0) {
        closed = true;
        return 0;
    }
    out.append(buf, static_cast<std::size_t>(n));
    return static_cast<std::size_t>(n);
}

std::vector<RawAnswer> take_answers(std::string& data) {
    std::vector<RawAnswer> answers;
    for (;;) {
        auto end = data.find("\r\n\r\n");
        if (end == std::string::npos || data.rfind("HTTP/1.", 0) != 0) {
            return answers;
        }
        std::string head = data.substr(0, end);
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::size_t length = 0;
        auto at = lower.find("\r\ncontent-length:");
        if (at != std::string::npos) {
            // 17 is the length of the search text, line break included. Lowercasing keeps offsets,
            // so they fit head too.
            length = std::stoul(head.substr(at + 17));
        }
        // An answer whose body is still incomplete stays in data, head included, so a later call
        // can take it.
        if (data.size() < end + 4 + length) {
            return answers;
        }
        // In "HTTP/1.1 204 No Content" the code starts at offset 9.
        answers.push_back({std::stoi(head.substr(9, 3)), data.substr(end + 4, length)});
        data.erase(0, end + 4 + length);
    }
}

Exchange exchange(std::uint16_t port, const std::string& bytes, std::chrono::milliseconds quiet) {
    RawPeer peer(port);
    peer.send(bytes);
    Exchange ex;
    std::string data;
    while (!ex.closed && peer.receive(data, 1 << 20, quiet, ex.closed) > 0) {
    }
    ex.answers = take_answers(data);
    return ex;
}

}  // namespace kelvaro::testing
