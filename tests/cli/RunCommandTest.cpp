/*
 * Runs velmora-run end to end on small inputs and checks three things: the summary on standard
 * output, the report file written beside the input, and the exit status. The statuses are 0 for
 * success, 2 for bad arguments, 255 when any input fails to read or compute, and 1 when the report
 * cannot be written. checkReportFormat walks a report against regular expressions for the
 * parameter block, main results, slave statistics, basis and per-process event lists. It returns
 * how many slave sections it found, which callers compare with the slave count they asked for.
 * Report names are built from the input stem and the non-default settings, and several tests run
 * the same options twice to show that counted-cost runs repeat byte for byte.
 */
#include "support/CliRunner.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::freshTempDir;
using testing::readWholeFile;
using testing::runTool;
using testing::writeWholeFile;

// The same ten-line sample as the --check tests; writeFailingInputs edits its CHAR line and
// polynomial 2 to make the failing copies.
const std::string kSample = "COEFFRING Zp\nCHAR 32003\nNUMVAR 3\nVARNAMES x y z\nORDER GLEX\nRING COMMUTATIVE\n"
                            "NUMPOLYS 2\nFORMAT SYMBOLIC\nx^2*y - 3*z + 1\ny*z^2 + 2*x\n";

// A last line without a trailing newline is kept too, so reports and captured output split alike.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// The blank-separated fields of a line.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    // Extraction skips any run of whitespace, so tabs and repeated blanks in summary rows give no
    // empty fields.
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

bool matches(const std::string& line, const std::string& pattern) {
    // regex_match needs the whole line to match, so every pattern here is anchored at both ends.
    return std::regex_match(line, std::regex(pattern));
}

// Checks every line of a report against the report's formats; returns the
// number of slave sections.
int checkReportFormat(const std::string& text, int slaves) {
    // The parameter lines end in blanks and hold tabs, which the patterns below include literally.
    std::vector<std::string> l = linesOf(text);
    // A byte cost that is not the default has a line of its own after the
    // options (its text is checked where a test sets it).
    if (l.size() > 4 && matches(l[4], "-- Byte cost:   \t[-+.e0-9]+ s per byte")) l.erase(l.begin() + 4);
    const char* head[] = {
        "--------------- PARAMETERS ----------------------------",
        "-- Interreduce: \tno",
        "-- Sugar:       \tno",
        "-- Syzygies:    \tno",
        "--------------- MAIN RESULTS --------------------------",
        "[0-9]+ -- REDUCED GB SIZE    ",
        "-- [0-9]+ s-pairs reduced    ",
        "-- [0-9]+ reductions made    ",
        "-- [0-9]+\\.[0-9]{6} sec of walltime to compute GB    ",
        "--------------- SLAVES STATISTICS ---------------------",
        "-- [0-9]+\\.[0-9]{6} sec\\. -- \tcomputing time ",
        "-- [0-9]+\\.[0-9]{6} sec\\. -- \tcommunication time ",
        "-- -?[0-9]+\\.[0-9]{6} sec\\. -- \tidling time ",
        "-- (-?nan|[0-9]+\\.[0-9]{6}) -- \testimated speedup ",
        "[0-9]+ -- no of slaves",
        "--------------- BASIS ELEMENTS ------------------------",
        "\\{--BASIS--",
    };
    std::size_t i = 0;
    for (const char* p : head) {
        // Testing i < l.size() first turns a short report into a failed expectation instead of an
        // out-of-range read.
        EXPECT_TRUE(i < l.size() && matches(l[i], p)) << "line " << i << ": " << (i < l.size() ? l[i] : "");
        ++i;
    }
    // Index 14 is the slave-count line, the fifteenth pattern above, checked here for the exact
    // count.
    EXPECT_EQ(l[14], std::to_string(slaves) + " -- no of slaves");
    while (i < l.size() && l[i] != "}") ++i;
    ++i;
    EXPECT_EQ(l.at(i++), "--------------- PARALLEL COMPUTATION EVENTS -----------");
    std::smatch m;
    EXPECT_TRUE(std::regex_match(l.at(i), m, std::regex("([0-9]+) -- number of events for MASTER")));
    // m[1] is the master's event count; if the match failed, m is empty and stoi throws, again a
    // recorded failure.
    const int master = std::stoi(m[1]);
    ++i;
    // Each master event line is three tab-separated numbers ending in 6; each slave event below
    // ends in 1, 3, 4 or 5.
    for (int k = 0; k < master; ++k, ++i) EXPECT_TRUE(matches(l.at(i), "[0-9]+\t[0-9]+\t6")) << l.at(i);
    int sections = 0;
    // Every remaining line must belong to a slave section; sections are numbered from 0 in order
    // and each has at least one event, so the return equals the number of sections actually
    // printed.
    while (i < l.size()) {
        EXPECT_TRUE(std::regex_match(l[i], m, std::regex("([0-9]+) -- number of events for slave #([0-9]+)"))) << l[i];
        EXPECT_EQ(std::stoi(m[2]), sections);
        const int events = std::stoi(m[1]);
        EXPECT_GE(events, 1);
        ++i;
        for (int k = 0; k < events; ++k, ++i) EXPECT_TRUE(matches(l.at(i), "[0-9]+\t[0-9]+\t[1345]")) << l.at(i);
        ++sections;
    }
    return sections;
}

