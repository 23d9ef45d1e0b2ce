/*
 * Parses a report written by the report writer back into a ReadReport, line by line through a
 * LineSource. It reads the parameters, counts and times, the statistics, the basis text and then
 * the event timelines, which rebuild a RunRecord. Any line out of place ends reading with a
 * VelmoraError that names the expected line and gives the position. Counts are checked against the
 * bytes left in the file before anything is allocated for them, and running out of memory is
 * reported as a system error instead of a bare bad_alloc.
 */
#include "output/ReportReader.hpp"

#include "core/VelmoraError.hpp"
#include "run/TimeUnit.hpp"
#include "text/InputReader.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

namespace velmora {

namespace {

const char* const kParameters = "--------------- PARAMETERS ----------------------------";
// The count line of the master's own work, after its number.
const std::string kMasterWork = " -- number of work events for MASTER";
const char* const kMainResults = "--------------- MAIN RESULTS --------------------------";
const char* const kStatistics = "--------------- SLAVES STATISTICS ---------------------";
const char* const kBasis = "--------------- BASIS ELEMENTS ------------------------";
const char* const kEvents = "--------------- PARALLEL COMPUTATION EVENTS -----------";

// The shortest line of each kind that counts promise: an event (or master
// sample) "0\t0\t1" and a slave's count "0 -- number of events for slave #0",
// each with its line end.
constexpr long long kShortestEventLine = 6;
// "0 -- number of events for slave #0" is 34 characters, and its line end makes 35. "0\t0\t1" with
// its line end makes 6.
constexpr long long kShortestSlaveSection = 35;

class Reader {
public:
    Reader(std::istream& in, const std::string& fileName) : in_(in), source_(in, fileName) {
        // The size, where the stream can tell it: counts that more lines than
        // the rest of the file could hold are refused before anything is
        // made for them.
        const std::streampos here = in.tellg();
        // A stream that cannot seek leaves end_ at -1, which turns checkRoom off.
        if (here != std::streampos(-1) && in.seekg(0, std::ios::end)) {
            end_ = in.tellg();
            in.seekg(here);
        }
        // clear() resets any flag a failed seek set, so reading can go on.
        in.clear();
    }
    ReadReport read();

private:
    [[noreturn]] void refuse(const std::string& what) const {
        fail("not a report of a run: " + what + " expected", source_.where());
    }
    // Refuses `count` items of at least `bytes` bytes each when the rest of
    // the file is too short for them.
    void checkRoom(long long count, long long bytes, const std::string& what) {
        if (end_ == std::streampos(-1)) return;
        const std::streampos here = in_.tellg();
        if (here == std::streampos(-1)) return;
        const long long rest = static_cast<long long>(end_ - here);
        // Dividing instead of multiplying keeps huge counts from overflowing. For example, 100
        // bytes left hold at most 100/6 = 16 event lines, so a count of 20 is refused.
        if (count > rest / bytes)
            fail("not a report of a run: " + std::to_string(count) + " " + what + " cannot stand in the " +
                     std::to_string(rest) + " bytes that follow",
                 source_.where());
    }
    std::string line(const std::string& what) {
        std::string l;
        // Running out of lines is refused with the name of what was expected next.
        if (!source_.next(l)) refuse(what);
        return l;
    }
    void expect(const char* text) {
        if (line(text) != text) refuse(std::string("\"") + text + "\"");
    }
    // A whole number from 0 to 2^31 - 1 at the start of the line, then exactly `rest`.
    long long numberThen(const std::string& l, const std::string& rest, const std::string& what) const;
    // `before`, then such a number, then exactly `rest`.
    int countBetween(const std::string& l, const std::string& before, const std::string& rest,
                     const std::string& what) const;
    // A time in seconds as the report prints it, in whole units of `unit`.
    RunTime timeThen(const std::string& l, const std::string& before, const std::string& rest, const std::string& what,
                     TimeUnit unit) const;
    double realThen(const std::string& l, const std::string& before, const std::string& rest,
                    const std::string& what) const;
    // "a\tb\tc" of whole numbers.
    void triple(const std::string& l, long long (&v)[3], const std::string& what) const;

