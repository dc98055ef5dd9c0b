#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvaro::testing {

// A notification service for tests: owns org.freedesktop.Notifications on the
// message bus at an address, records every notice it is sent, and can play the
// player activating one. Runs its own main loop on its own thread.
class FakeNotificationService {
  public:
    struct Received {
        std::uint32_t id = 0;
        std::string appName;
        std::string title;
        std::string body;
        std::vector<std::string> actions;
        std::string desktopEntry;
    };

    struct Options {
        bool bodyMarkup = false;   // announce the "body-markup" capability
        bool answerNotify = true;  // false: take Notify calls and never answer them
        std::function<void(const Received&)> onNotice;  // called on the service's thread
    };

    FakeNotificationService(const std::string& busAddress, Options options);
    ~FakeNotificationService();
    FakeNotificationService(const FakeNotificationService&) = delete;
    FakeNotificationService& operator=(const FakeNotificationService&) = delete;

    // Waits until at least `count` notices arrived; what arrived by then.
    std::vector<Received> waitForNotices(std::size_t count, std::chrono::milliseconds timeout);
    std::vector<Received> notices();

    // Emits what a desktop sends when the player clicks notice `id`.
    void activate(std::uint32_t id, const std::string& activationToken = "");

    // Implementation detail of the D-Bus method handler.
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kelvaro::testing