TEST(RunCommand, WritesTheReportBesideTheInputAndASummary) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/sample.in", kSample);
    const auto r = runTool({"-n", "3", "-s", "0.0001", "sample.in"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, ""); // no progress line: the error stream is no terminal here
    const std::vector<std::string> out = linesOf(r.out);
    // Ten summary lines: 0 names file and settings, 1 basis size, 2 pairs reduced, 4 wall time, 9
    // the report name.
    ASSERT_EQ(out.size(), 10u) << r.out;
    EXPECT_EQ(out[0], "sample.in: 3 slaves, 0.0001 s per byte");
    EXPECT_TRUE(matches(out[1], "  basis size          [0-9]+")) << out[1];
    // Whole milliseconds, in seconds without a float's noise.
    EXPECT_TRUE(matches(out[4], "  wall time           [0-9]+\\.[0-9]{3} s")) << out[4];
    EXPECT_EQ(out[9], "  report              sample.s3.spb0.0001.out"); // named after its settings
    const std::string report = readWholeFile(dir + "/sample.s3.spb0.0001.out");
    EXPECT_EQ(checkReportFormat(report, 3), 3);
    // The summary and the report tell the same numbers; the report's
    // parameters say the byte cost it was run with.
    const std::vector<std::string> rl = linesOf(report);
    // The report keeps its byte-cost line at index 4 here, so main results start one line later
    // than in a default report.
    EXPECT_EQ(rl[4], "-- Byte cost:   \t0.0001 s per byte");
    EXPECT_EQ(out[1].substr(out[1].find_last_of(' ') + 1), rl[6].substr(0, rl[6].find(' ')));
    EXPECT_EQ("-- " + out[2].substr(out[2].find_last_of(' ') + 1) + " s-pairs reduced    ", rl[7]);
}

// A counted microsecond run: its settings in the summary and the report,
// and the same report again from a second run.
TEST(RunCommand, CountedMicrosecondRunsRepeatExactly) {
    const std::string dir = freshTempDir();
    const std::string example = readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in");
    writeWholeFile(dir + "/k.in", example);
    // The two runs spell the same settings differently (--unit=us against --unit us, -n3 against
    // -n 3), yet must give identical summaries and reports.
    const auto first = runTool({"--unit=us", "--cost", "counted:20", "-n3", "k.in"}, dir);
    ASSERT_EQ(first.status, 0) << first.err;
    // No byte cost was given, so the default 3e-07 shows; counted:20 appears as 20 ns per unit and
    // as counted20ns in the report name.
    EXPECT_EQ(linesOf(first.out)[0], "k.in: 3 slaves, 3e-07 s per byte, times in us, counted cost 20 ns per unit");
    const std::string report = readWholeFile(dir + "/k.s3.us.counted20ns.out");
    const std::vector<std::string> rl = linesOf(report);
    EXPECT_EQ(rl[4], "-- Time unit:   \tus");
    EXPECT_EQ(rl[5], "-- Cost model:  \tcounted, 20 ns per unit");
    const auto second = runTool({"--unit", "us", "--cost=counted:20", "-n", "3", "k.in"}, dir);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(readWholeFile(dir + "/k.s3.us.counted20ns.out"), report);
    // The defaults spelt out give the default report's parameters.
    ASSERT_EQ(runTool({"--unit=ms", "--cost=measured", "-n3", "k.in"}, dir).status, 0);
    EXPECT_EQ(linesOf(readWholeFile(dir + "/k.s3.out"))[4], "--------------- MAIN RESULTS --------------------------");
}