    std::istream& in_;
    LineSource source_;
    std::streampos end_ = -1;
};

long long Reader::numberThen(const std::string& l, const std::string& rest, const std::string& what) const {
    const char* begin = l.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    // The whole remainder must equal rest exactly, spaces included. The range 0..0x7fffffff keeps
    // the value within an int.
    if (end == begin || errno != 0 || std::string(end) != rest || v < 0 || v > 0x7fffffff) refuse(what);
    return v;
}

int Reader::countBetween(const std::string& l, const std::string& before, const std::string& rest,
                         const std::string& what) const {
    if (l.compare(0, before.size(), before) != 0) refuse(what);
    return static_cast<int>(numberThen(l.substr(before.size()), rest, what));
}

double Reader::realThen(const std::string& l, const std::string& before, const std::string& rest,
                        const std::string& what) const {
    if (l.compare(0, before.size(), before) != 0) refuse(what);
    const char* begin = l.c_str() + before.size();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || std::string(end) != rest) refuse(what);
    return v;
}

RunTime Reader::timeThen(const std::string& l, const std::string& before, const std::string& rest,
                         const std::string& what, TimeUnit unit) const {
    RunTime t = 0;
    // The printed seconds are turned into whole units of the report's time unit, and a value that
    // unitsOfReportSeconds rejects is refused.
    if (!unitsOfReportSeconds(realThen(l, before, rest, what), unit, t)) refuse(what);
    return t;
}

void Reader::triple(const std::string& l, long long (&v)[3], const std::string& what) const {
    const char* at = l.c_str();
    for (int k = 0; k < 3; ++k) {
        char* end = nullptr;
        errno = 0;
        v[k] = std::strtoll(at, &end, 10);
        // The first two numbers must each end at a tab, and the third at the end of the line.
        if (end == at || errno != 0 || *end != (k < 2 ? '\t' : '\0')) refuse(what);
        at = end + (k < 2 ? 1 : 0);
    }
}

ReadReport Reader::read() {
    ReadReport r;
    expect(kParameters);
    std::string l;
    // Parameter lines run until the main results heading. Each must start with "-- ", and its
    // value is whatever follows the first tab.
    for (;;) {
        l = line("the main results");
        if (l == kMainResults) break;
        if (l.compare(0, 3, "-- ") != 0) refuse("a parameter line (\"-- NAME: VALUE\")");
        const std::string p = l.substr(3);
        const auto tab = p.find('\t');
        const std::string value = tab == std::string::npos ? std::string() : p.substr(tab + 1);
        // The stopped and running lines describe a partial run, so they are kept apart from the
        // parameters and never stored as settings.
        if (p.compare(0, 8, "Stopped:") == 0) {
            r.partial = "stopped " + value;
            continue;
        }
        if (p.compare(0, 8, "Running:") == 0) {
            r.partial = value;
            continue;
        }
        r.parameters.push_back(p);
        // The time unit must be read here, before the times below are converted with it.
        if (p.compare(0, 10, "Time unit:") == 0) {
            if (!parseUnitName(value.c_str(), r.unit)) refuse("a time unit of ms or us");
        } else if (p.compare(0, 9, "Real run:") == 0) {
            r.realRun = value;
        }
    }
    // The basis size line starts with the number itself, unlike the counts that follow it, which
    // come after "-- ".
    r.basisSize = static_cast<int>(numberThen(line("the basis size"), " -- REDUCED GB SIZE    ", "the basis size"));
    // Counts are whole numbers: a real here (2e92) would not fit the record.
    r.spairsReduced =
        countBetween(line("the pairs reduced"), "-- ", " s-pairs reduced    ", "the number of pairs reduced");
    r.reductionsMade =
        countBetween(line("the reductions made"), "-- ", " reductions made    ", "the number of reductions made");
    r.wall = timeThen(line("the wall time"), "-- ", " sec of walltime to compute GB    ", "the wall time", r.unit);
    expect(kStatistics);
    r.computing =
        timeThen(line("the computing time"), "-- ", " sec. -- \tcomputing time ", "the computing time", r.unit);
    r.communication = timeThen(line("the communication time"), "-- ", " sec. -- \tcommunication time ",
                               "the communication time", r.unit);
    r.idling = timeThen(line("the idling time"), "-- ", " sec. -- \tidling time ", "the idling time", r.unit);
    r.speedup = realThen(line("the speedup"), "-- ", " -- \testimated speedup ", "the estimated speedup");
    r.slaves = static_cast<int>(numberThen(line("the number of slaves"), " -- no of slaves", "the number of slaves"));
    // Checked before the basis is read: each slave section needs at least 35 bytes near the end of
    // the file.
    checkRoom(r.slaves, kShortestSlaveSection, "slave sections");
    expect(kBasis);
    expect("{--BASIS--");
    for (;;) {
        l = line("the end of the basis (\"}\")");
        if (l == "}") break;
        // Every element after the first is preceded by a "," line.
        if (!r.basis.empty()) {
            if (l != ",") refuse("\",\" or \"}\"");
            l = line("\" (\"");
        }
        if (l != " (") refuse("\" (\"");
        std::string text = line("a basis element");
        // The writer indents each element by one space, which is removed here.
        if (text.compare(0, 1, " ") == 0) text.erase(0, 1);
        r.basis.push_back(text);
        // The element's companions, one line each, when the run kept them.
        for (l = line("\" )\""); l != " )"; l = line("\" )\"")) {
            // Companion lines are skipped, but a structural line here means the element's " )" is
            // missing.
            if (l == "}" || l == "," || l == " (" || l.compare(0, 15, "---------------") == 0) refuse("\" )\"");
        }
    }
    expect(kEvents);

    // A report with no slaves ends at the events heading, since the writer prints nothing below
    // it.
    if (r.slaves == 0) return r;
    const long long masterCount =
        numberThen(line("the master's event count"), " -- number of events for MASTER", "the master's event count");
    checkRoom(masterCount, kShortestEventLine, "master events");
    std::vector<MasterEvent> master;
    for (long long i = 0; i < masterCount; ++i) {
        long long v[3];
        triple(line("a master event"), v, "a master event (time, queue length, 6)");
        // Master samples must carry kind QueueLength and a queue length within int32 range.
        if (v[2] != QueueLength || v[1] < 0 || v[1] > 0x7fffffff) refuse("a master event (time, queue length, 6)");
        master.push_back({v[0], static_cast<std::int32_t>(v[1]), QueueLength});
    }
    // The master's own work, when the run recorded it.
    std::vector<RunEvent> masterWork;
    std::string next = line("a slave's event count");
    // The work section is recognised by the suffix of the line after the master events; otherwise
    // that line is slave #0's count and is passed on through next.
    if (next.size() > kMasterWork.size() &&
        next.compare(next.size() - kMasterWork.size(), kMasterWork.size(), kMasterWork) == 0) {
        const long long count = numberThen(next, kMasterWork, "the master's work event count");
        checkRoom(count, kShortestEventLine, "master work events");
        for (long long i = 0; i < count; ++i) {
            long long v[3];
            const std::string what = "a master's work event (start, end, 7)";
            triple(line(what), v, what);
            if (v[2] != MasterWork || v[1] < v[0]) refuse(what);
            masterWork.push_back({v[0], v[1], MasterWork});
        }
        next = line("a slave's event count");
    }
    // Grown section by section: only what the file holds is ever made.
    std::vector<std::vector<RunEvent>> slaves;
    for (int s = 0; s < r.slaves; ++s) {
        const long long count = numberThen(s == 0 ? next : line("a slave's event count"),
                                           " -- number of events for slave #" + std::to_string(s),
                                           "the event count of slave #" + std::to_string(s));
        checkRoom(count, kShortestEventLine, "events of slave #" + std::to_string(s));
        slaves.emplace_back();
        for (long long i = 0; i < count; ++i) {
            long long v[3];
            const std::string what = "an event of slave #" + std::to_string(s) + " (start, end, kind 1, 3, 4 or 5)";
            triple(line(what), v, what);
            // A slave event must be of one of the four slave kinds and must not end before it
            // starts.
            if ((v[2] != Reducing && v[2] != ReceivingData && v[2] != SendingResults && v[2] != ReceivingUpdates) ||
                v[1] < v[0])
                refuse(what);
            slaves[static_cast<std::size_t>(s)].push_back({v[0], v[1], static_cast<std::int32_t>(v[2])});
        }
    }
    // Anything after the last slave section is refused.
    if (source_.next(l)) refuse("the end of the report");

    // A report written before its run has no events at all: nothing to start.
    bool any = false, all = true;
    for (const auto& t : slaves) {
        any = any || !t.empty();
        all = all && !t.empty();
    }
    if (!any) return r;
    // A record can only start from one opening interval per slave, so a mix of empty and filled
    // timelines is refused.
    if (!all) fail("not a report of a run: every slave or none has events", source_.where());
    std::vector<RunEvent> openings;
    // Each slave's first event is its opening, passed to startWith; the rest are recorded after
    // it.
    for (const auto& t : slaves) openings.push_back(t.front());
    r.record.startWith(openings, r.unit);
    for (std::size_t s = 0; s < slaves.size(); ++s)
        for (std::size_t i = 1; i < slaves[s].size(); ++i) r.record.record(static_cast<int>(s), slaves[s][i]);
    for (const MasterEvent& m : master) r.record.recordMaster(m);
    for (const RunEvent& e : masterWork) r.record.recordMasterWork(e);
    // The master counts as charged exactly when its work section was present, matching the
    // writer's rule.
    r.record.setMasterCharged(!masterWork.empty());
    r.record.setCounters(r.spairsReduced, r.reductionsMade);
    return r;
}

} // namespace

ReadReport readReport(std::istream& in, const std::string& fileName) {
    try {
        // An allocation failure anywhere in reading becomes a system error with ENOMEM that names
        // the file.
        return Reader(in, fileName).read();
    } catch (const std::bad_alloc&) {
        // Not "std::bad_alloc" in a message box: say what ran out, and where.
        failSystem("out of memory reading " + fileName, ENOMEM);
    }
}

ReadReport readReportFile(const std::string& path) {
    std::error_code ec;
    // A directory is refused up front with EISDIR, instead of being left to fail while reading.
    if (std::filesystem::is_directory(path, ec)) throw VelmoraError(path, {}, VelmoraError::Stream::Error, EISDIR);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    // When the failed open left errno at 0, the error falls back to ENOENT.
    if (!in) throw VelmoraError(path, {}, VelmoraError::Stream::Error, errno != 0 ? errno : ENOENT);
    return readReport(in, path);
}

} // namespace velmora
