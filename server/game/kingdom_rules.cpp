/*
 * Works out production, storage, costs and finished upgrades on a KingdomState in memory, with the
 * time passed in by the caller. advance() replays the time since accrued_ms in stretches: accrue()
 * fills pending at the levels then in force, and each finished upgrade is applied between two
 * stretches. collect() moves whole units from pending to stock but accrues nothing itself, so
 * advance() has to run first for the amounts to be current.
 */
#include "game/kingdom_rules.hpp"

#include <algorithm>
#include <cmath>

namespace kelvaro::game {

using content::BuildingType;
using content::Cost;
using content::find_building_type;
using content::kProducedCount;

std::int64_t Speed::duration_ms(double game_seconds) const {
    // A higher time_scale shortens the wait: 60 game seconds at a scale of 2 take 30,000 ms. The
    // minimum of 1 keeps an end from falling on its start.
    double ms = game_seconds * 1000.0 / time_scale;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(ms)));
}

double Speed::game_hours(std::int64_t wall_ms) const {
    return static_cast<double>(wall_ms) * time_scale / 3'600'000.0;
}

int castle_level(const KingdomState& k) {
    for (const auto& b : k.buildings) {
        if (b.type == "castle") {
            return b.level;
        }
    }
    return 0;
}

int max_buildings(int castle) {
    return 5 + castle * 2;
}

Produced production_per_hour(const std::vector<BuildingState>& buildings, double factor) {
    Produced rates{};
    for (const auto& b : buildings) {
        const BuildingType* t = find_building_type(b.type);
        if (t && t->produces >= 0) {
            // Level 0 adds nothing, and a building being upgraded goes on producing at its old
            // level.
            rates[static_cast<std::size_t>(t->produces)] +=
                static_cast<double>(t->per_hour) * b.level * factor;
        }
    }
    return rates;
}

std::array<std::int64_t, kProducedCount> max_storage(const std::vector<BuildingState>& buildings) {
    std::int64_t cap = kBaseStorage;
    for (const auto& b : buildings) {
        const BuildingType* t = find_building_type(b.type);
        if (t) {
            cap += static_cast<std::int64_t>(t->storage_bonus) * b.level;
        }
    }
    std::array<std::int64_t, kProducedCount> out{};
    // Each resource gets the full cap; it is not shared out among them.
    out.fill(cap);
    return out;
}

int kingdom_power(const std::vector<BuildingState>& buildings) {
    int power = 0;
    for (const auto& b : buildings) {
        const BuildingType* t = find_building_type(b.type);
        if (t) {
            power += t->power * b.level;
        }
    }
    return power;
}

Cost level_cost(const BuildingType& t, int level) {
    // `level` is the one being left: a base cost of 100 becomes 100 at level 0, 160 at 1 and 256
    // at 2.
    double f = std::pow(1.6, level);
    auto scale = [f](long long v) { return static_cast<long long>(std::llround(v * f)); };
    return Cost{scale(t.base_cost.gold), scale(t.base_cost.wood), scale(t.base_cost.stone),
                scale(t.base_cost.iron)};
}

double level_seconds(const BuildingType& t, int level) {
    return std::round(t.base_seconds * std::pow(1.5, level));
}

std::int64_t completion_exp(const BuildingType& t, int new_level) {
    // A first construction pays 100 for any type; reaching level 3 pays 150, or 300 for the
    // castle.
    if (new_level <= 1) {
        return 100;
    }
    return (std::string(t.type) == "castle" ? 100 : 50) * static_cast<std::int64_t>(new_level);
}

namespace {

void accrue(KingdomState& k, std::int64_t from, std::int64_t to, const Speed& speed) {
    if (to <= from) {
        return;
    }
    Produced rates = production_per_hour(k.buildings, k.production_factor);
    auto caps = max_storage(k.buildings);
    double hours = speed.game_hours(to - from);
    for (std::size_t r = 0; r < kProducedCount; ++r) {
        // Pending may fill only the space left in storage: a cap of 1,000 with 900 in stock leaves
        // 100. If 150 are already pending, the inner max keeps them at 150 instead of cutting
        // them.
        double room = std::max(0.0, static_cast<double>(caps[r] - k.stock[r]));
        k.pending[r] = std::min(k.pending[r] + rates[r] * hours, std::max(room, k.pending[r]));
    }
}

}  // namespace

std::vector<Completion> advance(KingdomState& k, std::int64_t now_ms, const Speed& speed) {
    std::vector<Completion> done;
    std::int64_t t = k.accrued_ms;
    while (true) {
        // The next upgrade to finish before now, if any.
        BuildingState* next = nullptr;
        for (auto& b : k.buildings) {
            // The earliest end goes first, because each completion changes the rates and caps of
            // the stretch after it.
            if (b.upgrading() && b.ends_ms && *b.ends_ms <= now_ms &&
                (!next || *b.ends_ms < *next->ends_ms)) {
                next = &b;
            }
        }
        if (!next) {
            break;
        }
        // An end before the time already accrued is moved up to t, so no stretch is counted twice.
        std::int64_t at = std::max(t, *next->ends_ms);
        accrue(k, t, at, speed);
        t = at;
        // Raised only after accrue(): with ten hours to replay and an end after four, four count
        // at the old level and six at the new. The resets keep the next pass from finding this
        // upgrade again.
        next->level = *next->target_level;
        next->target_level.reset();
        next->started_ms.reset();
        next->ends_ms.reset();
        done.push_back(Completion{next->type, next->level, at});
    }
    accrue(k, t, now_ms, speed);
    // Never moves back, or an earlier now_ms would let the same time accrue again.
    k.accrued_ms = std::max(k.accrued_ms, now_ms);
    return done;
}

std::array<std::int64_t, kProducedCount> collect(KingdomState& k) {
    std::array<std::int64_t, kProducedCount> got{};
    for (std::size_t r = 0; r < kProducedCount; ++r) {
        auto whole = static_cast<std::int64_t>(std::floor(k.pending[r]));
        if (whole <= 0) {
            continue;
        }
        got[r] = whole;
        // The fraction stays for next time: of 12.9, 12 go to stock and 0.9 remains.
        k.pending[r] -= static_cast<double>(whole);
        k.stock[r] += whole;
        k.total[r] += whole;
    }
    return got;
}

int upgrade_progress(const BuildingState& b, std::int64_t now_ms) {
    if (!b.upgrading() || !b.started_ms || !b.ends_ms) {
        return 0;
    }
    std::int64_t span = *b.ends_ms - *b.started_ms;
    if (span <= 0) {
        return 100;
    }
    double pct = 100.0 * static_cast<double>(now_ms - *b.started_ms) / static_cast<double>(span);
    // Rounding down keeps 99.9 at 99, so 100 appears only once the end is reached; the clamp
    // covers times outside the span.
    return static_cast<int>(std::clamp(std::floor(pct), 0.0, 100.0));
}

}  // namespace kelvaro::game
