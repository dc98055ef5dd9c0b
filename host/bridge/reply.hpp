#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "bridge/json.hpp"

namespace kelvaro::bridge {

// The page's promise for one invocation. Copies share one settlement: the first
// resolve or reject wins and later ones are ignored, so every command settles
// exactly once even when several failure paths race. Safe to call from any thread.
class Reply {
  public:
    // Receives either the result as JSON text (ok == true) or the rejection text.
    using Settle = std::function<void(bool ok, std::string text)>;

    Reply() = default;
    explicit Reply(Settle settle) : state_(std::make_shared<State>(std::move(settle))) {}

    void resolve(const Json& value) const { finish(true, value.dump()); }
    void reject(std::string text) const { finish(false, std::move(text)); }

  private:
    struct State {
        explicit State(Settle s) : settle(std::move(s)) {}
        Settle settle;
        std::atomic<bool> done{false};
    };

    void finish(bool ok, std::string text) const {
        if (!state_ || state_->done.exchange(true)) {
            return;
        }
        if (state_->settle) {
            state_->settle(ok, std::move(text));
        }
    }

    std::shared_ptr<State> state_;
};

}  // namespace kelvaro::bridge
