// The window and its webview on WebKitGTK. Everything here runs on the main
// thread except emit() and the reply settlements, which hop to it.
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/gobject_ptr.hpp"
#include "platform/webview.hpp"

namespace kelvaro::platform {
namespace {

constexpr const char* kScheme = "kelvaro";
constexpr const char* kHandlerName = "kelvaro";

// The page's channel to the host, handed to the page script: posts a text
// through the script-message handler, whose reply settles the Promise.
constexpr std::string_view kChannelScript = R"JS((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.kelvaro;
  return handler ? function (text) { return handler.postMessage(text); } : null;
})())JS";

// Runs `f` on the main thread, always queued. g_main_context_invoke would run
// it on the calling thread whenever that thread can acquire the main context,
// as a worker can before the window's loop has started, and GTK and WebKit
// must only ever be touched from the main thread.
template <typename F>
void onMainThread(F f) {
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<F*>(data))();
            return G_SOURCE_REMOVE;
        },
        new F(std::move(f)),  // owned by the source until it has run
        [](gpointer data) { delete static_cast<F*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

// The page's pending promise for one command. Answered on the main thread;
// if the command is dropped without an answer the promise is rejected, so no
// invocation is left hanging.
class PendingReply {
  public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)),
          context_(JSC_CONTEXT(g_object_ref(context))) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() {
        WebKitScriptMessageReply* reply = reply_;
        JSCContext* context = context_;
        const bool answered = answered_;
        onMainThread([reply, context, answered] {
            if (!answered) {
                webkit_script_message_reply_return_error_message(reply, "command was dropped");
            }
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        });
    }

    void answer(bool ok, std::string text) {
        answered_ = true;
        WebKitScriptMessageReply* reply = webkit_script_message_reply_ref(reply_);
        JSCContext* context = JSC_CONTEXT(g_object_ref(context_));
        onMainThread([reply, context, ok, text = std::move(text)] {
            if (ok) {
                GObjectPtr<JSCValue> value(jsc_value_new_string(context, text.c_str()));
                webkit_script_message_reply_return_value(reply, value.get());
            } else {
                webkit_script_message_reply_return_error_message(reply, text.c_str());
            }
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        });
    }

  private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    bool answered_ = false;
};

class GtkWebview final : public Webview {
  public:
    GtkWebview(const WebviewOptions& options, MessageHandler messages, FileResolver files)
        : options_(options), messages_(std::move(messages)), files_(std::move(files)) {
        if (!options_.automation) {
            // A WebDriver launch sets these; without automation no inspector port may open.
            g_unsetenv("WEBKIT_INSPECTOR_SERVER");
            g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
        }
        // The desktop matches the window to its menu entry by this name: the
        // X11 window class and the Wayland application id.
        if (!options_.applicationId.empty()) {
            g_set_prgname(options_.applicationId.c_str());
        }
        if (gtk_init_check(nullptr, nullptr) == FALSE) {
            throw std::runtime_error(
                "cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)");
        }
        createContext();
        createView();
        createWindow();
    }

    ~GtkWebview() override {
        if (window_ != nullptr) {
            gtk_widget_destroy(window_);
        }
    }

    void run() override {
        const std::string uri = std::string(kScheme) + "://main" + options_.startPath;
        webkit_web_view_load_uri(view_, uri.c_str());
        // SIGTERM and SIGINT end the client like closing its window.
        for (int signal : {SIGTERM, SIGINT}) {
            g_unix_signal_add(
                signal,
                [](gpointer) -> gboolean {
                    if (gtk_main_level() > 0) {
                        gtk_main_quit();
                    }
                    return G_SOURCE_CONTINUE;
                },
                nullptr);
        }
        gtk_widget_show_all(window_);
        if (options_.window.focused) {
            gtk_window_present(GTK_WINDOW(window_));
        }
        gtk_main();
        if (options_.closedWith) {
            options_.closedWith(lastState_);
        }
    }

    void close() override {
        onMainThread([] {
            if (gtk_main_level() > 0) {
                gtk_main_quit();
            }
        });
    }

    void evaluateScript(std::string script) override {
        WebKitWebView* view = view_;
        onMainThread([view, script = std::move(script)] {
            webkit_web_view_evaluate_javascript(
                view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                [](GObject* source, GAsyncResult* result, gpointer) {
                    GError* error = nullptr;
                    JSCValue* value = webkit_web_view_evaluate_javascript_finish(
                        WEBKIT_WEB_VIEW(source), result, &error);
                    if (value != nullptr) {
                        g_object_unref(value);
                    }
                    if (error != nullptr) {
                        std::cerr << "a script in the page failed: " << error->message << std::endl;
                        g_error_free(error);
                    }
                },
                nullptr);
        });
    }

