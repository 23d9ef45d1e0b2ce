// velmora-mpi: the master/slaves run on real processes. Started as
//   mpirun -np N+1 velmora-mpi [options] FILE.in
// rank 0 is the master and ranks 1..N the slaves (MpiRun). The master reads
// the input, reports an input error once, sends the file's text to the
// slaves (which build the same algebra from it), writes the report of the
// run and prints a summary; --calibrate measures what a message costs,
// --compare also simulates the run with those costs and sets the prediction
// beside what happened.
#include "chart/ChartExport.hpp"
#include "cli/Failure.hpp"
#include "cli/Options.hpp"
#include "cli/OutputFile.hpp"
#include "core/AtomicFile.hpp"
#include "core/VelmoraError.hpp"
#include "mpi/Calibration.hpp"
#include "mpi/MpiRun.hpp"
#include "output/Report.hpp"
#include "output/ReportFileName.hpp"
#include "output/SummaryTable.hpp"
#include "output/TraceExport.hpp"
#include "run/Computation.hpp"
#include "run/ViewNotifier.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/InputReader.hpp"

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <time.h>
#include <unistd.h>

namespace velmora::cli {

namespace {

constexpr const char* kProgram = "velmora-mpi";

// What the run over MPI takes from the options.
MpiRunOptions runOptionsOf(const RunOptions& opt) {
    MpiRunOptions run;
    run.timeoutSeconds = opt.timeoutSeconds;
    if (!opt.testFault.empty()) {
        const auto colon = opt.testFault.find(':');
        const std::string kind = opt.testFault.substr(0, colon);
        run.fault = kind == "kill"     ? SlaveFault::KillAfterFirstPair
                    : kind == "garble" ? SlaveFault::GarbleFirstResult
                                       : SlaveFault::LingerAtEnd;
        run.faultySlave = std::atoi(opt.testFault.c_str() + colon + 1);
    }
    return run;
}

// Set once the master has said why the run ends, so that the termination
// that follows from MPI_Abort is not reported a second time.
volatile std::sig_atomic_t aborting = 0;

// What the master says when it is ended from outside, as far as the run got:
// 0 before its report was written, 1 once the report is written, 2 once the
// run has said all it had to say. The texts of 1 and 2 name the report and
// are made before they can be needed.
volatile std::sig_atomic_t stage = 0;
volatile std::sig_atomic_t finishedStatus = 0;
char stageText[3][1024] = {"velmora-mpi: the run was ended from outside before it finished: a process of the run "
                           "died or mpirun was stopped; no report was written\n"};

void setStageText(int at, const std::string& text) {
    std::snprintf(stageText[at], sizeof stageText[at], "%s", text.c_str());
}

// mpirun ends every process of a run with SIGTERM when one of them dies (or
// when it is interrupted itself): the master says so before it goes, and
// says what it had done by then.
extern "C" void masterTerminated(int) {
    if (!aborting) {
        const char* text = stageText[stage];
        [[maybe_unused]] const auto n = write(STDERR_FILENO, text, strlen(text));
        // mpirun reads our error stream while we wait; were we gone at once,
        // it could close it unread. It waits a second before SIGKILL.
        timespec pause{0, 300000000};
        nanosleep(&pause, nullptr);
    }
    // Ended after everything was done: the run's own status.
    _exit(stage == 2 ? finishedStatus : 255);
}

[[noreturn]] void abortRun(const std::string& who, const VelmoraError& e) {
    std::string text = e.text();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s%s; the run is aborted\n", kProgram, who.c_str(), text.c_str());
    std::fflush(stderr);
    aborting = 1;
    // mpirun forwards the message; a moment for it before the job is torn down.
    usleep(200000);
    MPI_Abort(MPI_COMM_WORLD, 255);
    std::_Exit(255);
}

// The run under way, once a second on the error stream: one line each
// (under mpirun the master's error stream is a pipe, not a terminal).
class MpiProgress : public ViewNotifier {
public:
    explicit MpiProgress(const Computation& c) : c_(c), start_(std::chrono::steady_clock::now()), last_(start_) {}
    void notifyChanged() override {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::seconds(1)) return;
        last_ = now;
        int queue, basis;
        {
            std::lock_guard<std::mutex> lock(c_.mutex());
            queue = c_.gbasis().queueCount();
            basis = c_.gbasis().basis().size();
        }
        const double seconds = std::chrono::duration<double>(now - start_).count();
        std::fprintf(stderr, "%s: %.0f s: queue %d, basis %d\n", kProgram, seconds, queue, basis);
        std::fflush(stderr);
    }
    void notifyFinished() override {}

private:
    const Computation& c_;
    std::chrono::steady_clock::time_point start_, last_;
};

bool writeOutput(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    return writeOutputFile(kProgram, path, write);
}

// The cores the ranks share: the machine's, when they all run on it; none
// (0, a core each) when they are spread over several machines.
int sharedCores(const std::vector<std::string>& hosts) {
    for (const std::string& h : hosts)
        if (h != hosts.front()) return 0;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(std::min<long>(online, RunSettings::kMaxCores)) : 0;
}

std::string costText(const RunSettings::MessageCost& m) {
    char text[96];
    if (m.secondsPerByte > 0) std::snprintf(text, sizeof text, "%g s + %g s per byte", m.latency, m.secondsPerByte);
    else std::snprintf(text, sizeof text, "%g s", m.latency);
    return text;
}

void printComparison(const SummaryRow& predicted, const SummaryRow& real, const RunSettings& simulated) {
    std::printf("  comparison          %s, simulated with the costs the run measured:\n"
                "                      a pair %s, an answer %s,\n"
                "                      an update %s\n"
                "                      (ping-pong: latency %g s, %g s per byte);\n"
                "                      reductions at %.3f and the master's work at %.3f times\n"
                "                      the simulation's own processor time; a hand-off of %g s\n",
                slavesText(simulated.numSlaves).c_str(), costText(simulated.pairCost).c_str(),
                costText(simulated.resultCost).c_str(), costText(simulated.updateCost).c_str(), simulated.latency,
                simulated.secondsPerByte, simulated.reductionScale, simulated.masterScale, simulated.handOff);
    if (simulated.cores > 0 && simulated.cores < simulated.numSlaves + 1)
        std::printf("                      as measured (waking a waiting process, getting it a core),\n"
                    "                      %d processes sharing %d cores\n",
                    simulated.numSlaves + 1, simulated.cores);
    else std::printf("                      as measured (waking a waiting process), a core per process\n");
    // What the prediction missed of each part, and its share of the real wall time.
    std::printf("  %-20s %14s %14s %14s %8s\n", "", "predicted", "real", "real - pred", "of wall");
    const double wall = rowSeconds(real, real.wall);
    const auto seconds = [&](const char* name, RunTime RunFigures::*figure) {
        const double p = rowSeconds(predicted, predicted.*figure), r = rowSeconds(real, real.*figure);
        std::printf("  %-20s %14.6f %14.6f %14.6f %7.1f%%\n", name, p, r, r - p, wall > 0 ? 100 * (r - p) / wall : 0.0);
    };
    seconds("wall time (s)", &RunFigures::wall);
    seconds("computing (s)", &RunFigures::computing);
    seconds("communication (s)", &RunFigures::communication);
    seconds("idling (s)", &RunFigures::idling);
    seconds("master (s)", &RunFigures::master);
    std::printf("  %-20s %14.6f %14.6f\n", "speedup", predicted.speedup, real.speedup);
    std::printf("  %-20s %14d %14d\n", "pairs reduced", predicted.pairs, real.pairs);
    // How many results go out again (a newer element reduces them) depends
    // on the order in which answers come back, which the timing of the real
    // processes decides: the share of the gap that those pairs make.
    if (predicted.pairs != real.pairs && real.pairs > 0) {
        const int more = real.pairs - predicted.pairs;
        const double perPair = wall / real.pairs;
        std::printf("  the real run reduced %d pairs %s than predicted (results that a newer element\n"
                    "  reduces go out again, as the order of the answers has it): at its %.1f us of\n"
                    "  wall time per pair, %.6f s (%.1f%% of its wall time)\n",
                    std::abs(more), more > 0 ? "more" : "fewer", perPair * 1e6, more * perPair,
                    100.0 * more / real.pairs);
    }
}

// The run has said and written all it will: a termination while the
// processes part says so, and ends with the run's own status.
int finished(int status, bool reportWritten) {
    if (!reportWritten)
        setStageText(2, std::string(kProgram) + ": the run was ended from outside after it had finished; "
                                                "no report was written\n");
    finishedStatus = status;
    stage = 2;
    std::fflush(stdout);
    return status;
}

int master(MPI_Comm comm, int size, const RunOptions& opt) {
    const std::string& file = opt.files.front();
    if (size == 1)
        std::fprintf(stderr,
                     "%s: started as one process (not by mpirun -np N+1): the master computes alone, "
                     "with no slaves\n",
                     kProgram);
    // The input, read once here; the slaves get its text.
    std::string text;
    InputFile input;
    int status = 0;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) failSystem(file, errno);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        std::istringstream again(text);
        input = readInputStream(again, file);
        reportWarnings(input.warnings, kProgram);
    } catch (const VelmoraError& e) {
        status = reportFailure(e, kProgram, file);
    }
    RunSettings named;
    named.numSlaves = std::max(1, size - 1);
    const std::string report =
        opt.reportPath.empty() ? reportFileName(file, named, opt.engine, ReportKind::Real) : opt.reportPath;
    if (status == 0 && report.empty()) {
        std::fprintf(stderr, "%s: %s: the input's name does not end in .in; name the report with -o\n", kProgram,
                     file.c_str());
        status = 2;
    }
    long long length = status == 0 ? static_cast<long long>(text.size()) : -1;
    MPI_Bcast(&length, 1, MPI_LONG_LONG, 0, comm);
    if (length < 0) return status;
    MPI_Bcast(text.data(), static_cast<int>(length), MPI_CHAR, 0, comm);

    const std::vector<std::string> hosts = gatherHostNames(comm);
    Calibration cal;
    if (opt.calibrate) cal = calibrate(comm);

    BasisList list(input.algebra.get());
    list.adopt(input.polys);
    RunSettings settings;
    settings.numSlaves = std::max(1, size - 1);
    settings.timeUnit = TimeUnit::Microseconds;
    settings.realRun = "MPI, " + describeRealRun(hosts);
    // The costs a real run records are measured, not charged; calibrated,
    // the message costs of the summaries and the trace are the measured ones.
    if (opt.calibrate && cal.points > 0) {
        settings.secondsPerByte = cal.secondsPerByte;
        settings.latency = cal.latency;
    }
    Computation c(list, settings, opt.engine);
    MpiRun driver(comm, runOptionsOf(opt));
    std::unique_ptr<MpiProgress> progress;
    if (opt.progress) progress = std::make_unique<MpiProgress>(c);
    try {
        c.run(driver, progress.get());
    } catch (const VelmoraError& e) {
        abortRun("", e);
    }

    const TextForm form = symbolicForm.load() ? TextForm::Symbolic : TextForm::Dense;
    int exitStatus = 0;
    const bool reportWritten = writeOutput(report, [&c, form](std::FILE* f) {
        writeReport(f, c, form);
        return std::ferror(f) == 0;
    });
    if (!reportWritten) exitStatus = 1;
    if (reportWritten) {
        setStageText(1, std::string(kProgram) +
                            ": the run was ended from outside while its outputs were written; "
                            "its report " +
                            report + " was written\n");
        setStageText(2, std::string(kProgram) +
                            ": the run was ended from outside after it had finished; its "
                            "report " +
                            report + " was written\n");
        stage = 1;
    }
    if (!opt.tracePath.empty() && !writeOutput(opt.tracePath, [&](std::FILE* f) { return writeTrace(f, c, file); }))
        exitStatus = 1;
    if (!opt.chartPath.empty() && !writeOutput(opt.chartPath, [&](std::FILE* f) {
            const std::string svg = chart::runChartSvg(c);
            return std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
        }))
        exitStatus = 1;

    const SummaryRow real = summaryRow(c, file, report);
    if (opt.format != SummaryFormat::Text) {
        // The batch tool's forms; the row's settings say microseconds, the
        // report's parameters which processes ran.
        const std::vector<SummaryRow> rows{real};
        if (opt.format == SummaryFormat::Csv) {
            writeSummaryCsvHeader(stdout, false);
            writeSummaryCsvRows(stdout, rows, false);
        } else {
            writeSummaryJson(stdout, {rows}, false);
        }
        return finished(exitStatus, reportWritten);
    }
    std::printf("%s: real run, %s\n", file.c_str(), settings.realRun.c_str());
    if (opt.calibrate)
        std::printf("  calibration         latency %g s, %g s per byte (%d points)\n", cal.latency, cal.secondsPerByte,
                    cal.points);
    {
        std::lock_guard<std::mutex> lock(c.mutex());
        std::printf("  basis size          %d\n", c.gbasis().basis().size());
        std::printf("  pairs reduced       %d\n", c.record().spairsReduced());
        std::printf("  reduction steps     %d\n", c.record().reductionsMade());
    }
    std::printf("  wall time           %lf s\n", rowSeconds(real, real.wall));
    std::printf("  computing time      %lf s\n", rowSeconds(real, real.computing));
    std::printf("  communication time  %lf s\n", rowSeconds(real, real.communication));
    std::printf("  idling time         %lf s\n", rowSeconds(real, real.idling));
    std::printf("  speedup             %lf\n", real.speedup);
    if (reportWritten) std::printf("  report              %s\n", report.c_str());
    if (opt.compare) {
        RunSettings simulated;
        simulated.numSlaves = settings.numSlaves;
        simulated.secondsPerByte = cal.secondsPerByte;
        simulated.latency = cal.latency;
        simulated.timeUnit = TimeUnit::Microseconds;
        // The real master's work takes time: the prediction charges the
        // simulated master the processor time its own work takes.
        simulated.masterCost = MasterCost::Measured;
        // And, like it, takes in a result that has come back before it hands out more.
        simulated.takeInFirst = true;
        // What the ping-pong cannot see, from the run's own records: what
        // each kind of message cost its slaves, the price of handing work to
        // a sleeping process, and the cores its processes shared.
        {
            std::lock_guard<std::mutex> lock(c.mutex());
            const MessageCosts costs = messageCostsOf(c.record());
            for (auto [to, from] :
                 {std::pair{&simulated.pairCost, costs.pair}, std::pair{&simulated.resultCost, costs.result},
                  std::pair{&simulated.updateCost, costs.update}}) {
                *to = from;
                to->latency = std::min(1.0, to->latency);
            }
            // The messages' own costs are the slaves' intervals, latency and all.
            simulated.handOff = std::min(1.0, handOffSeconds(c.record(), 0));
        }
        simulated.cores = sharedCores(hosts);
        // The same run at the simulation's own speed first, then with its
        // reductions and the master's work scaled to the speed the real
        // processes had: each in a process of its own that has often just
        // woken from a sleep, they do not work at the pace of one process
        // reducing pair after pair.
        const auto simulate = [&](Computation& run) {
            SimulatedRun simulation;
            run.run(simulation, nullptr);
        };
        Computation first(list, simulated, opt.engine);
        Computation prediction(list, simulated, opt.engine);
        try {
            simulate(first);
            TimeScales scales;
            {
                std::lock_guard<std::mutex> lock(c.mutex());
                scales = timeScalesOf(c.record(), first.record(), simulated.cores);
            }
            simulated.reductionScale = scales.reduction;
            simulated.masterScale = scales.master;
            prediction.setSettings(simulated);
            simulate(prediction);
        } catch (const VelmoraError& e) {
            return reportFailure(e, kProgram, file);
        }
        printComparison(summaryRow(prediction, file, ""), real, simulated);
    }
    return finished(exitStatus, reportWritten);
}

