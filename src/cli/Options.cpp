#include "cli/Options.hpp"

#include "core/Version.hpp"
#include "run/RunSettings.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <getopt.h>
#include <sys/resource.h>
#include <unistd.h>

namespace velmora::cli {

namespace {

constexpr const char* kProgram = "velmora-run";
constexpr int kMinSlaves = 1;
constexpr int kMaxSlaves = 100;

// Values of the long options that have no short form.
enum LongOnly { OptSlaves = 256, OptVersion, OptTimeLimit, OptUnit, OptCost, OptFormat = 300, OptTrace, OptChart, OptPlot,
                OptInterreduce = 320, OptSugar, OptSyzygies, OptCriteria, OptMemoryLimit = 340 };

int usageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, message.c_str(), kProgram);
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

// The message for an option that lacks its value or has a bad one.
std::string valueMessage(int option) {
    switch (option) {
    case 'n': return "-n needs a number of slaves from 1 to 100";
    case 's': return "-s needs a real number of seconds per byte";
    case 'o': return "-o needs a report file name";
    case OptSlaves: return "--slaves needs a list of slave counts from 1 to 100, such as 1,2,4,8";
    case OptTimeLimit: return "--time-limit needs a number of seconds greater than 0";
    case OptMemoryLimit: return "--memory-limit needs a number of megabytes greater than 0";
    case OptUnit: return "--unit needs ms or us";
    case OptCost: return "--cost needs measured, counted or counted:NANOSECONDS_PER_UNIT (0 to 1e9)";
    case OptFormat: return "--format needs text, csv or json";
    case OptTrace: return "--trace needs a file name";
    case OptChart: return "--chart needs a file name";
    case OptPlot: return "--plot needs a file name";
    case OptCriteria: return "--criteria needs classic or gm";
    default: return "an option needs a value";
    }
}

} // namespace

double defaultMemoryLimit() {
    double bytes = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    // A control group's limit, when the tool runs inside one that has one.
    if (std::FILE* f = std::fopen("/sys/fs/cgroup/memory.max", "r")) {
        double cgroup = 0;
        if (std::fscanf(f, "%lf", &cgroup) == 1 && cgroup > 0) bytes = std::min(bytes, cgroup);
        std::fclose(f);
    }
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            bytes = std::min(bytes, static_cast<double>(limit.rlim_cur));
    }
    return 0.75 * bytes / (1024.0 * 1024.0);
}

void printUsage() {
    std::printf("usage: %s [-n SLAVES] [-s SECONDS_PER_BYTE] [-o REPORT] [--time-limit SECONDS] FILE.in...\n"
                "       %s [--slaves N1,N2,...] [-s SECONDS_PER_BYTE] [--time-limit SECONDS] FILE.in...\n"
                "       %s --check FILE.in...\n"
                "Computes a Groebner basis of each file with a simulated master and SLAVES\n"
                "slaves (1 to 100, default 10; each message costs SECONDS_PER_BYTE per byte,\n"
                "0 or more, default 3e-07, plus 0.0003 s) and writes the report to\n"
                "NAME.sSLAVES.out beside NAME.in, or to REPORT; other settings than the\n"
                "defaults are named too (NAME.s4.us.counted.sugar+gm.out). --slaves runs\n"
                "each file once per count and prints a speedup table.\n"
                "\n"
                "  -n, --count=SLAVES            number of slaves\n"
                "  -s, --seconds-per-byte=S      cost of one byte of a message\n"
                "  -o, --output=REPORT           the report's name (one file computed once)\n"
                "      --slaves=N1,N2,...        one run per count and a speedup table\n"
                "      --time-limit=SECONDS      stop after SECONDS of real time\n"
                "      --memory-limit=MEGABYTES  stop when the tool's memory passes MEGABYTES\n"
                "                                (default: three quarters of the machine's)\n"
                "      --unit=ms|us              the unit of every recorded time (default ms)\n"
                "      --cost=measured|counted[:NS]\n"
                "                                a reduction costs the processor time it took\n"
                "                                (measured, the default) or the work it did, one\n"
                "                                unit per step and per reducer term, at NS\n"
                "                                nanoseconds per unit (counted, default 15): a\n"
                "                                counted run gives the same report on any\n"
                "                                machine at any load\n"
                "      --format=text|csv|json    the summary or the sweep's table as text (the\n"
                "                                default), CSV or one JSON document\n"
                "      --trace=FILE.json         the run as a trace for Perfetto or\n"
                "                                chrome://tracing (one file computed once)\n"
                "      --chart=FILE.svg          the run's chart as an SVG image (one file\n"
                "                                computed once)\n"
                "      --plot=FILE.svg           with --slaves: the speedup study as an SVG\n"
                "                                plot (one file)\n"
                "      --interreduce             keep the basis reduced: the result is the\n"
                "                                reduced Groebner basis (monic, minimal)\n"
                "      --sugar                   hand out pairs by sugar degree, then lcm\n"
                "                                degree, then age\n"
                "      --syzygies                keep each element's representation in the\n"
                "                                inputs; the report prints it\n"
                "      --criteria=classic|gm     which pairs are dropped: the classic product\n"
                "                                and lcm criteria (default) or the whole\n"
                "                                Gebauer-Moeller installation\n"
                "  -h, --help                    show this text\n"
                "      --version                 show the version\n"
                "\n"
                "A file that fails is reported and the others are still computed. On SIGINT,\n"
                "SIGTERM or at the time or memory limit the run under way stops at once (a\n"
                "reduction under way is dropped), its report shows the state reached and the\n"
                "summary says so.\n"
                "Exit status: 0 all computed; 1 a report, trace, chart or plot could not be\n"
                "written; 2 usage error; 3 memory limit reached; 124 time limit reached;\n"
                "130 SIGINT; 143 SIGTERM; 255 a file failed.\n",
                kProgram, kProgram, kProgram);
}