    void present(std::string activationToken) override {
        onMainThread([this, token = std::move(activationToken)] {
            if (window_ != nullptr) {
                presentWithToken(GTK_WINDOW(window_), token);
            }
        });
    }

  private:
    void createContext() {
        GObjectPtr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
            WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", options_.dataFolder.c_str(),
            "base-cache-directory", options_.cacheFolder.c_str(), nullptr)));
        context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
        // One document whose files come from memory through our own scheme:
        // the browser-sized memory and disk caches would only hold copies.
        webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
        webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
        webkit_web_context_register_uri_scheme(context_.get(), kScheme, &GtkWebview::serveAsset,
                                               this, nullptr);

        if (options_.automation) {
            webkit_web_context_set_automation_allowed(context_.get(), TRUE);
            g_signal_connect(context_.get(), "automation-started",
                             G_CALLBACK(&GtkWebview::automationStarted), this);
        }
    }

    void createView() {
        GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
        const std::string pageScript =
            "(" + options_.pageScript + ")(" + std::string(kChannelScript) + ");";
        WebKitUserScript* script =
            webkit_user_script_new(pageScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content.get(), script);
        webkit_user_script_unref(script);
        webkit_user_content_manager_register_script_message_handler_with_reply(
            content.get(), kHandlerName, nullptr);
        g_signal_connect(content.get(), "script-message-with-reply-received::kelvaro",
                         G_CALLBACK(&GtkWebview::messageReceived), this);

        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                             "user-content-manager", content.get(),
                                             "is-controlled-by-automation",
                                             options_.automation ? TRUE : FALSE, nullptr));
        WebKitSettings* settings = webkit_web_view_get_settings(view_);
        // No GPU on the machines we target: software compositing without the
        // accelerated path paints sooner and uses less memory (bench/RESULTS.md
        // measures both). KELVARO_HARDWARE_ACCELERATION=always turns it on, for
        // those measurements and for a machine where it pays.
        const char* acceleration = g_getenv("KELVARO_HARDWARE_ACCELERATION");
        webkit_settings_set_hardware_acceleration_policy(
            settings, acceleration != nullptr && g_strcmp0(acceleration, "always") == 0
                          ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                          : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_enable_developer_extras(settings, options_.automation ? TRUE : FALSE);
        // Facilities the game never uses: media elements and their streams, the
        // back-forward page cache of a single document that never navigates
        // away, and the quirks kept for particular web sites. Web Audio stays:
        // the game's sounds and music are synthesised with it.
        webkit_settings_set_enable_webaudio(settings, TRUE);
        webkit_settings_set_enable_media(settings, FALSE);
        webkit_settings_set_enable_mediasource(settings, FALSE);
        webkit_settings_set_enable_media_stream(settings, FALSE);
        webkit_settings_set_enable_webrtc(settings, FALSE);
        webkit_settings_set_enable_encrypted_media(settings, FALSE);
        webkit_settings_set_enable_page_cache(settings, FALSE);
        webkit_settings_set_enable_site_specific_quirks(settings, FALSE);
        g_signal_connect(view_, "close", G_CALLBACK(&GtkWebview::viewClosed), this);
        g_signal_connect(view_, "web-process-terminated",
                         G_CALLBACK(&GtkWebview::webProcessTerminated), this);
    }

    void createWindow() {
        const WindowConfig& config = options_.window;
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWindow* window = GTK_WINDOW(window_);
        gtk_window_set_title(window, std::string(config.title).c_str());
        gtk_window_set_role(window, std::string(config.label).c_str());
        const WindowState opening =
            options_.placement ? options_.placement(monitorAreas())
                               : WindowState{config.width, config.height, std::nullopt, false};
        gtk_window_set_default_size(window, opening.width, opening.height);
        lastState_ = opening;
        // The minimum is the page's, asked for by the webview: a minimum of
        // the window's own would include the title bar and shadow that GTK
        // draws itself on Wayland, and leave the page that much smaller.
        gtk_widget_set_size_request(GTK_WIDGET(view_), config.minWidth, config.minHeight);
        if (opening.position && positionsKnown()) {
            gtk_window_set_position(window, GTK_WIN_POS_NONE);
            gtk_window_move(window, opening.position->x, opening.position->y);
        } else {
            gtk_window_set_position(window,
                                    config.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
        }
        if (opening.maximized) {
            gtk_window_maximize(window);
        }
        gtk_window_set_resizable(window, config.resizable ? TRUE : FALSE);
        gtk_window_set_decorated(window, config.decorated ? TRUE : FALSE);
        gtk_window_set_focus_on_map(window, config.focused ? TRUE : FALSE);
        setIcon(window);
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        g_signal_connect(window_, "destroy", G_CALLBACK(&GtkWebview::windowDestroyed), this);
        g_signal_connect(window_, "configure-event", G_CALLBACK(&GtkWebview::windowConfigured),
                         this);
        g_signal_connect(window_, "realize", G_CALLBACK(&GtkWebview::windowRealized), this);
        g_signal_connect(window_, "window-state-event", G_CALLBACK(&GtkWebview::windowStateChanged),
                         this);
    }

    // Said outright on Wayland, where GTK would otherwise take whatever
    // program name it was given.
    static void windowRealized(GtkWidget* widget, gpointer self) {
        const std::string& id = static_cast<GtkWebview*>(self)->options_.applicationId;
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (!id.empty() && gdkWindow != nullptr && GDK_IS_WAYLAND_WINDOW(gdkWindow) != FALSE) {
            gdk_wayland_window_set_application_id(gdkWindow, id.c_str());
        }
    }

    // Only an X11 window knows where it is and may ask to be put somewhere;
    // on Wayland the compositor alone places windows.
    static bool positionsKnown() { return GDK_IS_X11_DISPLAY(gdk_display_get_default()) != FALSE; }

    // The work areas (panels left out) of the monitors there are now.
    static std::vector<ScreenRect> monitorAreas() {
        std::vector<ScreenRect> areas;
        GdkDisplay* display = gdk_display_get_default();
        const int count = display != nullptr ? gdk_display_get_n_monitors(display) : 0;
        for (int i = 0; i < count; ++i) {
            GdkRectangle area{};
            gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &area);
            areas.push_back(ScreenRect{area.x, area.y, area.width, area.height});
        }
        // The primary monitor first: a window without a place opens there.
        if (display != nullptr && count > 1) {
            if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) {
                GdkRectangle area{};
                gdk_monitor_get_workarea(primary, &area);
                const ScreenRect first{area.x, area.y, area.width, area.height};
                std::erase(areas, first);
                areas.insert(areas.begin(), first);
            }
        }
        return areas;
    }

    // Raises the window with the desktop's token for it: on Wayland the
    // xdg-activation token that GTK hands to the compositor with the focus
    // request; on X11 a startup-notification id, whose time stamp is the one
    // focus-stealing prevention compares.
    static void presentWithToken(GtkWindow* window, const std::string& token) {
        GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
        if (token.empty()) {
            gtk_window_present(window);
            return;
        }
        if (GDK_IS_WAYLAND_DISPLAY(display) != FALSE) {
            gdk_wayland_display_set_startup_notification_id(display, token.c_str());
            gtk_window_present(window);
            return;
        }
        gtk_window_set_startup_id(window, token.c_str());
        gtk_window_present_with_time(window, startupTime(token));
    }

    // The time stamp of an X11 startup id ("..._TIME<n>"), else the current time.
    static guint32 startupTime(const std::string& id) {
        const auto at = id.rfind("_TIME");
        if (at == std::string::npos) {
            return GDK_CURRENT_TIME;
        }
        char* end = nullptr;
        const unsigned long long time = std::strtoull(id.c_str() + at + 5, &end, 10);
        return end != id.c_str() + at + 5 && *end == '\0' && time <= 0xffffffffULL
                   ? static_cast<guint32>(time)
                   : GDK_CURRENT_TIME;
    }

    // The unmaximised size (and, on X11, place) of the window as it changes.
    static gboolean windowConfigured(GtkWidget* widget, GdkEvent*, gpointer self) {
        auto* webview = static_cast<GtkWebview*>(self);
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        const auto state =
            gdkWindow != nullptr ? gdk_window_get_state(gdkWindow) : GdkWindowState{};
        constexpr auto notNormal =
            GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED;
        if ((state & notNormal) == 0) {
            int width = 0;
            int height = 0;
            gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
            webview->lastState_.width = width;
            webview->lastState_.height = height;
            if (positionsKnown()) {
                int x = 0;
                int y = 0;
                gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
                webview->lastState_.position = ScreenPoint{x, y};
            }
        }
        return FALSE;  // GTK still handles the event
    }

    static gboolean windowStateChanged(GtkWidget*, GdkEventWindowState* event, gpointer self) {
        static_cast<GtkWebview*>(self)->lastState_.maximized =
            (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        return FALSE;
    }

    void setIcon(GtkWindow* window) {
        if (options_.windowIconPng.empty()) {
            return;
        }
        GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
        const auto* bytes = reinterpret_cast<const guchar*>(options_.windowIconPng.data());
        if (loader &&
            gdk_pixbuf_loader_write(loader.get(), bytes, options_.windowIconPng.size(), nullptr) !=
                FALSE &&
            gdk_pixbuf_loader_close(loader.get(), nullptr) != FALSE) {
            gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader.get()));
        }
    }

    static void serveAsset(WebKitURISchemeRequest* request, gpointer self) {
        auto* webview = static_cast<GtkWebview*>(self);
        const char* path = webkit_uri_scheme_request_get_path(request);
        std::optional<PageFile> asset;
        try {
            asset = webview->files_(path != nullptr ? path : "/");
        } catch (const std::exception& e) {
            std::cerr << "cannot serve " << (path != nullptr ? path : "/") << ": " << e.what()
                      << std::endl;
        }
        if (!asset) {
            GError* error =
                g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found");
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
        GBytes* bytes = g_bytes_new(asset->bytes.data(), asset->bytes.size());
        GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
        g_bytes_unref(bytes);
        GObjectPtr<WebKitURISchemeResponse> response(
            webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(asset->bytes.size())));
        webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
        webkit_uri_scheme_response_set_content_type(response.get(), asset->contentType.c_str());
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(headers, "Content-Security-Policy",
                                    webview->options_.contentSecurityPolicy.c_str());
        soup_message_headers_append(headers, "Content-Type", asset->contentType.c_str());
        webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
        webkit_uri_scheme_request_finish_with_response(request, response.get());
    }

    static gboolean messageReceived(WebKitUserContentManager*, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self) {
        auto* webview = static_cast<GtkWebview*>(self);
        auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
        MessageReply settle = [pending](bool ok, std::string text) {
            pending->answer(ok, std::move(text));
        };
        // The page script posts text only; anything else reaches the bridge as
        // an empty message, which it refuses.
        std::string text;
        if (jsc_value_is_string(message)) {
            char* chars = jsc_value_to_string(message);
            text = chars;
            g_free(chars);
        }
        webview->messages_(std::move(text), std::move(settle));
        return TRUE;
    }

    static WebKitWebView* createAutomationView(WebKitAutomationSession*, gpointer self) {
        return static_cast<GtkWebview*>(self)->view_;
    }

    static void automationStarted(WebKitWebContext*, WebKitAutomationSession* session,
                                  gpointer self) {
        auto* webview = static_cast<GtkWebview*>(self);
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, webview->options_.applicationName.c_str());
        unsigned major = 0;
        unsigned minor = 0;
        unsigned micro = 0;
        std::sscanf(webview->options_.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
        webkit_application_info_set_version(info, major, minor, micro);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkWebview::createAutomationView),
                         self);
    }

    static void viewClosed(WebKitWebView*, gpointer self) {
        auto* webview = static_cast<GtkWebview*>(self);
        if (webview->window_ != nullptr) {
            gtk_widget_destroy(webview->window_);
        }
    }

    static void windowDestroyed(GtkWidget*, gpointer self) {
        static_cast<GtkWebview*>(self)->window_ = nullptr;
        if (gtk_main_level() > 0) {
            gtk_main_quit();
        }
    }

    static void webProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     gpointer) {
        std::cerr << "the web process ended unexpectedly ("
                  << (reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "out of memory")
                  << "); reloading" << std::endl;
        webkit_web_view_reload(view);
    }

    WebviewOptions options_;
    MessageHandler messages_;
    FileResolver files_;
    GObjectPtr<WebKitWebContext> context_;
    WebKitWebView* view_ = nullptr;  // owned by the window
    GtkWidget* window_ = nullptr;
    WindowState lastState_;
};

}  // namespace

std::unique_ptr<Webview> createWebview(const WebviewOptions& options, MessageHandler messages,
                                       FileResolver files) {
    return std::make_unique<GtkWebview>(options, std::move(messages), std::move(files));
}

}  // namespace kelvaro::platform
