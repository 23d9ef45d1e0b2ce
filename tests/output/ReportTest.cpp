/*
 * Checks the text of a computation's report line by line: the parameters, the main results, the
 * slaves' statistics, the basis and the events of each timeline. Most tests drive a ScriptedRun,
 * which is given pairs with byte sizes and a script, is simulated, and then has its report split
 * into lines that are compared as exact strings or picked by index. A callback on the run's
 * notifier lets a test act on the run or read the report midway, so partial, stopped and failed
 * runs are checked too. Other tests run real example files through SimulatedRun, read basis
 * elements back from a written report, check option and cost lines, and mask the numbers in a
 * default run's header.
 */
#include "text/PolyText.hpp"
#include "core/VelmoraError.hpp"
#include "support/ScriptedRun.hpp"
#include "text/InputReader.hpp"
#include "support/BasisBuilder.hpp"
#include "simulation/SimulatedRun.hpp"
#include "algebra/PolyPtr.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::testing;

namespace {

// The basis section as the report prints it, built from the printer directly.
std::vector<std::string> basisSection(const Computation& c) {
    const GBasis& g = c.gbasis();
    // Each element takes three lines: its open mark, its text after a space, and its close mark. A
    // comma line goes between elements, so two elements give 1 + 3 + 1 + 3 + 1 = 9 lines.
    std::vector<std::string> out{"{--BASIS--"};
    const auto& elems = g.basis().elems();
    for (std::size_t i = 0; i < elems.size(); ++i) {
        std::string text;
        printPoly(*g.algebra(), text, *elems[i]->syz->poly);
        out.insert(out.end(), {" (", " " + text, " )"});
        if (i + 1 < elems.size()) out.push_back(",");
    }
    out.push_back("}");
    return out;
}

// The first vector is taken by value and appended to, so a caller's vector such as kHead is left
// as it was.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The five header lines of a report at the default options and costs. Tests compare slices of it,
// because a byte cost line or a stop marker goes in before its last line.
const std::vector<std::string> kHead = {
    "--------------- PARAMETERS ----------------------------",
    "-- Interreduce: \tno",
    "-- Sugar:       \tno",
    "-- Syzygies:    \tno",
    "--------------- MAIN RESULTS --------------------------",
};

// The lines of a report of the scripted example without the line of its
// byte cost (0.001 s, not the default; the worked example checks that line):
// the others keep the places they have in a report at the defaults.
std::vector<std::string> exampleLines(const Computation& c, TextForm form = TextForm::Symbolic) {
    std::vector<std::string> l = lines(reportText(c, form));
    // Only the first line with exactly this text is dropped. A report at any other byte cost has
    // no such line and comes back unchanged.
    const auto it = std::find(l.begin(), l.end(), "-- Byte cost:   \t0.001 s per byte");
    if (it != l.end()) l.erase(it);
    return l;
}

TEST(Report, WorkedExampleLineByLine) {
    // Two slaves and three pairs of 20, 28 and 36 bytes. At 0.001 s per byte these become the code
    // 3 intervals of 20, 28 and 36 ms in the events below (100-120, 100-128, 137-173).
    ScriptedRun run(2);
    run.addPair(0, 1, 20);
    run.addPair(0, 2, 28);
    run.addPair(1, 2, 36);
    // The scripted first numbers 5, 50 and 10 are the lengths of the code 1 intervals below
    // (120-125, 128-178, 173-183), and they sum to the 0.065 s of computing time.
    run.script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
    run.simulate();

    // The example charges 0.001 s per byte: the parameters say so.
    std::vector<std::string> expected(kHead.begin(), kHead.end() - 1);
    // Idle time is slaves times wall time less computing and communication: 2 × 298 − 65 − 288 =
    // 243 ms. The speedup is computing over wall time: 65 / 298 = 0.218121.
    expected = concat(expected, {
                                    "-- Byte cost:   \t0.001 s per byte",
                                    "--------------- MAIN RESULTS --------------------------",
                                    "4 -- REDUCED GB SIZE    ",
                                    "-- 3 s-pairs reduced    ",
                                    "-- 0 reductions made    ",
                                    "-- 0.298000 sec of walltime to compute GB    ",
                                    "--------------- SLAVES STATISTICS ---------------------",
                                    "-- 0.065000 sec. -- \tcomputing time ",
                                    "-- 0.288000 sec. -- \tcommunication time ",
                                    "-- 0.243000 sec. -- \tidling time ",
                                    "-- 0.218121 -- \testimated speedup ",
                                    "2 -- no of slaves",
                                    "--------------- BASIS ELEMENTS ------------------------",
                                });
    // The report's GB size gives four elements here. They are printed by the same printer the
    // report uses, so this check holds whatever the polynomials' text is.
    expected = concat(expected, basisSection(*run.g));
    // Each event line is a start, an end and a code, in milliseconds. The master's last event ends
    // at 298, the 0.298 s of wall time.
    expected = concat(expected, {
                                    "--------------- PARALLEL COMPUTATION EVENTS -----------",
                                    "3 -- number of events for MASTER",
                                    "137\t2\t6",
                                    "298\t1\t6",
                                    "298\t0\t6",
                                    "8 -- number of events for slave #0",
                                    "0\t100\t5",
                                    "100\t120\t3",
                                    "120\t125\t1",
                                    "125\t137\t4",
                                    "137\t173\t3",
                                    "173\t183\t1",
                                    "183\t195\t4",
                                    "195\t255\t5",
                                    "5 -- number of events for slave #1",
                                    "0\t100\t5",
                                    "100\t128\t3",
                                    "128\t178\t1",
                                    "178\t238\t4",
                                    "238\t298\t5",
                                });
    EXPECT_EQ(lines(reportText(*run.g)), expected);
    // A setting changed after the run does not change what the run shows.
    run.setSlaves(5);
    EXPECT_EQ(lines(reportText(*run.g)), expected);
}

TEST(Report, BasisSectionIsPrintedInTheFormGiven) {
    ScriptedRun run(1);
    // With no run, the basis is the three inputs. The basis block starts at index 16, after five
    // header lines, ten lines of results and statistics, and the basis heading.
    const std::vector<std::string> l = exampleLines(*run.g, TextForm::Dense);
    // x, y, z + 1 in the dense form.
    const std::vector<std::string> basis(l.begin() + 16, l.begin() + 16 + 11);
    // These eleven lines reach the third element's text but stop before its close mark and the
    // closing brace.
    EXPECT_EQ(basis, (std::vector<std::string>{"{--BASIS--", " (", " {({1,0,0},1)}", " )", ",", " (", " {({0,1,0},1)}",
                                               " )", ",", " (", " {({0,0,1},1),({0,0,0},1)}"}));
    const std::vector<std::string> s = exampleLines(*run.g, TextForm::Symbolic);
    // Index 18 is the first element's text (16 opens the block and 17 opens the element). In the
    // symbolic form it matches the printer's own output.
    EXPECT_EQ(s[18], basisSection(*run.g)[2]);
}

TEST(Report, BeforeTheRunEverySlaveHasNoEvents) {
    ScriptedRun run(3);
    // Before simulate, the three input elements stand as the basis and the wall time is zero.
    const std::vector<std::string> l = exampleLines(*run.g);
    EXPECT_EQ(l[5], "3 -- REDUCED GB SIZE    ");
    EXPECT_EQ(l[8], "-- 0.000000 sec of walltime to compute GB    ");
    EXPECT_EQ(l[14], "3 -- no of slaves");
    // The last four lines are the master's count and one count per slave, each zero because no
    // timeline has an event yet.
    const std::vector<std::string> events(l.end() - 4, l.end());
    EXPECT_EQ(events,
              (std::vector<std::string>{"0 -- number of events for MASTER", "0 -- number of events for slave #0",
                                        "0 -- number of events for slave #1", "0 -- number of events for slave #2"}));
    // Without slaves the events section is only its heading.
    run.setSlaves(0);
    EXPECT_EQ(exampleLines(*run.g).back(), "--------------- PARALLEL COMPUTATION EVENTS -----------");
}

TEST(Report, RunWithoutPairs) {
    ScriptedRun run(3); // x, y, z + 1: coprime leads, no pair
    run.simulate();
    const std::vector<std::string> l = exampleLines(*run.g);
    // The only time spent is the 0-100 ms start interval that each slave records, so the wall time
    // is 0.1 s.
    EXPECT_EQ(l[8], "-- 0.100000 sec of walltime to compute GB    ");
    EXPECT_EQ(l[10], "-- 0.000000 sec. -- \tcomputing time ");
    EXPECT_EQ(l[11], "-- 0.000000 sec. -- \tcommunication time ");
    // Three slaves idle through the whole 100 ms with no computing or communication, giving 3 ×
    // 100 = 300 ms. The speedup is 0 / 100 = 0.
    EXPECT_EQ(l[12], "-- 0.300000 sec. -- \tidling time ");
    EXPECT_EQ(l[13], "-- 0.000000 -- \testimated speedup ");
    // Seven lines: the master's zero count, then, for each of the three slaves, a count of one and
    // its start interval.
    const std::vector<std::string> events(l.end() - 7, l.end());
    EXPECT_EQ(events,
              (std::vector<std::string>{"0 -- number of events for MASTER", "1 -- number of events for slave #0",
                                        "0\t100\t5", "1 -- number of events for slave #1", "0\t100\t5",
                                        "1 -- number of events for slave #2", "0\t100\t5"}));
}

TEST(Report, WallTimeZeroPrintsTheNotANumberOfZeroByZero) {
    ScriptedRun run(2);
    // 20 bytes at 3e-07 s per byte is 6e-06 s, far below one millisecond, so the pair's interval
    // has zero length.
    run.setSecondsPerByte(3e-07); // every message here costs 0 ms
    run.addPair(0, 1, 20);
    run.script = {{0, 12, true}};
    run.simulate();
    // With the scripted step of zero as well, the recorded wall time is exactly zero, so the
    // speedup divides zero by zero.
    EXPECT_EQ(run.record().wallTime(), 0);
    const std::vector<std::string> l = exampleLines(*run.g);
    EXPECT_EQ(l[8], "-- 0.000000 sec of walltime to compute GB    ");
    // The platform's printf text for the NaN of 0.0 / 0.0 ("-nan" with glibc on x86-64).
    volatile double zero = 0.0;
    char text[64];
    // The expected line is formatted here with %lf, so the check holds whatever text the
    // platform's printf gives a NaN. The volatile operand keeps the division at run time.
    std::snprintf(text, sizeof text, "-- %lf -- \testimated speedup ", zero / zero);
    EXPECT_EQ(l[13], text);
#if defined(__x86_64__) && defined(__GLIBC__)
    EXPECT_EQ(l[13], "-- -nan -- \testimated speedup ");
#endif
    // Zero-length intervals are recorded like any other.
    EXPECT_EQ(l.back(), "0\t0\t5");
    // Slave #0 keeps all four of its intervals even though each of them spans no time.
    EXPECT_EQ(run.record().timeline(0).size(), 4);
}

TEST(Report, SavingDuringTheRunShowsTheStateReached) {
    ScriptedRun run(2);
    run.addPair(0, 1, 20);
    run.addPair(0, 2, 28);
    run.addPair(1, 2, 36);
    run.script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
    std::vector<std::string> partial;
    // The callback gets a notice number. Only at notice 4 is the report read, while the simulation
    // is still going on.
    run.notifier.onChanged = [&](int n) {
        if (n == 4) partial = exampleLines(*run.g); // P1 done, P2 being received
    };
    run.simulate();
    // If notice 4 never came, the test stops here, because the indices below would read an empty
    // vector.
    ASSERT_FALSE(partial.empty());
    // The header says the run was still going on.
    EXPECT_EQ(partial[4], "-- Running:     \tsaved during the run, after 0 of 3 pairs");
    EXPECT_EQ(partial[6], "3 -- REDUCED GB SIZE    ");
    EXPECT_EQ(partial[7], "-- 1 s-pairs reduced    ");
    // 137 ms is the end of slave #0's fourth interval, the latest event recorded at that notice.
    EXPECT_EQ(partial[9], "-- 0.137000 sec of walltime to compute GB    ");
    // Slave #0 has four intervals so far and slave #1 has two; the master has none yet.
    const std::vector<std::string> events(partial.end() - 9, partial.end());
    EXPECT_EQ(events,
              (std::vector<std::string>{"0 -- number of events for MASTER", "4 -- number of events for slave #0",
                                        "0\t100\t5", "100\t120\t3", "120\t125\t1", "125\t137\t4",
                                        "2 -- number of events for slave #1", "0\t100\t5", "100\t128\t3"}));
}

// A run that ended early says why and how far it got, in one line closing
// its parameters; read back, the line is the report's partial-run mark. A
// stop that comes when the queue is already empty leaves a complete run.
TEST(Report, APartialRunSaysWhyAtTheEndOfItsParameters) {
    // Each case gives the notice at which its action runs, the action on the computation, and the
    // marker expected at index 4, or nullptr when the header must stay exactly as at the defaults.
    const struct {
        const char* name;
        int notice; // the notice at which to act
        std::function<void(Computation&)> act;
        const char* marker; // nullptr: none
    } cases[] = {
        {"time limit before the first result", 3, [](Computation& c) { c.requestStop(StopCause::TimeLimit, 30); },
         "-- Stopped:     \tat the time limit of 30 s, after 0 of 3 pairs"},
        {"first cause wins", 7,
         [](Computation& c) {
             c.requestStop(StopCause::Interrupt);
             // This second request does not change the cause: the marker names SIGINT, the cause
             // requested first, and not the time limit.
             c.requestStop(StopCause::TimeLimit, 30);
         },
         "-- Stopped:     \tby SIGINT, after 1 of 3 pairs"},
        {"the window's Stop", 7, [](Computation& c) { c.requestStop(); },
         "-- Stopped:     \ton request, after 1 of 3 pairs"},
        {"memory limit", 7, [](Computation& c) { c.requestStop(StopCause::MemoryLimit, 512); },
         "-- Stopped:     \tat the memory limit of 512 MB, after 1 of 3 pairs"},
        {"stop after the last pair", 14, [](Computation& c) { c.requestStop(StopCause::Terminate); }, nullptr},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        ScriptedRun run(2);
        run.addPair(0, 1, 20);
        run.addPair(0, 2, 28);
        run.addPair(1, 2, 36);
        run.script = {{5, 12, true}, {50, 60, false}, {10, 12, true}};
        run.notifier.onChanged = [&](int n) {
            if (n == tc.notice) tc.act(*run.g);
        };
        run.simulate();
        // Stopped or not, the computation ends finished, so its report is read once simulate
        // returns.
        ASSERT_TRUE(run.g->finished());
        const std::vector<std::string> l = exampleLines(*run.g);
        // This guards the reads of l[4] and l[5] below.
        ASSERT_GT(l.size(), 5u);
        if (tc.marker == nullptr) {
            // A stop at notice 14, after the last pair, leaves no marker and stopped() false, so
            // the header is kHead as it stands.
            EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 5), kHead);
            EXPECT_FALSE(run.g->stop().stopped());
            continue;
        }
        // A stopped run keeps the first four header lines, adds its marker as the fifth, and so
        // moves the MAIN RESULTS heading to index 5.
        EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 4),
                  std::vector<std::string>(kHead.begin(), kHead.begin() + 4));
        EXPECT_EQ(l[4], tc.marker);
        EXPECT_EQ(l[5], kHead[4]);
    }
}

