/*
 * Feeds a table of strings to read_iso_date and checks the verdict, plus the reason from
 * why_no_such_date when the shape is right but the day does not exist.
 */
#include <gtest/gtest.h>

#include "core/Calendar.h"

namespace kedai {
namespace {

TEST(Calendar, IsoDatesAreReadOnlyWhenTheDayExists) {
    struct Case {
        const char* text;
        DateText want;
        const char* why;  // for NoSuchDate
    };
    // Century years separate the leap rules: 2000 divides by 400 and keeps 29 February, while 1900
    // divides only by 100 and loses it. "+026-01-01" has the right length, yet a sign where a
    // digit belongs makes it NotIso.
    const Case cases[] = {
        {"2024-02-29", DateText::Ok, ""},
        {"2000-02-29", DateText::Ok, ""},
        {"2026-12-31", DateText::Ok, ""},
        {"2024-02-30", DateText::NoSuchDate, "February 2024 has 29 days"},
        {"2023-02-29", DateText::NoSuchDate, "February 2023 has 28 days"},
        {"1900-02-29", DateText::NoSuchDate, "February 1900 has 28 days"},
        {"2026-04-31", DateText::NoSuchDate, "April 2026 has 30 days"},
        {"2026-13-01", DateText::NoSuchDate, "a year has 12 months"},
        {"2026-00-10", DateText::NoSuchDate, "a year has 12 months"},
        {"2026-01-00", DateText::NoSuchDate, "January 2026 has 31 days"},
        {"2026-1-01", DateText::NotIso, ""},
        {"2026-01-01x", DateText::NotIso, ""},
        {"+026-01-01", DateText::NotIso, ""},
        {"tomorrow", DateText::NotIso, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Date d;
        EXPECT_EQ(read_iso_date(c.text, d), c.want);
        if (c.want == DateText::NoSuchDate) {
            EXPECT_EQ(why_no_such_date(c.text), c.why);
        }
    }
    // The table checks verdicts only, so one date is also compared part by part.
    Date d;
    ASSERT_EQ(read_iso_date("2024-02-29", d), DateText::Ok);
    EXPECT_EQ(d, (Date{2024, 2, 29}));
}

}  // namespace
}  // namespace kedai
