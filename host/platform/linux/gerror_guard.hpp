#pragma once
// Owns the GError a GLib call may set, and words it for a log or a message.

#include <gio/gio.h>

#include <string>

namespace kelvaro::platform {

struct ErrorGuard {
    GError* error = nullptr;
    ErrorGuard() = default;
    ErrorGuard(const ErrorGuard&) = delete;
    ErrorGuard& operator=(const ErrorGuard&) = delete;
    ~ErrorGuard() {
        if (error != nullptr) {
            g_error_free(error);
        }
    }
    // The message without GDBus's "GDBus.Error:name: " prefix.
    std::string text() {
        if (error == nullptr) {
            return "unknown error";
        }
        g_dbus_error_strip_remote_error(error);
        return error->message;
    }
    bool is(GDBusError code) const {
        return error != nullptr && g_error_matches(error, G_DBUS_ERROR, code) != FALSE;
    }
};

}  // namespace kelvaro::platform
