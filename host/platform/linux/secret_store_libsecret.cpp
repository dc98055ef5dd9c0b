/*
 * Keeps the session token in the desktop's secret service through libsecret, or in a file when
 * that service cannot be used. The store handed out by makeSessionTokenStore chooses nothing until
 * its first load, save or clear. It then probes the secret service with a real lookup, falls back
 * to the file store with a warning if that fails, and sends later calls to the chosen back-end.
 */
#include <libsecret/secret.h>

#include <cstdlib>
#include <mutex>
#include <ostream>
#include <stdexcept>

#include "platform/secret_store.hpp"

namespace kelvaro::platform {
namespace {

// Built once on first use and static, so the returned pointer stays valid. The entry with a null
// name ends the attribute list.
const SecretSchema* sessionSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.kelvaro.SessionToken";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// The attribute value that store, lookup and clear must share; with a different one an existing
// token would not be found.
constexpr const char* kPurpose = "session-token";

struct ErrorGuard {
    GError* error = nullptr;
    ~ErrorGuard() {
        if (error != nullptr) {
            g_error_free(error);
        }
    }
    std::string text() const { return error != nullptr ? error->message : "unknown error"; }
};

class DesktopSecretStore final : public SecretStore {
  public:
    std::optional<std::string> load() override {
        ErrorGuard guard;
        gchar* secret = secret_password_lookup_sync(sessionSchema(), nullptr, &guard.error,
                                                    "purpose", kPurpose, nullptr);
        // A null result means either no token or a failure, so the error has to be checked first.
        if (guard.error != nullptr) {
            throw std::runtime_error("secret service lookup failed: " + guard.text());
        }
        if (secret == nullptr) {
            return std::nullopt;
        }
        // Copied so that libsecret's buffer can be released with secret_password_free, which wipes
        // it as well.
        std::string token(secret);
        secret_password_free(secret);
        return token;
    }

    void save(const std::string& token) override {
        ErrorGuard guard;
        const gboolean stored = secret_password_store_sync(
            sessionSchema(), SECRET_COLLECTION_DEFAULT, "Kelvaro session", token.c_str(), nullptr,
            &guard.error, "purpose", kPurpose, nullptr);
        if (stored == FALSE || guard.error != nullptr) {
            throw std::runtime_error("secret service store failed: " + guard.text());
        }
    }

    void clear() override {
        ErrorGuard guard;
        secret_password_clear_sync(sessionSchema(), nullptr, &guard.error, "purpose", kPurpose,
                                   nullptr);
        // The return value only tells whether something was removed, so clearing an absent token
        // is not a failure.
        if (guard.error != nullptr) {
            throw std::runtime_error("secret service clear failed: " + guard.text());
        }
    }
};

// Picks the back-end on first use: asking the secret service can take a
// moment, and start-up should not wait for it.
class LazySecretStore final : public SecretStore {
  public:
    LazySecretStore(std::filesystem::path file, std::ostream& warnings)
        : file_(std::move(file)), warnings_(warnings) {}

    std::optional<std::string> load() override { return backend().load(); }
    void save(const std::string& token) override { backend().save(token); }
    void clear() override { backend().clear(); }

  private:
    SecretStore& backend() {
        // Threads that arrive during the first call wait for the choice. If making a back-end
        // throws, the flag stays unset and the next call tries again.
        std::call_once(chosen_, [this] {
            backend_ = makeDesktopSecretStore();
            if (!backend_) {
                warnings_ << "warning: no secret service answered; the session token is kept in "
                          << file_.string() << " (readable only by this user)" << std::endl;
                backend_ = makeFileSecretStore(file_);
            }
        });
        return *backend_;
    }

    std::filesystem::path file_;
    // Only a reference: the stream must outlive the store, since the warning may be written long
    // after construction.
    std::ostream& warnings_;
    std::once_flag chosen_;
    std::unique_ptr<SecretStore> backend_;
};

}  // namespace

std::unique_ptr<SecretStore> makeDesktopSecretStore() {
    // Without a session bus there is no secret service. Asking anyway would
    // let D-Bus start a bus of its own, which can hang on a keyring prompt.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Null tells the caller to use another store; this function reports no reason.
    if (bus == nullptr || *bus == '\0') {
        return nullptr;
    }
    ErrorGuard guard;
    SecretService* service =
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &guard.error);
    if (service == nullptr || guard.error != nullptr) {
        if (service != nullptr) {
            g_object_unref(service);
        }
        return nullptr;
    }
    // The service was fetched only to see whether a session opens; the store's own calls do not
    // use this reference.
    g_object_unref(service);
    auto store = std::make_unique<DesktopSecretStore>();
    try {
        store->load();  // proves the service answers for our schema
    } catch (const std::exception&) {
        return nullptr;
    }
    return store;
}

std::unique_ptr<SecretStore> makeSessionTokenStore(const UserFolders& folders,
                                                   std::ostream& warnings) {
    return std::make_unique<LazySecretStore>(folders.config / "session-token", warnings);
}

}  // namespace kelvaro::platform
