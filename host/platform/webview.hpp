#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_config.hpp"
#include "app/asset_table.hpp"
#include "bridge/event_sink.hpp"
#include "bridge/reply.hpp"

namespace kelvaro::platform {

struct WebviewOptions {
    app::WindowConfig window;
    std::string startPath;  // path of the start page in the embedded files
    std::string contentSecurityPolicy;
    std::filesystem::path dataFolder;   // persistent webview storage
    std::filesystem::path cacheFolder;  // webview cache
    std::string applicationName;        // also the name WebDriver clients ask for
    std::string version;
    std::string windowIconPng;  // PNG bytes of the window icon
    bool automation = false;
};

// Receives one invocation from the page: the command name, the JSON text of its
// arguments and the reply that settles the page's promise (from any thread).
using InvokeHandler =
    std::function<void(std::string_view command, std::string_view argsJson, bridge::Reply)>;

// Answers the page's requests for interface files.
using AssetResolver = std::function<std::optional<app::Asset>(std::string_view path)>;

// The one window with its webview. Created and run on the main thread; its
// event sink may be used from any thread.
class Webview {
  public:
    virtual ~Webview() = default;
    virtual bridge::EventSink& events() = 0;
    // Runs the window's event loop until the window closes or quit() is called.
    virtual void run() = 0;
    // Ends the event loop; safe from any thread and from signal callbacks.
    virtual void quit() = 0;
};

// Throws std::runtime_error when the window or the webview cannot be created.
std::unique_ptr<Webview> createWebview(const WebviewOptions& options, InvokeHandler invoke,
                                       AssetResolver assets);

}  // namespace kelvaro::platform
