/*
 * Drives the simulated run through scripted pairs whose hand-outs, reductions, results and updates
 * are traced by hand into exact event lists, and through whole example runs checked for what
 * cannot depend on timing. A scripted run takes its pairs from addPair and one script entry per
 * hand-out before simulate returns the wall time; the record then gives each slave's timeline as
 * start, end and kind, and the master's as time, queue length and kind. Further cases cover
 * stopping, failing, readers on another thread while the run goes on, and the order in which the
 * master takes results in.
 */
#include "text/MessageCodec.hpp"
#include "core/VelmoraError.hpp"
#include "support/RunSupport.hpp"
#include "support/ScriptedRun.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Turns the master's timeline into the same triples as eventsOf, with the time narrowed to int and
// the queue length in the middle place.
Events masterOf(const RunRecord& r) {
    Events out;
    for (const MasterEvent& m : r.masterTimeline()) out.push_back({static_cast<int>(m.time), m.queueLength, m.kind});
    return out;
}

// Sums the in-use counts of the term, field-cell and monomial pools, so a test can see that a run
// gave back every block it took.
int blocksInUse(const Algebra& A) { return A.terms().inUse() + A.field().cells().inUse() + A.ring().monoms().inUse(); }

TEST(SimulatedRun, FirstWorkedExample) {
    // Two slaves and three pairs; after the 100-unit broadcast the 20- and 28-byte hand-outs take
    // 20 and 28 units, and each script entry gives a reduction time, a result size and, as the
    // last test's comment tells it, true for a zero result.
    ScriptedRun run(2);
    run.addPair(0, 1, 20);
    run.addPair(0, 2, 28);
    run.addPair(1, 2, 36);
    run.script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
    // 298 is the end of slave 1's lane: its 60-byte new element is sent 178–238 and the update
    // carrying it ends at 298.
    EXPECT_EQ(run.simulate(), 298);

    const GBasis& g = run.g->gbasis();
    const RunRecord& r = run.record();
    ASSERT_EQ(r.timelineCount(), 2);
    EXPECT_EQ(eventsOf(r.timeline(0)), (Events{{0, 100, 5},
                                               {100, 120, 3},
                                               {120, 125, 1},
                                               {125, 137, 4},
                                               {137, 173, 3},
                                               {173, 183, 1},
                                               {183, 195, 4},
                                               {195, 255, 5}}));
    EXPECT_EQ(eventsOf(r.timeline(1)),
              (Events{{0, 100, 5}, {100, 128, 3}, {128, 178, 1}, {178, 238, 4}, {238, 298, 5}}));
    EXPECT_EQ(masterOf(r), (Events{{137, 2, 6}, {298, 1, 6}, {298, 0, 6}}));
    EXPECT_EQ(r.wallTime(), 298);
    // 65 = 5 + 10 + 50 reducing; 288 = (20 + 12 + 36 + 12 + 60) + (28 + 60 + 60), the lanes'
    // transfers after the opening broadcast, which the total leaves out.
    EXPECT_EQ(r.computingTime(), 65);
    EXPECT_EQ(r.communicationTime(), 288);
    EXPECT_EQ(r.spairsReduced(), 3);
    EXPECT_EQ(r.maxQueueLength(), 2);
    // The three input elements plus the one accepted result.
    EXPECT_EQ(g.basis().size(), 4);
    EXPECT_TRUE(g.queue().empty());
    EXPECT_TRUE(run.g->finished());
    // Three records per hand-out, one per slave for the accepted result, one per master record.
    EXPECT_EQ(run.notifier.changed, 3 * 3 + 2 + 3);
    EXPECT_EQ(run.notifier.finished, 1);
    // The accepted result arrived in its 60-byte message.
    EXPECT_EQ(messageSize(g.basis().elems()[3]->bytes), 60);
}

TEST(SimulatedRun, SecondWorkedExampleHandsAPairOutAgain) {
    ScriptedRun run(2);
    run.addPair(0, 1, 20);
    run.addPair(0, 2, 28);
    run.script = {{5, 40, false}, {10, 44, false}, {3, 12, true}};
    // 264 is slave 0's end after its third hand-out; 18 = 5 + 10 + 3 reducing, and 268 = (20 + 40
    // + 40 + 44 + 12) + (28 + 44 + 40) transfers after the broadcast.
    EXPECT_EQ(run.simulate(), 264);

    const GBasis& g = run.g->gbasis();
    const RunRecord& r = run.record();
    EXPECT_EQ(eventsOf(r.timeline(0)), (Events{{0, 100, 5},
                                               {100, 120, 3},
                                               {120, 125, 1},
                                               {125, 165, 4},
                                               {165, 205, 5},
                                               {205, 249, 3},
                                               {249, 252, 1},
                                               {252, 264, 4}}));
    EXPECT_EQ(eventsOf(r.timeline(1)),
              (Events{{0, 100, 5}, {100, 128, 3}, {128, 138, 1}, {138, 182, 4}, {182, 222, 5}}));
    EXPECT_EQ(masterOf(r), (Events{{205, 1, 6}, {222, 0, 6}}));
    EXPECT_EQ(r.computingTime(), 18);
    EXPECT_EQ(r.communicationTime(), 268);
    EXPECT_EQ(r.spairsReduced(), 3);
    EXPECT_EQ(g.basis().size(), 4);
}

