#include "bridge/page_messages.hpp"

#include <iostream>

namespace kelvaro::bridge {

void deliverMessage(const Dispatcher& dispatcher, std::string_view message, Reply reply) {
    std::string command;
    std::string args;
    try {
        const Json parsed = Json::parse(message);
        command = parsed.at("cmd").get<std::string>();
        args = parsed.contains("args") ? parsed.at("args").dump() : "{}";
    } catch (const std::exception& e) {
        reply.reject(std::string("invalid bridge message: ") + e.what());
        return;
    }
    dispatcher.dispatch(command, args, std::move(reply));
}

std::string eventScript(const std::string& event, const Json& payload) {
    const std::string payloadText = payload.dump(-1, ' ', true);
    // The script ends in a plain value: a webview may report a result it
    // cannot hand back (such as undefined) as an error.
    return "window.__kelvaro&&window.__kelvaro.__dispatch(" + Json(event).dump(-1, ' ', true) +
           "," + Json(payloadText).dump(-1, ' ', true) + ");true";
}

void PageEvents::emit(const std::string& event, const Json& payload) noexcept {
    try {
        evaluate_(eventScript(event, payload));
    } catch (const std::exception& e) {
        std::cerr << "event " << event << " not sent: " << e.what() << std::endl;
    }
}

}  // namespace kelvaro::bridge
