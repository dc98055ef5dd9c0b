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
    int threads = 0;  // 0: one per processor, at least 2
    bool help = false;
};

struct ParseResult {
    std::optional<Config> config;
    std::string error;  // set when config is empty
};

ParseResult parse_args(const std::vector<std::string>& args);
std::string usage();

// $XDG_DATA_HOME/kelvaro/server.db, else ~/.local/share/kelvaro/server.db.
std::string default_db_path();

}  // namespace kelvaro
