/*
 * Writes a run as one JSON trace in the Trace Event Format. An "otherData" block holds the
 * settings and totals. Metadata events name and order the threads. Each recorded interval of a
 * slave or the master becomes one complete ("X") event, and counter ("C") events give the master's
 * queue length and the number of busy slaves. Slave s gets thread id s + 1 and the master gets n +
 * 1. All text passes through TraceWriter, which buffers it, writes it in chunks of about a
 * megabyte and keeps a failure flag that the final flush reports. The Computation overload gathers
 * TraceInfo under the computation's mutex.
 */
#include "output/TraceExport.hpp"

#include "output/JsonText.hpp"
#include "run/Computation.hpp"
#include "run/RunFigures.hpp"
#include "run/TimeUnit.hpp"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// Every event uses this one process id.
constexpr int kProcess = 1;

// Collects the text and hands it to the stream in large pieces: a trace of a
// million events is written in one pass without a formatted call per field.
class TraceWriter {
public:
    // Reserving beyond the chunk size leaves room for the event that crosses the threshold, so the
    // buffer usually needs no regrowth before flushIfFull writes it out.
    explicit TraceWriter(std::FILE* out) : out_(out) { text.reserve(kChunk + 4096); }
    std::string text;

    void flushIfFull() {
        if (text.size() >= kChunk) flush();
    }
    // After a short write, ok_ stays false for the rest of the trace even if later writes succeed.
    // The text is cleared either way.
    bool flush() {
        if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out_) != text.size()) ok_ = false;
        text.clear();
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    std::FILE* out_;
    bool ok_ = true;
};

void key(std::string& out, const char* name) {
    out += '"';
    out += name;
    out += "\":";
}

// Exactly one argument is written: `text` when it is non-null, otherwise `number`.
void metadataEvent(TraceWriter& w, const char* name, int tid, const char* argKey, const std::string* text,
                   long long number) {
    std::string& o = w.text;
    o += ",\n{\"name\":\"";
    o += name;
    o += "\",\"ph\":\"M\",\"pid\":";
    appendJsonInt(o, kProcess);
    o += ",\"tid\":";
    appendJsonInt(o, tid);
    o += ",\"args\":{";
    key(o, argKey);
    if (text != nullptr) appendJsonString(o, *text);
    else appendJsonInt(o, number);
    o += "}}";
}

void counterEvent(TraceWriter& w, const char* name, const char* argKey, std::int64_t ts, int tid, std::int64_t value) {
    std::string& o = w.text;
    o += ",\n{\"name\":\"";
    o += name;
    o += "\",\"ph\":\"C\",\"ts\":";
    appendJsonInt(o, ts);
    o += ",\"pid\":";
    appendJsonInt(o, kProcess);
    o += ",\"tid\":";
    appendJsonInt(o, tid);
    o += ",\"args\":{";
    key(o, argKey);
    appendJsonInt(o, value);
    o += "}}";
    w.flushIfFull();
}

const char* outcomeName(ReductionOutcome o) { return o == ReductionOutcome::Zero ? "reduced to zero" : "new element"; }