TEST(SimulatedRun, MoreSlavesThanPairs) {
    // Idle slaves 3 and 4 end the hand-out at once: the head is taken at 100,
    // while its slave still sends until 137.
    ScriptedRun run(5);
    run.addPair(0, 1, 20);
    run.addPair(0, 2, 28);
    run.addPair(1, 2, 36);
    run.script = {{5, 12, true}, {50, 12, true}, {10, 12, true}};
    run.simulate();
    const RunRecord& r = run.record();
    EXPECT_EQ(masterOf(r), (Events{{100, 2, 6}, {100, 1, 6}, {100, 0, 6}}));
    EXPECT_EQ(eventsOf(r.timeline(2)), (Events{{0, 100, 5}, {100, 136, 3}, {136, 146, 1}, {146, 158, 4}}));
    // A slave beyond the three pairs records only the opening broadcast.
    EXPECT_EQ(eventsOf(r.timeline(3)), (Events{{0, 100, 5}}));
    EXPECT_EQ(r.wallTime(), 190); // slave 1: [178,190) sending its zero result
}

TEST(SimulatedRun, OnePolynomialRunsWithoutPairs) {
    auto A = makeAlgebra({"x", "y"});
    BasisList input(A.get());
    fill(input, {{{1, {1, 1}}, {1, {0, 0}}}}); // a 12 + 2 * 12 = 36-byte message
    CountingNotifier notifier;
    RunSettings settings;
    settings.numSlaves = 3;
    // 0.001 s per byte makes the 36-byte broadcast last 36 units, which is the wall time; with no
    // pairs there are no master events and no communication, the broadcast not being counted.
    settings.secondsPerByte = 0.001;
    Computation c(input, settings);
    SimulatedRun driver;
    c.run(driver, &notifier);
    const RunRecord& r = c.record();
    EXPECT_EQ(r.wallTime(), 36);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(eventsOf(r.timeline(i)), (Events{{0, 36, 5}}));
    EXPECT_TRUE(r.masterTimeline().empty());
    EXPECT_EQ(r.spairsReduced(), 0);
    EXPECT_EQ(r.communicationTime(), 0);
    // Nothing changed during the run, yet finished is still signalled once.
    EXPECT_EQ(notifier.changed, 0);
    EXPECT_EQ(notifier.finished, 1);
}

TEST(SimulatedRun, EmptyInputGivesAnEmptyRun) {
    auto A = makeAlgebra({"x"});
    BasisList input(A.get());
    fill(input, {{}});
    const auto c = simulated(input, 2);
    const RunRecord& r = c->record();
    EXPECT_EQ(r.wallTime(), 0);
    EXPECT_EQ(c->gbasis().basis().size(), 0);
    // Even an empty input gives every slave a zero-length broadcast event at 0.
    EXPECT_EQ(eventsOf(r.timeline(1)), (Events{{0, 0, 5}}));
}

TEST(SimulatedRun, StopBetweenPairsKeepsTheRecordsAndFreesThePairs) {
    ScriptedRun run(2);
    // Counted before the pairs are added, so equality at the end shows the stopped run released
    // the pairs and everything they held.
    const int blocks = blocksInUse(*run.A);
    run.addPair(0, 1, 20);
    run.addPair(0, 2, 28);
    run.addPair(1, 2, 36);
    run.script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
    // The third change notification asks for a stop: slave 0 has finished its first pair by then,
    // while slave 1's lane holds only the broadcast.
    run.notifier.onChanged = [&](int n) {
        if (n == 3) run.g->requestStop();
    };
    run.simulate();
    const GBasis& g = run.g->gbasis();
    const RunRecord& r = run.record();
    EXPECT_EQ(eventsOf(r.timeline(0)), (Events{{0, 100, 5}, {100, 120, 3}, {120, 125, 1}, {125, 137, 4}}));
    EXPECT_EQ(eventsOf(r.timeline(1)), (Events{{0, 100, 5}}));
    EXPECT_EQ(r.spairsReduced(), 1);
    EXPECT_TRUE(g.queue().empty());
    EXPECT_TRUE(run.g->finished());
    EXPECT_EQ(run.notifier.finished, 1);
    for (const BasisElem* e : g.basis().elems()) EXPECT_TRUE(e->pairs.empty());
    EXPECT_EQ(blocksInUse(*run.A), blocks);
}

