// Command-line parsing.

#include "config.hpp"

#include <gtest/gtest.h>

using kelvaro::parse_args;

TEST(Config, DefaultsAndOverrides) {
    auto d = parse_args({"--db", "/tmp/x/server.db"});
    ASSERT_TRUE(d.config);
    EXPECT_EQ(d.config->port, 25565);
    EXPECT_EQ(d.config->bind, "127.0.0.1");
    EXPECT_EQ(d.config->releases_dir, "/tmp/x/releases");
    EXPECT_DOUBLE_EQ(d.config->time_scale, 1.0);

    auto c = parse_args({"--port", "0", "--bind", "0.0.0.0", "--db", "a.db", "--releases", "r",
                         "--log-level", "debug", "--time-scale", "50", "--threads", "3"});
    ASSERT_TRUE(c.config) << c.error;
    EXPECT_EQ(c.config->port, 0);
    EXPECT_EQ(c.config->bind, "0.0.0.0");
    EXPECT_EQ(c.config->releases_dir, "r");
    EXPECT_EQ(c.config->log_level, "debug");
    EXPECT_DOUBLE_EQ(c.config->time_scale, 50.0);
    EXPECT_EQ(c.config->threads, 3);
    EXPECT_TRUE(parse_args({"--help"}).config->help);
}

TEST(Config, RefusesBadValuesWithAMessage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "65536"},     {"--port", "-1"},
        {"--port", "80x"},       {"--port"},
        {"--time-scale", "0"},   {"--time-scale", "abc"},
        {"--log-level", "loud"}, {"--threads", "0"},
        {"--frobnicate", "1"},   {"stray"},
    };
    for (const auto& args : bad) {
        auto r = parse_args(args);
        EXPECT_FALSE(r.config) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
}