// Start and duration are multiplied by `scale` into microseconds. The args hold the update, pair
// or element, then steps for Reducing or bytes for any other kind, then the outcome when there is
// one. sep puts commas only between args.
void intervalEvent(TraceWriter& w, const RunEvent& e, bool initial, int tid, std::int64_t scale) {
    std::string& o = w.text;
    const bool master = e.kind == MasterWork;
    o += ",\n{\"name\":\"";
    o += master ? masterWorkName(e) : traceEventName(e.kind);
    o += master ? "\",\"cat\":\"master\",\"ph\":\"X\",\"ts\":" : "\",\"cat\":\"slave\",\"ph\":\"X\",\"ts\":";
    appendJsonInt(o, e.start * scale);
    o += ",\"dur\":";
    appendJsonInt(o, (e.end - e.start) * scale);
    o += ",\"pid\":";
    appendJsonInt(o, kProcess);
    o += ",\"tid\":";
    appendJsonInt(o, tid);
    o += ",\"args\":{";
    bool any = false;
    const auto sep = [&o, &any]() {
        if (any) o += ',';
        any = true;
    };
    if (e.kind == ReceivingUpdates) {
        sep();
        // `initial` is true only for a slave timeline's first event (writeTrace passes i == 0),
        // which is labelled as the initial basis instead of by element.
        if (initial) {
            o += "\"update\":\"initial basis\"";
        } else {
            key(o, "element");
            appendJsonInt(o, e.first);
        }
    } else if (e.first >= 0 && e.second >= 0) {
        sep();
        o += "\"pair\":[";
        appendJsonInt(o, e.first);
        o += ',';
        appendJsonInt(o, e.second);
        o += ']';
    } else if (master && e.first >= 0) {
        sep();
        key(o, "element");
        appendJsonInt(o, e.first);
    }
    if (e.kind == Reducing) {
        sep();
        key(o, "steps");
        appendJsonInt(o, e.steps);
    } else {
        sep();
        key(o, "bytes");
        appendJsonInt(o, e.bytes);
    }
    if (e.outcome != ReductionOutcome::None) {
        sep();
        key(o, "outcome");
        o += '"';
        o += outcomeName(e.outcome);
        o += '"';
    }
    o += "}}";
    w.flushIfFull();
}

// The number of busy slaves wherever it changes: a slave is busy from the
// start of an interval to its end, as the chart's busy curve counts it
// (zero-length intervals never count).
std::vector<std::pair<RunTime, int>> busyChanges(const RunRecord& r) {
    std::vector<std::pair<RunTime, int>> deltas;
    for (int s = 0; s < r.timelineCount(); ++s) {
        const auto& events = r.timeline(s).events();
        std::size_t i = 0;
        while (i < events.size()) {
            RunTime from = events[i].start;
            RunTime to = events[i].end;
            // Back-to-back intervals make one busy stretch.
            for (++i; i < events.size() && events[i].start <= to; ++i) {
                from = std::min(from, events[i].start);
                to = std::max(to, events[i].end);
            }
            if (to > from) {
                deltas.emplace_back(from, 1);
                deltas.emplace_back(to, -1);
            }
        }
    }
    // Pairs sort by time, then by delta, so at equal times −1 comes before +1.
    std::sort(deltas.begin(), deltas.end());
    std::vector<std::pair<RunTime, int>> changes;
    int busy = 0;
    for (std::size_t i = 0; i < deltas.size();) {
        const RunTime t = deltas[i].first;
        // All deltas at one time are summed first, and a time is kept only when the count changes.
        // Slave A busy over [0,4] and B over [4,9] give (0,1) and (9,0), with nothing at 4.
        for (; i < deltas.size() && deltas[i].first == t; ++i) busy += deltas[i].second;
        if (changes.empty() || changes.back().second != busy) changes.emplace_back(t, busy);
    }
    return changes;
}

void otherData(std::string& o, const RunRecord& r, const TraceInfo& info) {
    const RunSettings& s = info.settings;
    // Before the record starts there are no timelines, so the slave count comes from the settings.
    const int n = r.started() ? r.timelineCount() : s.numSlaves;
    // Each helper appends a trailing comma. The last field, estimated_speedup, is written by hand
    // so that the object closes without one.
    const auto text = [&o](const char* name, const std::string& value) {
        key(o, name);
        appendJsonString(o, value);
        o += ',';
    };
    const auto integer = [&o](const char* name, std::int64_t value) {
        key(o, name);
        appendJsonInt(o, value);
        o += ',';
    };
    const auto real = [&o](const char* name, double value) {
        key(o, name);
        appendJsonReal(o, value);
        o += ',';
    };
    o += "\"otherData\":{";
    text("program", "velmora");
    text("input", info.input);
    text("driver", info.driver);
    integer("slaves", n);
    real("seconds_per_byte", s.secondsPerByte);
    real("latency_s", s.latency);
    text("time_unit", unitName(r.unit()));
    text("cost", s.costSource == CostSource::Counted ? "counted" : "measured");
    if (s.costSource == CostSource::Counted) real("ns_per_unit", s.nanosPerUnit);
    if (s.masterCost != MasterCost::Free) text("master_cost", masterCostName(s.masterCost));
    text("interreduce", info.options.interreduce ? "yes" : "no");
    text("sugar", info.options.sugar ? "yes" : "no");
    text("syzygies", info.options.syzygies ? "yes" : "no");
    text("criteria", criteriaName(info.options.criteria));
    integer("basis_size", info.basisSize);
    integer("pairs_reduced", r.spairsReduced());
    integer("reduction_steps", r.reductionsMade());
    const RunFigures f = runFigures(r, n);
    // r.seconds converts the figures from the record's unit.
    real("wall_time_s", r.seconds(f.wall));
    real("computing_time_s", r.seconds(f.computing));
    real("communication_time_s", r.seconds(f.communication));
    real("idling_time_s", r.seconds(f.idling));
    key(o, "estimated_speedup");
    appendJsonReal(o, f.speedup);
    o += '}';
}

} // namespace

