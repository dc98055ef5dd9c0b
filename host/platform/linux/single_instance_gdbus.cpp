// One running client per key, through a well-known name on the session bus.
// The running client owns the name and answers the standard application
// interface's Activate there; a later start that finds the name taken calls
// Activate with its activation token and ends.
#include <gio/gio.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/linux/gerror_guard.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/single_instance.hpp"

namespace kelvaro::platform {
namespace {

constexpr const char* kNamePrefix = "com.kelvaro.Kelvaro.Instance.k";
constexpr const char* kObjectPath = "/com/kelvaro/Kelvaro";
constexpr const char* kInterface = "org.freedesktop.Application";
constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.Application'>"
    "<method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "</interface></node>";
constexpr int kCallTimeoutMs = 5000;
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;

struct VariantUnref {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// The bus name for `key`: a digest, since a name may only hold a few kinds of
// character and the key is a path.
std::string busName(const std::string& key) {
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, key.c_str(),
                                                  static_cast<gssize>(key.size()));
    std::string name = kNamePrefix + std::string(digest, 24);
    g_free(digest);
    return name;
}

class BusClaim final : public InstanceClaim {
  public:
    BusClaim(GObjectPtr<GDBusConnection> bus, InstanceActivated onActivated)
        : bus_(std::move(bus)), onActivated_(std::move(onActivated)) {}

    ~BusClaim() override {
        if (registration_ != 0) {
            g_dbus_connection_unregister_object(bus_.get(), registration_);
        }
        g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
    }

    // Answers Activate before the name is ours, so that no call to it can
    // arrive unanswered. Method calls are dispatched on the default main
    // context, that is on the window's event loop.
    void serve() {
        ErrorGuard guard;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &guard.error);
        if (node == nullptr) {
            throw std::runtime_error("cannot describe the instance interface: " + guard.text());
        }
        static const GDBusInterfaceVTable vtable{&BusClaim::methodCalled, nullptr, nullptr, {}};
        registration_ = g_dbus_connection_register_object(
            bus_.get(), kObjectPath, node->interfaces[0], &vtable, this, nullptr, &guard.error);
        g_dbus_node_info_unref(node);
        if (registration_ == 0) {
            throw std::runtime_error("cannot offer the instance interface: " + guard.text());
        }
    }

    GDBusConnection* connection() const { return bus_.get(); }

  private:
    static void methodCalled(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self) {
        if (g_strcmp0(method, "Activate") != 0) {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.UnknownMethod", "only Activate");
            return;
        }
        GVariant* data = g_variant_get_child_value(parameters, 0);
        const gchar* token = nullptr;
        if (g_variant_lookup(data, "activation-token", "&s", &token) == FALSE) {
            g_variant_lookup(data, "desktop-startup-id", "&s", &token);
        }
        const std::string activationToken = token != nullptr ? token : "";
        g_variant_unref(data);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        auto* claim = static_cast<BusClaim*>(self);
        if (claim->onActivated_) {
            claim->onActivated_(activationToken);
        }
    }

    GObjectPtr<GDBusConnection> bus_;
    InstanceActivated onActivated_;
    guint registration_ = 0;
};

GObjectPtr<GDBusConnection> connectTo(const char* address) {
    ErrorGuard guard;
    GObjectPtr<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &guard.error));
    if (!bus) {
        throw std::runtime_error("cannot reach the session bus: " + guard.text());
    }
    // A bus that goes away must not take the client with it.
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    return bus;
}

// Asks for `name`; true when it is ours now.
bool requestName(GDBusConnection* bus, const std::string& name) {
    ErrorGuard guard;
    VariantPtr answer(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &guard.error));
    if (!answer) {
        throw std::runtime_error("cannot ask the session bus for the instance name: " +
                                 guard.text());
    }
    guint32 reply = 0;
    g_variant_get(answer.get(), "(u)", &reply);
    return reply == kPrimaryOwner || reply == kAlreadyOwner;
}

// Asks the owner of `name` to come to the front. False when the owner ended
// in between (the name is free again), throws when it does not answer.
bool activateOwner(GDBusConnection* bus, const std::string& name, const std::string& token) {
    GVariantBuilder data;
    g_variant_builder_init(&data, G_VARIANT_TYPE("a{sv}"));
    if (!token.empty()) {
        g_variant_builder_add(&data, "{sv}", "activation-token",
                              g_variant_new_string(token.c_str()));
        g_variant_builder_add(&data, "{sv}", "desktop-startup-id",
                              g_variant_new_string(token.c_str()));
    }
    ErrorGuard guard;
    VariantPtr answer(g_dbus_connection_call_sync(
        bus, name.c_str(), kObjectPath, kInterface, "Activate", g_variant_new("(a{sv})", &data),
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &guard.error));
    if (answer) {
        return true;
    }
    if (guard.is(G_DBUS_ERROR_SERVICE_UNKNOWN) || guard.is(G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        return false;
    }
    throw std::runtime_error(
        "Kelvaro is already running for this data folder but does not answer (" + guard.text() +
        ")");
}

}  // namespace

InstanceOutcome claimInstance(const std::string& key, const std::string& activationToken,
                              InstanceActivated onActivated) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') {
        return InstanceOutcome{InstanceOutcome::Role::alone, nullptr};
    }
    const std::string name = busName(key);
    auto claim = std::make_unique<BusClaim>(connectTo(address), std::move(onActivated));
    claim->serve();
    // Twice: the running client may end between our two calls.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (requestName(claim->connection(), name)) {
            return InstanceOutcome{InstanceOutcome::Role::first, std::move(claim)};
        }
        if (activateOwner(claim->connection(), name, activationToken)) {
            return InstanceOutcome{InstanceOutcome::Role::handedOver, nullptr};
        }
    }
    throw std::runtime_error("the instance name on the session bus stays taken");
}

}  // namespace kelvaro::platform
