/*
 * Plays the desktop's notification service on a given message bus. A thread of its own connects,
 * registers the object, claims the bus name and then runs a main loop that answers calls, while
 * the constructor waits to hear whether the setup worked. Each Notify call is recorded under a
 * mutex and announced through a condition variable, which is how the waiting test thread learns of
 * it. Signals go the other way and are emitted straight from the calling thread. Destruction stops
 * the loop and joins the thread before anything is released.
 */
#include "fake_notification_service.hpp"

#include <gio/gio.h>

#include <future>
#include <stdexcept>

namespace kelvaro::testing {

namespace {

// GDBus checks incoming calls against this description before they reach methodCall, so the
// signatures here and the format strings in the code must agree. The interface must stay the first
// in the node, since registration takes entry 0.
constexpr const char* kIntrospection = R"XML(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)XML";

}  // namespace

// State shared by the service thread and the tests. The mutex guards received and nextId. The
// options are set before the thread starts, and unanswered is used on that thread alone, so
// neither needs the lock.
struct FakeNotificationService::Impl {
    Options options;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Received> received;
    std::vector<GDBusMethodInvocation*> unanswered;
    std::uint32_t nextId = 1;

    // Static because GDBus takes a plain function pointer; the Impl comes back through the data
    // pointer given at registration. It runs on the service thread.
    static void methodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (g_strcmp0(method, "GetCapabilities") == 0) {
            GVariantBuilder caps;
            g_variant_builder_init(&caps, G_VARIANT_TYPE("as"));
            g_variant_builder_add(&caps, "s", "actions");
            g_variant_builder_add(&caps, "s", "body");
            if (self->options.bodyMarkup) {
                g_variant_builder_add(&caps, "s", "body-markup");
            }
            // Building the tuple consumes the builder, so it needs no clearing of its own.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &caps));
        } else if (g_strcmp0(method, "GetServerInformation") == 0) {
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(ssss)", "fake", "tests", "1.0", "1.2"));
        } else if (g_strcmp0(method, "CloseNotification") == 0) {
            // A null value answers with an empty tuple, which fits a method that has no out
            // argument.
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else if (g_strcmp0(method, "Notify") == 0) {
            self->notify(parameters, invocation);
        }
    }

    void notify(GVariant* parameters, GDBusMethodInvocation* invocation) {
        Received notice;
        const gchar *app = nullptr, *icon = nullptr, *title = nullptr, *body = nullptr;
        guint32 replaces = 0;
        gint32 expires = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        // The &s parts are borrowed from parameters and are copied into strings below. The action
        // iterator and the hints are owned here, and both are released after use.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &title, &body,
                      &actions, &hints, &expires);
        notice.appName = app;
        notice.title = title;
        notice.body = body;
        const gchar* action = nullptr;
        while (g_variant_iter_loop(actions, "&s", &action)) {
            notice.actions.emplace_back(action);
        }
        g_variant_iter_free(actions);
        const gchar* entry = nullptr;
        // The entry points into the hints, so it is copied before they are released.
        if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) {
            notice.desktopEntry = entry;
        }
        g_variant_unref(hints);
        {
            // Number and storage happen in one locked step, so the order of the list matches the
            // ids: the first notice gets 1, the second 2.
            std::lock_guard<std::mutex> lock(mutex);
            notice.id = nextId++;
            received.push_back(notice);
        }
        arrived.notify_all();
        // Called after the lock is released, so the callback may itself ask for the notices. The
        // answer is not sent yet, so the sender is still waiting while it runs.
        if (options.onNotice) {
            options.onNotice(notice);
        }
        if (options.answerNotify) {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", notice.id));
        } else {
            // The call is set aside without an answer, which leaves the sender waiting until its
            // own time limit.
            unanswered.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(invocation)));
        }
    }
};

