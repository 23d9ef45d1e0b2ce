/*
 * Checks the trace writer's JSON, a trace-event document with metadata (M), complete (X) and
 * counter (C) events plus an otherData object. Each trace is written to a memory stream by
 * traceText, parsed back, and compared with the RunRecord it came from by checkAgainstRecord. The
 * runs checked are a scripted two-slave run with known numbers, real runs in both time units, an
 * unstarted run and a run with no elapsed time. A write to a full device must report failure, and
 * otherData must carry each run setting.
 */
#include "output/TraceExport.hpp"

#include "support/MiniJson.hpp"
#include "support/RunSupport.hpp"
#include "support/ScriptedRun.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

using namespace velmora;
using namespace velmora::testing;

namespace {

std::string traceText(const Computation& c, const std::string& input = "run.in") {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    // The writer's return value is checked here, so every caller also asserts that the write
    // succeeded.
    EXPECT_TRUE(writeTrace(f, c, input));
    std::fclose(f);
    std::string text(data, size);
    std::free(data);
    return text;
}

// The events of one phase, in file order.
std::vector<const Json*> phase(const Json& trace, const std::string& ph) {
    std::vector<const Json*> out;
    for (const Json& e : trace["traceEvents"].array)
        if (e["ph"].string == ph) out.push_back(&e);
    return out;
}

// Checks the trace against the record it was made from: the fields the
// format requires on every event, the metadata naming the threads, one
// complete event per interval with its slave, start and length, and the
// queue counter once per master sample.
void checkAgainstRecord(const Json& trace, const RunRecord& r) {
    ASSERT_EQ(trace.type, Json::Type::Object);
    EXPECT_EQ(trace["displayTimeUnit"].string, "ms");
    // Trace timestamps are in microseconds, so millisecond records are scaled by 1000 and
    // microsecond records are left as they are.
    const long scale = r.unit() == TimeUnit::Microseconds ? 1 : 1000;
    const int n = r.timelineCount();

    for (const Json& e : trace["traceEvents"].array) {
        ASSERT_TRUE(e.has("name") && e.has("ph") && e.has("pid") && e.has("tid"));
        EXPECT_EQ(e["name"].type, Json::Type::String);
        EXPECT_EQ(e["pid"].number, 1);
        const std::string& ph = e["ph"].string;
        ASSERT_TRUE(ph == "M" || ph == "X" || ph == "C") << ph;
        // Metadata events carry no timestamp; every other phase must.
        if (ph != "M") {
            EXPECT_EQ(e["ts"].type, Json::Type::Number);
        }
        EXPECT_EQ(e["args"].type, Json::Type::Object);
    }

    std::map<int, std::string> names;
    std::map<int, double> order;
    for (const Json* m : phase(trace, "M")) {
        const int tid = static_cast<int>((*m)["tid"].number);
        if ((*m)["name"].string == "thread_name") names[tid] = (*m)["args"]["name"].string;
        if ((*m)["name"].string == "thread_sort_index") order[tid] = (*m)["args"]["sort_index"].number;
    }
    // One name per slave thread plus one for the master.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(names[traceMasterThread(n)], "master");
    for (int s = 0; s < n; ++s) {
        EXPECT_EQ(names[traceSlaveThread(s)], "slave " + std::to_string(s));
        EXPECT_EQ(order[traceSlaveThread(s)], s + 1);
    }
    // The master must sort above slave 0, so it is listed first.
    EXPECT_LT(order[traceMasterThread(n)], order[traceSlaveThread(0)]);

    std::map<int, std::vector<const Json*>> bySlave;
    for (const Json* x : phase(trace, "X")) bySlave[static_cast<int>((*x)["tid"].number)].push_back(x);
    std::size_t total = 0;
    for (int s = 0; s < n; ++s) {
        const auto& got = bySlave[traceSlaveThread(s)];
        const auto& events = r.timeline(s).events();
        ASSERT_EQ(got.size(), events.size()) << "slave " << s;
        total += got.size();
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Json& x = *got[i];
            // Events on a slave thread must appear in the same order as that slave's timeline.
            EXPECT_EQ(x["ts"].number, static_cast<double>(events[i].start * scale));
            EXPECT_EQ(x["dur"].number, static_cast<double>((events[i].end - events[i].start) * scale));
            EXPECT_EQ(x["name"].string, traceEventName(events[i].kind));
        }
    }
    // Every X event must belong to some slave thread; none may sit on the master thread or
    // elsewhere.
    EXPECT_EQ(phase(trace, "X").size(), total);

