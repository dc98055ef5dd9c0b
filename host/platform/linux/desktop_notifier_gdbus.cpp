// Desktop notices through the freedesktop notification service, spoken over
// D-Bus with GDBus. The connection is our own (not the shared session-bus
// singleton), so its lifetime and its failures stay ours.
#include <gio/gio.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/desktop_notifier.hpp"
#include "platform/linux/gerror_guard.hpp"
#include "platform/linux/gobject_ptr.hpp"

namespace kelvaro::platform {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kAppName = "Kelvaro MMO";
// Serves twice in each Notify call: as the icon name and as the desktop-entry hint.
constexpr const char* kDesktopEntry = "kelvaro";
constexpr const char* kUnavailable = "Desktop notifications are unavailable: ";
// Routes of notices the player may still activate; older ones are forgotten.
constexpr std::size_t kRememberedNotices = 64;

// Drops one reference, so a VariantPtr may only hold a variant the caller owns, such as the reply
// of a synchronous D-Bus call.
struct VariantUnref {
    void operator()(GVariant* v) const {
        if (v != nullptr) {
            g_variant_unref(v);
        }
    }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Text the bus will carry: GVariant strings must be valid UTF-8.
std::string validUtf8(const std::string& text) {
    // Invalid bytes come back as U+FFFD and valid text is unchanged. GLib allocates the result, so
    // it is copied and then freed.
    gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

// Replaces the characters markup reserves with entities, so an ampersand or angle bracket in a
// body shows as typed. GLib expects valid UTF-8 here, which is why notify() runs validUtf8()
// first.
std::string escapedMarkup(const std::string& text) {
    gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(escaped);
    g_free(escaped);
    return out;
}

// The routes of notices the player may still activate. Shared with the signal
// subscriptions, which may still be dispatched once after the notifier is gone.
class ActivatableNotices {
  public:
    explicit ActivatableNotices(NoticeActivated onActivated)
        : onActivated_(std::move(onActivated)) {}

    // Stores the route under the id the service gave the notice, then evicts from the front of the
    // queue. When a 65th id is queued, the oldest one leaves along with its route and token, and
    // clicking that notice no longer does anything.
    void remember(guint32 id, const std::string& route) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[id] = route;
        order_.push_back(id);
        while (order_.size() > kRememberedNotices) {
            routes_.erase(order_.front());
            tokens_.erase(order_.front());
            order_.pop_front();
        }
    }

    // Handles the three subscribed signals. A token arrives in a signal of its own ahead of the
    // action, so it is only stored at first, and ActionInvoked later joins it with the route.
    void handleSignal(const gchar* member, GVariant* parameters) {
        std::string route;
        std::string token;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The type is checked before unpacking because g_variant_get requires a format that
            // matches the value; a signal with another signature is ignored.
            if (g_strcmp0(member, "ActivationToken") == 0 &&
                g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
                guint32 id = 0;
                const gchar* text = nullptr;
                g_variant_get(parameters, "(u&s)", &id, &text);
                // Tokens are kept for remembered ids only. One stored for an unknown id would have
                // no entry in order_ and so would never be evicted.
                if (routes_.count(id) != 0) {
                    tokens_[id] = text;
                }
                return;
            }
            if (g_strcmp0(member, "NotificationClosed") == 0 &&
                g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
                guint32 id = 0;
                guint32 reason = 0;
                g_variant_get(parameters, "(uu)", &id, &reason);
                // A closed notice can no longer be clicked, whatever the reason, so its route and
                // token go at once instead of waiting for eviction.
                forget(id);
                return;
            }
            if (g_strcmp0(member, "ActionInvoked") != 0 ||
                !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
                return;
            }
            guint32 id = 0;
            const gchar* action = nullptr;
            g_variant_get(parameters, "(u&s)", &id, &action);
            auto found = routes_.find(id);
            // Signals about other applications' notices share the interface.
            if (found == routes_.end() || g_strcmp0(action, "default") != 0) {
                return;
            }
            // Copied out because forget() erases the map entry and the callback runs after the
            // lock is released.
            route = found->second;
            if (auto t = tokens_.find(id); t != tokens_.end()) {
                token = t->second;
            }
            // Each remembered notice activates once: a second ActionInvoked for the same id finds
            // no route and returns above.
            forget(id);
        }
        // Called without mutex_, so the callback may send another notice, which ends in
        // remember(), without deadlocking.
        if (onActivated_) {
            onActivated_(std::move(route), std::move(token));
        }
    }

