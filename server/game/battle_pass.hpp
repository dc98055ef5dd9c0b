#pragma once
// The seasonal battle pass: pass XP earned from what the server sees happen, the
// season's tiers with a free and a premium reward each, claims, the premium upgrade and
// the weekly challenges.
//
// Seasons last 56 days and follow one another from Monday 2024-01-01 (UTC); a player's
// XP, claims and premium pass belong to one season. Challenges run per ISO week.

#include <cstdint>
#include <string>
#include <string_view>

#include "content/content.hpp"
#include "router.hpp"

namespace kelvaro::game {

// What the premium pass costs, in gems.
constexpr std::int64_t kPremiumPassGems = 1000;

struct Season {
    int number;
    std::string name;
    std::int64_t ends_ms;
};

Season season_at(std::int64_t now_ms);

// Pass XP the event gives before the premium boost.
std::int64_t pass_xp_for(content::QuestEvent event, std::int64_t amount);

// Credits the pass XP of one event and moves the week's challenges that count it (a met
// challenge pays its XP once). Premium passes earn half as much again. Call with the
// database lock held, inside the caller's transaction; amounts of 0 or less are ignored.
void record_pass_event(Context& ctx, std::int64_t user_id, content::QuestEvent event,
                       std::int64_t amount);

void add_battle_pass_routes(Router& router);

}  // namespace kelvaro::game