    std::vector<const Json*> queue;
    // The name filter leaves out other counters, such as "busy slaves".
    for (const Json* c : phase(trace, "C"))
        if ((*c)["name"].string == "queue length") queue.push_back(c);
    ASSERT_EQ(queue.size(), r.masterTimeline().size());
    for (std::size_t j = 0; j < queue.size(); ++j) {
        EXPECT_EQ((*queue[j])["ts"].number, static_cast<double>(r.masterTimeline()[j].time * scale));
        EXPECT_EQ((*queue[j])["args"]["pairs"].number, r.masterTimeline()[j].queueLength);
    }
}

TEST(TraceExport, WorkedExampleEventsArgumentsCountersAndTotals) {
    ScriptedRun run(2);
    run.addPair(0, 1, 20);
    run.addPair(0, 2, 28);
    run.addPair(1, 2, 36);
    run.script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
    run.simulate();

    const Json trace = JsonReader::parse(traceText(*run.g, "worked.in"));
    checkAgainstRecord(trace, run.record());

    // Slave 0: (0,100,5) (100,120,3) (120,125,1) (125,137,4) ...
    std::vector<const Json*> slave0;
    for (const Json* x : phase(trace, "X"))
        if ((*x)["tid"].number == traceSlaveThread(0)) slave0.push_back(x);
    ASSERT_GE(slave0.size(), 4u);
    const Json& broadcast = *slave0[0];
    EXPECT_EQ(broadcast["name"].string, "receiving updates");
    EXPECT_EQ(broadcast["args"]["update"].string, "initial basis");
    EXPECT_EQ(broadcast["args"]["bytes"].number, 100);
    const Json& receive = *slave0[1];
    EXPECT_EQ(receive["name"].string, "receiving data");
    EXPECT_EQ(receive["args"]["bytes"].number, 20);
    EXPECT_EQ(receive["args"]["pair"].array.size(), 2u);
    const Json& reduce = *slave0[2];
    EXPECT_EQ(reduce["name"].string, "reducing");
    // The (120,125) interval in milliseconds becomes ts 120000 and dur 5000 in microseconds.
    EXPECT_EQ(reduce["ts"].number, 120000);
    EXPECT_EQ(reduce["dur"].number, 5000);
    EXPECT_TRUE(reduce["args"].has("steps"));
    EXPECT_FALSE(reduce["args"].has("bytes"));
    EXPECT_EQ(reduce["args"]["outcome"].string, "reduced to zero"); // the script's first step
    // The reduction works on the pair the slave has just received.
    EXPECT_EQ(reduce["args"]["pair"].array[0].number, receive["args"]["pair"].array[0].number);
    const Json& send = *slave0[3];
    EXPECT_EQ(send["name"].string, "sending results");
    EXPECT_EQ(send["args"]["bytes"].number, 12);
    // The last event of slave 0 is the update with the new element.
    const Json& update = *slave0.back();
    EXPECT_EQ(update["name"].string, "receiving updates");
    EXPECT_TRUE(update["args"].has("element"));

    // Both slaves busy from 0 to the end of slave 0's last update, then one.
    std::vector<std::pair<double, double>> busy;
    for (const Json* c : phase(trace, "C"))
        if ((*c)["name"].string == "busy slaves") busy.emplace_back((*c)["ts"].number, (*c)["args"]["slaves"].number);
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(busy.front(), std::make_pair(0.0, 2.0));
    // The counter ends at 298000, the 298 ms wall time, with no slave busy.
    EXPECT_EQ(busy.back(), std::make_pair(298000.0, 0.0));

    const Json& other = trace["otherData"];
    EXPECT_EQ(other["input"].string, "worked.in");
    EXPECT_EQ(other["slaves"].number, 2);
    EXPECT_EQ(other["basis_size"].number, 4);
    EXPECT_EQ(other["pairs_reduced"].number, 3);
    EXPECT_NEAR(other["wall_time_s"].number, 0.298, 1e-6);
    // 15 ms of slave 0 plus 50 ms of slave 1 gives 65 ms.
    EXPECT_NEAR(other["computing_time_s"].number, 0.065, 1e-6);
    // Slave 0 idles 298 - 15 - 140 = 143 and slave 1 idles 298 - 50 - 148 = 100, for 243 ms in
    // all.
    EXPECT_NEAR(other["idling_time_s"].number, 0.243, 1e-6);
    // 65 / 298 ≈ 0.218121.
    EXPECT_NEAR(other["estimated_speedup"].number, 0.218121, 1e-6);
    EXPECT_EQ(other["time_unit"].string, "ms");
}