TEST(SimulatedRun, FailureReleasesThePairsAndStillFinishes) {
    struct Case {
        const char* name;
        int slaves;
        bool leaveHandedOut;
    };
    // With no slaves, or with the scripted slave leaving its pair handed out, the run throws;
    // either way it must still report finished once and free its pairs.
    const Case cases[] = {{"no slaves", 0, false}, {"slave leaves the pair handed out", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRun run(c.slaves);
        run.addPair(0, 1, 20);
        run.addPair(0, 2, 28);
        run.script = {{5, 12, true}, {5, 12, true}};
        if (c.leaveHandedOut) run.leaveHandedOut = true;
        try {
            run.simulate();
            FAIL() << "the run must fail";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), "ZERO OR REDUCED expected");
        }
        EXPECT_EQ(run.notifier.finished, 1);
        EXPECT_TRUE(run.g->finished());
        run.g.reset();
        // Only the input list is left: x, y, z + 1 hold 4 terms of 3 blocks each.
        EXPECT_EQ(blocksInUse(*run.A), 4 * 3);
    }
}

// Default settings measure costs on the real clock, so only structure is checked: each lane opens
// with a broadcast at 0, events never overlap, every hand-out is followed by a reduction and a
// result, and the totals equal sums over the events after the first.
TEST(SimulatedRun, RealClockRunIsConsistent) {
    InputFile file = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in");
    auto input = takeInputList(file);
    CountingNotifier notifier;
    RunSettings settings;
    settings.numSlaves = 4;
    Computation c(*input, settings);
    SimulatedRun driver;
    c.run(driver, &notifier);
    const GBasis& g = c.gbasis();
    const RunRecord& r = c.record();

    // What cannot depend on timing: counts and kinds of events, and the totals
    // as sums of the recorded intervals.
    const int accepted = g.basis().size() - input->size();
    int handOuts = 0, updates = 0;
    RunTime computing = 0, communication = 0;
    for (int i = 0; i < r.timelineCount(); ++i) {
        const SlaveTimeline& t = r.timeline(i);
        ASSERT_GE(t.size(), 1);
        EXPECT_EQ(t.at(0).start, 0);
        EXPECT_EQ(t.at(0).kind, ReceivingUpdates);
        for (int k = 1; k < t.size(); ++k) {
            const RunEvent& e = t.at(k);
            EXPECT_GE(e.start, t.at(k - 1).end);
            EXPECT_GE(e.end, e.start);
            if (e.kind == ReceivingData) {
                ++handOuts;
                ASSERT_LT(k + 2, t.size());
                EXPECT_EQ(t.at(k + 1).kind, Reducing);
                EXPECT_EQ(t.at(k + 2).kind, SendingResults);
            }
            if (e.kind == ReceivingUpdates) ++updates;
            if (e.kind == Reducing) computing += e.end - e.start;
            else communication += e.end - e.start;
        }
    }
    EXPECT_EQ(handOuts, r.spairsReduced());
    // Every slave receives each accepted element once.
    EXPECT_EQ(updates, accepted * r.timelineCount());
    EXPECT_EQ(computing, r.computingTime());
    EXPECT_EQ(communication, r.communicationTime());
    // Three records per hand-out, one per update and one per master event, as in the first worked
    // example.
    EXPECT_EQ(notifier.changed, 3 * handOuts + updates + static_cast<int>(r.masterTimeline().size()));
    EXPECT_EQ(notifier.finished, 1);
    EXPECT_GT(r.reductionsMade(), 0);
    // The run ends with the queue empty.
    EXPECT_EQ(r.masterTimeline().back().queueLength, 0);
}

