#include "app/host_app.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/thread_pool.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/app_config.hpp"
#include "app/asset_table.hpp"
#include "app/command_table.hpp"
#include "app/csp.hpp"
#include "app/embedded_files.hpp"
#include "app/prepared_files.hpp"
#include "app/settings.hpp"
#include "app/window_placement.hpp"
#include "app/window_state_file.hpp"
#include "bridge/page_messages.hpp"
#include "bridge/page_script.hpp"
#include "platform/desktop_notifier.hpp"
#include "platform/process_launcher.hpp"
#include "platform/secret_store.hpp"
#include "platform/single_instance.hpp"
#include "platform/user_folders.hpp"
#include "platform/webview.hpp"
#include "update/background_checks.hpp"
#include "update/update_state.hpp"
#include "update/updater.hpp"

namespace kelvaro::app {
namespace {

// Commands are registered before the window exists; events emitted before it
// does go nowhere, like events nobody has subscribed to yet.
class WindowScripts {
  public:
    void attach(platform::Webview* target) { target_.store(target); }
    void evaluate(std::string script) {
        if (platform::Webview* target = target_.load()) {
            target->evaluateScript(std::move(script));
        }
    }
    void present(std::string activationToken) {
        if (platform::Webview* target = target_.load()) {
            target->present(std::move(activationToken));
        }
    }
    // Ends the window's event loop; false when there is no window to end.
    bool close() {
        if (platform::Webview* target = target_.load()) {
            target->close();
            return true;
        }
        return false;
    }

  private:
    std::atomic<platform::Webview*> target_{nullptr};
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

// The token the desktop gave this start for raising a window: Wayland's
// xdg-activation token, else X11's startup-notification id.
std::string activationTokenOfThisStart() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

// One client per data folder: a second start with the same folder would
// share the first one's stores, so it brings that one to the front instead.
// Clients on different data folders are independent.
std::string instanceKey(const std::filesystem::path& dataFolder) {
    std::error_code ignored;
    const auto canonical = std::filesystem::weakly_canonical(dataFolder, ignored);
    return (canonical.empty() ? dataFolder : canonical).string();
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
        std::cout << kAppConfig.productName << " " << appVersion() << std::endl;
        return 0;
    }
    const auto assets = std::make_shared<AssetTable>(embeddedFiles());
    // Decoded while the window is set up, so the first requests find them ready.
    const auto firstFiles =
        std::make_shared<PreparedFiles>(assets, std::string(kAppConfig.startPage));
    const platform::UserFolders folders = platform::userFolders();

    auto window = std::make_shared<WindowScripts>();
    platform::InstanceOutcome instance;
    try {
        instance = platform::claimInstance(
            instanceKey(folders.data), activationTokenOfThisStart(),
            [window](std::string activationToken) { window->present(std::move(activationToken)); });
    } catch (const std::exception& e) {
        std::cerr << "kelvaro: " << e.what() << std::endl;
        return 1;
    }
    if (instance.role == platform::InstanceOutcome::Role::handedOver) {
        return 0;
    }

    // 2. The updater's shared state, and the runtime that command bodies run on.
    auto updateState = std::make_shared<update::UpdateState>();
    boost::asio::thread_pool workers(workerCount());

    auto events = std::make_shared<bridge::PageEvents>(
        [window](std::string script) { window->evaluate(std::move(script)); });
    update::UpdaterEnvironment updaterEnvironment;
    updaterEnvironment.currentVersion = std::string(appVersion());
    updaterEnvironment.endpointUrl =
        settings.serverOrigin.updateEndpoint(kUpdatePlatform, kUpdateArch, appVersion());
    updaterEnvironment.downloadFolder = folders.cache / "kelvaro_updates";
    updaterEnvironment.logFolder = folders.state;
    updaterEnvironment.skippedVersionsFile = folders.config / "skipped-versions";
    updaterEnvironment.publisherKey = settings.updatePublicKey;
    updaterEnvironment.executor = workers.get_executor();
    updaterEnvironment.startProcess = &platform::startDetachedProcess;
    // The window closes as when the player closes it, so its size and place are
    // remembered across the update; the process then ends after the event loop.
    updaterEnvironment.exitClient = [window] {
        if (!window->close()) {
            endProcess(0);
        }
    };
    auto updater = std::make_shared<update::Updater>(updaterEnvironment, updateState, events);

    // Activating one of our desktop notices raises the window and takes the
    // page to the notice's route.
    auto notifier = platform::makeSessionNotifier(
        [window, events](std::string route, std::string activationToken) {
            window->present(std::move(activationToken));
            events->emit("notification-activated", Json{{"route", route}});
        });

    // 3. The command dispatcher.
    bridge::Dispatcher dispatcher(workers.get_executor());
    registerCommands(
        dispatcher, CommandContext{settings, updateState, events,
                                   platform::makeSessionTokenStore(folders, std::cerr), updater,
                                   std::move(notifier),
                                   std::make_shared<const StartRecord>(folders.data / "launches",
                                                                       std::string(appVersion()))});

    // 5. The window and its webview.
    std::unique_ptr<platform::Webview> webview;
    try {
        platform::createPrivateFolder(folders.data);
        platform::createPrivateFolder(folders.cache);
        platform::WebviewOptions options;
        options.window = kAppConfig.window;
        options.startPath = std::string(kAppConfig.startPage);
        options.contentSecurityPolicy =
            contentSecurityPolicy(settings, firstFiles->startPageScriptSources());
        options.pageScript = std::string(bridge::kPageScript);
        options.dataFolder = folders.data / "webview";
        options.cacheFolder = folders.cache / "webview";
        options.applicationName = std::string(kAppConfig.productName);
        options.applicationId = std::string(kAppConfig.applicationId);
        const auto stateFile = folders.config / "window-state.json";
        options.placement = [stateFile](const std::vector<platform::ScreenRect>& monitors) {
            return placeWindow(readWindowState(stateFile), monitors, kAppConfig.window);
        };
        options.closedWith = [config = folders.config,
                              stateFile](const platform::WindowState& state) {
            try {
                platform::createPrivateFolder(config);
                writeWindowState(stateFile, state);
            } catch (const std::exception& e) {
                std::cerr << "kelvaro: the window's size is not remembered: " << e.what()
                          << std::endl;
            }
        };
        options.version = std::string(appVersion());
        options.automation = settings.automation;
        if (auto icon = assets->find("/icons/kelvaro-48.png")) {
            options.windowIconPng = std::move(icon->bytes);
        }
        webview = platform::createWebview(
            options,
            [&dispatcher](std::string message, platform::MessageReply reply) {
                bridge::deliverMessage(dispatcher, message, bridge::Reply(std::move(reply)));
            },
            [firstFiles](std::string_view path) -> std::optional<platform::PageFile> {
                auto asset = firstFiles->findPage(path);
                if (!asset) {
                    return std::nullopt;
                }
                return platform::PageFile{std::move(asset->contentType), std::move(asset->bytes)};
            });
    } catch (const std::exception& e) {
        std::cerr << "kelvaro: cannot start the window: " << e.what() << std::endl;
        return 1;
    }
    window->attach(webview.get());

    // 4 and 6. The set-up hook, run once the host is ready: the background
    // update checks. The check itself belongs to the updater.
    update::startBackgroundChecks(workers.get_executor(), [updater] { updater->check(); });

    // 7. The window's event loop; the process ends when the window closes.
    webview->run();
    window->attach(nullptr);
    webview.reset();
    endProcess(0);
}

}  // namespace kelvaro::app
