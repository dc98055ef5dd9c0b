// kelvaro-server: the development game server. See server/README.md.

#include <algorithm>
#include <exception>
#include <iostream>
#include <thread>

#include "app.hpp"
#include "config.hpp"
#include "http/server.hpp"
#include "log.hpp"

// Exit codes: 2 for arguments that do not parse, 0 for help or a normal stop, 1 when setup or
// serving throws.
int main(int argc, char** argv) {
    using namespace kelvaro;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parse_args(args);
    if (!parsed.config) {
        std::cerr << "kelvaro-server: " << parsed.error << "\n" << usage();
        return 2;
    }
    const Config& cfg = *parsed.config;
    if (cfg.help) {
        std::cout << usage();
        return 0;
    }
    static const std::pair<const char*, log::Level> levels[] = {{"debug", log::Level::debug},
                                                                {"info", log::Level::info},
                                                                {"warn", log::Level::warn},
                                                                {"error", log::Level::error},
                                                                {"off", log::Level::off}};
    // Done before App and the server exist, so their messages already obey the level; a name not
    // in the table leaves the default, info.
    for (const auto& [name, level] : levels) {
        if (cfg.log_level == name) {
            log::threshold() = level;
        }
    }
    try {
        ws::ChatLimits chat_limits;
        chat_limits.chat_interval_ms = cfg.chat_interval_ms;
        chat_limits.sockets_per_account = cfg.chat_per_account;
        chat_limits.sockets_per_address = cfg.chat_per_address;
        // Declared before the server that refers to it, so it is destroyed after it.
        App app(cfg, {}, chat_limits);
        http::Limits limits;
        limits.idle_timeout_seconds = cfg.idle_timeout_seconds;
        limits.chat_queue_frames = static_cast<std::size_t>(cfg.chat_backlog);
        // Zero or a negative setting asks for the limit worked out from the process's descriptors.
        limits.max_connections =
            cfg.max_connections > 0 ? cfg.max_connections : http::default_max_connections();
        http::Server server(app, cfg.bind, cfg.port, limits);
        // An address with colons is IPv6 and needs brackets before the port: ::1 with port 8080
        // becomes [::1]:8080.
        std::string host =
            cfg.bind.find(':') != std::string::npos ? "[" + cfg.bind + "]" : cfg.bind;
        std::string address = host + ":" + std::to_string(server.port());
        // The address uses the port the server reports, so this follows its construction; it must
        // come before run(), which blocks until the server stops.
        app.set_listening_origin("http://" + address);
        log::info("database " + cfg.db_path + ", releases " + cfg.releases_dir);
        log::info("at most " + std::to_string(limits.max_connections) + " connections");
        // endl flushes, so a program reading this line through a pipe gets it before run() blocks.
        std::cout << "kelvaro-server listening on " << address << std::endl;
        // hardware_concurrency() may return 0 when the count is unknown; the max still gives two
        // threads then.
        int threads = cfg.threads > 0
                          ? cfg.threads
                          : std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
        server.run(threads);
        log::info("stopped");
    } catch (const std::exception& e) {
        std::cerr << "kelvaro-server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
