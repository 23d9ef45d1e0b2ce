// The run mode of velmora-run: computes each input file with the simulated
// master/slaves run and writes its report where the desktop program's Save
// would, printing a short summary (or, for a list of slave counts, a speedup
// table).
#include "cli/Commands.hpp"

#include "cli/Failure.hpp"
#include "cli/ProgressLine.hpp"
#include "core/VelmoraError.hpp"
#include "output/Report.hpp"
#include "output/ReportFileName.hpp"
#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/InputReader.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmora::cli {

namespace {

constexpr const char* kProgram = "velmora-run";
constexpr int kUsageStatus = 2;
constexpr int kMinSlaves = 1;
constexpr int kMaxSlaves = 100;

struct Options {
    std::vector<int> slaveCounts{10};
    bool slaveList = false;
    double secondsPerByte = RunSettings::kDefaultSecondsPerByte;
    std::string reportPath;
    std::vector<std::string> files;
};

void printUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: %s [-n SLAVES] [-s SECONDS_PER_BYTE] [-o REPORT] FILE.in...\n"
                 "       %s [--slaves N1,N2,...] [-s SECONDS_PER_BYTE] FILE.in...\n"
                 "       %s --check FILE.in...\n"
                 "Computes a Groebner basis of each file with a simulated master and SLAVES\n"
                 "slaves (1 to 100, default 10; each message costs SECONDS_PER_BYTE per byte,\n"
                 "default 3e-07, plus 0.0003 s) and writes the report to NAME.sSLAVES.out beside\n"
                 "NAME.in, or to REPORT. --slaves runs each file once per count and prints a\n"
                 "speedup table.\n",
                 kProgram, kProgram, kProgram);
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    printUsage(stderr);
    return kUsageStatus;
}

bool parseSlaves(const std::string& text, int& out) {
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::atoi(text.c_str());
    return out >= kMinSlaves && out <= kMaxSlaves;
}

bool parseReal(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

bool endsWithIn(const std::string& path) {
    return path.size() >= 3 && path.compare(path.size() - 3, 3, ".in") == 0;
}

// Returns 0 when the options are usable, else the usage status after the message.
int parseOptions(int argc, char** argv, Options& opt) {
    bool countGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "-h" || arg == "--help") {
            printUsage(stdout);
            return -1;
        } else if (arg == "-n") {
            if (!value(v) || !parseSlaves(v, opt.slaveCounts[0]))
                return usageError("-n needs a number of slaves from 1 to 100");
            if (opt.slaveList) return usageError("-n and --slaves exclude each other");
            countGiven = true;
        } else if (arg == "--slaves") {
            if (countGiven) return usageError("-n and --slaves exclude each other");
            if (!value(v)) return usageError("--slaves needs a list of slave counts, such as 1,2,4,8");
            opt.slaveCounts.clear();
            opt.slaveList = true;
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = v.find(',', start);
                int n = 0;
                if (!parseSlaves(v.substr(start, comma - start), n))
                    return usageError("--slaves needs a list of slave counts from 1 to 100, such as 1,2,4,8");
                opt.slaveCounts.push_back(n);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (arg == "-s") {
            if (!value(v) || !parseReal(v, opt.secondsPerByte))
                return usageError("-s needs a real number of seconds per byte");
        } else if (arg == "-o") {
            if (!value(v) || v.empty()) return usageError("-o needs a report file name");
            opt.reportPath = v;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else {
            opt.files.push_back(arg);
        }
    }
    if (opt.files.empty()) return usageError("no input file");
    for (const std::string& f : opt.files)
        if (!endsWithIn(f)) return usageError(f + ": not an input file (the name must end in .in)");
    if (!opt.reportPath.empty() && (opt.files.size() > 1 || opt.slaveCounts.size() > 1))
        return usageError("-o names the report of one file computed once");
    return 0;
}

struct Outcome {
    int slaves;
    int basisSize, pairs, steps;
    RunTime wall, computing, communication, idling;
    double speedup;
    std::string report;
};

// Computes one file with one slave count and writes its report. Throws
// VelmoraError on engine failures; returns false when the report cannot be written.
bool computeOnce(const BasisList& input, const std::string& file, int slaves, const Options& opt,
                 Outcome& out) {
    std::unique_ptr<ProgressLine> progress;
    if (isatty(STDERR_FILENO))
        progress = std::make_unique<ProgressLine>(stderr, file + " (" + std::to_string(slaves) + " slaves)");
    RunSettings settings;
    settings.numSlaves = slaves;
    settings.secondsPerByte = opt.secondsPerByte;
    Computation run(input, settings);
    if (progress) progress->attach(&run);
    SimulatedRun driver;
    run.run(driver, progress.get());

    const RunRecord& record = run.record();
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

    std::FILE* f = std::fopen(out.report.c_str(), "w");
    if (f == nullptr) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, out.report.c_str(), std::strerror(errno));
        return false;
    }
    writeReport(f, run, symbolicForm.load() ? TextForm::Symbolic : TextForm::Dense);
    if (std::fclose(f) != 0) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, out.report.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void printSummary(const std::string& file, const Outcome& o, double secondsPerByte) {
    std::printf("%s: %d slaves, %g s per byte\n", file.c_str(), o.slaves, secondsPerByte);
    std::printf("  basis size          %d\n", o.basisSize);
    std::printf("  pairs reduced       %d\n", o.pairs);
    std::printf("  reduction steps     %d\n", o.steps);
    std::printf("  wall time           %lf s\n", reportSeconds(o.wall));
    std::printf("  computing time      %lf s\n", reportSeconds(o.computing));
    std::printf("  communication time  %lf s\n", reportSeconds(o.communication));
    std::printf("  idling time         %lf s\n", reportSeconds(o.idling));
    std::printf("  speedup             %lf\n", o.speedup);
    std::printf("  report              %s\n", o.report.c_str());
}

void printTable(const std::string& file, const std::vector<Outcome>& rows, double secondsPerByte) {
    std::printf("%s: basis size %d, %g s per byte\n", file.c_str(), rows.front().basisSize, secondsPerByte);
    std::printf("%6s %12s %14s %14s %12s %10s  %s\n", "slaves", "wall (s)", "computing (s)", "communic. (s)",
                "idling (s)", "speedup", "report");
    for (const Outcome& o : rows)
        std::printf("%6d %12lf %14lf %14lf %12lf %10lf  %s\n", o.slaves, reportSeconds(o.wall),
                    reportSeconds(o.computing), reportSeconds(o.communication), reportSeconds(o.idling),
                    o.speedup, o.report.c_str());
}

} // namespace

int runCommand(int argc, char** argv) {
    Options opt;
    if (const int status = parseOptions(argc, argv, opt); status != 0) return status < 0 ? 0 : status;

    try {
        for (const std::string& file : opt.files) {
            InputFile read = readInputFile(file);
            BasisList input(read.algebra.get());
            input.adopt(read.polys);

            std::vector<Outcome> rows;
            for (int slaves : opt.slaveCounts) {
                Outcome o;
                if (!computeOnce(input, file, slaves, opt, o)) return 1;
                rows.push_back(o);
            }
            if (opt.slaveList)
                printTable(file, rows, opt.secondsPerByte);
            else
                printSummary(file, rows.front(), opt.secondsPerByte);
            std::fflush(stdout);
        }
    } catch (const VelmoraError& e) {
        return reportFailure(e, kProgram);
    }
    return 0;
}

} // namespace velmora::cli
