/*
 * Checks SlaveTimeline's two index searches and lastEnd against the linear-scan definitions, on a
 * fixed timeline and on random ones, and checks CostModel's message times. The helpers build
 * timelines and state each search's definition.
 */
#include "simulation/CostModel.hpp"
#include "run/RunRecord.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace velmora;

namespace {

// Appends the events in the given order, and the searches index them in that same order.
SlaveTimeline timelineOf(const std::vector<RunEvent>& events) {
    SlaveTimeline t;
    for (const RunEvent& e : events) t.append(e);
    return t;
}

// The definitions, by linear search.
int firstEndingLinear(const SlaveTimeline& t, int v) {
    // Returns size() when no event ends at or after v; for example, v = 21 on the four-event
    // timeline gives 4.
    for (int i = 0; i < t.size(); ++i)
        if (t.at(i).end >= v) return i;
    return t.size();
}
int lastStartingLinear(const SlaveTimeline& t, int v) {
    // Returns -1 when every event starts after v.
    for (int i = t.size() - 1; i >= 0; --i)
        if (t.at(i).start <= v) return i;
    return -1;
}

TEST(SlaveTimeline, SearchesOnTheDocumentedTimeline) {
    // Events 1 and 2 both touch 9. At t = 9, the first event ending there is 1 and the last event
    // starting there is 3.
    const SlaveTimeline t = timelineOf({{0, 5, 5}, {5, 9, 3}, {9, 9, 1}, {9, 20, 4}});
    struct Row {
        int t, firstEnding, lastStarting;
    };
    // Each row gives a time and both expected indices: -1 before any start, and 4 (the size) past
    // the last end.
    const Row rows[] = {
        {9, 1, 3}, {-1, 0, -1}, {0, 0, 0}, {5, 0, 1}, {6, 1, 1}, {10, 3, 3}, {20, 3, 3}, {21, 4, 3},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(t.firstEndingAtOrAfter(r.t), r.firstEnding) << "t = " << r.t;
        EXPECT_EQ(t.lastStartingAtOrBefore(r.t), r.lastStarting) << "t = " << r.t;
    }
    EXPECT_EQ(t.lastEnd(), 20);
    // An empty timeline gives 0 and -1 from the searches, and 0 from lastEnd.
    const SlaveTimeline empty;
    EXPECT_EQ(empty.firstEndingAtOrAfter(0), 0);
    EXPECT_EQ(empty.lastStartingAtOrBefore(0), -1);
    EXPECT_EQ(empty.lastEnd(), 0);
}

// Bisection (monotone timelines) and linear search (others) must agree with
// the definitions everywhere.
TEST(SlaveTimeline, SearchesAgreeWithTheLinearDefinitions) {
    // The seed is fixed and printed with every failure, so a failing round can be reproduced.
    const unsigned seed = 20240601;
    std::mt19937 rng(seed);
    for (int round = 0; round < 200; ++round) {
        // Even rounds build monotone timelines. Odd rounds may also hold intervals that go back in
        // time.
        const bool monotone = round % 2 == 0;
        std::vector<RunEvent> events;
        int at = 0;
        const int n = static_cast<int>(rng() % 30);
        for (int i = 0; i < n; ++i) {
            int start = at + static_cast<int>(rng() % 4);
            int length = static_cast<int>(rng() % 5);
            if (!monotone && rng() % 4 == 0) {
                // What a negative seconds-per-byte makes: intervals that end
                // before they start and go back in time.
                start -= static_cast<int>(rng() % 10);
                length = -static_cast<int>(rng() % 6);
            }
            events.push_back({start, start + length, 1 + static_cast<int>(rng() % 5)});
            // Tracks the furthest end so far, so that in monotone rounds no later start falls
            // before it.
            at = std::max(at, start + length);
        }
        const SlaveTimeline t = timelineOf(events);
        // v runs from before any possible start to past every end.
        for (int v = -15; v <= at + 2; ++v) {
            ASSERT_EQ(t.firstEndingAtOrAfter(v), firstEndingLinear(t, v)) << "seed " << seed << " round " << round;
            ASSERT_EQ(t.lastStartingAtOrBefore(v), lastStartingLinear(t, v)) << "seed " << seed << " round " << round;
        }
    }
}

TEST(MessageTime, CostModel) {
    struct Row {
        double secondsPerByte;
        int bytes, ms;
    };
    // Each row pairs a seconds-per-byte setting and a byte count with the expected milliseconds.
    // Zero bytes give 0.
    const Row rows[] = {
        {3e-07, 0, 0}, {3e-07, 2333, 0}, {3e-07, 2334, 1}, {3e-07, 12, 0},
        {0.001, 20, 20}, {0.001, 100, 100}, {0.001, 0, 0},
    };
    for (const Row& r : rows) {
        RunSettings settings;
        settings.secondsPerByte = r.secondsPerByte;
        EXPECT_EQ(CostModel(settings).messageTime(r.bytes), r.ms) << r.secondsPerByte << " x " << r.bytes;
    }
    // Truncation toward zero: a negative setting gives negative costs.
    RunSettings negative;
    negative.secondsPerByte = -0.001;
    EXPECT_EQ(CostModel(negative).messageTime(10), -9);
}

} // namespace