TEST(RunCommand, SharedCoresAreCheckedAndNamedInTheReport) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/k.in", readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in"));
    // Zero, 1025, words, an empty value and a negative number are each refused with the same
    // two-line message.
    for (const char* bad : {"--cores=0", "--cores=1025", "--cores=two", "--cores=", "--cores=-1"}) {
        const auto r = runTool({bad, "k.in"}, dir);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.err, "velmora-run: --cores needs a number of cores from 1 to 1024\n"
                         "Try 'velmora-run --help' for more information.\n")
            << bad;
    }
    const std::vector<std::string> args{"--unit=us", "--cost=counted", "-n3", "--cores=2", "k.in"};
    ASSERT_EQ(runTool(args, dir).status, 0);
    // The core count joins the report name as cores2 and the parameters as its own line.
    const std::string report = readWholeFile(dir + "/k.s3.us.counted.cores2.out");
    EXPECT_NE(report.find("\n-- Cores:       \t2\n"), std::string::npos) << report.substr(0, 300);
    // The second run overwrites the same file, so equality shows that counted runs sharing 2 cores
    // repeat exactly.
    ASSERT_EQ(runTool(args, dir).status, 0);
    EXPECT_EQ(readWholeFile(dir + "/k.s3.us.counted.cores2.out"), report);
}

