#pragma once
// Days, weeks and timestamps of the server's clock (milliseconds since 1970-01-01 UTC),
// counted the same way by every area: a daily or weekly offer and a timestamp shown to a
// client agree on which day it is.

#include <cstdint>
#include <string>

namespace kelvaro::calendar {

constexpr std::int64_t kDayMs = 86'400'000;

// Rounds toward minus infinity, so a time before 1970 stays on its own day.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Days since 1970-01-01 of the UTC day holding `ms`.
constexpr std::int64_t day_number(std::int64_t ms) {
    return floor_div(ms, kDayMs);
}

// The Monday that begins the ISO week (Monday to Sunday) holding `day`.
constexpr std::int64_t monday_of(std::int64_t day) {
    // Day 0 (1970-01-01) was a Thursday.
    return day - (((day + 3) % 7) + 7) % 7;
}

// "2026-12-14" for the day numbered `day`.
std::string date_text(std::int64_t day);

// "2026-12-14T08:30:00Z": UTC, to the second.
std::string iso_utc(std::int64_t ms);
// "2026-12-14T08:30:00.250Z": UTC, to the millisecond.
std::string iso_utc_ms(std::int64_t ms);

}  // namespace kelvaro::calendar
