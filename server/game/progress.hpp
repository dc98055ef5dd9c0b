#pragma once
// The one door through which every area of the game moves quest objectives and the
// battle pass. An area that sees something happen (a collection, a finished upgrade, a
// battle won in the combat arena, …) calls report_progress() once, inside the
// transaction of its own change; the player's accepted quests whose objectives count
// that event move on, and the event earns its pass XP.
//
//   report_progress(ctx, user_id, QuestEvent::BattleWon, 1, enemy_type);

#include <cstdint>
#include <string_view>

#include "api.hpp"
#include "content/content.hpp"

namespace kelvaro::game {

using content::QuestEvent;

// Adds `amount` to every objective of the player's active quests that counts `event`
// with this `subject` (or any subject). Progress stops at each objective's target.
// The event also earns battle-pass XP and counts towards the week's pass challenges
// (game/battle_pass.hpp). Call with the database lock held, inside a transaction.
// Amounts of 0 or less are ignored.
void report_progress(Context& ctx, std::int64_t user_id, QuestEvent event, std::int64_t amount,
                     std::string_view subject = {});

}  // namespace kelvaro::game