int parseRunOptions(int argc, char** argv, RunOptions& opt) {
    static const option longOptions[] = {
        {"count", required_argument, nullptr, 'n'},
        {"seconds-per-byte", required_argument, nullptr, 's'},
        {"output", required_argument, nullptr, 'o'},
        {"slaves", required_argument, nullptr, OptSlaves},
        {"time-limit", required_argument, nullptr, OptTimeLimit},
        {"memory-limit", required_argument, nullptr, OptMemoryLimit},
        {"unit", required_argument, nullptr, OptUnit},
        {"cost", required_argument, nullptr, OptCost},
        {"format", required_argument, nullptr, OptFormat},
        {"trace", required_argument, nullptr, OptTrace},
        {"chart", required_argument, nullptr, OptChart},
        {"plot", required_argument, nullptr, OptPlot},
        {"interreduce", no_argument, nullptr, OptInterreduce},
        {"sugar", no_argument, nullptr, OptSugar},
        {"syzygies", no_argument, nullptr, OptSyzygies},
        {"criteria", required_argument, nullptr, OptCriteria},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, OptVersion},
        {nullptr, 0, nullptr, 0},
    };
    bool countGiven = false;
    opterr = 0;   // the messages are ours: one line and the hint
    optind = 0;   // a fresh scan (also resets getopt's state)
    for (;;) {
        const int c = getopt_long(argc, argv, ":n:s:o:h", longOptions, nullptr);
        if (c == -1) break;
        const std::string value = optarg != nullptr ? optarg : "";
        switch (c) {
        case 'h':
            printUsage();
            return 0;
        case OptVersion:
            std::printf("%s\n", versionLine());
            return 0;
        case 'n':
            if (!parseSlaves(value, opt.slaveCounts[0])) return usageError(valueMessage(c));
            if (opt.slaveList) return usageError("-n and --slaves exclude each other");
            countGiven = true;
            break;
        case OptSlaves: {
            if (countGiven) return usageError("-n and --slaves exclude each other");
            opt.slaveCounts.clear();
            opt.slaveList = true;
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
            if (!parseReal(value, opt.settings.secondsPerByte)) return usageError(valueMessage(c));
            if (const char* problem = secondsPerByteProblem(opt.settings.secondsPerByte))
                return usageError("-s " + value + ": " + problem);
            break;
        case 'o':
            if (value.empty()) return usageError(valueMessage(c));
            opt.reportPath = value;
            break;
        case OptUnit:
            if (value == "ms") opt.settings.timeUnit = TimeUnit::Milliseconds;
            else if (value == "us") opt.settings.timeUnit = TimeUnit::Microseconds;
            else return usageError(valueMessage(c));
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
        case OptFormat:
            if (!parseSummaryFormat(value, opt.format)) return usageError(valueMessage(c));
            break;
        case OptTrace:
        case OptChart:
        case OptPlot:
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
        case ':':
            return usageError(valueMessage(optopt));
        default: {
            // An unknown option: optopt names a short one; a long one is the word just passed.
            const std::string word =
                optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1]);
            return usageError("unknown option " + word.substr(0, word.find('=')));
        }
        }
    }
    for (int i = optind; i < argc; ++i) opt.files.emplace_back(argv[i]);
    if (opt.files.empty()) return usageError("no input file");
    for (const std::string& f : opt.files)
        if (!endsWithIn(f)) return usageError(f + ": not an input file (the name must end in .in)");
    if (!opt.reportPath.empty() && (opt.files.size() > 1 || opt.slaveCounts.size() > 1))
        return usageError("-o names the report of one file computed once");
    if (!opt.tracePath.empty() && (opt.files.size() > 1 || opt.slaveCounts.size() > 1))
        return usageError("--trace names the trace of one file computed once");
    if (!opt.chartPath.empty() && (opt.files.size() > 1 || opt.slaveCounts.size() > 1))
        return usageError("--chart names the chart of one file computed once");
    if (!opt.plotPath.empty() && (!opt.slaveList || opt.files.size() > 1))
        return usageError("--plot draws the --slaves study of one file");
    return -1;
}

} // namespace velmora::cli