  private:
    // Requires mutex_ to be held. Removing the id from order_ too keeps dead ids from counting
    // towards the limit.
    void forget(guint32 id) {
        routes_.erase(id);
        tokens_.erase(id);
        std::erase(order_, id);
    }

    const NoticeActivated onActivated_;
    std::mutex mutex_;
    std::map<guint32, std::string> routes_;
    // Holds ids that also have a route; an entry is missing when the desktop sent no token.
    std::map<guint32, std::string> tokens_;
    // Ids in the order they were remembered, oldest first, which decides what is evicted.
    std::deque<guint32> order_;
};

// Sends each notice over a connection that is opened on demand and reused. The id in the service's
// answer links a notice to its route, and later signals reach the shared ActivatableNotices
// without going through this object's lock.
class GdbusNotifier final : public DesktopNotifier {
  public:
    GdbusNotifier(std::optional<std::string> busAddress, NoticeActivated onActivated,
                  std::chrono::milliseconds timeout)
        : address_(std::move(busAddress)),
          notices_(std::make_shared<ActivatableNotices>(std::move(onActivated))),
          timeoutMs_(static_cast<int>(timeout.count())) {}

    ~GdbusNotifier() override {
        std::lock_guard<std::mutex> lock(connectionMutex_);
        dropConnection();
    }

