// Clean stops of velmora-run: SIGINT, SIGTERM and --time-limit stop the run
// wherever it is (in the setup, between pairs, inside one long reduction or
// interreduction, while a report is written), write the whole report of the
// state reached, mark the summary and end with their own status; and a
// report whose write fails leaves the earlier one intact.
#include "support/CliRunner.hpp"
#include "support/FifoReader.hpp"
#include "support/LongRunInputs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

using testing::freshTempDir;
using testing::hugeInterreduction;
using testing::hugeReduction;
using testing::kSetupInputs;
using testing::longSetup;
using testing::readWholeFile;
using testing::runTool;
using testing::with;
using testing::writeWholeFile;

// cyclic-7: far too long to end by itself while a test waits for a stop.
std::string cyclic7() {
    const int n = 7;
    std::string text = "COEFFRING Zp\nCHAR 32003\nNUMVAR 7\nVARNAMES x0 x1 x2 x3 x4 x5 x6\nORDER DEGREVLEX\n"
                       "RING COMMUTATIVE\nNUMPOLYS 7\nFORMAT SYMBOLIC\n";
    for (int k = 1; k < n; ++k) {
        for (int i = 0; i < n; ++i) {
            text += i ? " + " : "";
            for (int j = 0; j < k; ++j) text += (j ? "*x" : "x") + std::to_string((i + j) % n);
        }
        text += "\n";
    }
    return text + "x0*x1*x2*x3*x4*x5*x6 - 1\n";
}

// The report ends with its events section, every slave's count line present.
bool reportIsWhole(const std::string& report, int slaves) {
    if (report.rfind("--------------- PARAMETERS", 0) != 0) return false;
    const std::size_t last = report.find("-- number of events for slave #" + std::to_string(slaves - 1) + "\n");
    return report.find("--------------- PARALLEL COMPUTATION EVENTS") != std::string::npos &&
           last != std::string::npos && report.back() == '\n';
}

// Whether the process has handlers for SIGINT and SIGTERM (its SigCgt mask).
bool catchesStopSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGINT - 1) & 1) && (mask >> (SIGTERM - 1) & 1);
    }
    return false;
}

// Starts the tool in dir, its output caught in tool.out and tool.err there.
pid_t startTool(const std::vector<std::string>& args, const std::string& dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int out = open("tool.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("tool.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(VELMORA_CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VELMORA_CLI_PATH, argv.data());
        _exit(127);
    }
    return pid;
}

// The tool's exit status (1000 + the signal if one ended it); it is killed,
// and the test fails, if it has not ended by `giveUp`.
int waitForTool(pid_t pid, std::chrono::steady_clock::time_point giveUp) {
    using namespace std::chrono;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the tool did not stop";
            return -1;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Starts the tool in dir, sends `signal` once it can take it, and returns its exit status.
int stopWithSignal(const std::vector<std::string>& args, const std::string& dir, int signal) {
    const pid_t pid = startTool(args, dir);
    using namespace std::chrono;
    const auto give_up = steady_clock::now() + seconds(60);
    while (!catchesStopSignals(pid) && steady_clock::now() < give_up) std::this_thread::sleep_for(milliseconds(1));
    std::this_thread::sleep_for(milliseconds(100)); // well into the run
    kill(pid, signal);
    return waitForTool(pid, give_up);
}

// The basis size the summary gives.
int summaryBasisSize(const std::string& out) {
    const std::string label = "\n  basis size          ";
    const std::size_t at = out.find(label);
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + label.size());
}

