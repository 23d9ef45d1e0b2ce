/*
 * Parses and documents the command-line options of two tools, velmora-run (a simulated run) and
 * velmora-mpi. One table, kOptions, drives both the --help listing in printOptions and the
 * getopt_long tables that parseOptions builds, and each entry is kept or skipped by the tool's
 * bit. parseOptions fills a RunOptions, checks each value as it arrives, then checks the rules
 * that tie options and input files together. Every error is one line plus a hint. Its return value
 * tells the caller either to exit with a status or to go on computing (-1). defaultMemoryLimit
 * derives the default memory ceiling from the machine and the process's limits.
 */
#include "cli/Options.hpp"

#include "core/Version.hpp"
#include "run/RunSettings.hpp"
#include "run/TimeUnit.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <getopt.h>
#include <sys/resource.h>
#include <unistd.h>

namespace velmora::cli {

namespace {

// These bound every slave count taken from -n and --slaves; parseSlaves rejects anything outside
// 1..100.
constexpr int kMinSlaves = 1;
constexpr int kMaxSlaves = 100;

// Values of the long options that have no short form.
enum LongOnly {
    // Long-only ids start at 256, above any char value, so they never clash with a short letter;
    // parseOptions relies on this when it tests id < 256 to decide what goes into the short-option
    // string. The jumps to 300, 320 and 340 only start groups; the code needs the values to be
    // distinct and at least 256.
    OptSlaves = 256,
    OptVersion,
    OptTimeLimit,
    OptUnit,
    OptCost,
    OptMasterCost,
    OptCores,
    OptFormat = 300,
    OptTrace,
    OptChart,
    OptPlot,
    OptInterreduce = 320,
    OptSugar,
    OptSyzygies,
    OptCriteria,
    OptMemoryLimit = 340,
    OptCalibrate,
    OptCompare,
    OptTimeout,
    OptProgress,
    OptTestFault,
};

// Which tools offer an option.
constexpr unsigned kRun = 1;
// These are bits of OptionSpec::tools. An option belongs to a tool when its tools and
// toolBit(tool) share a bit.
constexpr unsigned kMpi = 2;
constexpr unsigned kBoth = kRun | kMpi;

// One row describes an option for both getopt_long and --help, so adding an option here makes it
// parse and print. Its handling still needs a case in parseOptions.
struct OptionSpec {
    const char* name; // the long name
    int id;           // the short letter, or a LongOnly value
    bool takesValue;
    // This is a mask of kRun and kMpi. An option missing the tool's bit is left out of that tool's
    // getopt tables, so passing it is reported as unknown.
    unsigned tools;
    // How --help shows it ("-n, --count=SLAVES"), and its help, one line per
    // '\n'; null for an option --help does not show.
    const char* synopsis;
    const char* help;
    // The message for a missing or bad value.
    const char* valueMessage;
};

// Every option of both tools, in the order --help lists them.
constexpr OptionSpec kOptions[] = {
    {"count", 'n', true, kRun, "-n, --count=SLAVES", "number of slaves", "-n needs a number of slaves from 1 to 100"},
    {"seconds-per-byte", 's', true, kRun, "-s, --seconds-per-byte=S", "cost of one byte of a message",
     "-s needs a real number of seconds per byte"},
    {"output", 'o', true, kBoth, "-o, --output=REPORT", "the report's name (one file computed once)",
     "-o needs a report file name"},
    {"slaves", OptSlaves, true, kRun, "    --slaves=N1,N2,...", "one run per count and a speedup table",
     "--slaves needs a list of slave counts from 1 to 100, such as 1,2,4,8"},
    {"time-limit", OptTimeLimit, true, kRun, "    --time-limit=SECONDS", "stop after SECONDS of real time",
     "--time-limit needs a number of seconds greater than 0"},
    {"memory-limit", OptMemoryLimit, true, kRun, "    --memory-limit=MEGABYTES",
     "stop when the tool's memory passes MEGABYTES\n"
     "(default: three quarters of the machine's)",
     "--memory-limit needs a number of megabytes greater than 0"},
    {"unit", OptUnit, true, kRun, "    --unit=ms|us", "the unit of every recorded time (default ms)",
     "--unit needs ms or us"},
    {"cost", OptCost, true, kRun, "    --cost=measured|counted[:NS]",
     "a reduction costs the processor time it took\n"
     "(measured, the default) or the work it did, one\n"
     "unit per step and per reducer term, at NS\n"
     "nanoseconds per unit (counted, default 15): a\n"
     "counted run gives the same report on any\n"
     "machine at any load",
     "--cost needs measured, counted or counted:NANOSECONDS_PER_UNIT (0 to 1e9)"},
    {"master-cost", OptMasterCost, true, kRun, "    --master-cost=free|measured|counted",
     "what the master's own work (handing pairs out,\n"
     "taking results in, forming pairs) costs: nothing\n"
     "(free, the default), the processor time it took\n"
     "(measured), or the words and pairs it handled at\n"
     "the --cost rate per unit (counted); charged, it\n"
     "has a lane of its own in the chart and the trace",
     "--master-cost needs free, measured or counted"},
    {"cores", OptCores, true, kRun, "    --cores=N",
     "the master and the slaves share N cores (default:\n"
     "a core each): work done while more of them work\n"
     "than there are cores is slowed to its share",
     "--cores needs a number of cores from 1 to 1024"},
    {"calibrate", OptCalibrate, false, kMpi, "    --calibrate",
     "measure latency and seconds per byte between\n"
     "the ranks (ping-pong, least squares) before the\n"
     "run",
     nullptr},
    {"compare", OptCompare, false, kMpi, "    --compare",
     "calibrate, then also simulate the run with those\n"
     "costs and as many slaves, and print predicted\n"
     "and real times side by side",
     nullptr},
    {"timeout", OptTimeout, true, kMpi, "    --timeout=SECONDS",
     "how long the master waits for a busy slave to\n"
     "answer before it ends the run (default 600)",
     "--timeout needs a number of seconds (more than 0)"},
    {"progress", OptProgress, false, kMpi, "    --progress", "print the queue and the basis once a second", nullptr},
    {"format", OptFormat, true, kBoth, "    --format=text|csv|json",
     "the summary or the sweep's table as text (the\n"
     "default), CSV or one JSON document",
     "--format needs text, csv or json"},
    {"trace", OptTrace, true, kBoth, "    --trace=FILE.json",
     "the run as a trace for Perfetto or\n"
     "chrome://tracing (one file computed once)",
     "--trace needs a file name"},
    {"chart", OptChart, true, kBoth, "    --chart=FILE.svg",
     "the run's chart as an SVG image (one file\n"
     "computed once)",
     "--chart needs a file name"},
    {"plot", OptPlot, true, kRun, "    --plot=FILE.svg",
     "with --slaves: the speedup study as an SVG\n"
     "plot (one file)",
     "--plot needs a file name"},
    {"interreduce", OptInterreduce, false, kRun, "    --interreduce",
     "keep the basis reduced: the result is the\n"
     "reduced Groebner basis (monic, minimal)",
     nullptr},
    {"sugar", OptSugar, false, kBoth, "    --sugar",
     "hand out pairs by sugar degree, then lcm\n"
     "degree, then age",
     nullptr},
    {"syzygies", OptSyzygies, false, kBoth, "    --syzygies",
     "keep each element's representation in the\n"
     "inputs; the report prints it",
     nullptr},
    {"criteria", OptCriteria, true, kBoth, "    --criteria=classic|gm",
     "which pairs are dropped: the classic product\n"
     "and lcm criteria (default) or the whole\n"
     "Gebauer-Moeller installation",
     "--criteria needs classic or gm"},
    {"help", 'h', false, kBoth, "-h, --help", "show this text", nullptr},
    {"version", OptVersion, false, kBoth, "    --version", "show the version", nullptr},
    // For the tests only: make one slave fail (kill:K, garble:K or linger:K).
    {"test-fault", OptTestFault, true, kMpi, nullptr, nullptr,
     "--test-fault needs kill:SLAVE, garble:SLAVE or linger:SLAVE"},
};

// This name prefixes every usage error and appears in the hint to run --help.
const char* programName(Tool tool) { return tool == Tool::Mpi ? "velmora-mpi" : "velmora-run"; }

// Any tool other than Mpi counts as the run tool.
unsigned toolBit(Tool tool) { return tool == Tool::Mpi ? kMpi : kRun; }

// This is a linear search that returns the first row with this id, or null. The ids are unique, so
// the order of kOptions does not matter here.
const OptionSpec* findOption(int id) {
    for (const OptionSpec& o : kOptions)
        if (o.id == id) return &o;
    return nullptr;
}

// The message for an option that lacks its value or has a bad one.
std::string valueMessage(int id) {
    // The generic text covers ids not in the table and rows without a valueMessage, which belong
    // to the options that take no value.
    const OptionSpec* o = findOption(id);
    return o != nullptr && o->valueMessage != nullptr ? o->valueMessage : "an option needs a value";
}

// At most three digits, and digits only, so atoi cannot overflow and signs or spaces are refused.
// For example, "8" gives 8, "010" gives 10, and "101", "0" and "" give false.
bool parseSlaves(const std::string& text, int& out) {
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::atoi(text.c_str());
    return out >= kMinSlaves && out <= kMaxSlaves;
}

// The whole string must be consumed and the result finite. "3e-07" passes, while "3x", "inf",
// "nan" and an overflowing "1e999" are refused. strtod still skips leading whitespace.
bool parseReal(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod only sets errno on a range error, so a stale value left from earlier would refuse a
    // good number.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

// The check is case-sensitive: ".in" and "a.in" pass, and "a.IN" or "a.in.bak" do not.
bool endsWithIn(const std::string& path) { return path.size() >= 3 && path.compare(path.size() - 3, 3, ".in") == 0; }

// The options of one tool, with the help lines of each.
void printOptions(Tool tool) {
    // The help text starts at column 32: two spaces of indent plus this width.
    constexpr int kColumn = 30;
    for (const OptionSpec& o : kOptions) {
        if ((o.tools & toolBit(tool)) == 0 || o.synopsis == nullptr) continue;
        const int width = static_cast<int>(std::strlen(o.synopsis));
        std::printf("  %s", o.synopsis);
        const char* line = o.help;
        // A synopsis wider than 28 characters would leave less than two spaces before the help, so
        // all of its help goes on the following lines. For example, "    --memory-limit=MEGABYTES"
        // is exactly 28, so its help stays on the same line after 2 spaces of padding.
        if (width > kColumn - 2) {
            std::printf("\n");
        } else {
            std::printf("%*s", kColumn - width, "");
            const char* end = std::strchr(line, '\n');
            const int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
            std::printf("%.*s\n", length, line);
            line = end != nullptr ? end + 1 : nullptr;
        }
        // Each '\n' in help starts a new line indented 32 spaces. The last piece has no '\n', so
        // strlen bounds it and line becomes null.
        while (line != nullptr) {
            const char* end = std::strchr(line, '\n');
            const int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
            std::printf("%*s%.*s\n", kColumn + 2, "", length, line);
            line = end != nullptr ? end + 1 : nullptr;
        }
    }
}

} // namespace

// Takes the smallest of physical memory, the cgroup v2 memory.max, and the soft RLIMIT_AS and
// RLIMIT_DATA limits, then returns three quarters of it in megabytes.
double defaultMemoryLimit() {
    double bytes = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    // A control group's limit, when the tool runs inside one that has one.
    if (std::FILE* f = std::fopen("/sys/fs/cgroup/memory.max", "r")) {
        double cgroup = 0;
        // When memory.max holds "max", fscanf matches nothing, so the file does not lower the
        // limit.
        if (std::fscanf(f, "%lf", &cgroup) == 1 && cgroup > 0) bytes = std::min(bytes, cgroup);
        std::fclose(f);
    }
    // Only soft limits that are set count; RLIM_INFINITY means no bound.
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            bytes = std::min(bytes, static_cast<double>(limit.rlim_cur));
    }
    // For example, 16 GiB with no lower limit gives 0.75 × 17179869184 / 1048576 = 12288 MB.
    return 0.75 * bytes / (1024.0 * 1024.0);
}

// velmora-mpi gets its own usage text and exit codes and returns early. Both texts list only the
// options whose tool bit matches.
void printUsage(Tool tool) {
    if (tool == Tool::Mpi) {
        std::printf("usage: mpirun -np N+1 velmora-mpi [-o REPORT] [--calibrate] [--compare] [--timeout SECONDS]\n"
                    "                                  [--progress] [--format text|csv|json] [--trace FILE]\n"
                    "                                  [--chart FILE] [--sugar] [--syzygies]\n"
                    "                                  [--criteria classic|gm] FILE.in\n"
                    "Computes a Groebner basis of FILE.in with Buchberger's algorithm on real\n"
                    "processes: rank 0 is the master, ranks 1..N are the slaves. The master hands\n"
                    "pairs to idle slaves and accepts their results in queue order, as the\n"
                    "simulated run of velmora-run does; every rank records what it did when, in\n"
                    "microseconds. The report (NAME.mpiN.out beside NAME.in, with the engine's\n"
                    "switches named, e.g. NAME.mpi4.sugar+gm.out; or REPORT) has the same form\n"
                    "as a simulated run's and opens in the desktop program.\n"
                    "Started without mpirun, the one process is the master and reduces every\n"
                    "pair itself. The options are velmora-run's where they mean the same\n"
                    "(--interreduce is not offered: it changes elements the slaves hold).\n"
                    "\n");
        printOptions(tool);
        std::printf("\n"
                    "Exit status: 0 computed; 1 the report, trace or chart could not be written;\n"
                    "2 usage error;\n"
                    "255 an input error or a failed run (a slave died, a message could not be\n"
                    "decoded; the run is then aborted).\n");
        return;
    }
    // The name is passed three times, once for each %s in the three usage lines.
    const char* p = programName(tool);
    std::printf("usage: %s [-n SLAVES] [-s SECONDS_PER_BYTE] [-o REPORT] [--time-limit SECONDS] FILE.in...\n"
                "       %s [--slaves N1,N2,...] [-s SECONDS_PER_BYTE] [--time-limit SECONDS] FILE.in...\n"
                "       %s --check FILE.in...\n"
                "Computes a Groebner basis of each file with a simulated master and SLAVES\n"
                "slaves (1 to 100, default 10; each message costs SECONDS_PER_BYTE per byte,\n"
                "0 or more, default 3e-07, plus 0.0003 s) and writes the report to\n"
                "NAME.sSLAVES.out beside NAME.in, or to REPORT; other settings than the\n"
                "defaults are named too (NAME.s4.us.counted.sugar+gm.out). --slaves runs\n"
                "each file once per count and prints a speedup table.\n"
                "\n",
                p, p, p);
    printOptions(tool);
    std::printf("\n"
                "A file that fails is reported and the others are still computed. On SIGINT,\n"
                "SIGTERM or at the time or memory limit the run under way stops at once (a\n"
                "reduction under way is dropped), its report shows the state reached and the\n"
                "summary says so.\n"
                "Exit status: 0 all computed; 1 a report, trace, chart or plot could not be\n"
                "written; 2 usage error; 3 memory limit reached; 124 time limit reached;\n"
                "130 SIGINT; 143 SIGTERM; 255 a file failed.\n");
}

// Returns 0 after --help or --version, kUsageStatus on any error, and -1 when the caller should go
// on with opt filled. With talk false, nothing is printed, but the same values come back. Fields
// of opt that no option touches keep their incoming values.
int parseOptions(Tool tool, int argc, char** argv, RunOptions& opt, bool talk) {
    const char* program = programName(tool);
    // This prints the message and hint only when talk is set, and always yields kUsageStatus, so
    // every error path can simply return it.
    const auto usageError = [&](const std::string& message) {
        if (talk)
            std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(), program);
        return kUsageStatus;
    };
    // getopt_long's tables, for this tool's options only.
    std::vector<option> longOptions;
    // The leading ':' makes getopt_long return ':' for a missing value instead of '?', which lets
    // the ':' case show the option's own message.
    std::string shortOptions = ":";
    for (const OptionSpec& o : kOptions) {
        if ((o.tools & toolBit(tool)) == 0) continue;
        longOptions.push_back({o.name, o.takesValue ? required_argument : no_argument, nullptr, o.id});
        // Only ids below 256 are letters. A letter that takes a value gets a trailing ':', giving
        // "n:s:o:h" for the run tool.
        if (o.id < 256) {
            shortOptions += static_cast<char>(o.id);
            if (o.takesValue) shortOptions += ':';
        }
    }
    // getopt_long stops scanning the long table at this all-zero row.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    bool countGiven = false;
    opterr = 0; // the messages are ours: one line and the hint
    optind = 0; // a fresh scan (also resets getopt's state)
    for (;;) {
        const int c = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
        if (c == -1) break;
        // optarg is null for flags, so value is then empty.
        const std::string value = optarg != nullptr ? optarg : "";
        switch (c) {
        // Exit status 0 is returned at once, so options after --help are not checked.
        case 'h':
            if (talk) printUsage(tool);
            return 0;
        case OptVersion:
            if (talk) std::printf("%s\n", versionLine());
            return 0;
        case 'n':
            // The count is stored into slaveCounts[0] before the exclusion test. The test only
            // matters when --slaves came first and its list has already been built.
            if (!parseSlaves(value, opt.slaveCounts[0])) return usageError(valueMessage(c));
            if (opt.slaveList) return usageError("-n and --slaves exclude each other");
            countGiven = true;
            break;
        case OptSlaves: {
            if (countGiven) return usageError("-n and --slaves exclude each other");
            opt.slaveCounts.clear();
            opt.slaveList = true;
            // Splits on commas, so "1,2,4" gives 1, 2 and 4. Empty pieces, as in "1,,2" or "4,",
            // fail parseSlaves, and repeated counts are kept.
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = value.find(',', start);
                int n = 0;
                if (!parseSlaves(value.substr(start, comma - start), n)) return usageError(valueMessage(c));
                opt.slaveCounts.push_back(n);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            break;
        }
        case 's':
            // A value that parses is then passed to secondsPerByteProblem; a non-null reply is
            // shown after the value.
            if (!parseReal(value, opt.settings.secondsPerByte)) return usageError(valueMessage(c));
            if (const char* problem = secondsPerByteProblem(opt.settings.secondsPerByte))
                return usageError("-s " + value + ": " + problem);
            break;
        case 'o':
            if (value.empty()) return usageError(valueMessage(c));
            opt.reportPath = value;
            break;
        case OptUnit:
            if (!parseUnitName(value.c_str(), opt.settings.timeUnit)) return usageError(valueMessage(c));
            break;
        case OptCost:
            if (value == "measured") {
                opt.settings.costSource = CostSource::Measured;
            } else if (value == "counted") {
                opt.settings.costSource = CostSource::Counted;
            } else if (value.rfind("counted:", 0) == 0) {
                double rate = 0;
                if (!parseReal(value.substr(8), rate) || rate < 0 || rate > RunSettings::kMaxNanosPerUnit)
                    return usageError(valueMessage(c));
                opt.settings.costSource = CostSource::Counted;
                opt.settings.nanosPerUnit = rate;
            } else {
                return usageError(valueMessage(c));
            }
            break;
        case OptMasterCost:
            if (!parseMasterCost(value, opt.settings.masterCost)) return usageError(valueMessage(c));
            break;
        case OptCores: {
            // Four digits at most keeps atoi well within int, for example "9999", before the range
            // check against kMaxCores.
            if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos)
                return usageError(valueMessage(c));
            opt.settings.cores = std::atoi(value.c_str());
            if (opt.settings.cores < 1 || opt.settings.cores > RunSettings::kMaxCores)
                return usageError(valueMessage(c));
            break;
        }
        case OptFormat:
            if (!parseSummaryFormat(value, opt.format)) return usageError(valueMessage(c));
            break;
        case OptTrace:
        case OptChart:
        case OptPlot:
            // One case serves three options. The nested conditional picks which path string
            // receives the value.
            if (value.empty()) return usageError(valueMessage(c));
            (c == OptTrace ? opt.tracePath : c == OptChart ? opt.chartPath : opt.plotPath) = value;
            break;
        case OptInterreduce: opt.engine.interreduce = true; break;
        case OptSugar: opt.engine.sugar = true; break;
        case OptSyzygies: opt.engine.syzygies = true; break;
        case OptCriteria:
            if (!parseCriteria(value, opt.engine.criteria)) return usageError(valueMessage(c));
            break;
        case OptTimeLimit:
            if (!parseReal(value, opt.timeLimit) || opt.timeLimit <= 0) return usageError(valueMessage(c));
            break;
        case OptMemoryLimit:
            if (!parseReal(value, opt.memoryLimit) || opt.memoryLimit <= 0) return usageError(valueMessage(c));
            break;
        case OptCalibrate: opt.calibrate = true; break;
        // --compare needs the calibrated costs, so it turns calibration on as well.
        case OptCompare: opt.compare = opt.calibrate = true; break;
        case OptProgress: opt.progress = true; break;
        case OptTimeout:
            // The negated test accepts only values in (0, 1e7].
            if (!parseReal(value, opt.timeoutSeconds) || !(opt.timeoutSeconds > 0 && opt.timeoutSeconds <= 1e7))
                return usageError(valueMessage(c));
            break;
        case OptTestFault: {
            // Only the kind before the colon is checked. Anything after it, even nothing, is kept
            // as part of the whole string in testFault.
            const auto colon = value.find(':');
            const std::string kind = value.substr(0, colon);
            if (colon == std::string::npos || (kind != "kill" && kind != "garble" && kind != "linger"))
                return usageError(valueMessage(c));
            opt.testFault = value;
            break;
        }
        // For a short or a long option, getopt_long puts the option's id in optopt, so
        // valueMessage finds its row.
        case ':': return usageError(valueMessage(optopt));
        default: {
            // An unknown option: optopt names a short one; a long one is the word just passed.
            const std::string word =
                optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1]);
            // The cut at '=' turns "--bogus=3" into "--bogus" in the message.
            return usageError("unknown option " + word.substr(0, word.find('=')));
        }
        }
    }
    // Whatever getopt_long left after optind is treated as an input file.
    for (int i = optind; i < argc; ++i) opt.files.emplace_back(argv[i]);
    // The MPI tool takes exactly one file and does not require the .in suffix. --compare is
    // refused with csv or json output.
    if (tool == Tool::Mpi) {
        if (opt.compare && opt.format != SummaryFormat::Text)
            return usageError("--compare prints a text table: it goes with --format text only");
        if (opt.files.empty()) return usageError("no input file");
        if (opt.files.size() > 1) return usageError("one input file only");
        // -1 means to go on with the run, as opposed to the 0 and error statuses above.
        return -1;
    }
    if (opt.files.empty()) return usageError("no input file");
    for (const std::string& f : opt.files)
        if (!endsWithIn(f)) return usageError(f + ": not an input file (the name must end in .in)");
    // -o, --trace and --chart each name a single output, so they need one file and one slave
    // count. A --slaves list with a single count still passes.
    if (!opt.reportPath.empty() && (opt.files.size() > 1 || opt.slaveCounts.size() > 1))
        return usageError("-o names the report of one file computed once");
    if (!opt.tracePath.empty() && (opt.files.size() > 1 || opt.slaveCounts.size() > 1))
        return usageError("--trace names the trace of one file computed once");
    if (!opt.chartPath.empty() && (opt.files.size() > 1 || opt.slaveCounts.size() > 1))
        return usageError("--chart names the chart of one file computed once");
    // --plot draws a sweep, so it needs --slaves, even a single count, and one file.
    if (!opt.plotPath.empty() && (!opt.slaveList || opt.files.size() > 1))
        return usageError("--plot draws the --slaves study of one file");
    // Every check has passed, so the caller goes on with opt.
    return -1;
}

} // namespace velmora::cli
