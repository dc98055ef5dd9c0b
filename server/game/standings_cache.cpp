#include "game/standings_cache.hpp"

namespace kelvaro::game {

std::shared_ptr<const Standings> StandingsCache::find(std::uint64_t commits,
                                                      std::int64_t now_ms) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A clock set back could undo an upgrade the kept standings counted as finished.
    if (!standings_ || commits != commits_ || now_ms < read_at_ms_ || now_ms >= changes_at_ms_) {
        return nullptr;
    }
    return standings_;
}

void StandingsCache::keep(std::uint64_t commits, std::int64_t now_ms, std::int64_t changes_at_ms,
                          std::shared_ptr<const Standings> standings) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A slower read that began earlier must not replace what a later one kept.
    if (standings_ && (commits < commits_ || (commits == commits_ && now_ms < read_at_ms_))) {
        return;
    }
    commits_ = commits;
    read_at_ms_ = now_ms;
    changes_at_ms_ = changes_at_ms;
    if (standings != standings_) {
        tops_ = {};
    }
    standings_ = std::move(standings);
}

std::shared_ptr<const std::string> StandingsCache::top_text(
    const std::shared_ptr<const Standings>& standings, std::size_t slot,
    const std::function<std::string()>& make) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (slot < kTopSlots && standings == standings_ && tops_[slot]) {
            return tops_[slot];
        }
    }
    // Written outside the lock: two first calls may both write it, never wait on each other.
    auto text = std::make_shared<const std::string>(make());
    std::lock_guard<std::mutex> lock(mutex_);
    if (slot < kTopSlots && standings == standings_) {
        tops_[slot] = text;
    }
    return text;
}

}  // namespace kelvaro::game