    void notify(const DesktopNotice& notice) override {
        // Held for the whole call, so notices go out one at a time and no other thread can drop
        // the connection while the raw pointer below is in use.
        std::lock_guard<std::mutex> lock(connectionMutex_);
        GDBusConnection* bus = connection();
        // Must follow connection(), which sets bodyMarkup_. A service without markup support would
        // show the entities literally, so it gets the plain text.
        const std::string body =
            bodyMarkup_ ? escapedMarkup(validUtf8(notice.body)) : validUtf8(notice.body);

        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        // The array alternates action keys and labels. Without a route it stays empty, and the
        // notice offers no action.
        if (!notice.route.empty()) {
            // "default" is the action of clicking the notice itself.
            g_variant_builder_add(&actions, "s", "default");
            g_variant_builder_add(&actions, "s", "Open");
        }
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kDesktopEntry));
        g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));

        ErrorGuard guard;
        // The 0 means that no earlier notice is replaced, and the -1 leaves the expiry time to the
        // service. g_variant_new consumes both builders, so they need no clearing afterwards.
        VariantPtr answer(g_dbus_connection_call_sync(
            bus, kService, kPath, kInterface, "Notify",
            g_variant_new("(susssasa{sv}i)", kAppName, 0U, kDesktopEntry,
                          validUtf8(notice.title).c_str(), body.c_str(), &actions, &hints, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs_, nullptr, &guard.error));
        if (!answer) {
            const std::string why = guard.text();
            // A timeout or an error reply leaves the connection open for the next notice; only a
            // closed one is dropped. The pointer in bus must not be used after that.
            if (g_dbus_connection_is_closed(bus) != FALSE) {
                dropConnection();
            }
            throw std::runtime_error(kUnavailable + why);
        }
        guint32 id = 0;
        g_variant_get(answer.get(), "(u)", &id);
        // Notices without a route are not remembered, so signals about them are ignored like those
        // of other applications.
        if (!notice.route.empty()) {
            notices_->remember(id, notice.route);
        }
    }

  private:
    // The live connection, made (with its signal subscriptions and the
    // service's capabilities) when there is none. Called with the lock held.
    GDBusConnection* connection() {
        if (connection_ && g_dbus_connection_is_closed(connection_.get()) == FALSE) {
            return connection_.get();
        }
        dropConnection();
        if (!address_ || address_->empty()) {
            throw std::runtime_error(std::string(kUnavailable) + "no session bus");
        }
        ErrorGuard guard;
        // The message-bus flag makes GDBus introduce itself to the bus and obtain a unique name,
        // which calls to a named service need.
        GObjectPtr<GDBusConnection> made(g_dbus_connection_new_for_address_sync(
            address_->c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &guard.error));
        if (!made) {
            throw std::runtime_error(kUnavailable + guard.text());
        }
        // A bus that goes away must not take the client with it.
        g_dbus_connection_set_exit_on_close(made.get(), FALSE);

        // Asking for the capabilities also proves that a service answers.
        VariantPtr caps(g_dbus_connection_call_sync(
            made.get(), kService, kPath, kInterface, "GetCapabilities", nullptr,
            G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs_, nullptr, &guard.error));
        // Until the end of this method the new connection belongs only to the local pointer. A
        // throw here releases it and leaves connection_ empty, so the next notice starts afresh.
        if (!caps) {
            throw std::runtime_error(kUnavailable + guard.text());
        }
        // Reset on each connection, since a different service with other capabilities may answer
        // after a reconnect.
        bodyMarkup_ = false;
        GVariantIter* iter = nullptr;
        const gchar* capability = nullptr;
        g_variant_get(caps.get(), "(as)", &iter);
        // The "&s" format borrows each string from caps, so nothing is freed per round, but the
        // iterator itself must be.
        while (g_variant_iter_loop(iter, "&s", &capability)) {
            if (g_strcmp0(capability, "body-markup") == 0) {
                bodyMarkup_ = true;
            }
        }
        g_variant_iter_free(iter);

        // Subscribed from whatever thread calls notify: without a thread-default
        // context there, the signals arrive through the global default context,
        // that is on the window's main loop.
        for (const char* member : {"ActionInvoked", "ActivationToken", "NotificationClosed"}) {
            // Each subscription owns a heap-allocated weak pointer, which GDBus deletes through
            // the last argument once the subscription is gone.
            subscriptions_.push_back(g_dbus_connection_signal_subscribe(
                made.get(), nullptr, kInterface, member, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                &GdbusNotifier::signalReceived, new std::weak_ptr<ActivatableNotices>(notices_),
                [](gpointer data) {
                    delete static_cast<std::weak_ptr<ActivatableNotices>*>(data);
                }));
        }
        // Assigned last, so a connection found in connection_ already has its subscriptions and a
        // known bodyMarkup_.
        connection_ = std::move(made);
        return connection_.get();
    }

    // Requires connectionMutex_ and does nothing harmful when there is no connection.
    // Unsubscribing needs the live connection, so it comes before closing; a close error is
    // ignored because the connection is given up either way.
    void dropConnection() {
        if (connection_) {
            for (guint id : subscriptions_) {
                g_dbus_connection_signal_unsubscribe(connection_.get(), id);
            }
            g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
        }
        subscriptions_.clear();
        connection_.reset();
    }

    static void signalReceived(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar* member, GVariant* parameters, gpointer data) {
        // The lock keeps the notices alive while the signal is handled, and yields nothing once
        // the notifier is destroyed.
        if (auto notices = static_cast<std::weak_ptr<ActivatableNotices>*>(data)->lock()) {
            notices->handleSignal(member, parameters);
        }
    }

    const std::optional<std::string> address_;
    const std::shared_ptr<ActivatableNotices> notices_;
    const int timeoutMs_;

    // Guards the connection, its subscriptions and bodyMarkup_, which change together.
    std::mutex connectionMutex_;
    GObjectPtr<GDBusConnection> connection_;
    std::vector<guint> subscriptions_;
    bool bodyMarkup_ = false;
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeDesktopNotifier(std::optional<std::string> busAddress,
                                                     NoticeActivated onActivated,
                                                     std::chrono::milliseconds timeout) {
    return std::make_unique<GdbusNotifier>(std::move(busAddress), std::move(onActivated), timeout);
}

std::unique_ptr<DesktopNotifier> makeSessionNotifier(NoticeActivated onActivated) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::optional<std::string> address;
    // An unset and an empty variable are treated alike: the notifier is still created, and each
    // notify() call then throws.
    if (bus != nullptr && *bus != '\0') {
        address = bus;
    }
    // Long enough for a service started on demand, short enough that a stuck
    // one never leaves the page waiting.
    return makeDesktopNotifier(std::move(address), std::move(onActivated),
                               std::chrono::milliseconds(3000));
}

}  // namespace kelvaro::platform