// In the setup, between pairs of a long run, inside one reduction and inside
// the master's interreduction, each of which alone takes far longer than the
// test waits: each stop ends the tool promptly with the state reached.
TEST(Stops, SignalsAndTheTimeLimitLeaveAWholeReport) {
    const std::string dir = freshTempDir();
    const struct {
        const char* where;
        const char* name;
        std::string text;
        std::vector<std::string> options;
        const char* report;
        int inputs; // > 0: the stop comes before the setup has taken all of them
    } inputs[] = {
        {"in the setup", "setup", longSetup(), {}, "setup.s3.out", kSetupInputs},
        {"between pairs", "c7", cyclic7(), {}, "c7.s3.out", 0},
        {"inside one reduction", "huge", hugeReduction(), {}, "huge.s3.out", 0},
        {"inside interreduction", "tail", hugeInterreduction(), {"--interreduce"}, "tail.s3.interreduce.out", 0},
    };
    writeWholeFile(dir + "/next.in", cyclic7());
    const struct {
        const char* what;
        int signal; // 0: the time limit
        int status;
        const char* stopped;
    } cases[] = {
        {"SIGINT", SIGINT, 130, "  stopped             by SIGINT; the report shows the state reached"},
        {"SIGTERM", SIGTERM, 143, "  stopped             by SIGTERM; the report shows the state reached"},
        {"time limit", 0, 124, "  stopped             at the time limit of 0.3 s; the report shows the state reached"},
    };
    for (const auto& input : inputs) {
        const std::string name = input.name;
        const std::string report = dir + "/" + input.report;
        writeWholeFile(dir + "/" + name + ".in", input.text);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + input.where);
            std::remove(report.c_str());
            const std::vector<std::string> args = with(
                with({"-n", "3", "--time-limit", c.signal ? "600" : "0.3"}, input.options), {name + ".in", "next.in"});
            const auto started = std::chrono::steady_clock::now();
            const int status = c.signal ? stopWithSignal(args, dir, c.signal) : runTool(args, dir).status;
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
            EXPECT_EQ(status, c.status);
            const std::string out = readWholeFile(dir + "/tool.out");
            EXPECT_EQ(out.rfind(name + ".in: 3 slaves, 3e-07 s per byte", 0), 0u) << out;
            EXPECT_NE(out.find("\n  report              " + std::string(input.report) + "\n" + c.stopped + "\n"),
                      std::string::npos)
                << out;
            // The stop ends the tool: the next file is named as not computed.
            EXPECT_EQ(out.find("next.in"), std::string::npos);
            EXPECT_NE(readWholeFile(dir + "/tool.err").find("not computed: next.in"), std::string::npos);
            EXPECT_TRUE(reportIsWhole(readWholeFile(report), 3));
            if (input.inputs > 0) {
                EXPECT_GE(summaryBasisSize(out), 0) << out;
                EXPECT_LT(summaryBasisSize(out), input.inputs) << out;
            }
            // The report's header says why it is partial, in the summary's words.
            const std::string cause = std::string(c.stopped).substr(22, std::string(c.stopped).find(';') - 22);
            EXPECT_NE(readWholeFile(report).find("\n-- Stopped:     \t" + cause + ", after "), std::string::npos)
                << cause;
        }
    }
}

// The memory limit stops a run whose memory grows (cyclic6's syzygies pass
// a hundred megabytes) like the time limit, with its own status, a line that
// names it and the report's partial-run marker naming it too.
TEST(Stops, TheMemoryLimitLeavesAWholeReportAndSaysSo) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/k.in", readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/cyclic6.in"));
    const int status = runTool({"-n", "3", "--syzygies", "--memory-limit", "40", "k.in"}, dir).status;
    EXPECT_EQ(status, 3);
    const std::string out = readWholeFile(dir + "/tool.out");
    EXPECT_NE(out.find("\n  stopped             at the memory limit of 40 MB; the report shows the state reached\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(readWholeFile(dir + "/tool.err"),
              "velmora-run: stopped at the memory limit of 40 MB (--memory-limit sets the limit)\n");
    const std::string report = readWholeFile(dir + "/k.s3.syzygies.out");
    EXPECT_TRUE(reportIsWhole(report, 3));
    // The report's header says why it is partial: the memory limit, not a signal.
    EXPECT_NE(report.find("\n-- Stopped:     \tat the memory limit of 40 MB, after "), std::string::npos) << report;
    // A limit that is no number is a usage error.
    EXPECT_EQ(runTool({"--memory-limit", "lots", "k.in"}, dir).status, 2);
}

