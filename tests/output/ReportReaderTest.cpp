/*
 * Reads reports back with readReport and checks what comes out: the events, statistics and basis
 * of a small scripted simulation written by reportText, the optional real-run, time-unit and
 * partial-run lines, and refusals that name the file and line. Most tests split the worked
 * example's report into lines, replace or insert a few, join them again and read the result from a
 * string stream named "run.out". Counts too large for the file must be refused before anything is
 * allocated. A child process with a memory ceiling reads an endless stream to check that running
 * out of memory becomes a VelmoraError naming the file.
 */
#include "output/ReportReader.hpp"

#include "core/VelmoraError.hpp"
#include "support/ScriptedRun.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace velmora;
using namespace velmora::testing;

namespace {

// The worked example of two slaves and three pairs, simulated.
std::unique_ptr<ScriptedRun> workedExample() {
    // The fixed numbers asserted below (wall time 298, idling 243, three pairs reduced) follow
    // from these pairs and this script; changing either changes them.
    auto run = std::make_unique<ScriptedRun>(2);
    run->addPair(0, 1, 20);
    run->addPair(0, 2, 28);
    run->addPair(1, 2, 36);
    run->script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
    run->simulate();
    return run;
}

// Every read uses the name "run.out"; error locations below are compared as "run.out:" plus a
// 1-based line.
ReadReport readText(const std::string& text) {
    std::istringstream in(text);
    return readReport(in, "run.out");
}

// Ends every line with a newline, the last one included.
std::string joined(const std::vector<std::string>& l) {
    std::string s;
    for (const auto& x : l) s += x + "\n";
    return s;
}

// The read record is compared with the written one event by event (start, end, kind) and by its
// derived totals, so any field the reader drops shows up here.
TEST(ReportReader, GivesBackEveryEventTheStatisticsAndTheBasis) {
    const auto run = workedExample();
    const RunRecord& written = run->g->record();
    const ReadReport r = readText(reportText(*run->g));

    EXPECT_EQ(r.slaves, 2);
    EXPECT_EQ(r.basisSize, run->g->gbasis().basis().size());
    EXPECT_EQ(static_cast<int>(r.basis.size()), r.basisSize);
    EXPECT_EQ(r.spairsReduced, 3);
    EXPECT_EQ(r.wall, 298);
    EXPECT_EQ(r.idling, 243);
    EXPECT_EQ(r.unit, TimeUnit::Milliseconds);
    // Only a real-run line fills realRun; a simulated report has none.
    EXPECT_TRUE(r.realRun.empty());

    const RunRecord& back = r.record;
    ASSERT_EQ(back.timelineCount(), written.timelineCount());
    for (int s = 0; s < back.timelineCount(); ++s) {
        ASSERT_EQ(back.timeline(s).size(), written.timeline(s).size()) << "slave " << s;
        for (int i = 0; i < back.timeline(s).size(); ++i) {
            EXPECT_EQ(back.timeline(s).at(i).start, written.timeline(s).at(i).start);
            EXPECT_EQ(back.timeline(s).at(i).end, written.timeline(s).at(i).end);
            EXPECT_EQ(back.timeline(s).at(i).kind, written.timeline(s).at(i).kind);
        }
    }
    ASSERT_EQ(back.masterTimeline().size(), written.masterTimeline().size());
    // The second master entry's time equals the wall time read above, 298.
    EXPECT_EQ(back.masterTimeline()[1].time, 298);
    EXPECT_EQ(back.wallTime(), written.wallTime());
    EXPECT_EQ(back.computingTime(), written.computingTime());
    EXPECT_EQ(back.communicationTime(), written.communicationTime());
    EXPECT_EQ(back.idlingTime(2), written.idlingTime(2));
    EXPECT_EQ(back.spairsReduced(), written.spairsReduced());
}

TEST(ReportReader, KeepsTheTimeUnitAndTheRealRunLine) {
    auto run = workedExample();
    std::vector<std::string> l = lines(reportText(*run->g));
    // The lines are inserted after the fourth line, among the parameters; the unknown "Some
    // option" must be kept as a parameter, not refused.
    l.insert(l.begin() + 4, {"-- Real run:    \tMPI, 3 processes (1 master, 2 slaves) on vm", "-- Time unit:   \tus",
                             "-- Some option:   \tyes"});
    const ReadReport r = readText(joined(l));
    // The unit line reaches both the report and its record.
    EXPECT_EQ(r.unit, TimeUnit::Microseconds);
    EXPECT_EQ(r.record.unit(), TimeUnit::Microseconds);
    EXPECT_EQ(r.realRun, "MPI, 3 processes (1 master, 2 slaves) on vm");
    // The three options, the three lines added and the worked example's byte cost.
    EXPECT_EQ(r.parameters.size(), 7u);
}

// The partial-run line is read as the report's mark, not as a parameter; a
// complete report (and every report written before the mark existed) has none.
TEST(ReportReader, ReadsThePartialRunMark) {
    const auto complete = workedExample();
    const std::string text = reportText(*complete->g);
    EXPECT_TRUE(readText(text).partial.empty());

    // The mark goes just before the main results heading.
    const std::string main = "--------------- MAIN RESULTS";
    const std::size_t at = text.find(main);
    ASSERT_NE(at, std::string::npos);
    const struct {
        const char* line;
        const char* partial;
    } cases[] = {
        {"-- Stopped:     \tat the time limit of 30 s, after 412 of 1296 pairs\n",
         "stopped at the time limit of 30 s, after 412 of 1296 pairs"},
        {"-- Running:     \tsaved during the run, after 2 of 9 pairs\n", "saved during the run, after 2 of 9 pairs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The partial text is the line after its label, with "Stopped" turned into a leading
        // "stopped"; for "Running" only the text after the label is kept.
        const ReadReport r = readText(text.substr(0, at) + c.line + text.substr(at));
        EXPECT_EQ(r.partial, c.partial);
        // The mark never joins the parameters, which stay the four the report was written with.
        EXPECT_EQ(joined(r.parameters),
                  "Interreduce: \tno\nSugar:       \tno\nSyzygies:    \tno\nByte cost:   \t0.001 s per byte\n");
        EXPECT_EQ(r.record.timelineCount(), 2);
    }
}

TEST(ReportReader, SkipsTheCompanionsOfABasisElement) {
    const auto run = workedExample();
    std::vector<std::string> l = lines(reportText(*run->g));
    std::size_t at = 0;
    while (l[at] != " )") ++at;
    // Two extra lines go just before the first " )"; the basis read must equal the one from the
    // untouched report.
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), {"  x", "  0"});
    const ReadReport r = readText(joined(l));
    EXPECT_EQ(r.basis, readText(reportText(*run->g)).basis);
}

