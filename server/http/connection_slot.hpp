#pragma once
// One place in the server's count of open connections, held for as long as a
// connection keeps its socket (an HTTP session, then the chat socket it becomes).

#include <atomic>
#include <utility>

namespace kelvaro::http {

class ConnectionSlot {
  public:
    explicit ConnectionSlot(std::atomic<int>& count) : count_(&count) { ++*count_; }
    ConnectionSlot(ConnectionSlot&& other) noexcept
        : count_(std::exchange(other.count_, nullptr)) {}
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot() {
        if (count_) {
            --*count_;
        }
    }

  private:
    std::atomic<int>* count_;
};

}  // namespace kelvaro::http