TEST(Report, AFailedRunIsMarkedWithItsMessage) {
    ScriptedRun run(2);
    run.addPair(0, 1, 20);
    run.addPair(0, 2, 28);
    // With handed-out work left over, simulate throws a VelmoraError. A report can still be made,
    // and its marker carries the failure's message and the pairs done.
    run.leaveHandedOut = true;
    EXPECT_THROW(run.simulate(), VelmoraError);
    const std::vector<std::string> l = exampleLines(*run.g);
    ASSERT_GT(l.size(), 5u);
    EXPECT_EQ(l[4], "-- Stopped:     \tby a failure (ZERO OR REDUCED expected), after 0 of 2 pairs");
    EXPECT_EQ(l[5], kHead[4]);
}

TEST(Report, SecondsUseTheSinglePrecisionFactor) {
    // 12,345 ms of wall time: 12.345001 seconds.
    ScriptedRun run(1);
    run.addPair(0, 1, 20);
    // The first scripted value is chosen so that, with the 100 ms start, the 20 ms of the 20-byte
    // pair and the scripted 12, the wall time is 12345 ms.
    run.script = {{12345 - 100 - 20 - 12, 12, true}};
    run.simulate();
    EXPECT_EQ(run.record().wallTime(), 12345);
    // 12345 times 0.001 held as a float, which lies a little above 0.001, prints to six places as
    // 12.345001 rather than 12.345000.
    EXPECT_EQ(exampleLines(*run.g)[8], "-- 12.345001 sec of walltime to compute GB    ");
}