// Thread id 0 is left unused.
int traceSlaveThread(int slave) { return slave + 1; }

int traceMasterThread(int slaves) { return slaves + 1; }

const char* traceEventName(int kind) {
    switch (kind) {
    case Reducing: return "reducing";
    case ReceivingData: return "receiving data";
    case SendingResults: return "sending results";
    case ReceivingUpdates: return "receiving updates";
    default: return "";
    }
}

bool writeTrace(std::FILE* out, const RunRecord& r, const TraceInfo& info) {
    TraceWriter w(out);
    std::string& o = w.text;
    // The trace counts microseconds whatever the run's unit.
    const std::int64_t scale = 1000000 / unitsPerSecond(r.unit());
    const int n = r.timelineCount();
    const int master = traceMasterThread(n);

    o += "{\"displayTimeUnit\":\"ms\",\n";
    otherData(o, r, info);
    o += ",\n\"traceEvents\":[\n";
    // Every event but the first starts with a comma.
    o += "{\"name\":\"process_name\",\"ph\":\"M\",\"pid\":";
    appendJsonInt(o, kProcess);
    o += ",\"tid\":";
    appendJsonInt(o, master);
    o += ",\"args\":{\"name\":";
    appendJsonString(o, "velmora " + info.input);
    o += "}}";
    const std::string masterName = "master";
    metadataEvent(w, "thread_name", master, "name", &masterName, 0);
    // The master's sort index is 0 and slave s gets s + 1, so the master is listed first.
    metadataEvent(w, "thread_sort_index", master, "sort_index", nullptr, 0);
    for (int s = 0; s < n; ++s) {
        const std::string name = "slave " + std::to_string(s);
        metadataEvent(w, "thread_name", traceSlaveThread(s), "name", &name, 0);
        metadataEvent(w, "thread_sort_index", traceSlaveThread(s), "sort_index", nullptr, s + 1);
    }
    for (int s = 0; s < n; ++s) {
        const auto& events = r.timeline(s).events();
        for (std::size_t i = 0; i < events.size(); ++i) intervalEvent(w, events[i], i == 0, traceSlaveThread(s), scale);
    }
    // The master's own work, where the run recorded it.
    for (const RunEvent& e : r.masterWork().events()) intervalEvent(w, e, false, master, scale);
    // Queue lengths and busy counts both go on the master's thread as counters, with times scaled
    // like the intervals.
    for (const MasterEvent& m : r.masterTimeline())
        counterEvent(w, "queue length", "pairs", m.time * scale, master, m.queueLength);
    for (const auto& [t, busy] : busyChanges(r)) counterEvent(w, "busy slaves", "slaves", t * scale, master, busy);
    o += "\n]}\n";
    // Returns false if any chunk write fell short or the final fflush failed.
    return w.flush() && std::fflush(out) == 0;
}

bool writeTrace(std::FILE* out, const Computation& c, const std::string& input) {
    // The lock covers both gathering the info and writing the whole trace, so the record cannot
    // grow while it is written.
    std::lock_guard<std::mutex> lock(c.mutex());
    TraceInfo info;
    info.input = input;
    // An empty driver kind is reported as "simulated".
    info.driver = c.driverKind().empty() ? "simulated" : c.driverKind();
    info.settings = c.settings();
    info.options = c.options();
    info.basisSize = c.gbasis().basis().size();
    return writeTrace(out, c.record(), info);
}

} // namespace velmora