// This report is written before any simulation, so it has no timelines: the reader gives a record
// that never started, yet still keeps the slave count.
TEST(ReportReader, AReportWrittenBeforeItsRunHasNoRecord) {
    ScriptedRun run(2);
    run.addPair(0, 1, 20);
    const ReadReport r = readText(reportText(*run.g));
    EXPECT_EQ(r.slaves, 2);
    EXPECT_FALSE(r.record.started());
}

// Each case spoils one line of a good report; the message names that line.
TEST(ReportReader, RefusesAMalformedReportNamingTheLine) {
    const auto run = workedExample();
    const std::vector<std::string> good = lines(reportText(*run->g));
    // Gives the index of a line of the good report; a missing line fails the test and returns 0,
    // so that case then spoils the first line instead.
    const auto find = [&good](const std::string& text) {
        for (std::size_t i = 0; i < good.size(); ++i)
            if (good[i] == text) return static_cast<int>(i);
        ADD_FAILURE() << "no line " << text;
        return 0;
    };
    struct Case {
        const char* name;
        int line;         // 0-based index of the line replaced
        std::string text; // replacement
    };
    // Event cases are placed by their offset from the master's count line.
    const int events = find("3 -- number of events for MASTER");
    const std::vector<Case> cases = {
        {"first line", 0, "hello"},
        {"parameter", 2, "Sugar: no"},
        {"basis size", find("4 -- REDUCED GB SIZE    "), "four -- REDUCED GB SIZE    "},
        {"wall time", find("-- 0.298000 sec of walltime to compute GB    "), "-- 0.298000 sec"},
        {"slave count", find("2 -- no of slaves"), "2 slaves"},
        {"master count", events, "3 -- number of events"},
        {"master event kind", events + 1, "137\t2\t5"},
        {"event with letters", events + 5, "0\t1x00\t5"},
        {"unknown kind", events + 6, "100\t120\t2"},
        {"event ending before it starts", events + 6, "120\t100\t3"},
        {"pairs reduced beyond any count", find("-- 3 s-pairs reduced    "), "-- 2e92 s-pairs reduced    "},
        {"negative reductions",
         find("-- " + std::to_string(run->g->record().reductionsMade()) + " reductions made    "),
         "-- -3 reductions made    "},
        {"second slave's number", find("5 -- number of events for slave #1"), "5 -- number of events for slave #0"},
    };
    // Each case changes one line only, so the error must point at exactly that line and say what
    // was expected.
    for (const Case& c : cases) {
        std::vector<std::string> bad = good;
        bad[static_cast<std::size_t>(c.line)] = c.text;
        try {
            readText(joined(bad));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.where(), "run.out:" + std::to_string(c.line + 1)) << c.name;
            EXPECT_NE(e.text().find("expected"), std::string::npos) << c.name << ": " << e.text();
        }
    }
    // A report cut short after its event count.
    std::vector<std::string> cut(good.begin(), good.begin() + events + 2);
    EXPECT_THROW(readText(joined(cut)), VelmoraError);
}