// Every basis element a report prints reads back, in the report's own form,
// to the same polynomial: a line copied from a report into an input file works.
TEST(ReportText, BasisElementsReadBackInBothForms) {
    for (const char* example : {"katsura4.in", "sample-dense.in", "weyl2.in"}) {
        SCOPED_TRACE(example);
        InputFile file = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + example);
        BasisList input(file.algebra.get());
        input.adopt(file.polys);
        RunSettings settings;
        settings.numSlaves = 2;
        Computation c(input, settings);
        SimulatedRun driver;
        c.run(driver, nullptr);
        const GBasis& g = c.gbasis();
        Algebra& A = *g.algebra();

        // writeReport writes to a FILE*, so the report goes to a temporary file that is rewound
        // and then read line by line.
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        writeReport(f, c, file.symbolic ? TextForm::Symbolic : TextForm::Dense);
        std::rewind(f);
        std::vector<std::string> printed;
        char line[1 << 16];
        bool inElement = false;
        while (std::fgets(line, sizeof line, f) != nullptr) {
            std::string text(line);
            // This drops the newline that fgets keeps at the end of each line.
            text.pop_back();
            // Only the lines between an element's open and close marks are its text. substr(1)
            // strips the space the report puts before it.
            if (text == " (") {
                inElement = true;
            } else if (text == " )") {
                inElement = false;
            } else if (inElement) {
                printed.push_back(text.substr(1));
            }
        }
        std::fclose(f);

        const auto& elems = g.basis().elems();
        // There is one text line per element, so the counts must agree before the lines are paired
        // with elements by index.
        ASSERT_EQ(printed.size(), elems.size());
        bool constantSeen = false;
        for (std::size_t i = 0; i < elems.size(); ++i) {
            // Each line is parsed with the reader for the form the report was written in, and
            // PolyPtr holds the result for the comparison.
            const PolyPtr back(A, file.symbolic ? readPoly(A, printed[i]) : readPolyDense(A, printed[i]));
            std::string want, got;
            // Both sides are printed in the dense form, so the comparison does not depend on how
            // the symbolic printer spells a term.
            printPolyDense(A, want, *elems[i]->syz->poly);
            printPolyDense(A, got, *back);
            EXPECT_EQ(got, want) << printed[i];
            // This records whether any line holds the constant-term pattern; every symbolic
            // example must have at least one.
            constantSeen = constantSeen || printed[i].find("* 1 ") != std::string::npos;
        }
        // The case that once failed: a constant term with a coefficient.
        if (file.symbolic) {
            EXPECT_TRUE(constantSeen);
        }
    }
}

} // namespace

