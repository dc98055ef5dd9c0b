/*
 * Binds the names the page may invoke to the host objects that serve them. Each handler written
 * here has two stages: the outer function takes the arguments and returns a body, and the body
 * settles its Reply by resolving or rejecting it. Both stages capture shared pointers or values
 * rather than the context, which may therefore be gone by the time a command runs.
 */
#include "app/command_table.hpp"

#include "api/api_command.hpp"
#include "app/notify_command.hpp"
#include "app/version.hpp"
#include "update/update_commands.hpp"

namespace kelvaro::app {

using bridge::Args;
using bridge::Dispatcher;
using bridge::Reply;

namespace {

void registerSessionTokenCommands(Dispatcher& dispatcher,
                                  const std::shared_ptr<platform::SecretStore>& store) {
    // Failure texts describe the storage problem only; the token never appears.
    dispatcher.add("load_session_token", [store](const Args&) -> Dispatcher::Body {
        return [store](Reply reply) {
            try {
                const auto token = store->load();
                // Having no stored token is a normal answer, null, and not a failure; only an
                // exception from the store rejects.
                reply.resolve(token ? Json(*token) : Json(nullptr));
            } catch (const std::exception& e) {
                reply.reject(std::string("Failed to load session token: ") + e.what());
            }
        };
    });
    dispatcher.add("save_session_token", [store](const Args& args) -> Dispatcher::Body {
        // The token is read while the body is being built, outside the try, so a problem with the
        // argument is not reported as a failure to save.
        return [store, token = args.requiredText("token")](Reply reply) {
            try {
                store->save(token);
                reply.resolve(nullptr);
            } catch (const std::exception& e) {
                reply.reject(std::string("Failed to save session token: ") + e.what());
            }
        };
    });
    dispatcher.add("clear_session_token", [store](const Args&) -> Dispatcher::Body {
        return [store](Reply reply) {
            try {
                store->clear();
                reply.resolve(nullptr);
            } catch (const std::exception& e) {
                reply.reject(std::string("Failed to clear session token: ") + e.what());
            }
        };
    });
}

// Lets an automated test make the host emit an event. Only registered when
// WebDriver automation is on, where the driver already controls the page.
void registerDebugEmit(Dispatcher& dispatcher, const std::shared_ptr<bridge::EventSink>& events) {
    dispatcher.add("debug_emit", [events](const Args& args) -> Dispatcher::Body {
        const std::string event = args.requiredText("event");
        // The payload arrives as JSON text, so {"n":1} becomes an object. Without one, the text
        // "null" stands in and parses to JSON null, which leaves a single path for both cases.
        const std::string payloadText = args.optionalText("payload").value_or("null");
        Json payload = Json::parse(payloadText);
        return [events, event, payload](Reply reply) {
            events->emit(event, payload);
            reply.resolve(nullptr);
        };
    });
}

}  // namespace

Dispatcher::Prepare makeChatEndpointCommand(const api::ServerOrigin& origin) {
    // The address is worked out once, at registration, and each call answers with that same text;
    // a later change of the origin would not show.
    return [endpoint = origin.chatEndpoint()](const Args&) -> Dispatcher::Body {
        return [endpoint](Reply reply) { reply.resolve(Json(endpoint)); };
    };
}

// The caller may pass a temporary context, as runHostApp() does: the handlers made in this
// function keep their own copies of the pointers they use.
void registerCommands(Dispatcher& dispatcher, const CommandContext& context) {
    dispatcher.add("api_request", api::makeApiRequestCommand(context.settings.serverOrigin));
    update::registerUpdateCommands(dispatcher, context.updater, context.updateState);
    dispatcher.add(
        "verify_integrity",
        [](const Args&) -> Dispatcher::Body { return [](Reply reply) { reply.resolve(true); }; },
        Dispatcher::Mode::Immediate);
    registerSessionTokenCommands(dispatcher, context.sessionTokens);
    dispatcher.add("get_chat_endpoint", makeChatEndpointCommand(context.settings.serverOrigin),
                   Dispatcher::Mode::Immediate);
    dispatcher.add("notify", makeNotifyCommand(context.notifier));
    dispatcher.add(
        "get_app_version",
        [](const Args&) -> Dispatcher::Body {
            return [](Reply reply) { reply.resolve(Json(std::string(appVersion()))); };
        },
        Dispatcher::Mode::Immediate);
    // The page calls this once its interface has loaded: the start is good,
    // and the answer is the one-time notice of an update that could not start.
    dispatcher.add("report_interface_loaded",
                   [record = context.startRecord](const Args&) -> Dispatcher::Body {
                       return [record](Reply reply) {
                           // A null start record is allowed: nothing is confirmed then, and the
                           // page gets null, the same answer as when confirmStart() has no notice
                           // to give.
                           const auto notice = record ? record->confirmStart() : std::nullopt;
                           reply.resolve(notice ? Json(*notice) : Json(nullptr));
                       };
                   });
    // Automation is looked at only here, so without it the name debug_emit is not registered by
    // this function at all.
    if (context.settings.automation) {
        registerDebugEmit(dispatcher, context.events);
    }
}

}  // namespace kelvaro::app