int slave(MPI_Comm comm, int rank, const RunOptions& opt) {
    const std::string& file = opt.files.front();
    long long length = 0;
    MPI_Bcast(&length, 1, MPI_LONG_LONG, 0, comm);
    if (length < 0) return 0; // the master has reported the input's fault
    std::string text(static_cast<std::size_t>(length), '\0');
    MPI_Bcast(text.data(), static_cast<int>(length), MPI_CHAR, 0, comm);
    const std::string who = "slave #" + std::to_string(rank - 1) + ": ";
    try {
        std::istringstream in(text);
        LineSource source(in, file);
        std::unique_ptr<Algebra> algebra = readAlgebra(source);
        gatherHostNames(comm);
        if (opt.calibrate) calibrate(comm);
        runSlave(comm, *algebra, runOptionsOf(opt));
    } catch (const VelmoraError& e) {
        abortRun(who, e);
    }
    return 0;
}

} // namespace

} // namespace velmora::cli

int main(int argc, char** argv) {
    using namespace velmora::cli;
    // The options are read before MPI starts, so that --help and a usage
    // error need no MPI at all; every rank reads the same ones, and only the
    // first (as mpirun numbers them, or the one process) says anything.
    const char* worldRank = std::getenv("OMPI_COMM_WORLD_RANK");
    const bool first = worldRank == nullptr || std::strcmp(worldRank, "0") == 0;
    RunOptions opt;
    int status = parseOptions(Tool::Mpi, argc, argv, opt, first);
    if (status >= 0) return status;
    MPI_Init(&argc, &argv);
    int rank = 0, size = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &size);
    if (rank == 0) std::signal(SIGTERM, masterTerminated);
    status = rank == 0 ? master(MPI_COMM_WORLD, size, opt) : slave(MPI_COMM_WORLD, rank, opt);

    MPI_Finalize();
    return status;
}
