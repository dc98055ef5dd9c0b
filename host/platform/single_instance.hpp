#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kelvaro::platform {

// Called on the main thread when a later start of the same client asks the
// running one to come to the front, with the desktop's activation token for
// that start (empty when it had none).
using InstanceActivated = std::function<void(std::string activationToken)>;

// Held by the running client for as long as it runs: while it lives, starts
// with the same key hand over to this process instead of running themselves.
class InstanceClaim {
  public:
    virtual ~InstanceClaim() = default;
};

struct InstanceOutcome {
    enum class Role {
        first,       // this process is the client for `key`; `claim` holds that
        handedOver,  // a client for `key` runs and was asked to come to the front
        alone,       // no session bus: this process runs, but no other start can find it
    };
    Role role = Role::alone;
    std::unique_ptr<InstanceClaim> claim;
};

// Claims the one client for `key` on the session bus (DBUS_SESSION_BUS_ADDRESS)
// or, when another process holds it, hands `activationToken` to that one.
// Throws std::runtime_error when the running client does not answer, so that
// a second client never shares the first one's stores.
InstanceOutcome claimInstance(const std::string& key, const std::string& activationToken,
                              InstanceActivated onActivated);

}  // namespace kelvaro::platform
