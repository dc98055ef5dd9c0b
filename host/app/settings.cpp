/*
 * Builds the start-up settings from the environment and the command line. The environment is read
 * first as raw text, flags then overwrite that text, and only the text that won is checked and
 * converted, so a bad variable hidden by a flag raises no error. A value given by neither keeps
 * the default in Settings, and bad input ends in a SettingsError.
 */
#include "app/settings.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace kelvaro::app {
namespace {

constexpr const char* kOriginEnv = "KELVARO_SERVER_ORIGIN";
constexpr const char* kDevServerEnv = "KELVARO_DEV_SERVER";
constexpr const char* kUpdateKeyEnv = "KELVARO_UPDATE_PUBLIC_KEY";

// Letters, digits, '-' and '.' only, up to the 253 characters a DNS name may have. "box:80" fails
// at the colon, and spaces or semicolons, which separate the parts of a content security policy,
// cannot get through.
bool validHostName(const std::string& host) {
    if (host.empty() || host.size() > 253) {
        return false;
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
    });
}

// Turns the parser's exception into the type callers of parseSettings expect, keeping its message.
api::ServerOrigin parseOrigin(const std::string& text) {
    try {
        return api::ServerOrigin::parse(text);
    } catch (const std::invalid_argument& e) {
        throw SettingsError(e.what());
    }
}

}  // namespace

Settings parseSettings(const std::vector<std::string>& args, const EnvLookup& env) {
    Settings settings;
    std::optional<std::string> origin = env(kOriginEnv);
    std::optional<std::string> devServer = env(kDevServerEnv);
    std::optional<std::string> updateKey = env(kUpdateKeyEnv);

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes "--dev-server=box" apart to give "box"; for "--dev-server box" it returns the next
        // argument and moves i past it, so the loop does not read "box" as an option. The next
        // argument is taken even if it begins with dashes.
        auto value = [&](const std::string& flag) -> std::string {
            const std::string prefix = flag + "=";
            if (arg.rfind(prefix, 0) == 0) {
                return arg.substr(prefix.size());
            }
            if (i + 1 >= args.size()) {
                throw SettingsError("option " + flag + " needs a value");
            }
            return args[++i];
        };
        // The "=" is part of the test, so a longer word such as "--dev-serverx" stays an unknown
        // option.
        auto is = [&](const std::string& flag) {
            return arg == flag || arg.rfind(flag + "=", 0) == 0;
        };

        // A repeated flag overwrites the earlier value, so the last one counts.
        if (is("--server-origin")) {
            origin = value("--server-origin");
        } else if (is("--dev-server")) {
            devServer = value("--dev-server");
        } else if (is("--update-public-key")) {
            updateKey = value("--update-public-key");
        } else if (arg == "--automation") {
            settings.automation = true;
        } else if (arg == "--help" || arg == "-h") {
            settings.showHelp = true;
        } else if (arg == "--version") {
            settings.showVersion = true;
        } else {
            throw SettingsError("unknown option " + arg + " (see --help)");
        }
    }

    if (origin) {
        settings.serverOrigin = parseOrigin(*origin);
    }
    if (devServer) {
        // An empty value, as from "--dev-server=", gets this far and is refused here.
        if (!validHostName(*devServer)) {
            throw SettingsError("invalid development server address \"" + *devServer +
                                "\": expected a host name or IPv4 address without port");
        }
        settings.devServerHost = *devServer;
    }
    if (updateKey) {
        try {
            settings.updatePublicKey = update::publicKeyFromHex(*updateKey);
        } catch (const update::SignatureError& e) {
            throw SettingsError(std::string("invalid update public key: ") + e.what());
        }
    }
    return settings;
}

EnvLookup processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, so the default stays in force.
        if (value == nullptr || *value == '\0') {
            return std::nullopt;
        }
        return std::string(value);
    };
}

// The defaults are spelled out by hand here and must be kept in step with those in Settings.
std::string settingsUsage() {
    return "Usage: kelvaro [options]\n"
           "\n"
           "  --server-origin URL  game server origin, scheme://host[:port]\n"
           "                       (env KELVARO_SERVER_ORIGIN; default http://127.0.0.1:25565)\n"
           "  --dev-server HOST    development server admitted on port 25565\n"
           "                       (env KELVARO_DEV_SERVER; default 127.0.0.1)\n"
           "  --update-public-key HEX  publisher key installers must be signed with\n"
           "                       (env KELVARO_UPDATE_PUBLIC_KEY; default the release key)\n"
           "  --automation         allow WebKitWebDriver to drive the window\n"
           "  --version            print the version and exit\n"
           "  --help               print this help and exit\n";
}

}  // namespace kelvaro::app
