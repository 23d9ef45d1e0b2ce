// Clean stops of velmora-run: SIGINT, SIGTERM and --time-limit stop the run
// after the pair being reduced, write the whole report of the state reached,
// mark the summary and end with their own status; and a report whose write
// fails leaves the earlier one intact.
#include "support/CliRunner.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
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
using testing::readWholeFile;
using testing::runTool;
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

// Starts the tool in dir, sends `signal` once it can take it, and returns its exit status.
int stopWithSignal(const std::vector<std::string>& args, const std::string& dir, int signal) {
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
    using namespace std::chrono;
    const auto give_up = steady_clock::now() + seconds(60);
    while (!catchesStopSignals(pid) && steady_clock::now() < give_up) std::this_thread::sleep_for(milliseconds(1));
    std::this_thread::sleep_for(milliseconds(100));   // well into the run
    kill(pid, signal);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (steady_clock::now() > give_up) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the tool did not stop";
            return -1;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST(Stops, SignalsAndTheTimeLimitLeaveAWholeReport) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/c7.in", cyclic7());
    writeWholeFile(dir + "/next.in", cyclic7());
    const struct {
        const char* what;
        int signal;            // 0: the time limit
        int status;
        const char* stopped;
    } cases[] = {
        {"SIGINT", SIGINT, 130, "  stopped             by SIGINT; the report shows the state reached"},
        {"SIGTERM", SIGTERM, 143, "  stopped             by SIGTERM; the report shows the state reached"},
        {"time limit", 0, 124, "  stopped             at the time limit of 0.3 s; the report shows the state reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((dir + "/c7.s3.out").c_str());
        const std::vector<std::string> args = {"-n", "3", "--time-limit", c.signal ? "600" : "0.3", "c7.in", "next.in"};
        const int status = c.signal ? stopWithSignal(args, dir, c.signal) : runTool(args, dir).status;
        EXPECT_EQ(status, c.status);
        const std::string out = readWholeFile(dir + "/tool.out");
        EXPECT_EQ(out.rfind("c7.in: 3 slaves, 3e-07 s per byte\n", 0), 0u) << out;
        EXPECT_NE(out.find("\n  report              c7.s3.out\n" + std::string(c.stopped) + "\n"), std::string::npos)
            << out;
        // The stop ends the tool: the next file is named as not computed.
        EXPECT_EQ(out.find("next.in"), std::string::npos);
        EXPECT_NE(readWholeFile(dir + "/tool.err").find("not computed: next.in"), std::string::npos);
        EXPECT_TRUE(reportIsWhole(readWholeFile(dir + "/c7.s3.out"), 3));
    }
}

// A report that cannot be written whole (here the file size limit, as on a
// full disk) leaves the earlier report as it was and no temporary file.
TEST(Stops, AFailedReportWriteLeavesTheEarlierReportIntact) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/k.in", readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in"));
    const std::string earlier = "an earlier report, to be kept\n";
    writeWholeFile(dir + "/k.s3.out", earlier);
    const std::string command = "cd '" + dir + "' && (trap '' XFSZ; ulimit -f 1; exec '" VELMORA_CLI_PATH
                                "' -n 3 k.in) >tool.out 2>tool.err";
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

} // namespace
} // namespace velmora
