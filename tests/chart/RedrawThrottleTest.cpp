#include "chart/RedrawThrottle.hpp"

#include <gtest/gtest.h>

using velmora::chart::RedrawThrottle;

TEST(RedrawThrottle, OnePerCalendarSecondButTheEndAtOnce) {
    std::int64_t now = 100;
    RedrawThrottle throttle([&now] { return now; });
    EXPECT_EQ(throttle.lastRedraw(), 100);
    struct Step {
        std::int64_t second;
        bool finished;
        bool repaint;
    };
    const Step steps[] = {
        {100, false, false},                                         // the second in which the view was made
        {101, false, true},  {101, false, false},                    // two notices in one second: only the first
        {101, false, false}, {103, false, true},  {103, true, true}, // the final notice always repaints
        {103, false, false},
    };
    for (const Step& s : steps) {
        now = s.second;
        EXPECT_EQ(throttle.accept(s.finished), s.repaint) << s.second << " " << s.finished;
    }
}
