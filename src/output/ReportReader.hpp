// Reading a report back: the run it describes — its statistics as printed,
// the basis as text, and every event line rebuilt into a RunRecord — so that
// a run saved earlier, simulated or real, can be charted and checked again.
#pragma once

#include "run/RunFigures.hpp"
#include "run/RunRecord.hpp"

#include <istream>
#include <string>
#include <vector>

namespace velmora {

// The figures are the printed ones, in whole units of `unit`.
struct ReadReport : RunFigures {
    // The parameter lines as written, without the leading "-- " and with the
    // tab after the name kept (e.g. "Time unit:   \tus").
    std::vector<std::string> parameters;
    TimeUnit unit = TimeUnit::Milliseconds;
    // "MPI, 3 processes ..." for a real run; empty for a simulated one.
    std::string realRun;
    // For a partial run, what its marker line says: "stopped at the time
    // limit of 30 s, after 412 of 1296 pairs", or "saved during the run,
    // after ..."; empty for a complete run. Not among `parameters`.
    std::string partial;

    int basisSize = 0;
    int spairsReduced = 0;
    int reductionsMade = 0;
    int slaves = 0;
    // Each basis element's text, in order (without its companions).
    std::vector<std::string> basis;
    // Every event, with the counters above; not started when the report has
    // no events (one written before its run).
    RunRecord record;
};

// Throws VelmoraError naming `fileName` and the line of the first thing that
// is not as a report writes it.
ReadReport readReport(std::istream& in, const std::string& fileName);
// Opens the file first (a file that cannot be opened: the system's text).
ReadReport readReportFile(const std::string& path);

} // namespace velmora
