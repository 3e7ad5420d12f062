/*
 * Checks the short form of DateTextOf, the date alone, and the long form, which puts the weekday
 * before it and the time after it.
 */
#include <gtest/gtest.h>

#include "common/datetext.h"

TEST(DateText, ShortAndLongForms) {
    struct Case { plat::DosDateTime when; std::string shortForm, longForm; };
    // Hours past 12 lose 12, so 13:05 gives 1:05, while 0:07 and 12:00 keep theirs.
    const Case cases[] = {
        {{2026, 3, 4, 3, 13, 5, 0}, "March 4,2026", "Wednseday        March 4,2026        1:05"},
        {{2025, 12, 31, 3, 0, 7, 0}, "December 31,2025", "Wednseday        December 31,2025        0:07"},
        {{2024, 1, 7, 0, 12, 0, 0}, "January 7,2024", "Sunday        January 7,2024        12:00"},
        {{2023, 9, 30, 6, 23, 59, 0}, "September 30,2023", "Saturday        September 30,2023        11:59"},
        {{1999, 5, 14, 5, 9, 30, 0}, "May 14,1999", "Friday        May 14,1999        9:30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTextOf(c.when, false), c.shortForm);
        EXPECT_EQ(DateTextOf(c.when, true), c.longForm);
    }
}
