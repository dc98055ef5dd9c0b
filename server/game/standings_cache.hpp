#pragma once
// Every player's standing, computed once and shared by the rankings that follow while it
// is still exact: no commit has landed since it was read and no upgrade it counted as
// unfinished has finished. A loop of leaderboard calls then costs one ranking, not one
// read of every player each, and a ranking never shows a state that has passed.
// Only commits through the server's own writer are seen: the server owns its file.

#include <cstdint>
#include <memory>
#include <mutex>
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

  private:
    mutable std::mutex mutex_;
    std::uint64_t commits_ = 0;
    std::int64_t read_at_ms_ = 0;
    std::int64_t changes_at_ms_ = 0;
    std::shared_ptr<const Standings> standings_;
};

}  // namespace kelvaro::game
