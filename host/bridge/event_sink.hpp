#pragma once

#include <string>

#include "bridge/json.hpp"

namespace kelvaro::bridge {

// Delivers a named event with a JSON payload to every window of the host.
// Emission is fire-and-forget: no queue, no replay, and a failure never reaches
// the emitter (implementations swallow and report their own errors).
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void emit(const std::string& event, const Json& payload) noexcept = 0;
};

}  // namespace kelvaro::bridge
