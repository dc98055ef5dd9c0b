#pragma once
// The player's recent activity: what happened to them, newest first, as the dashboard's
// "Recent Activity" shows it. Each area that changes something a player would want to
// see again writes one entry inside the transaction of its change:
//
//   record_activity(ctx.db, uid, ctx.now_ms(), "collected", {{"amounts", got}});
//
// An entry is a kind and a few members that say what (a subject's display name, an
// amount, amounts per resource); the page words it. Only the newest kActivityKept entries
// of a player are kept.

#include <cstdint>
#include <string>
#include <vector>

#include "api.hpp"
#include "game/kingdom_rules.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

constexpr int kActivityKept = 50;

// Kinds written: "collected" (amounts), "building" (subject, level), "battle" (subject,
// outcome "won" or "lost"), "quest" (subject), "boss" (subject, amount: damage dealt).
void record_activity(db::Database& db, std::int64_t user_id, std::int64_t at_ms,
                     const std::string& kind, const json& detail);

// The detail of a finished construction or upgrade: the building's display name and level.
json building_activity(const Completion& c);

// The stored entries, newest first: {"id", "kind", "at", ...detail} each.
std::vector<json> recent_activity(db::Database& db, std::int64_t user_id);

}  // namespace kelvaro::game
