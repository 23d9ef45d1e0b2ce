// The run mode of velmora-run: computes each input file with the simulated
// master/slaves run and writes its report where the desktop program's Save
// would, printing a short summary (or, for a list of slave counts, a speedup
// table). A file that fails is reported and the next one computed; a signal
// or the time limit stops the run under way cleanly (see StopWatch).
#include "cli/Commands.hpp"

#include "cli/Failure.hpp"
#include "cli/Options.hpp"
#include "cli/ProgressLine.hpp"
#include "cli/StopSignals.hpp"
#include "cli/StopWatch.hpp"
#include "core/AtomicFile.hpp"
#include "core/VelmoraError.hpp"
#include "output/Report.hpp"
#include "output/ReportFileName.hpp"
#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/InputReader.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmora::cli {

namespace {

constexpr const char* kProgram = "velmora-run";
constexpr int kReportStatus = 1;

struct Outcome {
    int slaves;
    int basisSize, pairs, steps;
    RunTime wall, computing, communication, idling;
    double speedup;
    std::string report;
    bool reportWritten = false;
};

// Computes one file with one slave count and writes its report (whole or not
// at all). Throws VelmoraError on engine failures; a stop leaves the report
// of the state reached.
Outcome computeOnce(const BasisList& input, const std::string& file, int slaves, const RunOptions& opt,
                    StopWatch& watch) {
    std::unique_ptr<ProgressLine> progress;
    if (isatty(STDERR_FILENO))
        progress = std::make_unique<ProgressLine>(stderr, file + " (" + std::to_string(slaves) + " slaves)");
    RunSettings settings = opt.settings;
    settings.numSlaves = slaves;
    Computation run(input, settings);
    if (progress) progress->attach(&run);
    watch.attach(&run, progress.get());
    // A stop asked for before the run began still leaves its report.
    watch.check();
    try {
        SimulatedRun driver;
        run.run(driver, &watch);
    } catch (...) {
        watch.attach(nullptr, nullptr);
        throw;
    }
    watch.attach(nullptr, nullptr);

    const RunRecord& record = run.record();
    Outcome out;
    out.slaves = slaves;
    out.basisSize = run.gbasis().basis().size();
    out.pairs = record.spairsReduced();
    out.steps = record.reductionsMade();
    out.wall = record.wallTime();
    out.computing = record.computingTime();
    out.communication = record.communicationTime();
    out.idling = record.idlingTime(run.reportedSlaves());
    out.speedup = record.estimatedSpeedup();
    out.report = opt.reportPath.empty() ? reportFileName(file, slaves) : opt.reportPath;

    const TextForm form = symbolicForm.load() ? TextForm::Symbolic : TextForm::Dense;
    if (const int error = writeFileAtomically(out.report, [&run, form](std::FILE* f) { writeReport(f, run, form); });
        error != 0)
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, out.report.c_str(), std::strerror(error));
    else
        out.reportWritten = true;
    return out;
}

void printStopped(const std::optional<StopReason>& reason) {
    if (reason) std::printf("  stopped             %s; the report shows the state reached\n", reason->text.c_str());
}

// The run's settings as the summary's first line gives them: the cost of a
// byte and, where not the defaults, the time unit and the cost model.
std::string settingsText(const RunSettings& s) {
    char text[160];
    std::snprintf(text, sizeof text, "%g s per byte", s.secondsPerByte);
    std::string out = text;
    if (s.timeUnit != TimeUnit::Milliseconds) out += std::string(", times in ") + unitName(s.timeUnit);
    if (s.costSource == CostSource::Counted) {
        std::snprintf(text, sizeof text, ", counted cost %g ns per unit", s.nanosPerUnit);
        out += text;
    }
    return out;
}

