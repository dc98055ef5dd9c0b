/*
 * Writes clock times as UTC text. Both timestamp forms go through seconds_text, which splits a
 * time into its day and the rest, and gets the date from date_text.
 */
#include "calendar/days.hpp"

#include <chrono>
#include <cstdio>

namespace kelvaro::calendar {

namespace {

// "2026-12-14T08:30:00" of `ms`, and the milliseconds past that second.
std::string seconds_text(std::int64_t ms, int& millis) {
    const std::int64_t day = day_number(ms);
    // The day is rounded down, so the rest is never negative: -1 ms is day -1 with 86399999 left,
    // which reads 1969-12-31T23:59:59 and 999 milliseconds.
    const std::int64_t in_day = ms - day * kDayMs;
    millis = static_cast<int>(in_day % 1000);
    const auto seconds = static_cast<int>(in_day / 1000);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%sT%02d:%02d:%02d", date_text(day).c_str(), seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return buf;
}

}  // namespace

std::string date_text(std::int64_t day) {
    using namespace std::chrono;
    year_month_day ymd{sys_days{days{day}}};
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buf;
}

std::string iso_utc(std::int64_t ms) {
    int millis = 0;
    // The milliseconds are cut off, not rounded: 1999 gives "1970-01-01T00:00:01Z".
    return seconds_text(ms, millis) + "Z";
}

std::string iso_utc_ms(std::int64_t ms) {
    int millis = 0;
    std::string text = seconds_text(ms, millis);
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%03dZ", millis);
    return text + tail;
}

}  // namespace kelvaro::calendar