// The options' lines, and the companions after each element (Syzygies):
// x^2 + y and x give the reduced basis x = 0*f1 + 1*f2, y = 1*f1 - x*f2.
TEST(ReportOptions, SwitchedOnOptionsAndCompanions) {
    // The inputs are x^2 + y and x. fill takes each polynomial as a list of terms, each a
    // coefficient with an exponent vector, so {1, {2, 0}} is x^2.
    auto A = makeAlgebra({"x", "y"});
    BasisList input(A.get());
    fill(input, {{{1, {2, 0}}, {1, {0, 1}}}, {{1, {1, 0}}}});
    RunSettings settings;
    settings.numSlaves = 1;
    settings.costSource = CostSource::Counted;
    // This builds an expected element line with the report's printer and its leading space. "0" is
    // printed from an empty Poly rather than parsed.
    const auto text = [&](const char* poly) {
        std::string s;
        if (std::string(poly) == "0") printPoly(*A, s, Poly{});
        else printPoly(*A, s, *PolyPtr(*A, readPoly(*A, poly)));
        return " " + s;
    };
    // Each case pairs engine options with the parameter lines and the basis block they must
    // produce. With syzygies on, each element is followed by its companion lines, one per input.
    const struct {
        EngineOptions options;
        std::vector<std::string> parameters;
        std::vector<std::string> basis;
    } cases[] = {
        {EngineOptions{true, true, true, PairCriteria::GebauerMoeller},
         {"-- Interreduce: \tyes", "-- Sugar:       \tyes", "-- Syzygies:    \tyes", "-- Criteria:    \tgm"},
         {"{--BASIS--", " (", text("x"), text("0"), text("1"), " )", ",", " (", text("y"), text("1"), text("-x"), " )",
          "}"}},
        {EngineOptions{false, true, false, PairCriteria::Classic},
         {"-- Interreduce: \tno", "-- Sugar:       \tyes", "-- Syzygies:    \tno"},
         {"{--BASIS--", " (", text("x^2 + y"), " )", ",", " (", text("x"), " )", ",", " (", text("y"), " )", "}"}},
    };
    for (const auto& tc : cases) {
        Computation c(input, settings, tc.options);
        SimulatedRun driver;
        c.run(driver, nullptr);
        const std::vector<std::string> all = lines(reportText(c));
        std::vector<std::string> want = {"--------------- PARAMETERS ----------------------------"};
        want.insert(want.end(), tc.parameters.begin(), tc.parameters.end());
        // Counted costs add a cost model line after the options. It shows 15 ns per unit because
        // nanosPerUnit is left unset.
        want.push_back("-- Cost model:  \tcounted, 15 ns per unit");
        want.push_back("--------------- MAIN RESULTS --------------------------");
        ASSERT_GE(all.size(), want.size());
        // Only the leading header lines are compared here; the basis block is checked separately
        // below.
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(want.size())), want);
        const auto from = std::find(all.begin(), all.end(), "{--BASIS--");
        // The block runs from its opening line to the first closing brace after it, and both ends
        // are included.
        const auto to = std::find(from, all.end(), "}");
        ASSERT_NE(to, all.end());
        EXPECT_EQ(std::vector<std::string>(from, to + 1), tc.basis);
    }
}

