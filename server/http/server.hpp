#pragma once
// The HTTP front of the server: one listening port, keep-alive sessions, a thread pool.
// Beast stays behind this header.

#include <cstdint>
#include <memory>
#include <string>

namespace kelvaro {

class App;

namespace http {

struct Limits {
    std::size_t body_bytes = 64 * 1024;  // larger request bodies are refused with 413
    std::size_t header_bytes = 16 * 1024;
    // A request must arrive whole within this time, and an answer must make progress
    // (the client takes some of it) at least this often; otherwise the connection closes.
    int idle_timeout_seconds = 30;
    int max_connections = 1000;  // past this, new connections are answered 503 and closed
    // The chat WebSocket at /ws: a larger frame closes the connection (1009); a client
    // that lets more than this many frames or bytes pile up unread is dropped; one that
    // has not authenticated this long after connecting is closed, and one that has not
    // answered the close frame this long after the server began closing loses the
    // connection.
    std::size_t chat_frame_bytes = 8 * 1024;
    std::size_t chat_queue_frames = 1024;
    std::size_t chat_queue_bytes = 1024 * 1024;
    int chat_auth_seconds = 30;
    int chat_close_grace_ms = 3000;
};

// The default for Limits::max_connections: half the process's descriptor limit less 32
// (every download holds the file open beside its socket), from 8 up to 10000.
int default_max_connections();

class Server {
  public:
    // Binds and listens at once; throws with a readable message when that fails.
    Server(App& app, const std::string& bind, std::uint16_t port, Limits limits = {});
    ~Server();

    std::uint16_t port() const;
    // Serves on `threads` threads until SIGINT or SIGTERM arrives or stop() is called.
    void run(int threads);
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http
}  // namespace kelvaro
