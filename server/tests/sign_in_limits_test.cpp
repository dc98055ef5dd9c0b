// Failed sign-ins are limited per address and per account; floods are answered 429
// without hashing while every other request keeps being answered.

#include "game/sign_in_limits.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server_process.hpp"
#include "test_client.hpp"

using namespace kelvaro::testing;
using kelvaro::game::SignInLimitRules;
using kelvaro::game::SignInLimits;

TEST(ServerSignInLimits, EachLimitHoldsForItsWindowFromTheOldestCountedFailure) {
    const SignInLimitRules rules{4, 2, 60'000};
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> failures;  // address, e-mail
        const char* address;
        const char* email;
        std::optional<std::int64_t> retry_after;  // seconds, asked at t = 10 s
    };
    const Case cases[] = {
        {"one below the account limit", {{"a", "x@t.t"}}, "a", "x@t.t", std::nullopt},
        {"at the account limit", {{"a", "x@t.t"}, {"b", "X@T.T"}}, "c", "x@t.t", 50},
        {"account limit leaves other accounts alone",
         {{"a", "x@t.t"}, {"b", "x@t.t"}},
         "c",
         "y@t.t",
         std::nullopt},
        {"one below the address limit",
         {{"a", "1@t.t"}, {"a", "2@t.t"}, {"a", "3@t.t"}},
         "a",
         "4@t.t",
         std::nullopt},
        {"at the address limit",
         {{"a", "1@t.t"}, {"a", "2@t.t"}, {"a", "3@t.t"}, {"a", "4@t.t"}},
         "a",
         "5@t.t",
         50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SignInLimits limits(rules);
        for (const auto& [address, email] : c.failures) {
            limits.record_failure(address, email, 0);
        }
        EXPECT_EQ(limits.retry_after(c.address, c.email, 10'000), c.retry_after);
    }

    SignInLimits limits(rules);
    limits.record_failure("a", "x@t.t", 0);
    limits.record_failure("a", "x@t.t", 30'000);
    EXPECT_EQ(limits.retry_after("a", "x@t.t", 59'999), 1);
    // The first failure leaves the window: one more try is allowed.
    EXPECT_EQ(limits.retry_after("a", "x@t.t", 60'000), std::nullopt);

    // A correct password clears the account's count but not the address's.
    SignInLimits tight({2, 2, 60'000});
    tight.record_failure("a", "x@t.t", 0);
    tight.record_failure("a", "x@t.t", 0);
    tight.record_success("x@t.t");
    EXPECT_EQ(tight.retry_after("b", "x@t.t", 0), std::nullopt);
    EXPECT_EQ(tight.retry_after("a", "y@t.t", 0), 60);
}

TEST(ServerSignInLimits, FloodsAre429WithRetryAfterWhileOtherRequestsAnswer) {
    TempDir dir;
    ServerProcess server(dir.path());
    auto port = server.port();
    std::string token = register_user(port, "ida");
    auto login = [&](const std::string& email, const std::string& password) {
        return post(port, "/api/auth/login", {{"email", email}, {"password", password}});
    };

    // Two loops guess ida's password while the game is played beside them.
    std::atomic<int> refused{0};
    std::atomic<int> limited{0};
    std::atomic<int> odd{0};
    std::atomic<bool> flooding{true};
    std::vector<std::thread> flood;
    for (int t = 0; t < 2; ++t) {
        flood.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                auto r = login("ida@example.test", "guess number " + std::to_string(i));
                int wait = r.retry_after.empty() ? 0 : std::stoi(r.retry_after);
                if (r.status == 401) {
                    ++refused;
                } else if (r.status == 429 && wait >= 1 && wait <= 600) {
                    ++limited;
                } else {
                    ++odd;
                }
            }
        });
    }
    std::thread stop([&] {
        for (auto& t : flood) {
            t.join();
        }
        flooding = false;
    });
    int reads = 0;
    int failed_reads = 0;
    while (flooding) {
        failed_reads += get(port, "/api/kingdom", token).status == 200 ? 0 : 1;
        ++reads;
    }
    stop.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(failed_reads, 0);
    EXPECT_EQ(odd, 0);
    // Ten failures per account; a second guess may pass the check while one is hashed.
    EXPECT_GE(refused, 10);
    EXPECT_LE(refused, 11);
    EXPECT_EQ(refused + limited, 40);

    // The account is closed to the right password too, for now.
    EXPECT_EQ(login("ida@example.test", "correct horse battery").status, 429);
    // The address may fail twenty times in all, whatever the account.
    int more = 20 - refused;
    for (int i = 0; i < more; ++i) {
        EXPECT_EQ(login("nobody" + std::to_string(i) + "@example.test", "guess").status, 401);
    }
    auto r = login("someone@example.test", "guess");
    EXPECT_EQ(r.status, 429);
    EXPECT_FALSE(r.retry_after.empty());
    EXPECT_EQ(get(port, "/api/auth/me", token).status, 200);
}