namespace {

// A real run at the default settings: its report's header has exactly the
// lines it always had, numbers aside (measured costs vary from run to run).
TEST(Report, ADefaultRunHasTodaysLinesNumbersMasked) {
    InputFile read = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in");
    BasisList input(read.algebra.get());
    input.adopt(read.polys);
    Computation c(input, RunSettings{}, EngineOptions{});
    SimulatedRun driver;
    c.run(driver, nullptr);
    const std::vector<std::string> all = lines(reportText(c));
    const auto basis = std::find(all.begin(), all.end(), "--------------- BASIS ELEMENTS ------------------------");
    ASSERT_NE(basis, all.end());
    std::vector<std::string> masked;
    // Every line up to and including the basis heading is masked; the basis itself is left out.
    for (auto it = all.begin(); it != basis + 1; ++it) {
        std::string m;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::string rest = it->substr(i);
            std::size_t len = 0;
            // At each position, a NaN spelling, or a run of digits with dots allowed after its
            // first character, counts as a number. rfind at position 0 tests for a prefix.
            if (rest.rfind("-nan", 0) == 0) len = 4;
            else if (rest.rfind("nan", 0) == 0) len = 3;
            else
                while (len < rest.size() &&
                       (std::isdigit(static_cast<unsigned char>(rest[len])) || (len > 0 && rest[len] == '.')))
                    ++len;
            // Characters that start no number, and digits right after a letter, are copied as they
            // are.
            if (len == 0 || (i > 0 && std::isalpha(static_cast<unsigned char>((*it)[i - 1])))) {
                m += (*it)[i];
                continue;
            }
            m += '#';
            // One # stands for the whole number, and the loop's increment then moves past its last
            // character: 0.218121 becomes #.
            i += len - 1;
        }
        masked.push_back(m);
    }
    const std::vector<std::string> expected =
        concat(kHead, {
                          "# -- REDUCED GB SIZE    ",
                          "-- # s-pairs reduced    ",
                          "-- # reductions made    ",
                          "-- # sec of walltime to compute GB    ",
                          "--------------- SLAVES STATISTICS ---------------------",
                          "-- # sec. -- \tcomputing time ",
                          "-- # sec. -- \tcommunication time ",
                          "-- # sec. -- \tidling time ",
                          "-- # -- \testimated speedup ",
                          "# -- no of slaves",
                          "--------------- BASIS ELEMENTS ------------------------",
                      });
    // Masked, the header must be kHead followed by the results and statistics, with each number
    // shown as #. A default run therefore has no byte cost line and no cost model line.
    EXPECT_EQ(masked, expected);
}

} // namespace
