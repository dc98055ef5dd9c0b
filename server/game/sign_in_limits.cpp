/*
 * Decides whether a sign-in must wait after repeated failures, using two tables of failure times,
 * one by address and one by lower-cased e-mail, under one mutex. retry_after only reads them:
 * nothing counts until record_failure is called, and record_success drops the account's times.
 * Both limits must be at least 1, since wait_ms and prune_locked read an end of a list that add
 * has to leave non-empty.
 */
#include "game/sign_in_limits.hpp"

#include <algorithm>
#include <cctype>

namespace kelvaro::game {

namespace {

// Accounts are found by e-mail regardless of case, so they are counted the same way.
std::string account_key(const std::string& email) {
    std::string k = email;
    std::transform(k.begin(), k.end(), k.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return k;
}

// Above this many keys a failure first drops the ones that no longer count, so a flood
// of invented addresses or e-mails cannot grow the tables without end.
constexpr std::size_t kPruneAbove = 10000;

}  // namespace

std::optional<std::int64_t> SignInLimits::wait_ms(const Failures* f, int limit,
                                                  std::int64_t now_ms) const {
    if (!f || static_cast<int>(f->size()) < limit) {
        return std::nullopt;
    }
    // A full list holds exactly the latest `limit` failures, so the count drops below the limit
    // when the front one expires. With the oldest at 0 ms and a window of 600000 ms, a call at
    // 599500 waits 500 ms.
    std::int64_t frees_at = f->front() + rules_.window_ms;
    if (frees_at <= now_ms) {
        return std::nullopt;
    }
    return frees_at - now_ms;
}

std::optional<std::int64_t> SignInLimits::retry_after(const std::string& address,
                                                      const std::string& email,
                                                      std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto find = [](auto& map, const std::string& key) -> const Failures* {
        auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    };
    auto a = wait_ms(find(by_address_, address), rules_.per_address, now_ms);
    auto b = wait_ms(find(by_account_, account_key(email)), rules_.per_account, now_ms);
    if (!a && !b) {
        return std::nullopt;
    }
    std::int64_t ms = std::max(a.value_or(0), b.value_or(0));
    // Rounded up so that a short wait never becomes 0 seconds: 500 ms gives 1, 1001 ms gives 2.
    return (ms + 999) / 1000;
}

void SignInLimits::add(std::unordered_map<std::string, Failures>& map, const std::string& key,
                       int limit, std::int64_t now_ms) {
    Failures& f = map[key];
    f.push_back(now_ms);
    while (static_cast<int>(f.size()) > limit) {
        f.pop_front();
    }
}

void SignInLimits::record_failure(const std::string& address, const std::string& email,
                                  std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (by_address_.size() + by_account_.size() > kPruneAbove) {
        prune_locked(now_ms);
    }
    add(by_address_, address, rules_.per_address, now_ms);
    add(by_account_, account_key(email), rules_.per_account, now_ms);
}

void SignInLimits::record_success(const std::string& email) {
    std::lock_guard<std::mutex> lock(mutex_);
    by_account_.erase(account_key(email));
}

void SignInLimits::prune(std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    prune_locked(now_ms);
}

// Needs mutex_ held; record_failure calls this form because locking the same std::mutex twice in
// one thread is not allowed.
void SignInLimits::prune_locked(std::int64_t now_ms) {
    for (auto* map : {&by_address_, &by_account_}) {
        std::erase_if(
            *map, [&](const auto& kv) { return kv.second.back() + rules_.window_ms <= now_ms; });
    }
}

}  // namespace kelvaro::game
