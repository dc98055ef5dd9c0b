/*
 * Routes a named command from the page to its handler. dispatch parses the arguments and runs the
 * command's Prepare on the calling thread, then runs the resulting body there or on the workers,
 * as its mode says. An unknown name, unfit arguments or an exception from the body becomes a
 * rejection of the reply.
 */
#include "bridge/dispatcher.hpp"

#include <boost/asio/post.hpp>
#include <exception>

namespace kelvaro::bridge {

Dispatcher::Dispatcher(boost::asio::any_io_executor workers) : workers_(std::move(workers)) {}

// Adding a name again replaces the earlier command.
void Dispatcher::add(std::string name, Prepare prepare, Mode mode) {
    commands_.insert_or_assign(std::move(name), Command{std::move(prepare), mode});
}

namespace {

// Runs a body and turns anything it throws into the reply's rejection.
void runGuarded(const Dispatcher::Body& body, const Reply& reply) {
    try {
        body(reply);
    } catch (const std::exception& e) {
        reply.reject(e.what());
    } catch (...) {
        reply.reject("command failed");
    }
}

}  // namespace

void Dispatcher::dispatch(std::string_view name, std::string_view argsJson, Reply reply) const {
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        std::string text = "command ";
        text.append(name).append(" not found");
        reply.reject(text);
        return;
    }
    const Command& command = it->second;

    Body body;
    try {
        // Empty text and a JSON null both become an empty object, so a command without arguments
        // can be called bare.
        Json args = argsJson.empty() ? Json::object() : Json::parse(argsJson);
        if (args.is_null()) {
            args = Json::object();
        }
        // `args` ends with this try block, so the body must hold copies of what it needs, not the
        // Args.
        body = command.prepare(Args(it->first, args));
    } catch (const ArgumentError& e) {
        reply.reject(e.what());
        return;
    } catch (const Json::parse_error& e) {
        reply.reject(std::string("invalid arguments for command ") + it->first + ": " + e.what());
        return;
    } catch (const std::exception& e) {
        reply.reject(e.what());
        return;
    }

    if (command.mode == Mode::Immediate) {
        runGuarded(body, reply);
        return;
    }
    // The handler owns the body and the reply, since dispatch has returned by the time a worker
    // may run them.
    boost::asio::post(
        workers_, [body = std::move(body), reply = std::move(reply)] { runGuarded(body, reply); });
}

}  // namespace kelvaro::bridge
