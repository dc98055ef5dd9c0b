#pragma once
// The kingdom's rules as pure functions over plain state: production, storage, costs,
// durations, and the advance of time (finishing upgrades, accruing production).
// Timed things are derived from stored timestamps, so nothing depends on the server
// running while they happen.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/content.hpp"

namespace kelvaro::game {

using Amounts = std::array<std::int64_t, content::kResourceCount>;
using Produced = std::array<double, content::kProducedCount>;

struct BuildingState {
    std::int64_t id = 0;
    std::string type;
    int level = 0;  // 0 while the building is first being built
    std::optional<int> target_level;
    std::optional<std::int64_t> started_ms;
    std::optional<std::int64_t> ends_ms;
    bool upgrading() const { return target_level.has_value(); }
};

struct KingdomState {
    std::int64_t id = 0;
    std::int64_t user_id = 0;
    std::string name;
    int world_x = 0;
    int world_y = 0;
    Amounts stock{};     // resources in the treasury
    Produced pending{};  // produced since the last collection, not yet collected
    std::array<std::int64_t, content::kProducedCount> total{};  // all ever collected
    std::int64_t accrued_ms = 0;  // pending is up to date until this moment
    std::vector<BuildingState> buildings;
    double production_factor = 1.0;  // from the player's skills; not stored with the kingdom
};

// A finished construction or upgrade, reported once when time passes its end.
struct Completion {
    std::string type;
    int new_level = 0;
    std::int64_t at_ms = 0;  // when the work finished
};

// Game speed: the game clock runs `time_scale` times faster than the wall clock.
struct Speed {
    double time_scale = 1.0;
    std::int64_t duration_ms(double game_seconds) const;
    double game_hours(std::int64_t wall_ms) const;
};

constexpr std::int64_t kBaseStorage = 10000;

int castle_level(const KingdomState& k);
int max_buildings(int castle_level);
// Production per game hour of each produced resource with the buildings' current levels,
// times `factor` (the player's gathering skills).
Produced production_per_hour(const std::vector<BuildingState>& buildings, double factor = 1.0);
std::array<std::int64_t, content::kProducedCount> max_storage(
    const std::vector<BuildingState>& buildings);
int kingdom_power(const std::vector<BuildingState>& buildings);

// Cost and game-time duration of taking a building from `level` to `level + 1`
// (level 0: building it).
content::Cost level_cost(const content::BuildingType& t, int level);
double level_seconds(const content::BuildingType& t, int level);
// Experience granted when a building reaches `new_level`.
std::int64_t completion_exp(const content::BuildingType& t, int new_level);

// Brings the kingdom to `now`: accrues production segment by segment (rates change when
// an upgrade finishes), caps it by the free storage, and finishes due upgrades.
std::vector<Completion> advance(KingdomState& k, std::int64_t now_ms, const Speed& speed);

// Moves whole collected units from pending into the treasury; returns what was moved.
std::array<std::int64_t, content::kProducedCount> collect(KingdomState& k);

// Percent of a running upgrade at `now`, 0–100.
int upgrade_progress(const BuildingState& b, std::int64_t now_ms);

}  // namespace kelvaro::game
