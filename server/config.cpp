/*
 * Turns the server's command-line words into a Config, or into a single error message. parse_args
 * walks the words once, checks each value as it meets it and stops at the first bad one; whole
 * numbers go through parse_int and the link origin through normalise_origin. Paths still empty are
 * filled in only after the last word, because the releases folder is derived from the database
 * path.
 */
#include "config.hpp"

#include <cstdlib>
#include <filesystem>

namespace kelvaro {

namespace {

// Accepts plain decimal digits only, so "-1", "+5" and " 7" fail while "007" gives 7. `out` is
// written only on success.
bool parse_int(const std::string& s, long long lo, long long hi, long long& out) {
    // Ten digits at most keep v below 10^10, so the sum below cannot overflow a long long and
    // needs no check of its own.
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

std::optional<std::string> normalise_origin(const std::string& text) {
    std::string s = text;
    if (!s.empty() && s.back() == '/') {
        s.pop_back();
    }
    std::size_t host_at = 0;
    if (s.rfind("http://", 0) == 0) {
        host_at = 7;
    } else if (s.rfind("https://", 0) == 0) {
        host_at = 8;
    } else {
        return std::nullopt;
    }
    // Host name, IPv4 or bracketed IPv6 address, optional port: no user, path, query or
    // fragment, so the links stay on the one host the operator named.
    std::string host = s.substr(host_at);
    if (host.empty() || host.size() > 255 || host.front() == ':') {
        return std::nullopt;
    }
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) {
            return std::nullopt;
        }
    }
    return s;
}

// The defaults here are written out by hand; changing one in Config or in default_db_path() means
// changing this text too.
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
           "  --hash-threads N  threads that hash passwords (default 1)\n"
           "  --max-connections N\n"
           "                    open connections at most; more are answered 503\n"
           "                    (default: half the descriptor limit less 32)\n"
           "  --idle-timeout S  seconds a request may take to arrive and an answer may\n"
           "                    go without progress before the connection closes (default 30)\n"
           "  --chat-interval MS\n"
           "                    average milliseconds between one chat connection's messages\n"
           "                    after a burst of 8 (default 1000; 0 lifts the limit, for\n"
           "                    benchmarks)\n"
           "  --chat-per-account N\n"
           "                    chat connections one account may have signed in at once\n"
           "                    (default 4)\n"
           "  --chat-per-address N\n"
           "                    chat connections one network address may hold (default 32)\n"
           "  --chat-backlog N  chat messages a connection may leave unread before it is\n"
           "                    dropped (default 1024; up to 1000000, for benchmarks)\n"
           "  --public-origin URL\n"
           "                    start of the download links handed to clients, e.g.\n"
           "                    https://updates.example.com (default: the listening address)\n"
           "  --starting-gems N gems in every new kingdom (default 50; for tests and\n"
           "                    demos)\n"
           "  --help            show this text\n";
}

std::string default_db_path() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A variable that is set but empty counts as unset; otherwise the path would start at
    // "kelvaro" in the working directory.
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // Without a usable HOME the path becomes relative: ./.local/share/kelvaro/server.db.
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return (base / "kelvaro" / "server.db").string();
}

// Options may come in any order, and a repeated one overwrites the earlier value. The result holds
// either a Config or an error text, not both.
ParseResult parse_args(const std::vector<std::string>& args) {
    Config c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the value check because help takes no value. Parsing goes on afterwards,
        // so a later bad option still yields an error.
        if (a == "--help" || a == "-h") {
            c.help = true;
            continue;
        }
        // Only the last word can lack a value. A known and an unknown option share one message
        // here, as the name has not been looked up yet; a word such as "foo" is reported as
        // unexpected.
        if (i + 1 >= args.size()) {
            return {std::nullopt, a.rfind("--", 0) == 0 && a != "--"
                                      ? "option " + a + " needs a value or is unknown"
                                      : "unexpected argument: " + a};
        }
        // The next word is taken whatever it looks like: "--db --help" sets the path to "--help".
        // The extra ++i keeps the loop from reading the value as an option.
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
            // strtod leaves `end` at the first character it could not use, so "2x" fails on the
            // 'x'. The range test is written negated because every comparison with NaN is false:
            // "nan" is refused too.
            if (v.empty() || *end != '\0' || !(f >= 0.001 && f <= 1e6)) {
                return {std::nullopt, "--time-scale must be a number from 0.001 to 1000000"};
            }
            c.time_scale = f;
        } else if (a == "--threads") {
            if (!parse_int(v, 1, 64, n)) {
                return {std::nullopt, "--threads must be a number from 1 to 64"};
            }
            c.threads = static_cast<int>(n);
        } else if (a == "--hash-threads") {
            if (!parse_int(v, 1, 16, n)) {
                return {std::nullopt, "--hash-threads must be a number from 1 to 16"};
            }
            c.hash_threads = static_cast<int>(n);
        } else if (a == "--max-connections") {
            if (!parse_int(v, 1, 1000000, n)) {
                return {std::nullopt, "--max-connections must be a number from 1 to 1000000"};
            }
            c.max_connections = static_cast<int>(n);
        } else if (a == "--chat-interval") {
            if (!parse_int(v, 0, 3600000, n)) {
                return {std::nullopt,
                        "--chat-interval must be a number of milliseconds from 0 to 3600000"};
            }
            c.chat_interval_ms = static_cast<int>(n);
        } else if (a == "--chat-per-account" || a == "--chat-per-address") {
            // Both options share one range. `a` names the right one in the message, and the
            // conditional below yields a reference to the field to assign.
            if (!parse_int(v, 1, 100000, n)) {
                return {std::nullopt, a + " must be a number from 1 to 100000"};
            }
            (a == "--chat-per-account" ? c.chat_per_account : c.chat_per_address) =
                static_cast<int>(n);
        } else if (a == "--chat-backlog") {
            if (!parse_int(v, 16, 1000000, n)) {
                return {std::nullopt, "--chat-backlog must be a number from 16 to 1000000"};
            }
            c.chat_backlog = static_cast<int>(n);
        } else if (a == "--idle-timeout") {
            if (!parse_int(v, 1, 3600, n)) {
                return {std::nullopt, "--idle-timeout must be a number of seconds from 1 to 3600"};
            }
            c.idle_timeout_seconds = static_cast<int>(n);
        } else if (a == "--public-origin") {
            auto origin = normalise_origin(v);
            if (!origin) {
                return {std::nullopt,
                        "--public-origin must be http:// or https:// with a host and an optional "
                        "port, and nothing after them"};
            }
            // Stores the normalised text rather than `v`, so a trailing slash does not reach the
            // links.
            c.public_origin = *origin;
        } else if (a == "--starting-gems") {
            // The upper bound has exactly ten digits, the longest text parse_int takes; a larger
            // bound would need that limit raised as well.
            if (!parse_int(v, 0, 1000000000, n)) {
                return {std::nullopt, "--starting-gems must be a number from 0 to 1000000000"};
            }
            c.starting_gems = n;
        } else {
            return {std::nullopt, "unknown option: " + a};
        }
    }
    // Must come before the releases default, which reads db_path. An empty value given to --db
    // ends up here too.
    if (c.db_path.empty()) {
        c.db_path = default_db_path();
    }
    if (c.releases_dir.empty()) {
        // "--db /srv/game/server.db" gives "/srv/game/releases"; a bare "game.db" has no parent,
        // which gives "releases" in the working directory.
        c.releases_dir = (std::filesystem::path(c.db_path).parent_path() / "releases").string();
    }
    return {c, ""};
}

}  // namespace kelvaro
