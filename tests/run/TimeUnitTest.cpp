/*
 * Checks that time unit names round-trip and that nothing else parses, that reportSeconds agrees
 * with unitsPerSecond, and that seconds printed by a report read back as whole units. A refused
 * parse leaves its output alone in both parseUnitName and unitsOfReportSeconds.
 */
#include "run/TimeUnit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace velmora;

TEST(TimeUnit, NamesReadBackAndNothingElseDoes) {
    for (TimeUnit u : {TimeUnit::Milliseconds, TimeUnit::Microseconds}) {
        // Start from the other unit, so a parse that writes nothing fails the equality below.
        TimeUnit read = u == TimeUnit::Milliseconds ? TimeUnit::Microseconds : TimeUnit::Milliseconds;
        EXPECT_TRUE(parseUnitName(unitName(u), read)) << unitName(u);
        EXPECT_EQ(read, u);
    }
    // Matching is exact: case, a trailing space and the display label with the micro sign are all
    // refused.
    for (const char* text : {"", "s", "MS", "\u00b5s", "us ", "ns"}) {
        TimeUnit read = TimeUnit::Microseconds;
        EXPECT_FALSE(parseUnitName(text, read)) << text;
        EXPECT_EQ(read, TimeUnit::Microseconds) << "a refused name leaves the unit alone: " << text;
    }
}

TEST(TimeUnit, SecondsAgreeWithUnitsPerSecond) {
    for (TimeUnit u : {TimeUnit::Milliseconds, TimeUnit::Microseconds})
        EXPECT_NEAR(reportSeconds(unitsPerSecond(u), u), 1.0, 1e-6) << unitName(u);
}

// A report prints reportSeconds with six decimals; reading that text back
// gives the whole units again, in either unit, up to times of years.
TEST(TimeUnit, PrintedSecondsReadBackAsTheUnits) {
    for (TimeUnit u : {TimeUnit::Milliseconds, TimeUnit::Microseconds})
        for (RunTime t : {RunTime{0}, RunTime{1}, RunTime{298}, RunTime{12345}, RunTime{999999}, RunTime{86400000},
                          RunTime{123456789012}}) {
            char text[64];
            // "%lf" prints six decimals, so one microsecond, 0.000001 s, still shows in the text.
            // 123456789012 ms is almost four years.
            std::snprintf(text, sizeof text, "%lf", reportSeconds(t, u));
            RunTime back = -1;
            ASSERT_TRUE(unitsOfReportSeconds(std::strtod(text, nullptr), u, back)) << text;
            EXPECT_EQ(back, t) << unitName(u) << " " << text;
        }
    // 7 is a value no refused input would write, so any write shows.
    RunTime untouched = 7;
    for (double bad : {HUGE_VAL, -HUGE_VAL, std::nan(""), 1e300})
        EXPECT_FALSE(unitsOfReportSeconds(bad, TimeUnit::Milliseconds, untouched)) << bad;
    EXPECT_EQ(untouched, 7);
}

} // namespace
