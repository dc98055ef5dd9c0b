#include "app/host_app.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/thread_pool.hpp>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/app_config.hpp"
#include "app/asset_table.hpp"
#include "app/command_table.hpp"
#include "app/csp.hpp"
#include "app/embedded_files.hpp"
#include "app/settings.hpp"
#include "app/update_state.hpp"
#include "platform/process_launcher.hpp"
#include "platform/secret_store.hpp"
#include "platform/user_folders.hpp"
#include "platform/webview.hpp"
#include "update/background_checks.hpp"
#include "update/updater.hpp"

namespace kelvaro::app {
namespace {

// Commands are registered before the window exists; events emitted before it
// does go nowhere, like events nobody has subscribed to yet.
class WindowEvents final : public bridge::EventSink {
  public:
    void attach(bridge::EventSink* target) { target_.store(target); }
    void emit(const std::string& event, const Json& payload) noexcept override {
        if (bridge::EventSink* target = target_.load()) {
            target->emit(event, payload);
        }
    }

  private:
    std::atomic<bridge::EventSink*> target_{nullptr};
};

std::size_t workerCount() {
    // Command bodies are short or hand their waiting to the API proxy's own
    // loop, but the update check blocks a worker while it runs.
    return std::max<std::size_t>(4, std::thread::hardware_concurrency() * 2);
}

// Ends the process without waiting for background work: closing the window
// ends the client even mid-download.
[[noreturn]] void endProcess(int code) {
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    ::_exit(code);
}

}  // namespace

int runHostApp(int argc, char** argv) {
    // 1. Fixed configuration, settings and the embedded file table.
    Settings settings;
    try {
        settings =
            parseSettings(std::vector<std::string>(argv + 1, argv + argc), processEnvironment());
    } catch (const SettingsError& e) {
        std::cerr << "kelvaro: " << e.what() << std::endl;
        return 2;
    }
    if (settings.showHelp) {
        std::cout << settingsUsage();
        return 0;
    }
    if (settings.showVersion) {
        std::cout << kAppConfig.productName << " " << kAppConfig.version << std::endl;
        return 0;
    }
    const auto assets = std::make_shared<AssetTable>(embeddedFiles());
    const platform::UserFolders folders = platform::userFolders();

    // 2. The updater's shared state, and the runtime that command bodies run on.
    auto updateState = std::make_shared<UpdateState>();
    boost::asio::thread_pool workers(workerCount());

    auto events = std::make_shared<WindowEvents>();
    update::UpdaterEnvironment updaterEnvironment;
    updaterEnvironment.currentVersion = std::string(kAppConfig.version);
    updaterEnvironment.endpointUrl =
        settings.serverOrigin.updateEndpoint(kUpdatePlatform, kUpdateArch, kAppConfig.version);
    updaterEnvironment.downloadFolder = folders.cache / "kelvaro_updates";
    updaterEnvironment.logFolder = folders.state;
    updaterEnvironment.skippedVersionsFile = folders.config / "skipped-versions";
    updaterEnvironment.publisherKey = settings.updatePublicKey;
    updaterEnvironment.executor = workers.get_executor();
    updaterEnvironment.startProcess = &platform::startDetachedProcess;
    updaterEnvironment.exitClient = [] { endProcess(0); };
    auto updater = std::make_shared<update::Updater>(updaterEnvironment, updateState, events);

    // 3. The command dispatcher.
    bridge::Dispatcher dispatcher(workers.get_executor());
    registerCommands(dispatcher,
                     CommandContext{settings, updateState, events,
                                    platform::makeSessionTokenStore(folders, std::cerr), updater});

    // 5. The window and its webview.
    std::unique_ptr<platform::Webview> webview;
    try {
        platform::createPrivateFolder(folders.data);
        platform::createPrivateFolder(folders.cache);
        platform::WebviewOptions options;
        options.window = kAppConfig.window;
        options.startPath = std::string(kAppConfig.startPage);
        options.contentSecurityPolicy = contentSecurityPolicy(settings);
        options.dataFolder = folders.data / "webview";
        options.cacheFolder = folders.cache / "webview";
        options.applicationName = std::string(kAppConfig.productName);
        options.version = std::string(kAppConfig.version);
        options.automation = settings.automation;
        if (auto icon = assets->find("/icons/kelvaro-48.png");
            icon && icon->path != "/index.html") {
            options.windowIconPng = std::move(icon->bytes);
        }
        webview = platform::createWebview(
            options,
            [&dispatcher](std::string_view command, std::string_view args, bridge::Reply reply) {
                dispatcher.dispatch(command, args, std::move(reply));
            },
            [assets](std::string_view path) { return assets->find(path); });
    } catch (const std::exception& e) {
        std::cerr << "kelvaro: cannot start the window: " << e.what() << std::endl;
        return 1;
    }
    events->attach(&webview->events());

    // 4 and 6. The set-up hook, run once the host is ready: the background
    // update checks. The check itself belongs to the updater.
    update::startBackgroundChecks(workers.get_executor(),
                                  [updater] { updater->check(update::Starter::Automatic); });

    // 7. The window's event loop; the process ends when the window closes.
    webview->run();
    webview.reset();
    endProcess(0);
}

}  // namespace kelvaro::app
