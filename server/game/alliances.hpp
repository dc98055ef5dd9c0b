#pragma once
// Alliances: founding (paid in gems), finding and joining, contributing gold or gems to
// the alliance's treasury for contribution points, the alliance's own chat, and leaving
// (a leader's leaving hands leadership on, or dissolves an alliance left empty).
//
// A player belongs to one alliance at most. Every change is one transaction under the
// database lock, so gems and gold never go negative and an alliance never holds more
// than its member limit, also when orders arrive at once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "router.hpp"

namespace kelvaro::db {
class Database;
}

namespace kelvaro::game {

constexpr std::int64_t kAllianceCost = 1000;  // gems, paid by the founder
constexpr int kAllianceNameMin = 3;
constexpr int kAllianceNameMax = 30;
constexpr int kAllianceDescriptionMax = 500;
// Messages of the alliance chat handed out with the alliance.
constexpr int kAllianceChatShown = 100;

// Contribution points earned by a gift: 1 per 100 gold, 10 per gem.
constexpr std::int64_t kGoldPerPoint = 100;
constexpr std::int64_t kPointsPerGem = 10;

// An alliance's level follows its total contribution (one level per
// kPointsPerAllianceLevel points, up to kMaxAllianceLevel); its member limit follows its
// level.
constexpr std::int64_t kPointsPerAllianceLevel = 1000;
constexpr int kMaxAllianceLevel = 10;
int alliance_level(std::int64_t total_contribution);
int alliance_max_members(int level);

// Whether `name` is already an alliance's name, regardless of Unicode case and form
// ("ärger bande" takes "Ärger Bande"; see text/caseless.hpp). Call with the database
// lock held.
bool alliance_name_taken(db::Database& db, const std::string& name);

// The alliance the player belongs to, if any. Call with the database lock held.
std::optional<std::int64_t> alliance_of(db::Database& db, std::int64_t user_id);

// The members of an alliance, as user ids. Call with the database lock held.
std::vector<std::int64_t> alliance_member_ids(db::Database& db, std::int64_t alliance_id);

// A player's power as the stats answer counts it: the kingdom's buildings (at their
// stored levels) and the army. Call with the database lock held.
std::int64_t player_power(db::Database& db, std::int64_t user_id);

struct AlliancePower {
    std::int64_t alliance_id = 0;
    std::string name;
    std::string tag;
    std::int64_t power = 0;  // the sum of its members' player_power()
    int members = 0;
};

// Every alliance with its power, strongest first (ties by name). Call with the database
// lock held.
std::vector<AlliancePower> alliance_powers(db::Database& db);

void add_alliance_routes(Router& router);

}  // namespace kelvaro::game
