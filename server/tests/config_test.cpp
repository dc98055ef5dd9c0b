// Command-line parsing.

#include "config.hpp"

#include <gtest/gtest.h>

using kelvaro::parse_args;

// Parses twice: once with only `--db`, to pin what each unset option becomes, and once with
// explicit values, to show that they replace the defaults. A successful parse fills `config` and a
// refused one leaves it empty with the reason in `error`, so `config` is asserted before it is
// dereferenced.
TEST(Config, DefaultsAndOverrides) {
    auto d = parse_args({"--db", "/tmp/x/server.db"});
    ASSERT_TRUE(d.config);
    EXPECT_EQ(d.config->port, 25565);
    EXPECT_EQ(d.config->bind, "127.0.0.1");
    // Without `--releases` the directory is derived from the database path: `/tmp/x/server.db`
    // gives `releases` beside the file, in `/tmp/x`.
    EXPECT_EQ(d.config->releases_dir, "/tmp/x/releases");
    EXPECT_DOUBLE_EQ(d.config->time_scale, 1.0);
    EXPECT_EQ(d.config->idle_timeout_seconds, 30);
    EXPECT_EQ(d.config->max_connections, 0);  // worked out at start
    EXPECT_EQ(d.config->hash_threads, 1);
    EXPECT_EQ(d.config->public_origin, "");  // the listening address
    EXPECT_EQ(d.config->starting_gems, 50);
    EXPECT_EQ(d.config->chat_per_account, 4);
    EXPECT_EQ(d.config->chat_per_address, 32);
    EXPECT_EQ(d.config->chat_backlog, 1024);

    auto c = parse_args({"--port",
                         "0",
                         "--bind",
                         "0.0.0.0",
                         "--db",
                         "a.db",
                         "--releases",
                         "r",
                         "--log-level",
                         "debug",
                         "--time-scale",
                         "50",
                         "--threads",
                         "3",
                         "--idle-timeout",
                         "5",
                         "--max-connections",
                         "64",
                         "--hash-threads",
                         "2",
                         "--public-origin",
                         "https://play.example.test:8443/",
                         "--starting-gems",
                         "5000",
                         "--chat-per-account",
                         "2",
                         "--chat-per-address",
                         "9",
                         "--chat-backlog",
                         "50000"});
    ASSERT_TRUE(c.config) << c.error;
    // Zero is an accepted port, unlike -1 and 65536 in the refusal test.
    EXPECT_EQ(c.config->port, 0);
    EXPECT_EQ(c.config->bind, "0.0.0.0");
    EXPECT_EQ(c.config->releases_dir, "r");
    EXPECT_EQ(c.config->log_level, "debug");
    EXPECT_DOUBLE_EQ(c.config->time_scale, 50.0);
    EXPECT_EQ(c.config->threads, 3);
    EXPECT_EQ(c.config->idle_timeout_seconds, 5);
    EXPECT_EQ(c.config->max_connections, 64);
    EXPECT_EQ(c.config->hash_threads, 2);
    // The trailing slash of the given origin is dropped, while the scheme and the port 8443 stay.
    EXPECT_EQ(c.config->public_origin, "https://play.example.test:8443");
    EXPECT_EQ(c.config->starting_gems, 5000);
    EXPECT_EQ(c.config->chat_per_account, 2);
    EXPECT_EQ(c.config->chat_per_address, 9);
    EXPECT_EQ(c.config->chat_backlog, 50000);
    // `--help` alone yields a config with the flag set, not an error, so it needs no other option.
    EXPECT_TRUE(parse_args({"--help"}).config->help);
}

TEST(Config, RefusesBadValuesWithAMessage) {
    // Each row is a complete argument list with one thing wrong: a value out of range, trailing
    // characters as in `80x`, a missing value, an unknown option or a stray word.
    // `--max-connections 0` is refused here although 0 is the default, so that zero can only mean
    // that the option was not given.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "80x"},
        {"--port"},
        {"--time-scale", "0"},
        {"--time-scale", "abc"},
        {"--log-level", "loud"},
        {"--threads", "0"},
        {"--frobnicate", "1"},
        {"stray"},
        {"--idle-timeout", "0"},
        {"--max-connections", "0"},
        {"--hash-threads", "17"},
        {"--public-origin", "ftp://example.test"},
        {"--public-origin", "http://example.test/releases"},
        {"--public-origin", "http://user@example.test"},
        {"--public-origin", "https://"},
        {"--starting-gems", "-1"},
        {"--chat-per-account", "0"},
        {"--chat-per-address", "100001"},
        {"--chat-backlog", "15"},
        {"--chat-backlog", "1000001"},
        {"--starting-gems", "1000000001"},
    };
    for (const auto& args : bad) {
        auto r = parse_args(args);
        // `args[0]` labels a failure, which requires every row to hold at least one word. Rows for
        // the same option share a label.
        EXPECT_FALSE(r.config) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
}
