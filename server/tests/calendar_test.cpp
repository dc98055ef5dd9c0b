// The server's days, ISO weeks and timestamps where they turn over: at midnight, at the
// turn of a year (an ISO week spans it), on a leap day and before 1970.

#include <gtest/gtest.h>

#include "calendar/days.hpp"

using namespace kelvaro;

TEST(Calendar, DaysWeeksAndTimestampsAtTheirBoundaries) {
    struct Case {
        std::int64_t ms;
        const char* day;
        const char* monday;  // of the ISO week
        const char* stamp;
    };
    const Case cases[] = {
        {1798761599999, "2026-12-31", "2026-12-28", "2026-12-31T23:59:59.999Z"},
        {1798761600000, "2027-01-01", "2026-12-28", "2027-01-01T00:00:00.000Z"},
        {1799020799999, "2027-01-03", "2026-12-28", "2027-01-03T23:59:59.999Z"},
        {1799020800000, "2027-01-04", "2027-01-04", "2027-01-04T00:00:00.000Z"},
        {1735732800000, "2025-01-01", "2024-12-30", "2025-01-01T12:00:00.000Z"},
        {1609662600250, "2021-01-03", "2020-12-28", "2021-01-03T08:30:00.250Z"},
        {1709164800000, "2024-02-29", "2024-02-26", "2024-02-29T00:00:00.000Z"},
        {-500, "1969-12-31", "1969-12-29", "1969-12-31T23:59:59.500Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        const std::int64_t day = calendar::day_number(c.ms);
        EXPECT_EQ(calendar::date_text(day), c.day);
        EXPECT_EQ(calendar::date_text(calendar::monday_of(day)), c.monday);
        EXPECT_EQ(calendar::iso_utc_ms(c.ms), c.stamp);
        // To the second: the same instant without its milliseconds.
        std::string seconds = std::string(c.stamp).substr(0, 19) + "Z";
        EXPECT_EQ(calendar::iso_utc(c.ms), seconds);
    }
}
