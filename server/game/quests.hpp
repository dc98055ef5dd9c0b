#pragma once
// Quests: the standing quests, the daily and weekly offers, accepting and completing.
// Daily quests rotate with the UTC day and weekly ones with the ISO week (Monday to
// Sunday, UTC); a rotating quest's id carries its period ("daily_harvest-2026-03-01",
// "weekly_champion-2026-02-23" with the week's Monday), so each period's quest is a
// quest of its own that can be done once.

#include <cstdint>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "router.hpp"

namespace kelvaro::game {

constexpr std::size_t kDailyOffers = 3;
constexpr std::size_t kWeeklyOffers = 2;

struct QuestOffer {
    std::string id;
    const content::QuestDef* def;
};

// What is on offer at `now_ms` (milliseconds since the epoch).
std::vector<QuestOffer> daily_offer(std::int64_t now_ms);
std::vector<QuestOffer> weekly_offer(std::int64_t now_ms);

// The definition behind a quest id, standing or rotating (of any period); null when
// unknown.
const content::QuestDef* find_quest(const std::string& id);

// Stored progress (a JSON list of counts) with one count per objective; anything
// unreadable counts as no progress.
std::vector<std::int64_t> parse_progress(const std::string& text, std::size_t objectives);

void add_quest_routes(Router& router);

}  // namespace kelvaro::game
