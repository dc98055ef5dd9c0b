#pragma once
// Every player's standing, computed once and shared by the rankings that follow while it
// is still exact: no commit has landed since it was read and no upgrade it counted as
// unfinished has finished. A loop of leaderboard calls then costs one ranking, not one
// read of every player each, and a ranking never shows a state that has passed.
// Only commits through the server's own writer are seen: the server owns its file.
// The text of each ranking's top is kept with them too, so a loop of leaderboard calls
// costs only the asking player's own place once the first call has written the top.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/standing.hpp"

namespace kelvaro::game {

class StandingsCache {
  public:
    // The standings kept for a read that began at writer commit count `commits` and
    // reads the clock at `now_ms`, or null when they would not be exact for it.
    std::shared_ptr<const Standings> find(std::uint64_t commits, std::int64_t now_ms) const;

    // Keeps standings read at (`commits`, `now_ms`) that stay true until `changes_at_ms`,
    // the first moment the clock alone changes them (an upgrade finishing).
    void keep(std::uint64_t commits, std::int64_t now_ms, std::int64_t changes_at_ms,
              std::shared_ptr<const Standings> standings);

    static constexpr std::size_t kTopSlots = 8;

    // The text `make` writes of `standings` for `slot` (one per ranking), written once while
    // `standings` are the kept ones and shared by the calls that follow; standings that are
    // not kept get theirs written each time.
    std::shared_ptr<const std::string> top_text(const std::shared_ptr<const Standings>& standings,
                                                std::size_t slot,
                                                const std::function<std::string()>& make);

  private:
    mutable std::mutex mutex_;
    std::uint64_t commits_ = 0;
    std::int64_t read_at_ms_ = 0;
    std::int64_t changes_at_ms_ = 0;
    std::shared_ptr<const Standings> standings_;
    std::array<std::shared_ptr<const std::string>, kTopSlots> tops_;
};

}  // namespace kelvaro::game