// Counts no file of that size can hold are refused at their own line, before
// anything is made for them (2147483647 slaves once asked for 50 GB, 200
// million for 4.8 GB; a box then said only "std::bad_alloc").
TEST(ReportReader, RefusesCountsTheFileCannotHold) {
    const auto run = workedExample();
    const std::vector<std::string> good = lines(reportText(*run->g));
    const auto find = [&good](const std::string& text) {
        const auto at = std::find(good.begin(), good.end(), text);
        EXPECT_NE(at, good.end()) << text;
        return static_cast<std::size_t>(at - good.begin());
    };
    // Each case gives the line to replace, its replacement, and the count as the error message
    // names it.
    const struct {
        std::string line; // replaced
        std::string by;
        std::string text;
    } cases[] = {
        {"2 -- no of slaves", "100000 -- no of slaves", "100000 slave sections"},
        {"2 -- no of slaves", "2147483647 -- no of slaves", "2147483647 slave sections"},
        {"3 -- number of events for MASTER", "2147483647 -- number of events for MASTER", "2147483647 master events"},
        {"8 -- number of events for slave #0", "1000000000 -- number of events for slave #0",
         "1000000000 events of slave #0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        std::vector<std::string> bad = good;
        const std::size_t at = find(c.line);
        bad[at] = c.by;
        try {
            readText(joined(bad));
            ADD_FAILURE() << "accepted";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.where(), "run.out:" + std::to_string(at + 1));
            // Only the start of the message is checked; whatever follows "cannot stand in the "
            // may vary.
            EXPECT_EQ(e.text().rfind("not a report of a run: " + c.text + " cannot stand in the ", 0), 0u) << e.text();
        }
    }
}

// A report stream that never ends: the head of a one-slave report, then
// event lines of slave #0 for as long as it is read. Its size is unknown, so
// only memory can stop the reader.
class EndlessReport : public std::streambuf {
public:
    // The head is served first from its own buffer; when it runs out, underflow supplies event
    // lines.
    explicit EndlessReport(std::string head) : head_(std::move(head)) {
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }

protected:
    int_type underflow() override {
        // The block of 4096 event lines is built once and handed out again at every underflow, so
        // the stream never reaches an end.
        if (events_.empty())
            for (int i = 0; i < 4096; ++i) events_ += "0\t1\t1\n";
        setg(events_.data(), events_.data(), events_.data() + events_.size());
        // Returns the first character of the refilled area without consuming it, as underflow
        // must.
        return traits_type::to_int_type(events_[0]);
    }

private:
    std::string head_, events_;
};

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer a failed allocation aborts instead of throwing, so the test below is
// skipped there.
#define VELMORA_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_TEST_UNDER_ASAN 1
#endif
#endif

TEST(ReportReader, RunningOutOfMemorySaysSoAndNamesTheFile) {
#ifdef VELMORA_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer aborts on a failed allocation instead of throwing";
#else
    // Builds the head of a one-slave report: the worked example's lines up to the parallel
    // heading, with its slave count rewritten to 1.
    const auto run = workedExample();
    std::string head;
    for (const std::string& l : lines(reportText(*run->g))) {
        if (l == "2 -- no of slaves") {
            head += "1 -- no of slaves\n";
            continue;
        }
        head += l + "\n";
        if (l.rfind("--------------- PARALLEL", 0) == 0) break;
    }
    // No master events, then a slave #0 count larger than memory can hold, so only the endless
    // events follow.
    head += "0 -- number of events for MASTER\n2147483647 -- number of events for slave #0\n";
    // In a child with a ceiling on its memory, so that nothing else is starved.
    int pipeEnds[2];
    // The child sends its result back as text through the pipe, so an abort in the child shows as
    // a bad exit status instead of ending this test process.
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        std::ifstream status("/proc/self/status");
        long long kb = 0;
        for (std::string l; std::getline(status, l);)
            if (l.rfind("VmSize:", 0) == 0) kb = std::stoll(l.substr(7));
        // The ceiling is the child's current size (VmSize, in kB) plus 32 × 1024 kB, turned into
        // bytes, so an allocation soon fails.
        limit.rlim_cur = static_cast<rlim_t>(kb + 32 * 1024) * 1024;
        setrlimit(RLIMIT_AS, &limit);
        std::string said = "nothing thrown";
        try {
            EndlessReport source(head);
            std::istream in(&source);
            readReport(in, "big.out");
        } catch (const VelmoraError& e) {
            said = e.what();
            // The marker is added only when the error carries ENOMEM, so the expected string
            // checks the errno as well as the message.
            said += e.systemError() == ENOMEM ? " (ENOMEM)" : "";
        } catch (const std::exception& e) {
            said = std::string("other: ") + e.what();
        }
        const ssize_t written = write(pipeEnds[1], said.data(), said.size());
        // _exit skips the exit handlers and buffered output copied from the parent; the code is 0
        // only if the whole message was written.
        _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    // The parent closes its write end; otherwise its read below would never see end of file.
    close(pipeEnds[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Both the child's clean exit and its exact message are required.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(said, "out of memory reading big.out (ENOMEM)");
#endif
}

} // namespace