// A report that cannot be written whole (here the file size limit, as on a
// full disk) leaves the earlier report as it was and no temporary file.
TEST(Stops, AFailedReportWriteLeavesTheEarlierReportIntact) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/k.in", readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in"));
    const std::string earlier = "an earlier report, to be kept\n";
    writeWholeFile(dir + "/k.s3.out", earlier);
    const std::string command =
        "cd '" + dir + "' && (trap '' XFSZ; ulimit -f 1; exec '" VELMORA_CLI_PATH "' -n 3 k.in) >tool.out 2>tool.err";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(readWholeFile(dir + "/tool.err"), "velmora-run: k.s3.out: File too large\n");
    EXPECT_EQ(readWholeFile(dir + "/k.s3.out"), earlier);
    // Only the input, the earlier report and the files of this test remain.
    const std::string ls = "cd '" + dir + "' && ls -A > listing.txt";
    ASSERT_EQ(std::system(ls.c_str()), 0);
    EXPECT_EQ(readWholeFile(dir + "/listing.txt"), "k.in\nk.s3.out\nlisting.txt\ntool.err\ntool.out\n");
}

// A stop that arrives while a report is being written does not cut it: the
// report is written whole (here it waits in a FIFO whose reader holds back),
// then the tool stops before the next file with the stop's status.
TEST(Stops, AStopWhileTheReportIsWrittenLeavesItWhole) {
    const std::string dir = freshTempDir();
    const std::string katsura = readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in");
    writeWholeFile(dir + "/k.in", katsura);
    writeWholeFile(dir + "/next.in", katsura);
    const std::vector<std::string> counted = {"-n", "2", "--cost=counted", "--unit=us"};
    // The report a run undisturbed writes (counted runs repeat exactly).
    const std::string plainDir = freshTempDir();
    writeWholeFile(plainDir + "/k.in", katsura);
    ASSERT_EQ(runTool(with(counted, {"k.in"}), plainDir).status, 0);
    const std::string whole = readWholeFile(plainDir + "/k.s2.us.counted.out");
    ASSERT_GT(whole.size(), 6000u); // more than the pipe below holds

    const struct {
        const char* what;
        int signal; // 0: the time limit
        int status;
        const char* stopped;
    } cases[] = {
        {"SIGINT", SIGINT, 130, "by SIGINT"},
        {"SIGTERM", SIGTERM, 143, "by SIGTERM"},
        {"time limit", 0, 124, "at the time limit of 3 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((dir + "/k.s2.us.counted.out").c_str());
        testing::FifoReader report(dir + "/k.s2.us.counted.out", false);
        report.setCapacity(4096);
        using namespace std::chrono;
        const auto started = steady_clock::now();
        const auto giveUp = started + seconds(60);
        // The run itself takes milliseconds (a second with sanitizers on a
        // loaded machine): well within the limit.
        const pid_t pid = startTool(with(counted, {"--time-limit", c.signal ? "600" : "3", "k.in", "next.in"}), dir);
        // The writer waits once the pipe is full.
        while (report.pending() < 4096 && steady_clock::now() < started + seconds(20))
            std::this_thread::sleep_for(milliseconds(2));
        EXPECT_GE(report.pending(), 4096);
        if (c.signal) kill(pid, c.signal);
        // The tool started before the pipe filled: its deadline passes in this wait.
        else std::this_thread::sleep_for(milliseconds(3200));
        std::this_thread::sleep_for(milliseconds(50));
        report.startDraining();
        EXPECT_EQ(waitForTool(pid, giveUp), c.status);
        EXPECT_TRUE(report.finish() == whole) << report.finish().size() << " of " << whole.size() << " bytes";
        EXPECT_NE(
            readWholeFile(dir + "/tool.err").find("stopped " + std::string(c.stopped) + "; not computed: next.in"),
            std::string::npos)
            << readWholeFile(dir + "/tool.err");
        EXPECT_FALSE(std::ifstream(dir + "/next.s2.us.counted.out").good());
    }
}

// A limit beyond what the clock can count once overflowed into a deadline in
// the past and stopped the run at once (status 124): it is no limit.
TEST(Stops, ATimeLimitBeyondTheClockIsNoLimit) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/k.in", readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in"));
    for (const char* limit : {"1e10", "9.3e9", "5e9", "1e300"}) {
        SCOPED_TRACE(limit);
        const auto r = runTool({"-n", "2", "--time-limit", limit, "k.in"}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("stopped"), std::string::npos) << r.out;
        EXPECT_TRUE(reportIsWhole(readWholeFile(dir + "/k.s2.out"), 2));
    }
}

} // namespace
} // namespace velmora
