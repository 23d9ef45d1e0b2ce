/*
 * Writes the plain-text report under the computation's mutex. It prints a parameter header (with a
 * closing line for a stopped or unfinished run), the main counts and times, the slaves' statistics
 * from runFigures, the basis through printBasis, and the event timelines. Times are printed as
 * seconds through the record's own conversion. The section lines and fixed phrases are the ones
 * the report reader matches exactly, so changing any of them stops reports from being read back.
 */
#include "output/Report.hpp"

#include "run/Computation.hpp"
#include "run/RunFigures.hpp"

#include <charconv>
#include <cstdint>
#include <string>

namespace velmora {

namespace {

const char* yesNo(bool on) { return on ? "yes" : "no"; }

// Three numbers separated by tabs, one line: a run has a line per event, and
// formatting them by hand costs a fraction of fprintf.
void printEventLine(std::FILE* out, std::int64_t a, std::int64_t b, std::int64_t c) {
    // Each number gets up to 24 bytes, more than the 20 a 64-bit value can need, so three numbers,
    // two tabs and the line end take at most 75 of the 80.
    char line[80];
    char* at = std::to_chars(line, line + 24, a).ptr;
    *at++ = '\t';
    at = std::to_chars(at, at + 24, b).ptr;
    *at++ = '\t';
    at = std::to_chars(at, at + 24, c).ptr;
    *at++ = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(at - line), out);
}

void printEvents(std::FILE* out, const Computation& c) {
    const RunRecord& r = c.record();
    std::fprintf(out, "%i -- number of events for MASTER\n", static_cast<int>(r.masterTimeline().size()));
    for (const MasterEvent& m : r.masterTimeline())
        printEventLine(out, m.time, static_cast<int>(m.queueLength), static_cast<int>(m.kind));
    // The master's own work, where it is part of the run's time (a charged master).
    if (const SlaveTimeline& work = r.masterWork(); r.masterCharged() && work.size() > 0) {
        // The work section appears only for a charged master with events, and its count line is
        // how the reader tells it apart from the first slave's count.
        std::fprintf(out, "%i -- number of work events for MASTER\n", work.size());
        for (const RunEvent& e : work.events()) printEventLine(out, e.start, e.end, static_cast<int>(e.kind));
    }
    // Before the run every slave the setting names is shown without events;
    // afterwards exactly the run's timelines.
    const int n = c.reportedSlaves();
    // n can exceed the record's timelines before the run starts; those slaves get a count of 0 and
    // no event lines.
    for (int i = 0; i < n; ++i) {
        const SlaveTimeline* t = i < r.timelineCount() ? &r.timeline(i) : nullptr;
        std::fprintf(out, "%i -- number of events for slave #%i\n", t != nullptr ? t->size() : 0, i);
        if (t == nullptr) continue;
        for (const RunEvent& e : t->events()) printEventLine(out, e.start, e.end, static_cast<int>(e.kind));
    }
}

} // namespace

int printBasis(std::FILE* out, const BasisList& basis, TextForm form, bool companions) {
    // The return value reflects this first write only.
    if (std::fprintf(out, "{--BASIS--\n") < 0) return -1;
    const std::vector<BasisElem*>& elems = basis.elems();
    std::string text;
    for (std::size_t i = 0; i < elems.size(); ++i) {
        std::fprintf(out, " (\n ");
        text.clear();
        const SyzPoly& syz = *elems[i]->syz;
        printPoly(*basis.algebra(), text, *syz.poly, form);
        std::fprintf(out, "%s\n", text.c_str());
        for (int k = 0; companions && k < syz.count; ++k) {
            text.clear();
            // A missing companion is printed as the zero polynomial, so each element keeps one
            // line per companion slot.
            const Poly zero;
            printPoly(*basis.algebra(), text, syz.comps[k] != nullptr ? *syz.comps[k] : zero, form);
            std::fprintf(out, " %s\n", text.c_str());
        }
        std::fprintf(out, " )\n");
        if (i + 1 < elems.size()) std::fprintf(out, ",\n");
    }
    std::fprintf(out, "}\n");
    return 0;
}

void writeReport(std::FILE* out, const Computation& c, TextForm form) {
    // The lock is held for the whole write so that the counts, figures and basis of a running
    // computation all come from one moment.
    std::lock_guard<std::mutex> lock(c.mutex());
    const RunRecord& r = c.record();
    const int n = c.reportedSlaves();
    const RunFigures f = runFigures(r, n);
    const EngineOptions& options = c.options();

    std::fprintf(out, "--------------- PARAMETERS ----------------------------\n");
    std::fprintf(out, "-- Interreduce: \t%s\n", yesNo(options.interreduce));
    std::fprintf(out, "-- Sugar:       \t%s\n", yesNo(options.sugar));
    std::fprintf(out, "-- Syzygies:    \t%s\n", yesNo(options.syzygies));
    // The criteria line appears only when the criteria are not Classic.
    if (options.criteria != PairCriteria::Classic)
        std::fprintf(out, "-- Criteria:    \t%s\n", criteriaName(options.criteria));
    std::fputs(c.settings().parameterLines().c_str(), out);
    // A partial run says so, last in the header: it must not read as a finished one.
    if (const RunStop stop = c.stop(); stop.stopped()) std::fputs(stoppedLine(stop).c_str(), out);
    else if (r.started() && !c.finished() && c.gbasis().queueCount() > 0)
        std::fputs(runningLine(static_cast<int>(r.masterTimeline().size()), c.gbasis().queueCount()).c_str(), out);
    std::fprintf(out, "--------------- MAIN RESULTS --------------------------\n");
    std::fprintf(out,
                 "%i -- REDUCED GB SIZE    \n-- %i s-pairs reduced    \n-- %i reductions made    \n"
                 "-- %lf sec of walltime to compute GB    \n",
                 c.gbasis().basis().size(), r.spairsReduced(), r.reductionsMade(), r.seconds(f.wall));
    std::fprintf(out, "--------------- SLAVES STATISTICS ---------------------\n");
    std::fprintf(out, "-- %lf sec. -- \tcomputing time \n", r.seconds(f.computing));
    std::fprintf(out, "-- %lf sec. -- \tcommunication time \n", r.seconds(f.communication));
    std::fprintf(out, "-- %lf sec. -- \tidling time \n", r.seconds(f.idling));
    std::fprintf(out, "-- %lf -- \testimated speedup \n", f.speedup);
    std::fprintf(out, "%i -- no of slaves\n", n);
    std::fprintf(out, "--------------- BASIS ELEMENTS ------------------------\n");
    printBasis(out, c.gbasis().basis(), form, options.syzygies);
    std::fprintf(out, "--------------- PARALLEL COMPUTATION EVENTS -----------\n");
    // With no slaves the events section stays empty, and the reader returns right after its
    // heading in that case.
    if (n > 0) printEvents(out, c);
}

} // namespace velmora
