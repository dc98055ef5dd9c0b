#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelvaro::platform {

// One notice for the desktop's notification area.
struct DesktopNotice {
    std::string title;
    std::string body;  // plain text; never interpreted as markup
    // The page's route to show when the player activates the notice; empty
    // for none.
    std::string route;
};

// Called on the main thread when the player activates a notice: its route and
// the desktop's activation token (empty when the desktop sent none), with
// which the window may take the focus.
using NoticeActivated = std::function<void(std::string route, std::string activationToken)>;

// Tells the player something through the desktop's notification service.
class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;
    // Hands the notice to the service and returns once it has taken it.
    // Throws std::runtime_error with a description when there is no service
    // or it does not answer in time. Safe from any thread.
    virtual void notify(const DesktopNotice& notice) = 0;
};

// The notification service on the message bus at `busAddress` (nullopt: no
// bus, every notice fails at once). The connection is made on first use and
// again after it was lost; every call waits at most `timeout`. Activations
// arrive through the global default main context, so the window's event loop
// (or a test iterating that context) must run for `onActivated` to be called.
std::unique_ptr<DesktopNotifier> makeDesktopNotifier(std::optional<std::string> busAddress,
                                                     NoticeActivated onActivated,
                                                     std::chrono::milliseconds timeout);

// The same on the user's session bus (DBUS_SESSION_BUS_ADDRESS).
std::unique_ptr<DesktopNotifier> makeSessionNotifier(NoticeActivated onActivated);

}  // namespace kelvaro::platform