TEST(RunCommand, DefaultsAndExplicitReportName) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/a.in", kSample);
    writeWholeFile(dir + "/b.in", kSample);
    auto r = runTool({"a.in", "b.in"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // With no options, each file runs with 10 slaves and a byte cost of 3e-07 and gets its own
    // report.
    EXPECT_NE(r.out.find("a.in: 10 slaves, 3e-07 s per byte\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("b.in: 10 slaves, 3e-07 s per byte\n"), std::string::npos) << r.out;
    EXPECT_EQ(checkReportFormat(readWholeFile(dir + "/a.s10.out"), 10), 10);
    EXPECT_EQ(checkReportFormat(readWholeFile(dir + "/b.s10.out"), 10), 10);

    // -o names the report outright; the summary's report line shows that name.
    r = runTool({"-o", "mine.txt", "-n", "2", "a.in"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(checkReportFormat(readWholeFile(dir + "/mine.txt"), 2), 2);
    EXPECT_NE(r.out.find("  report              mine.txt\n"), std::string::npos);
}

TEST(RunCommand, SlaveListPrintsASpeedupTableAndOneReportPerCount) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/k.in", readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in"));
    // A slave list prints one header line, a column line and one row per count, five lines for
    // three counts.
    const auto r = runTool({"--slaves", "1,2,4", "-s", "1e-5", "k.in"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = linesOf(r.out);
    ASSERT_EQ(out.size(), 5u) << r.out;
    EXPECT_TRUE(matches(out[0], "k\\.in: basis size [0-9]+, 1e-05 s per byte")) << out[0];
    const int counts[] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        const std::string name = "k.s" + std::to_string(counts[k]) + ".spb1e-05.out";
        // Row k + 2 holds count k: the count, four times to three decimals (possibly negative),
        // two fields with six decimals or n/a, then that count's report name.
        EXPECT_TRUE(matches(out[static_cast<std::size_t>(k + 2)],
                            " +" + std::to_string(counts[k]) +
                                "( +-?[0-9]+\\.[0-9]{3}){4}( +(n/a|[0-9]+\\.[0-9]{6})){2}  " + "k\\.s" +
                                std::to_string(counts[k]) + "\\.spb1e-05\\.out"))
            << out[static_cast<std::size_t>(k + 2)];
        EXPECT_EQ(checkReportFormat(readWholeFile(dir + "/" + name), counts[k]), counts[k]);
    }
    EXPECT_TRUE(matches(out[1], "slaves +wall \\(s\\) .* speedup +measured  report")) << out[1];
    // The measured speedup is the first count's wall time over this count's.
    const auto wallOf = [&](std::size_t row) { return std::stod(fields(out[row])[1]); };
    // Field 6 of each row is the measured speedup: row 2's wall time over this row's, or n/a when
    // this row's wall time is 0; for example, walls of 0.120 and 0.080 give 1.5.
    for (std::size_t row = 2; row < 5; ++row) {
        const std::string measured = fields(out[row])[6];
        if (wallOf(row) == 0) {
            EXPECT_EQ(measured, "n/a");
        } else {
            EXPECT_NEAR(std::stod(measured), wallOf(2) / wallOf(row), 1e-5) << out[row];
        }
    }
}

TEST(RunCommand, BadArgumentsGiveUsageAndStatus2) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/s.in", kSample);
    writeWholeFile(dir + "/t.in", kSample);
    // Every case must be refused before any computing: no arguments, slave counts 0, 101 or a
    // word, an option missing its value, an unknown option, a non-.in file, -o with two inputs or
    // with a slave list, and out-of-range byte costs, limits, units and costs.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-n", "0", "s.in"},
        {"-n", "101", "s.in"},
        {"-n", "ten", "s.in"},
        {"-n"},
        {"-s", "fast", "s.in"},
        {"--slaves", "1,,2", "s.in"},
        {"--slaves", "1,2", "-n", "3", "s.in"},
        {"-x", "s.in"},
        {"s.txt"},
        {"-o", "r.out", "s.in", "t.in"},
        {"-o", "r.out", "--slaves", "1,2", "s.in"},
        {"-s", "-1", "s.in"},
        {"--time-limit", "0", "s.in"},
        {"--time-limit=soon", "s.in"},
        {"--bogus=1", "s.in"},
        {"--slaves"},
        {"-s", "5000", "s.in"},
        {"--unit", "ns", "s.in"},
        {"--cost", "guessed", "s.in"},
        {"--cost=counted:", "s.in"},
        {"--cost=counted:-1", "s.in"},
        {"--cost=counted:2e9", "s.in"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        const auto r = runTool(args, dir);
        EXPECT_EQ(r.status, 2) << shown;
        // One line naming the error, then the hint to --help; not the whole usage.
        EXPECT_TRUE(matches(r.err, "velmora-run: [^\n]+\nTry 'velmora-run --help' for more information\\.\n"))
            << shown << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
    EXPECT_EQ(runTool({"-s", "-1", "s.in"}, dir).err, "velmora-run: -s -1: Seconds per byte must not be negative.\n"
                                                      "Try 'velmora-run --help' for more information.\n");
    EXPECT_EQ(runTool({"--bogus=1", "s.in"}, dir).err.substr(0, 35), "velmora-run: unknown option --bogus");
    // s.s10.out is the report name a plain run of s.in would use; it must read as empty, so none
    // of the refused cases wrote it.
    EXPECT_EQ(readWholeFile(dir + "/s.s10.out"), ""); // nothing was computed
}

// Two inputs that fail: header.in on its header ("char" for CHAR), unknown.in
// on a variable the ring does not have.
void writeFailingInputs(const std::string& dir) {
    std::string badHeader = kSample;
    badHeader.replace(badHeader.find("CHAR"), 4, "char");
    writeWholeFile(dir + "/header.in", badHeader);
    std::string unknown = kSample;
    unknown.replace(unknown.find("y*z^2"), 5, "w*z^2");
    writeWholeFile(dir + "/unknown.in", unknown);
}

TEST(RunCommand, EngineFailuresGiveTheTextAndStatus255) {
    const std::string dir = freshTempDir();
    writeFailingInputs(dir);

    // One line on the error stream each, nothing on standard output.
    struct Case {
        const char* file;
        const char* err;
    };
    // missing.in is never written, so it fails on opening, with no line number in its message.
    for (const Case& c : {Case{"header.in", "velmora-run: header.in:2: CHAR expected\n"},
                          Case{"unknown.in", "velmora-run: unknown.in:10: no such variable 'w'\n"},
                          Case{"missing.in", "velmora-run: missing.in: No such file or directory\n"}}) {
        const auto r = runTool({c.file}, dir);
        EXPECT_EQ(r.status, 255) << c.file;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "") << c.file;
    }
}

// With CSV or JSON on standard output, failures stay on the error stream,
// so that the good files' rows still parse.
TEST(RunCommand, MachineReadableSummariesKeepFailuresOffStandardOutput) {
    const std::string dir = freshTempDir();
    writeFailingInputs(dir);
    writeWholeFile(dir + "/good.in", kSample);
    for (const char* format : {"--format=csv", "--format=json"}) {
        SCOPED_TRACE(format);
        // unknown.in comes first, yet good.in still gets its row; the overall status is still 255.
        const auto r = runTool({format, "unknown.in", "good.in"}, dir);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err, "velmora-run: unknown.in:10: no such variable 'w'\n");
        EXPECT_EQ(r.out.find("no such variable"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("good.in"), std::string::npos) << r.out;
    }
}

TEST(RunCommand, AFailingFileDoesNotStopTheOthers) {
    const std::string dir = freshTempDir();
    writeFailingInputs(dir);
    writeWholeFile(dir + "/good.in", kSample);
    writeWholeFile(dir + "/later.in", kSample);

    // Failing files sit between good ones to show that each is reported and the run goes on.
    const auto r = runTool({"good.in", "header.in", "missing.in", "unknown.in", "later.in"}, dir);
    EXPECT_EQ(r.status, 255);
    // Each failure with its place, in file order.
    EXPECT_EQ(r.err, "velmora-run: header.in:2: CHAR expected\n"
                     "velmora-run: missing.in: No such file or directory\n"
                     "velmora-run: unknown.in:10: no such variable 'w'\n");
    const std::vector<std::string> out = linesOf(r.out);
    // Ten summary lines for each good file and none for the failures give twenty.
    ASSERT_EQ(out.size(), 20u) << r.out;
    EXPECT_EQ(out[0], "good.in: 10 slaves, 3e-07 s per byte");
    EXPECT_EQ(out[10], "later.in: 10 slaves, 3e-07 s per byte");
    EXPECT_EQ(checkReportFormat(readWholeFile(dir + "/good.s10.out"), 10), 10);
    EXPECT_EQ(checkReportFormat(readWholeFile(dir + "/later.s10.out"), 10), 10);

    // --check goes on the same way.
    const auto check = runTool({"--check", "missing.in", "good.in"}, dir);
    EXPECT_EQ(check.status, 255);
    EXPECT_EQ(check.err, "velmora-run: missing.in: No such file or directory\n");
    // The missing file adds nothing to standard output, so the echo starts with good.in.
    EXPECT_EQ(check.out.rfind("file good.in\n", 0), 0u) << check.out;
}

// Short options with joined or separate values, long options with =, options after the file and --
// before it must all work alike.
TEST(RunCommand, GnuOptionForms) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/s.in", kSample);
    const struct {
        std::vector<std::string> args;
        const char* firstLine;
        const char* report;
    } cases[] = {
        {{"-n4", "s.in"}, "s.in: 4 slaves, 3e-07 s per byte", "s.s4.out"},
        {{"-n", "4", "s.in"}, "s.in: 4 slaves, 3e-07 s per byte", "s.s4.out"},
        {{"--count=5", "s.in"}, "s.in: 5 slaves, 3e-07 s per byte", "s.s5.out"},
        {{"s.in", "-n", "6"}, "s.in: 6 slaves, 3e-07 s per byte", "s.s6.out"},
        {{"-s1e-05", "-n2", "s.in"}, "s.in: 2 slaves, 1e-05 s per byte", "s.s2.spb1e-05.out"},
        {{"--seconds-per-byte=0", "-n2", "s.in"}, "s.in: 2 slaves, 0 s per byte", "s.s2.spb0.out"},
        {{"--output=mine.txt", "-n3", "s.in"}, "s.in: 3 slaves, 3e-07 s per byte", "mine.txt"},
        {{"-omine2.txt", "s.in"}, "s.in: 10 slaves, 3e-07 s per byte", "mine2.txt"},
        {{"--slaves=2,4", "s.in"}, "s.in: basis size 3, 3e-07 s per byte", "s.s4.out"},
        {{"--slaves", "2,4", "--", "s.in"}, "s.in: basis size 3, 3e-07 s per byte", "s.s4.out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        // Each case's report is deleted first, so a file left by an earlier case cannot pass the
        // check below.
        std::remove((dir + "/" + c.report).c_str());
        const auto r = runTool(c.args, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        // With a --slaves list, the first line names the basis size, and the named report is
        // s.s4.out, the last count's.
        EXPECT_EQ(linesOf(r.out).at(0), c.firstLine);
        EXPECT_NE(readWholeFile(dir + "/" + c.report), "");
    }
    auto r = runTool({"--version"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(matches(r.out, "Velmora [0-9]+\\.[0-9]+\\.[0-9]+\n")) << r.out; // as every program says it
    r = runTool({"--help"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: velmora-run", 0), 0u);
    // The help text must mention these options and these exit statuses.
    for (const char* documented : {"--time-limit", "--output", "--slaves", "--version", "124", "130", "143", "255"})
        EXPECT_NE(r.out.find(documented), std::string::npos) << documented;
}

TEST(RunCommand, UnwritableReportFails) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/s.in", kSample);
    const auto r = runTool({"-o", "no/such/dir/r.out", "s.in"}, dir);
    // An unwritable report gives status 1, not the 255 of an input that fails.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velmora-run: no/such/dir/r.out: No such file or directory\n");
}

// Weyl and PBW algebras: the example files give reports, and a product beyond
// the rewriting tables or a bad relation line ends the tool with the text in
// perror form and status 255.

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one past each hit, so overlapping occurrences are counted as well.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(NonCommutativeRun, ExampleFilesGiveReports) {
    const struct {
        const char* name;
        const char* firstElement;
    } cases[] = {
        {"weyl2", " x1 d1  +  x2 d2  + 32001* 1 "},
        {"pbw2", "32002* y S  +  D^2 "},
    };
    const std::string dir = freshTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = std::string(c.name) + ".in";
        writeWholeFile(dir + "/" + in, readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + in));
        auto r = runTool({"-n", "3", in}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string report = readWholeFile(dir + "/" + c.name + ".s3.out");
        EXPECT_EQ(report.rfind("--------------- PARAMETERS ----------------------------\n", 0), 0u);
        EXPECT_NE(report.find("\n3 -- no of slaves\n"), std::string::npos);
        // The first basis element sits between " (" and " )" lines, with one blank before it.
        EXPECT_NE(report.find("{--BASIS--\n (\n " + std::string(c.firstElement) + "\n )\n"), std::string::npos)
            << report.substr(0, 900);
        // The report's basis size is the number of elements it prints.
        const std::size_t size = report.find(" -- REDUCED GB SIZE");
        ASSERT_NE(size, std::string::npos);
        // The size is the number at the start of the line holding " -- REDUCED GB SIZE"; each
        // element opens with a " (" line, counted up to the first "}".
        const std::size_t lineStart = report.rfind('\n', size) + 1;
        const int elements = std::stoi(report.substr(lineStart, size - lineStart));
        const std::string basis = report.substr(report.find("{--BASIS--"));
        EXPECT_EQ(countOf(basis.substr(0, basis.find("}")), "\n (\n"), elements);
    }
}

TEST(NonCommutativeRun, FailuresEndTheToolWithStatus255) {
    // Two variables, x and D, with the relation lines following each RING line.
    const std::string head = "COEFFRING Zp\nCHAR 32003\nNUMVAR 2\nVARNAMES x D\nORDER GLEX\n";
    // The pair of x^2 + 1 and D^55 + x needs D^55 * (x^2 + 1): beyond the tables.
    const std::string overflowPolys = "NUMPOLYS 2\nFORMAT SYMBOLIC\nx^2 + 1\nD^55 + x\n";
    const struct {
        const char* what;
        std::string file;
        std::string err;
    } cases[] = {
        {"Weyl overflow", head + "RING WALGEBRA 1 -1\n" + overflowPolys,
         "velmora-run: bad.in: WAlgebra: binomial overflow\n"},
        {"PBW overflow", head + "RING PBW_ALGEBRA\n-1 -1\n1 -1\n" + overflowPolys,
         "velmora-run: bad.in: PBW_Algebra: binomial overflow\n"},
        {"short relation line", head + "RING WALGEBRA 1\n" + overflowPolys,
         "velmora-run: bad.in:6: relation list: 2 integers expected, 1 found\n"},
        {"entry naming no variable", head + "RING PBW_ALGEBRA\n1 -1\n-1 2\n" + overflowPolys,
         "velmora-run: bad.in:8: relation list: entry 2 names no variable (2 variables)\n"},
    };
    const std::string dir = freshTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWholeFile(dir + "/bad.in", c.file);
        // Every case ends with status 255 and one line on the error stream: without a line number
        // for the overflows, with the relation line's number for bad relation lists.
        auto r = runTool({"-n", "2", "bad.in"}, dir);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err, c.err);
    }
}

// The engine switches: in the summary, in the report's parameters, and
// refused when --criteria names no criteria.
TEST(RunCommand, EngineSwitches) {
    const std::string dir = freshTempDir();
    const std::string example = readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in");
    writeWholeFile(dir + "/k.in", example);
    // Each switch is echoed on the summary's first line and joins the report name, in that order,
    // as interreduce+sugar+syzygies+gm.
    auto r = runTool({"--interreduce", "--sugar", "--syzygies", "--criteria", "gm", "-n2", "k.in"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesOf(r.out)[0], "k.in: 2 slaves, 3e-07 s per byte, interreduce, sugar, syzygies, criteria gm");
    EXPECT_EQ(linesOf(r.out)[1], "  reduced basis size  13"); // Interreduce made it reduced
    std::vector<std::string> rl = linesOf(readWholeFile(dir + "/k.s2.interreduce+sugar+syzygies+gm.out"));
    EXPECT_EQ(
        std::vector<std::string>(rl.begin() + 1, rl.begin() + 6),
        (std::vector<std::string>{"-- Interreduce: \tyes", "-- Sugar:       \tyes", "-- Syzygies:    \tyes",
                                  "-- Criteria:    \tgm", "--------------- MAIN RESULTS --------------------------"}));
    // The classic criteria named explicitly are the default: no line of their own.
    r = runTool({"--criteria=classic", "--sugar", "-n2", "k.in"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesOf(r.out)[0], "k.in: 2 slaves, 3e-07 s per byte, sugar");
    rl = linesOf(readWholeFile(dir + "/k.s2.sugar.out"));
    EXPECT_EQ(rl[4], "--------------- MAIN RESULTS --------------------------");
    // An unknown criteria name, --criteria followed only by the file, and a value given to a plain
    // switch are all refused with status 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--criteria", "fast", "k.in"}, {"--criteria", "k.in"}, {"--sugar=1", "k.in"}}) {
        r = runTool(args, dir);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(runTool({"--criteria=fast", "k.in"}, dir).err,
              "velmora-run: --criteria needs classic or gm\nTry 'velmora-run --help' for more information.\n");
    r = runTool({"--help"}, dir);
    for (const char* documented : {"--interreduce", "--sugar", "--syzygies", "--criteria=classic|gm"})
        EXPECT_NE(r.out.find(documented), std::string::npos) << documented;
}

// Counted costs in milliseconds: every reduction of katsura4 rounds to 0 ms.
// The text summary says so on its computing line, a sweep's table on the
// error stream; CSV and microseconds say nothing.
TEST(RunCommand, ARunThatLooksEmptyNamesTheUnitFix) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/k.in", readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in"));
    struct Case {
        std::vector<std::string> args;
        bool onComputingLine;
        std::string note; // expected on the error stream; empty for none
    };
    const std::string fix = "each reduction took under 1 ms: --unit us shows them";
    // A single-count text run notes the fix on its computing line; a sweep notes it on the error
    // stream; CSV output and microsecond units note nothing.
    const Case cases[] = {
        {{"-n", "2", "--cost", "counted", "k.in"}, true, ""},
        {{"--slaves", "1,2", "--cost", "counted", "k.in"},
         false,
         "velmora-run: k.in: computing time rounds to 0 ms with 1, 2 slaves; " + fix + "\n"},
        {{"-n", "2", "--format=csv", "--cost", "counted", "k.in"}, false, ""},
        {{"-n", "2", "--unit", "us", "--cost", "counted:1000", "k.in"}, false, ""},
    };
    for (const Case& c : cases) {
        // Every case has at least four arguments, so indexes 1 to 3 are safe for the trace label.
        SCOPED_TRACE(c.args[1] + " " + c.args[2] + " " + c.args[3]);
        const auto r = runTool(c.args, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.note);
        const std::size_t at = r.out.find("  computing time ");
        // The fix must appear on the computing-time line itself, from "  computing time " to its
        // newline, and only in the first case.
        EXPECT_EQ(at != std::string::npos && r.out.substr(at, r.out.find('\n', at) - at).find(fix) != std::string::npos,
                  c.onComputingLine)
            << r.out;
        // "--unit us" may appear nowhere else on standard output: the sweep's note goes to the
        // error stream only.
        EXPECT_EQ(r.out.find("--unit us") != std::string::npos, c.onComputingLine) << r.out;
    }
}

} // namespace
} // namespace velmora
