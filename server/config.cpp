#include "config.hpp"

#include <cstdlib>
#include <filesystem>

namespace kelvaro {

namespace {

bool parse_int(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || s.size() > 10) {
        return false;
    }
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

}  // namespace

std::string usage() {
    return "Usage: kelvaro-server [options]\n"
           "  --port N          TCP port to listen on (default 25565; 0 picks a free port)\n"
           "  --bind ADDR       address to listen on (default 127.0.0.1)\n"
           "  --db PATH         SQLite database file (default "
           "$XDG_DATA_HOME/kelvaro/server.db)\n"
           "  --releases DIR    folder with release installers and manifest.json\n"
           "                    (default: 'releases' beside the database)\n"
           "  --log-level L     debug, info, warn, error or off (default info)\n"
           "  --time-scale F    game time runs F times faster: upgrades finish and\n"
           "                    production accrues F times sooner (default 1; for tests)\n"
           "  --threads N       worker threads (default: one per processor, at least 2)\n"
           "  --help            show this text\n";
}

std::string default_db_path() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return (base / "kelvaro" / "server.db").string();
}

ParseResult parse_args(const std::vector<std::string>& args) {
    Config c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            c.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            return {std::nullopt, a.rfind("--", 0) == 0 && a != "--"
                                      ? "option " + a + " needs a value or is unknown"
                                      : "unexpected argument: " + a};
        }
        const std::string& v = args[++i];
        long long n = 0;
        if (a == "--port") {
            if (!parse_int(v, 0, 65535, n)) {
                return {std::nullopt, "--port must be a number from 0 to 65535"};
            }
            c.port = static_cast<std::uint16_t>(n);
        } else if (a == "--bind") {
            c.bind = v;
        } else if (a == "--db") {
            c.db_path = v;
        } else if (a == "--releases") {
            c.releases_dir = v;
        } else if (a == "--log-level") {
            if (v != "debug" && v != "info" && v != "warn" && v != "error" && v != "off") {
                return {std::nullopt, "--log-level must be debug, info, warn, error or off"};
            }
            c.log_level = v;
        } else if (a == "--time-scale") {
            char* end = nullptr;
            double f = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(f >= 0.001 && f <= 1e6)) {
                return {std::nullopt, "--time-scale must be a number from 0.001 to 1000000"};
            }
            c.time_scale = f;
        } else if (a == "--threads") {
            if (!parse_int(v, 1, 64, n)) {
                return {std::nullopt, "--threads must be a number from 1 to 64"};
            }
            c.threads = static_cast<int>(n);
        } else {
            return {std::nullopt, "unknown option: " + a};
        }
    }
    if (c.db_path.empty()) {
        c.db_path = default_db_path();
    }
    if (c.releases_dir.empty()) {
        c.releases_dir = (std::filesystem::path(c.db_path).parent_path() / "releases").string();
    }
    return {c, ""};
}

}  // namespace kelvaro
