#pragma once
// A loopback client on a plain socket, for the tests that act as a hostile or broken
// peer: odd bytes, slow or stalled reading, many idle connections.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvaro::testing {

class RawPeer {
  public:
    // Connects to 127.0.0.1:port. A `receive_buffer` other than 0 fixes the socket's
    // receive buffer, so that how fast the test reads is how fast the server may send.
    explicit RawPeer(std::uint16_t port, int receive_buffer = 0);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    void send(const std::string& bytes);
    // Appends what arrives within `wait` (up to `max` bytes) to `out`; returns the count,
    // 0 when nothing came. `closed` is set when the server ended the connection.
    std::size_t receive(std::string& out, std::size_t max, std::chrono::milliseconds wait,
                        bool& closed);

  private:
    int fd_ = -1;
};

struct RawAnswer {
    int status = 0;
    std::string body;
};

// Sends `bytes` and reads answers until the server closes or is quiet for `quiet`.
struct Exchange {
    std::vector<RawAnswer> answers;
    bool closed = false;
};
Exchange exchange(std::uint16_t port, const std::string& bytes,
                  std::chrono::milliseconds quiet = std::chrono::milliseconds(1000));

// Splits whole answers (with Content-Length, or none for 204) off the front of `data`.
std::vector<RawAnswer> take_answers(std::string& data);

}  // namespace kelvaro::testing
