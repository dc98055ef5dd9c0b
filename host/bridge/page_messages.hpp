#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/dispatcher.hpp"
#include "bridge/event_sink.hpp"

namespace kelvaro::bridge {

// Reads one message the page script posted, the JSON text of {cmd, args}, and
// hands the invocation to `dispatcher`. A message that cannot be read is
// rejected with a description.
void deliverMessage(const Dispatcher& dispatcher, std::string_view message, Reply reply);

// The script that hands one event to the page script's subscribers, with the
// payload as JSON text. Throws when the payload cannot be written as JSON.
std::string eventScript(const std::string& event, const Json& payload);

// Delivers events by running their script in the page through `evaluate`.
class PageEvents final : public EventSink {
  public:
    using Evaluate = std::function<void(std::string script)>;

    explicit PageEvents(Evaluate evaluate) : evaluate_(std::move(evaluate)) {}
    void emit(const std::string& event, const Json& payload) noexcept override;

  private:
    Evaluate evaluate_;
};

}  // namespace kelvaro::bridge
