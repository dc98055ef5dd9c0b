#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/server_origin.hpp"
#include "update/installer_signature.hpp"

namespace kelvaro::app {

// Start-up settings. Each comes from a command-line flag, else an environment
// variable, else its default for the local development server.
struct Settings {
    api::ServerOrigin serverOrigin = api::ServerOrigin::parse("http://127.0.0.1:25565");
    // Host name or address of a development server, admitted by the content
    // security policy over plain HTTP and WebSocket on port 25565.
    std::string devServerHost = "127.0.0.1";
    // The key whose signature an installer must carry before it is started.
    update::PublicKey updatePublicKey = update::defaultPublisherKey();
    // Lets WebKitWebDriver drive the window; never on unless asked for.
    bool automation = false;
    bool showHelp = false;
    bool showVersion = false;
};

// Thrown for a bad flag or value; the message is shown as it is.
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Reads the settings from arguments (without the program name) and the
// environment. Throws SettingsError.
Settings parseSettings(const std::vector<std::string>& args, const EnvLookup& env);

EnvLookup processEnvironment();

std::string settingsUsage();

}  // namespace kelvaro::app
