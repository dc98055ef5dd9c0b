#pragma once
// Counts failed sign-ins per client address and per account (e-mail), so that password
// guessing is refused with 429 before it costs a password hash.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kelvaro::game {

struct SignInLimitRules {
    int per_address = 20;  // failures from one address within the window
    int per_account = 10;  // failures for one e-mail, from anywhere, within the window
    std::int64_t window_ms = 10 * 60 * 1000;
};

class SignInLimits {
  public:
    explicit SignInLimits(SignInLimitRules rules = {}) : rules_(rules) {}

    // Seconds until a sign-in from `address` for `email` may be tried again (at least 1),
    // or nothing when it may be tried now.
    std::optional<std::int64_t> retry_after(const std::string& address, const std::string& email,
                                            std::int64_t now_ms);
    void record_failure(const std::string& address, const std::string& email, std::int64_t now_ms);
    // A correct password clears the account's count; the address keeps its own.
    void record_success(const std::string& email);
    // Forgets keys whose failures have all left the window.
    void prune(std::int64_t now_ms);

  private:
    // The times of the latest failures, never more than the limit.
    using Failures = std::deque<std::int64_t>;

    std::optional<std::int64_t> wait_ms(const Failures* f, int limit, std::int64_t now_ms) const;
    void add(std::unordered_map<std::string, Failures>& map, const std::string& key, int limit,
             std::int64_t now_ms);
    void prune_locked(std::int64_t now_ms);

    SignInLimitRules rules_;
    std::mutex mutex_;
    std::unordered_map<std::string, Failures> by_address_;
    std::unordered_map<std::string, Failures> by_account_;
};

}  // namespace kelvaro::game
