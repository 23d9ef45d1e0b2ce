// The run mode of velmora-run: computes each input file with the simulated
// master/slaves run and writes its report where the desktop program's Save
// would, printing a short summary (or, for a list of slave counts, a speedup
// table) as text, CSV or JSON; on request also the run's trace, its chart and
// the sweep's speedup plot. A file that fails is reported and the next one computed; a signal
// or the time limit stops the run under way cleanly (see StopWatch).
#include "cli/Commands.hpp"

#include "cli/Failure.hpp"
#include "cli/OutputFile.hpp"
#include "cli/Options.hpp"
#include "cli/ProgressLine.hpp"
#include "cli/StopSignals.hpp"
#include "cli/StopWatch.hpp"
#include "core/AtomicFile.hpp"
#include "core/VelmoraError.hpp"
#include "output/Report.hpp"
#include "output/ReportFileName.hpp"
#include "output/SummaryTable.hpp"
#include "output/TraceExport.hpp"
#include "chart/ChartExport.hpp"
#include "run/Computation.hpp"
#include "run/RunFigures.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/InputReader.hpp"

#include <cerrno>
#include <chrono>
#include <functional>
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
    SummaryRow row;
    bool reportWritten = false;
    bool outputsWritten = true; // the trace and chart, where asked for
};

bool writeOutput(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    return writeOutputFile(kProgram, path, write);
}

// Computes one file with one slave count and writes its report (whole or not
// at all), and its trace and chart where asked for. Throws VelmoraError on
// engine failures; a stop leaves the report of the state reached.
Outcome computeOnce(const BasisList& input, const std::string& file, int slaves, const RunOptions& opt,
                    StopWatch& watch) {
    std::unique_ptr<ProgressLine> progress;
    if (isatty(STDERR_FILENO))
        progress = std::make_unique<ProgressLine>(stderr, file + " (" + slavesText(slaves) + ")");
    RunSettings settings = opt.settings;
    settings.numSlaves = slaves;
    // The watch is asked during the setup too, before it is attached.
    Computation run(input, settings, opt.engine, [&watch] { return watch.check().has_value(); });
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

    Outcome out;
    out.row =
        summaryRow(run, file, opt.reportPath.empty() ? reportFileName(file, settings, opt.engine) : opt.reportPath);

    const TextForm form = symbolicForm.load() ? TextForm::Symbolic : TextForm::Dense;
    if (const int error =
            writeFileAtomically(out.row.report, [&run, form](std::FILE* f) { writeReport(f, run, form); });
        error != 0)
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, out.row.report.c_str(), std::strerror(error));
    else out.reportWritten = true;
    if (!opt.tracePath.empty())
        out.outputsWritten = writeOutput(opt.tracePath, [&](std::FILE* f) { return writeTrace(f, run, file); });
    if (!opt.chartPath.empty())
        out.outputsWritten = writeOutput(opt.chartPath,
                                         [&](std::FILE* f) {
                                             const std::string svg = chart::runChartSvg(run);
                                             return std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
                                         }) &&
                             out.outputsWritten;
    return out;
}

// The speedup study of one file's rows as an SVG plot.
bool writePlot(const std::string& path, const std::vector<SummaryRow>& rows) {
    std::vector<chart::SpeedupPoint> points;
    for (const SummaryRow& r : rows) points.push_back({r.slaves, r.speedup, rowSeconds(r, r.wall)});
    points = chart::withMeasuredSpeedups(std::move(points));
    return writeOutput(path, [&](std::FILE* f) {
        const std::string svg = chart::speedupPlotSvg(points, rows.empty() ? std::string() : rows.front().file);
        return std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
    });
}

// Names the slave counts whose runs look empty, and the fix.
void noteEmptyRuns(const std::string& file, const std::vector<SummaryRow>& rows) {
    std::string counts;
    for (const SummaryRow& r : rows)
        if (looksEmpty(r)) counts += (counts.empty() ? "" : ", ") + std::to_string(r.slaves);
    if (!counts.empty())
        std::fprintf(stderr, "%s: %s: computing time rounds to 0 ms with %s slaves; %s\n", kProgram, file.c_str(),
                     counts.c_str(), zeroComputingHint(HintPlace::CommandLine).c_str());
}

} // namespace

int runCommand(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    RunOptions opt;
    if (const int status = parseRunOptions(argc, argv, opt); status >= 0) return status;

    StopSignals signals;
    StopWatch watch(start, opt.timeLimit, opt.memoryLimit > 0 ? opt.memoryLimit : defaultMemoryLimit());
    bool inputFailed = false;
    bool reportFailed = false;
    std::size_t computedOrTried = 0;
    bool csvHeaderWritten = false;
    std::vector<std::vector<SummaryRow>> jsonRows;
    for (std::size_t k = 0; k < opt.files.size() && !watch.check(); ++k) {
        computedOrTried = k + 1;
        const std::string& file = opt.files[k];
        try {
            InputFile read = readInputFile(file);
            reportWarnings(read.warnings, kProgram);
            BasisList input(read.algebra.get());
            input.adopt(read.polys);

            std::vector<SummaryRow> rows;
            for (int slaves : opt.slaveCounts) {
                const Outcome o = computeOnce(input, file, slaves, opt, watch);
                rows.push_back(o.row);
                reportFailed = reportFailed || !o.reportWritten || !o.outputsWritten;
                if (watch.reason()) break;
            }
            if (!opt.plotPath.empty()) reportFailed = !writePlot(opt.plotPath, rows) || reportFailed;
            switch (opt.format) {
            case SummaryFormat::Text:
                if (opt.slaveList) writeSweepText(stdout, rows);
                else writeSummaryText(stdout, rows.front());
                break;
            case SummaryFormat::Csv:
                if (!csvHeaderWritten) writeSummaryCsvHeader(stdout, opt.slaveList, summarisesMaster(opt.settings));
                csvHeaderWritten = true;
                writeSummaryCsvRows(stdout, rows, opt.slaveList, summarisesMaster(opt.settings));
                break;
            case SummaryFormat::Json:
                // One document for all files, written at the end.
                jsonRows.push_back(rows);
                break;
            }
            std::fflush(stdout);
            // A single summary says it on its computing line; a table has no
            // room, so the note goes beside it. CSV and JSON carry the steps
            // and the computing time that show it.
            if (opt.slaveList && opt.format == SummaryFormat::Text) noteEmptyRuns(file, rows);
        } catch (const VelmoraError& e) {
            reportFailure(e, kProgram, file);
            inputFailed = true;
        } catch (const std::bad_alloc&) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: %s: out of memory\n", kProgram, file.c_str());
            inputFailed = true;
        }
    }
    if (opt.format == SummaryFormat::Json) {
        writeSummaryJson(stdout, jsonRows, opt.slaveList);
        std::fflush(stdout);
    }
    if (const auto& reason = watch.reason()) {
        // Files the stop kept from being computed are named, so none is thought done.
        std::string skipped;
        for (std::size_t k = 0; k < opt.files.size(); ++k)
            if (k >= computedOrTried) skipped += " " + opt.files[k];
        if (!skipped.empty())
            std::fprintf(stderr, "%s: stopped %s; not computed:%s\n", kProgram, reason->text.c_str(), skipped.c_str());
        else if (reason->status == kMemoryLimitStatus)
            std::fprintf(stderr, "%s: stopped %s (--memory-limit sets the limit)\n", kProgram, reason->text.c_str());
        return reason->status;
    }
    if (inputFailed) return 255;
    return reportFailed ? kReportStatus : 0;
}

} // namespace velmora::cli