FakeNotificationService::FakeNotificationService(const std::string& busAddress, Options options)
    : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    // A context of its own keeps the service's events out of the default main context, which the
    // tests iterate themselves.
    impl_->context = g_main_context_new();
    impl_->loop = g_main_loop_new(impl_->context, FALSE);
    std::promise<std::string> ready;
    auto started = ready.get_future();
    // The lambda is mutable because setting the value changes the promise moved into it.
    impl_->thread = std::thread([this, busAddress, ready = std::move(ready)]() mutable {
        Impl& impl = *impl_;
        // Must come before the connection and the registration: GDBus delivers method calls to the
        // context that was the thread's default when the object was registered.
        g_main_context_push_thread_default(impl.context);
        GError* error = nullptr;
        impl.connection = g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        GDBusNodeInfo* node =
            impl.connection ? g_dbus_node_info_new_for_xml(kIntrospection, &error) : nullptr;
        if (node != nullptr) {
            static const GDBusInterfaceVTable vtable{&Impl::methodCall, nullptr, nullptr, {}};
            // Registered before the name is requested, so a client that finds the name also finds
            // the object behind it.
            g_dbus_connection_register_object(impl.connection, "/org/freedesktop/Notifications",
                                              node->interfaces[0], &vtable, &impl, nullptr, &error);
            g_dbus_node_info_unref(node);
        }
        // All steps share one error. If an earlier one failed, the name is not requested and the
        // first message is the one reported.
        GVariant* owned =
            error == nullptr
                ? g_dbus_connection_call_sync(
                      impl.connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus", "RequestName",
                      g_variant_new("(su)", "org.freedesktop.Notifications", 4U /* do not queue */),
                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error)
                : nullptr;
        if (owned != nullptr) {
            g_variant_unref(owned);
        }
        // Releases the waiting constructor. An empty text means success. The message is copied
        // into the string, so the error can be freed right after.
        ready.set_value(error != nullptr ? error->message : "");
        if (error != nullptr) {
            g_error_free(error);
            g_main_context_pop_thread_default(impl.context);
            return;
        }
        // Blocks here until the destructor quits the loop; the cleanup below then runs on this
        // same thread.
        g_main_loop_run(impl.loop);
        for (GDBusMethodInvocation* invocation : impl.unanswered) {
            g_object_unref(invocation);
        }
        g_dbus_connection_close_sync(impl.connection, nullptr, nullptr);
        g_main_context_pop_thread_default(impl.context);
    });
    const std::string failure = started.get();
    if (!failure.empty()) {
        // The thread has to be joined before the throw. The destructor does not run for an object
        // whose constructor failed, and destroying a joinable std::thread ends the program.
        impl_->thread.join();
        throw std::runtime_error("fake notification service: " + failure);
    }
}

FakeNotificationService::~FakeNotificationService() {
    g_main_loop_quit(impl_->loop);
    // After the join nothing else uses the connection, the loop or the context, so they can be
    // released without a lock.
    impl_->thread.join();
    if (impl_->connection != nullptr) {
        g_object_unref(impl_->connection);
    }
    g_main_loop_unref(impl_->loop);
    g_main_context_unref(impl_->context);
}

std::vector<FakeNotificationService::Received> FakeNotificationService::waitForNotices(
    std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    // The wait gives up the mutex while sleeping, so the service thread can add notices. A timeout
    // is not reported: the caller gets a copy of what has arrived and must check its size.
    impl_->arrived.wait_for(lock, timeout, [&] { return impl_->received.size() >= count; });
    return impl_->received;
}

std::vector<FakeNotificationService::Received> FakeNotificationService::notices() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received;
}

// The id is not compared with the recorded notices, so a test can also send signals for a notice
// that was never issued.
void FakeNotificationService::activate(std::uint32_t id, const std::string& activationToken) {
    // Signals go to everyone listening on the interface, as a real desktop's do.
    if (!activationToken.empty()) {
        // The token goes out before the action, so a listener already holds it when the activation
        // arrives.
        g_dbus_connection_emit_signal(impl_->connection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActivationToken",
                                      g_variant_new("(us)", id, activationToken.c_str()), nullptr);
    }
    g_dbus_connection_emit_signal(impl_->connection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
    g_dbus_connection_emit_signal(impl_->connection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "NotificationClosed",
                                  g_variant_new("(uu)", id, 2U), nullptr);
}

}  // namespace kelvaro::testing