// The events' arguments tell the same story as the record's counters: the
// steps add up, every hand-out names a pair of elements that existed, the
// outcomes count the accepted elements, and the messages have their sizes.
TEST(SimulatedRun, EventArgumentsMatchTheRun) {
    InputFile file = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in");
    auto input = takeInputList(file);
    RunSettings settings;
    settings.numSlaves = 3;
    settings.costSource = CostSource::Counted;
    Computation c(*input, settings);
    SimulatedRun driver;
    c.run(driver, nullptr);
    const RunRecord& r = c.record();
    const int elements = c.gbasis().basis().size();

    // Sum of the reduction steps over every lane; it must match the record's total.
    long steps = 0;
    for (int i = 0; i < r.timelineCount(); ++i) {
        const SlaveTimeline& t = r.timeline(i);
        int updates = 0;
        EXPECT_GT(t.at(0).bytes, 0);
        for (int k = 1; k < t.size(); ++k) {
            const RunEvent& e = t.at(k);
            if (e.kind == ReceivingUpdates) {
                // Every slave gets the new elements in the order they joined.
                EXPECT_EQ(e.first, input->size() + updates++);
                EXPECT_GT(e.bytes, 0);
                continue;
            }
            // For hand-outs, reductions and results, first and second name a pair's two elements,
            // second the lower index, both below the final basis size.
            EXPECT_GE(e.second, 0);
            EXPECT_LT(e.second, e.first);
            EXPECT_LT(e.first, elements);
            if (e.kind == ReceivingData) {
                EXPECT_GT(e.bytes, 0);
                EXPECT_EQ(e.outcome, ReductionOutcome::None);
                continue;
            }
            // Reducing and SendingResults of one hand-out agree.
            EXPECT_NE(e.outcome, ReductionOutcome::None);
            if (e.kind == Reducing) {
                steps += e.steps;
                EXPECT_EQ(e.bytes, 0);
                ASSERT_LT(k + 1, t.size());
                EXPECT_EQ(t.at(k + 1).outcome, e.outcome);
                EXPECT_EQ(t.at(k + 1).first, e.first);
            } else {
                EXPECT_GT(e.bytes, 0);
            }
        }
        EXPECT_EQ(updates, elements - input->size());
    }
    EXPECT_EQ(steps, r.reductionsMade());
}

TEST(SimulatedRun, ReadersDuringTheRunSeeAConsistentState) {
    InputFile file = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in");
    auto input = takeInputList(file);
    RunSettings settings;
    settings.numSlaves = 8;
    Computation c(*input, settings);
    const RunRecord& r = c.record();
    // The run goes on in another thread while this one reads; each state check holds the
    // computation's mutex, and the loop reads at least ten times and until the run has finished.
    std::thread worker([&] {
        SimulatedRun driver;
        c.run(driver, nullptr);
    });
    int reads = 0;
    while (!c.finished() || reads < 10) {
        std::string text = reportText(c);
        std::lock_guard<std::mutex> lock(c.mutex());
        // Only a started record is checked: then all eight lanes exist, each with at least its
        // broadcast.
        if (r.started()) {
            ASSERT_EQ(r.timelineCount(), 8);
            for (int i = 0; i < r.timelineCount(); ++i) ASSERT_GE(r.timeline(i).size(), 1);
        }
        ASSERT_GE(r.wallTime(), 0);
        ++reads;
    }
    worker.join();
    EXPECT_TRUE(c.gbasis().queue().empty());
}

// Two slaves whose results come back together at 192: slave 0's zero (the
// head), then slave 1's new element. By default the master, having taken
// the head in, hands the last pair to slave 0 before it takes the new
// element in, so that pair goes out against the older basis and the update
// follows it; taking results in first, as the real master does, the
// update comes before the pair.
TEST(SimulatedRun, TakingResultsInFirstSendsTheUpdateBeforeTheNextPair) {
    const Events handedOutFirst{{0, 100, 5},   {100, 120, 3}, {120, 180, 1}, {180, 192, 4},
                                {192, 228, 3}, {228, 238, 1}, {238, 250, 4}, {250, 310, 5}};
    const Events takenInFirst{{0, 100, 5},   {100, 120, 3}, {120, 180, 1}, {180, 192, 4},
                              {192, 252, 5}, {252, 288, 3}, {288, 298, 1}, {298, 310, 4}};
    const Events slave1{{0, 100, 5}, {100, 128, 3}, {128, 132, 1}, {132, 192, 4}, {192, 252, 5}};
    // Slave 1's lane and the end at 310 are the same either way; only slave 0's order after 192
    // changes: by default the 36-byte pair (192–228) comes before the 60-byte update (250–310),
    // taken in first the update (192–252) comes before the pair (252–288).
    for (bool first : {false, true}) {
        SCOPED_TRACE(first);
        ScriptedRun run(2);
        RunSettings s = run.g->settings();
        s.takeInFirst = first;
        run.g->setSettings(s);
        run.addPair(0, 1, 20);
        run.addPair(0, 2, 28);
        run.addPair(1, 2, 36);
        // Slave 0 reduces its pair for 60 units and returns 12 bytes; slave 1 reduces for 4 and
        // returns 60 bytes, so both results arrive at 192.
        run.script = {{60, 12, true}, {4, 60, false}, {10, 12, true}};
        EXPECT_EQ(run.simulate(), 310);
        EXPECT_EQ(eventsOf(run.record().timeline(0)), first ? takenInFirst : handedOutFirst);
        EXPECT_EQ(eventsOf(run.record().timeline(1)), slave1);
        EXPECT_EQ(run.g->gbasis().basis().size(), 4);
    }
}

} // namespace
