#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_config.hpp"
#include "platform/window_state.hpp"

namespace kelvaro::platform {

struct WebviewOptions {
    WindowConfig window;
    std::string startPath;  // path of the start page among the page's files
    std::string contentSecurityPolicy;
    // Run at document start in the top frame, before any script of the page:
    // a JavaScript function expression, called with the page's channel to the
    // host (a function that posts one text message and returns a Promise of
    // the reply text, rejecting with an Error whose message is the rejection
    // text), or with null where there is no channel.
    std::string pageScript;
    std::filesystem::path dataFolder;   // persistent webview storage
    std::filesystem::path cacheFolder;  // webview cache
    std::string applicationName;        // also the name WebDriver clients ask for
    // The desktop entry's name, by which the desktop knows the window as ours.
    std::string applicationId;
    std::string version;
    std::string windowIconPng;  // PNG bytes of the window icon
    bool automation = false;
    // Where and how the window opens, given the work areas of the monitors
    // there are now; unset: the window config's size, centred.
    std::function<WindowState(const std::vector<ScreenRect>& monitors)> placement;
    // Called once on the main thread when the window's event loop has ended,
    // with the window's last state.
    std::function<void(const WindowState&)> closedWith;
};

// One file the page asked for.
struct PageFile {
    std::string contentType;
    std::string bytes;
};

// Settles the page's promise for one message: the reply text (ok == true) or
// the rejection text. Called at most once, from any thread.
using MessageReply = std::function<void(bool ok, std::string text)>;

// Receives one text message the page posted and the reply that answers it.
using MessageHandler = std::function<void(std::string message, MessageReply reply)>;

// Answers the page's requests for files; nullopt when there is no such file.
using FileResolver = std::function<std::optional<PageFile>(std::string_view path)>;

// The one window with its webview. Created and run on the main thread.
class Webview {
  public:
    virtual ~Webview() = default;
    // Runs a script in the page without waiting for its result; safe from any
    // thread.
    virtual void evaluateScript(std::string script) = 0;
    // Raises the window and gives it the focus; `activationToken` is the
    // desktop's token for that (empty for none). Safe from any thread.
    virtual void present(std::string activationToken) = 0;
    // Ends the window's event loop as closing the window does, so its state is
    // remembered the same way. Safe from any thread.
    virtual void close() = 0;
    // Runs the window's event loop until the window closes.
    virtual void run() = 0;
};

// Throws std::runtime_error when the window or the webview cannot be created.
std::unique_ptr<Webview> createWebview(const WebviewOptions& options, MessageHandler messages,
                                       FileResolver files);

}  // namespace kelvaro::platform