TEST(TraceExport, RealRunsInBothUnitsMatchTheirRecords) {
    // Running both units exercises both scale factors in checkAgainstRecord.
    for (const TimeUnit unit : {TimeUnit::Milliseconds, TimeUnit::Microseconds}) {
        InputFile read = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/cyclic4.in");
        BasisList input(read.algebra.get());
        input.adopt(read.polys);
        RunSettings settings;
        settings.numSlaves = 3;
        settings.timeUnit = unit;
        settings.costSource = CostSource::Counted;
        Computation c(input, settings);
        SimulatedRun driver;
        c.run(driver, nullptr);
        const Json trace = JsonReader::parse(traceText(c));
        checkAgainstRecord(trace, c.record());
        EXPECT_EQ(trace["otherData"]["time_unit"].string, unitName(unit));
        EXPECT_EQ(trace["otherData"]["cost"].string, "counted");
    }
}

TEST(TraceExport, BeforeTheRunAndWithAWallTimeOfZero) {
    ScriptedRun idle(3);
    // Not run: no timelines, no events; the trace is still a whole document.
    Json trace = JsonReader::parse(traceText(*idle.g));
    // With no timelines there are no complete events, yet otherData still reports the configured
    // slave count.
    EXPECT_TRUE(phase(trace, "X").empty());
    EXPECT_EQ(trace["otherData"]["slaves"].number, 3);

    ScriptedRun zero(2);
    // With no cost per byte, this run reaches a wall time of zero, which the test name and the
    // null speedup below rely on.
    zero.setSecondsPerByte(0);
    zero.simulate();
    // The input name holds quotes and a backslash, which must be escaped in the JSON and read back
    // unchanged.
    trace = JsonReader::parse(traceText(*zero.g, "a \"quoted\"\\name.in"));
    checkAgainstRecord(trace, zero.record());
    // The speedup of 0/0 has no JSON number: null.
    EXPECT_TRUE(trace["otherData"]["estimated_speedup"].isNull());
    EXPECT_EQ(trace["otherData"]["input"].string, "a \"quoted\"\\name.in");
}

TEST(TraceExport, AFailedWriteIsReported) {
    // Writes to /dev/full fail for lack of space, so writeTrace must return false; systems without
    // that device skip the test.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    ScriptedRun run(2);
    run.addPair(0, 1, 20);
    run.script = {{5, 12, true}};
    run.simulate();
    EXPECT_FALSE(writeTrace(full, *run.g, "x.in"));
    std::fclose(full);
}

} // namespace

namespace {

// The trace's otherData holds every setting of the run, so that it can be
// run again from the trace alone.
TEST(TraceExport, OtherDataCarriesEverySetting) {
    RunRecord record;
    record.start(2, 5);
    TraceInfo info;
    info.input = "k.in";
    info.settings.numSlaves = 2;
    info.settings.secondsPerByte = 2e-6;
    info.settings.latency = 0.001;
    info.settings.costSource = CostSource::Counted;
    info.settings.nanosPerUnit = 20;
    // Interreduce on, sugar off and syzygies on appear in otherData as yes, no, yes.
    info.options = EngineOptions{true, false, true, PairCriteria::GebauerMoeller};
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    ASSERT_TRUE(writeTrace(f, record, info));
    std::fclose(f);
    const std::string text(data, size);
    std::free(data);
    const Json other = JsonReader::parse(text)["otherData"];
    EXPECT_EQ(other["slaves"].number, 2);
    // No unit was set, so the default milliseconds is reported.
    EXPECT_EQ(other["time_unit"].string, "ms");
    EXPECT_EQ(other["cost"].string, "counted");
    EXPECT_EQ(other["ns_per_unit"].number, 20);
    EXPECT_EQ(other["seconds_per_byte"].number, 2e-6);
    EXPECT_EQ(other["latency_s"].number, 0.001);
    // Unlike the summary's JSON, the trace writes these options as yes/no strings.
    EXPECT_EQ(other["interreduce"].string, "yes");
    EXPECT_EQ(other["sugar"].string, "no");
    EXPECT_EQ(other["syzygies"].string, "yes");
    EXPECT_EQ(other["criteria"].string, "gm");
}

} // namespace
