#include "update/update_commands.hpp"

#include <iostream>

namespace kelvaro::update {

using bridge::Args;
using bridge::Dispatcher;
using bridge::Reply;

bool isUpdateReady(const app::UpdateState& state) {
    // The one place that holds two locks: downloadedFile first, then downloadProgress.
    return state.downloadedFile->with([&](const std::optional<std::filesystem::path>& file) {
        return state.downloadProgress->with([&](const app::DownloadProgress& progress) {
            return file.has_value() && progress.status == "completed";
        });
    });
}

void registerUpdateCommands(Dispatcher& dispatcher, std::shared_ptr<app::UpdateState> state,
                            std::shared_ptr<bridge::EventSink> /*events*/) {
    dispatcher.add("get_download_progress", [state](const Args&) -> Dispatcher::Body {
        return [state](Reply reply) { reply.resolve(app::toJson(state->downloadProgress->get())); };
    });
    dispatcher.add("get_update_info", [state](const Args&) -> Dispatcher::Body {
        return [state](Reply reply) {
            const auto info = state->updateInfo->get();
            reply.resolve(info ? app::toJson(*info) : Json(nullptr));
        };
    });
    dispatcher.add("is_update_ready", [state](const Args&) -> Dispatcher::Body {
        return [state](Reply reply) { reply.resolve(isUpdateReady(*state)); };
    });
    dispatcher.add("skip_version", [](const Args& args) -> Dispatcher::Body {
        return [version = args.requiredText("version")](Reply reply) {
            std::cout << "Version " << version << " skipped by user" << std::endl;
            reply.resolve(nullptr);
        };
    });

    // The check, the download and the installation arrive with the updater.
    for (const char* name : {"check_for_updates", "download_update", "install_update"}) {
        dispatcher.add(name, [name](const Args&) -> Dispatcher::Body {
            return [name](Reply reply) {
                reply.reject(std::string(name) + " is not available yet in this build");
            };
        });
    }
}

}  // namespace kelvaro::update
