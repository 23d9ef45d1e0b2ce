// The options of the batch tools, velmora-run's run mode and velmora-mpi,
// read with getopt_long so that the GNU forms work: -n4, -n 4, --slaves=2,4,
// --slaves 2,4, --output=FILE, and options after the files. One table
// defines every option once — its names, its help and the message that
// refuses a bad value — and which of the two tools offers it, so that the
// tools share their options' spelling, meaning and --help style.
#pragma once

#include "output/SummaryTable.hpp"
#include "groebner/EngineOptions.hpp"
#include "run/RunSettings.hpp"

#include <string>
#include <vector>

namespace velmora::cli {

// Which tool reads the options.
enum class Tool { Run, Mpi };

struct RunOptions {
    std::vector<int> slaveCounts{10};
    bool slaveList = false; // --slaves: a sweep with a table
    RunSettings settings;   // -s, --unit, --cost; the slave count comes from the list
    EngineOptions engine;   // --interreduce, --sugar, --syzygies, --criteria
    std::string reportPath; // -o; empty: beside the input
    double timeLimit = 0;   // --time-limit in seconds; 0: none
    double memoryLimit = 0; // --memory-limit in megabytes; 0: defaultMemoryLimit()
    std::vector<std::string> files;
    // Outputs besides the report, off unless asked for.
    SummaryFormat format = SummaryFormat::Text; // --format
    std::string tracePath;                      // --trace: one file computed once
    std::string chartPath;                      // --chart: one file computed once
    std::string plotPath;                       // --plot: with --slaves, one file

    // velmora-mpi only.
    bool calibrate = false;      // --calibrate (and --compare)
    bool compare = false;        // --compare
    bool progress = false;       // --progress
    double timeoutSeconds = 600; // --timeout
    std::string testFault;       // --test-fault, for the tests: kill:, garble: or linger:SLAVE
};

// The status a run stopped by --time-limit ends with (that of timeout(1)).
constexpr int kTimeLimitStatus = 124;
// The status a run stopped by --memory-limit ends with.
constexpr int kMemoryLimitStatus = 3;

// The memory limit when none is given, in megabytes: three quarters of the
// least of the machine's memory, the control group's limit and the
// process's address-space and data limits, so that a run ends with its
// report before the system refuses it memory.
double defaultMemoryLimit();
// The status of a usage error.
constexpr int kUsageStatus = 2;

// Reads the options of `tool`. Returns -1 when the files are to be
// computed; otherwise the status to end with, after printing what was asked
// (--help, --version) or one line naming the usage error and a hint to
// --help. Prints nothing when `talk` is false (the ranks of a real run other
// than the first read the same options silently).
int parseOptions(Tool tool, int argc, char** argv, RunOptions& options, bool talk = true);
// parseOptions for velmora-run.
inline int parseRunOptions(int argc, char** argv, RunOptions& options) {
    return parseOptions(Tool::Run, argc, argv, options);
}

// The text of --help.
void printUsage(Tool tool = Tool::Run);

} // namespace velmora::cli