void printSummary(const std::string& file, const Outcome& o, const RunSettings& settings,
                  const std::optional<StopReason>& stopped) {
    std::printf("%s: %d slaves, %s\n", file.c_str(), o.slaves, settingsText(settings).c_str());
    std::printf("  basis size          %d\n", o.basisSize);
    std::printf("  pairs reduced       %d\n", o.pairs);
    std::printf("  reduction steps     %d\n", o.steps);
    const auto seconds = [&settings](RunTime t) { return reportSeconds(t, settings.timeUnit); };
    std::printf("  wall time           %lf s\n", seconds(o.wall));
    std::printf("  computing time      %lf s\n", seconds(o.computing));
    std::printf("  communication time  %lf s\n", seconds(o.communication));
    std::printf("  idling time         %lf s\n", seconds(o.idling));
    std::printf("  speedup             %lf\n", o.speedup);
    std::printf("  report              %s\n", o.report.c_str());
    printStopped(stopped);
}

// The sweep's table: beside the estimated speedup (computing over wall time of
// one run) the measured one, the first count's wall time over this count's.
void printTable(const std::string& file, const std::vector<Outcome>& rows, const RunSettings& settings,
                const std::optional<StopReason>& stopped) {
    const auto seconds = [&settings](RunTime t) { return reportSeconds(t, settings.timeUnit); };
    std::printf("%s: basis size %d, %s\n", file.c_str(), rows.front().basisSize, settingsText(settings).c_str());
    std::printf("%6s %12s %14s %14s %12s %10s %10s  %s\n", "slaves", "wall (s)", "computing (s)", "communic. (s)",
                "idling (s)", "speedup", "measured", "report");
    const double firstWall = seconds(rows.front().wall);
    for (const Outcome& o : rows)
        std::printf("%6d %12lf %14lf %14lf %12lf %10lf %10lf  %s\n", o.slaves, seconds(o.wall), seconds(o.computing),
                    seconds(o.communication), seconds(o.idling), o.speedup, firstWall / seconds(o.wall),
                    o.report.c_str());
    printStopped(stopped);
}

} // namespace

int runCommand(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    RunOptions opt;
    if (const int status = parseRunOptions(argc, argv, opt); status >= 0) return status;

    StopSignals signals;
    StopWatch watch(start, opt.timeLimit);
    bool inputFailed = false;
    bool reportFailed = false;
    std::size_t computedOrTried = 0;
    for (std::size_t k = 0; k < opt.files.size() && !watch.check(); ++k) {
        computedOrTried = k + 1;
        const std::string& file = opt.files[k];
        const bool more = k + 1 < opt.files.size();
        try {
            InputFile read = readInputFile(file);
            BasisList input(read.algebra.get());
            input.adopt(read.polys);

            std::vector<Outcome> rows;
            for (int slaves : opt.slaveCounts) {
                rows.push_back(computeOnce(input, file, slaves, opt, watch));
                reportFailed = reportFailed || !rows.back().reportWritten;
                if (watch.reason()) break;
            }
            if (opt.slaveList)
                printTable(file, rows, opt.settings, watch.reason());
            else
                printSummary(file, rows.front(), opt.settings, watch.reason());
            std::fflush(stdout);
        } catch (const VelmoraError& e) {
            reportFailure(e, kProgram);
            inputFailed = true;
            // The unknown variable's text has no line end: the next file starts a line of its own.
            if (e.onStandardOutput() && more) {
                std::fputc('\n', stdout);
                std::fflush(stdout);
            }
        } catch (const std::bad_alloc&) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: %s: out of memory\n", kProgram, file.c_str());
            inputFailed = true;
        }
    }
    if (const auto& reason = watch.reason()) {
        // Files the stop kept from being computed are named, so none is thought done.
        std::string skipped;
        for (std::size_t k = 0; k < opt.files.size(); ++k)
            if (k >= computedOrTried) skipped += " " + opt.files[k];
        if (!skipped.empty())
            std::fprintf(stderr, "%s: stopped %s; not computed:%s\n", kProgram, reason->text.c_str(),
                         skipped.c_str());
        return reason->status;
    }
    if (inputFailed) return 255;
    return reportFailed ? kReportStatus : 0;
}

} // namespace velmora::cli
