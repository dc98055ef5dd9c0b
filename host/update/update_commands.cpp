#include "update/update_commands.hpp"

namespace kelvaro::update {

using bridge::Args;
using bridge::Dispatcher;
using bridge::Reply;

void registerUpdateCommands(Dispatcher& dispatcher, std::shared_ptr<Updater> updater,
                            std::shared_ptr<UpdateState> state) {
    dispatcher.add("check_for_updates", [updater](const Args&) -> Dispatcher::Body {
        return [updater](Reply reply) {
            const CheckOutcome outcome = updater->checkCommand();
            if (outcome.ok) {
                reply.resolve(outcome.text);
            } else {
                reply.reject(outcome.text);
            }
        };
    });
    dispatcher.add("download_update", [updater](const Args&) -> Dispatcher::Body {
        return [updater](Reply reply) { reply.resolve(updater->downloadCommand()); };
    });
    dispatcher.add("get_download_progress", [state](const Args&) -> Dispatcher::Body {
        return [state](Reply reply) { reply.resolve(toJson(state->downloadProgress->get())); };
    });
    dispatcher.add("get_update_info", [state](const Args&) -> Dispatcher::Body {
        return [state](Reply reply) {
            const auto info = state->updateInfo->get();
            reply.resolve(info ? toJson(*info) : Json(nullptr));
        };
    });
    dispatcher.add("install_update", [updater](const Args&) -> Dispatcher::Body {
        return [updater](Reply reply) { updater->installCommand(std::move(reply)); };
    });
    dispatcher.add("is_update_ready", [updater](const Args&) -> Dispatcher::Body {
        return [updater](Reply reply) { reply.resolve(updater->isReady()); };
    });
    dispatcher.add("skip_version", [updater](const Args& args) -> Dispatcher::Body {
        return [updater, version = args.requiredText("version")](Reply reply) {
            updater->skip(version);
            reply.resolve(nullptr);
        };
    });
}

}  // namespace kelvaro::update
