#pragma once
// Command-line settings of kelvaro-server.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvaro {

struct Config {
    std::uint16_t port = 25565;
    std::string bind = "127.0.0.1";
    std::string db_path;       // empty: the per-user data folder
    std::string releases_dir;  // empty: "releases" beside the database
    std::string log_level = "info";
    double time_scale = 1.0;
    int threads = 0;                // 0: one per processor, at least 2
    int hash_threads = 1;           // threads that hash passwords, apart from the others
    int max_connections = 0;        // 0: worked out from the descriptor limit at start
    int idle_timeout_seconds = 30;  // see --idle-timeout
    int chat_interval_ms = 1000;    // see --chat-interval
    int chat_per_account = 4;       // see --chat-per-account
    int chat_per_address = 32;      // see --chat-per-address
    int chat_backlog = 1024;        // see --chat-backlog
    // Scheme, host and port that links handed to clients start with; empty: the
    // listening address.
    std::string public_origin;
    // Gems in the treasury of every new kingdom (gems are bought, not produced; tests
    // and demos raise this to try what costs gems).
    std::int64_t starting_gems = 50;
    bool help = false;
};

struct ParseResult {
    std::optional<Config> config;
    std::string error;  // set when config is empty
};

ParseResult parse_args(const std::vector<std::string>& args);
std::string usage();

// "http://host[:port]" or "https://host[:port]" with nothing after it (one trailing '/'
// is dropped); nothing when the text is not such an origin.
std::optional<std::string> normalise_origin(const std::string& text);

// $XDG_DATA_HOME/kelvaro/server.db, else ~/.local/share/kelvaro/server.db.
std::string default_db_path();

}  // namespace kelvaro
