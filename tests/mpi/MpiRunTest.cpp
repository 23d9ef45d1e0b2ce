// The real run, end to end: velmora-mpi started by mpirun (more ranks than
// cores: oversubscribed, shared memory between the ranks), its report read
// back and checked against the mathematics and against its own events.
#include "mpi/Calibration.hpp"

#include "core/VelmoraError.hpp"
#include "output/ReportReader.hpp"
#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "support/CliRunner.hpp"
#include "support/GroebnerCheck.hpp"
#include "support/ScriptedRun.hpp"
#include "text/PolyText.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <functional>
#include <thread>
#include <cmath>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Runs velmora-mpi under mpirun with `ranks` processes (0: without mpirun)
// in `dir`, with a bound on the whole run that no passing run comes near.
ToolResult runMpi(int ranks, const std::vector<std::string>& args, const std::string& dir, double* seconds = nullptr) {
    std::string command = "cd " + shellQuoted(dir) + " && timeout 100 ";
    // Shared memory between the ranks, without the single-copy path that
    // containers often forbid.
    if (ranks > 0)
        command += shellQuoted(VELMORA_MPIRUN) +
                   " --oversubscribe --mca btl self,vader --mca btl_vader_single_copy_mechanism none -np " +
                   std::to_string(ranks) + " ";
    command += shellQuoted(VELMORA_MPI_PATH);
    for (const auto& a : args) command += " " + shellQuoted(a);
    command += " >tool.out 2>tool.err";
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    if (seconds != nullptr) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ToolResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readWholeFile(dir + "/tool.out");
    r.err = readWholeFile(dir + "/tool.err");
    return r;
}

std::string example(const std::string& name) { return std::string(VELMORA_SOURCE_DIR) + "/examples/" + name; }

// The basis of the report is a Groebner basis of the input's ideal: it is a
// Groebner basis, and it and the simulated run's basis reduce each other to 0.
void expectSameIdeal(const std::string& input, const ReadReport& report) {
    auto c = Computation::fromFile(input, RunSettings{});
    SimulatedRun simulation;
    c->run(simulation, nullptr);
    Algebra& A = c->algebra();
    std::vector<PolyPtr> owned;
    std::vector<const Poly*> basis;
    for (const std::string& text : report.basis) {
        owned.emplace_back(A, c->inputSymbolic() ? readPoly(A, text) : readPolyDense(A, text));
        basis.push_back(owned.back().get());
    }
    ASSERT_EQ(static_cast<int>(basis.size()), report.basisSize);
    EXPECT_TRUE(isGroebnerBasis(A, basis));
    const std::vector<const Poly*> reference = polysOf(c->gbasis().basis());
    EXPECT_TRUE(reducesToZero(A, reference, basis));
    EXPECT_TRUE(reducesToZero(A, basis, reference));
}

// Every slave's records: in order, without overlap, opening with the basis
// received, and in the simulation's pattern — each pair received, reduced
// and sent back, updates between pairs. The report's totals are the sums of
// its events.
void expectConsistentRecords(const ReadReport& report, int slaves) {
    const RunRecord& r = report.record;
    ASSERT_TRUE(r.started());
    ASSERT_EQ(r.timelineCount(), slaves);
    EXPECT_EQ(report.slaves, slaves);
    RunTime computing = 0, communication = 0, wall = 0;
    int reductions = 0;
    for (int s = 0; s < slaves; ++s) {
        const auto& events = r.timeline(s).events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].kind, ReceivingUpdates) << "slave " << s;
        EXPECT_EQ(events[0].start, 0) << "slave " << s;
        int expectNext = 0; // 0: a pair or an update may come; else the kind that must
        for (std::size_t i = 0; i < events.size(); ++i) {
            const RunEvent& e = events[i];
            EXPECT_LE(e.start, e.end) << "slave " << s << " event " << i;
            if (i > 0) {
                EXPECT_GE(e.start, events[i - 1].end) << "slave " << s << " event " << i << " overlaps";
            }
            if (expectNext != 0) {
                EXPECT_EQ(e.kind, expectNext) << "slave " << s << " event " << i;
            } else if (i > 0) {
                EXPECT_TRUE(e.kind == ReceivingData || e.kind == ReceivingUpdates) << "slave " << s << " event " << i;
            }
            expectNext = e.kind == ReceivingData ? Reducing : e.kind == Reducing ? SendingResults : 0;
            if (e.kind == Reducing) {
                computing += e.end - e.start;
                ++reductions;
            } else if (i > 0) {
                communication += e.end - e.start;
            }
            wall = std::max(wall, e.end);
        }
        EXPECT_EQ(expectNext, 0) << "slave " << s << " ends inside a pair";
    }
    EXPECT_EQ(reductions, report.spairsReduced);
    const double us = 1e-6;
    EXPECT_NEAR(reportSeconds(report.computing, report.unit), computing * us, 5e-7);
    EXPECT_NEAR(reportSeconds(report.communication, report.unit), communication * us, 5e-7);
    EXPECT_NEAR(reportSeconds(report.wall, report.unit), wall * us, 5e-7);
    EXPECT_NEAR(reportSeconds(report.idling, report.unit), (wall * slaves - computing - communication) * us, 5e-7);
}

struct RunCase {
    const char* file;
    int ranks;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.file << " on " << c.ranks << " ranks"; }

class RealRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(RealRun, GivesAGroebnerBasisAndConsistentRecords) {
    const RunCase c = GetParam();
    const std::string dir = freshTempDir();
    const std::string report = dir + "/run.out";
    const ToolResult r = runMpi(c.ranks, {"-o", report, example(c.file)}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const ReadReport read = readReportFile(report);
    EXPECT_EQ(read.unit, TimeUnit::Microseconds);
    EXPECT_NE(read.realRun.find(std::to_string(c.ranks) + " processes (1 master, " + std::to_string(c.ranks - 1)),
              std::string::npos)
        << read.realRun;
    expectConsistentRecords(read, c.ranks - 1);
    expectSameIdeal(example(c.file), read);
    EXPECT_NE(r.out.find("pairs reduced"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Examples, RealRun,
                         ::testing::Values(RunCase{"katsura4.in", 3}, RunCase{"katsura4.in", 5}, RunCase{"weyl2.in", 3},
                                           RunCase{"weyl2.in", 5}, RunCase{"pbw2.in", 3}, RunCase{"pbw2.in", 5}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             return name + "_" + std::to_string(info.param.ranks) + "_ranks";
                         });

// With one slave the real run takes the simulated run's steps exactly: the
// same pairs in the same order against the same basis, so the same basis,
// counts and sequence of intervals; only the times differ.
TEST(RealRunOneSlave, TakesTheSimulatedRunsStepsExactly) {
    struct Case {
        const char* file;
        std::vector<std::string> switches;
        EngineOptions engine;
    };
    EngineOptions all;
    all.sugar = true;
    all.syzygies = true;
    all.criteria = PairCriteria::GebauerMoeller;
    const std::vector<Case> cases = {{"katsura5.in", {}, {}},
                                     {"weyl2.in", {}, {}},
                                     {"pbw2.in", {}, {}},
                                     {"katsura4.in", {"--sugar", "--syzygies", "--criteria=gm"}, all},
                                     {"weyl2.in", {"--sugar", "--syzygies", "--criteria=gm"}, all}};
    for (const Case& k : cases) {
        const char* file = k.file;
        const std::string dir = freshTempDir();
        std::vector<std::string> args = k.switches;
        args.insert(args.end(), {"-o", dir + "/one.out", example(file)});
        const ToolResult r = runMpi(2, args, dir);
        ASSERT_EQ(r.status, 0) << file << r.err;
        const ReadReport real = readReportFile(dir + "/one.out");

        RunSettings settings;
        settings.numSlaves = 1;
        auto c = Computation::fromFile(example(file), settings, k.engine);
        SimulatedRun simulation;
        c->run(simulation, nullptr);
        const TextForm form = c->inputSymbolic() ? TextForm::Symbolic : TextForm::Dense;
        std::vector<std::string> basis;
        for (const BasisElem* e : c->gbasis().basis().elems()) {
            std::string text;
            printPoly(c->algebra(), text, *e->syz->poly, form);
            basis.push_back(text);
        }
        EXPECT_EQ(real.basis, basis) << file;
        // The whole basis section, companions (with --syzygies) included.
        const auto basisSection = [](const std::string& report) {
            const auto from = report.find("--------------- BASIS ELEMENTS");
            return report.substr(from, report.find("--------------- PARALLEL") - from);
        };
        EXPECT_EQ(basisSection(readWholeFile(dir + "/one.out")), basisSection(reportText(*c, form))) << file;
        EXPECT_EQ(real.spairsReduced, c->record().spairsReduced()) << file;
        EXPECT_EQ(real.reductionsMade, c->record().reductionsMade()) << file;
        ASSERT_EQ(real.record.timelineCount(), 1) << file;
        std::vector<int> realKinds, simulatedKinds;
        for (const RunEvent& e : real.record.timeline(0).events()) realKinds.push_back(e.kind);
        for (const RunEvent& e : c->record().timeline(0).events()) simulatedKinds.push_back(e.kind);
        EXPECT_EQ(realKinds, simulatedKinds) << file;
        std::vector<int> realQueue, simulatedQueue;
        for (const MasterEvent& m : real.record.masterTimeline()) realQueue.push_back(m.queueLength);
        for (const MasterEvent& m : c->record().masterTimeline()) simulatedQueue.push_back(m.queueLength);
        EXPECT_EQ(realQueue, simulatedQueue) << file;
    }
}

TEST(RealRunAlone, WithoutMpirunTheMasterComputesAloneAndSaysSo) {
    const std::string dir = freshTempDir();
    const std::string report = dir + "/alone.out";
    const ToolResult r = runMpi(0, {"-o", report, example("katsura4.in")}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("started as one process"), std::string::npos) << r.err;
    const ReadReport read = readReportFile(report);
    EXPECT_NE(read.realRun.find("no slaves"), std::string::npos) << read.realRun;
    // The master's own reductions make the one lane.
    ASSERT_EQ(read.record.timelineCount(), 1);
    EXPECT_GT(read.spairsReduced, 0);
    expectSameIdeal(example("katsura4.in"), read);
}

// A slave that dies, or sends what cannot be decoded, ends the run on the
// master with a message and a failure status, well within the bound.
TEST(RealRunFaults, ADeadOrGarblingSlaveEndsTheRunWithAnError) {
    struct Fault {
        const char* option;
        const char* message;
        // When a slave dies, mpirun ends the master with SIGTERM and may exit
        // before it has read what the master wrote then; its own notice of the
        // dead rank is what the user sees in that case.
        const char* orMpirunNotice;
    };
    for (const Fault f : {Fault{"--test-fault=kill:1", "velmora-mpi: the run was ended from outside",
                                "noticed that process rank 2 with PID"},
                          Fault{"--test-fault=garble:0",
                                "velmora-mpi: slave #0 (rank 1) sent a message that cannot be decoded", nullptr}}) {
        const std::string dir = freshTempDir();
        double seconds = 0;
        const ToolResult r = runMpi(3, {f.option, "-o", dir + "/x.out", example("katsura5.in")}, dir, &seconds);
        EXPECT_NE(r.status, 0) << f.option << "\n" << r.out << r.err;
        EXPECT_NE(r.status, 124) << f.option << ": hung until the bound\n" << r.err;
        EXPECT_LT(seconds, 60) << f.option << "\n" << r.err;
        const bool said = r.err.find(f.message) != std::string::npos ||
                          (f.orMpirunNotice && r.err.find(f.orMpirunNotice) != std::string::npos);
        EXPECT_TRUE(said) << f.option << "\n" << r.err;
        EXPECT_FALSE(std::ifstream(dir + "/x.out").good()) << f.option << ": a report of a failed run";
    }
}

// The processes mpirun started, by their rank (read from their environment).
std::map<int, pid_t> ranksOf(pid_t mpirun) {
    std::map<int, pid_t> ranks;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readWholeFile(entry.path().string() + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        long parent = 0;
        fields >> state >> parent;
        if (parent != mpirun) continue;
        const std::string env = readWholeFile(entry.path().string() + "/environ");
        const std::string key = std::string("OMPI_COMM_WORLD_RANK=");
        for (std::size_t at = 0; at < env.size(); at = env.find('\0', at) + 1) {
            if (env.compare(at, key.size(), key) == 0)
                ranks[std::atoi(env.c_str() + at + key.size())] = std::stoi(name);
            if (env.find('\0', at) == std::string::npos) break;
        }
    }
    return ranks;
}

// What the master says when it is ended from outside matches what it did: a
// slave that lingers at its very end keeps the processes from parting after
// the report is written (as a stopped one does); SIGTERM to the master then
// finds the report written, and it says so instead of "no report was written".
TEST(RealRunFaults, EndedAfterItsReportTheMasterSaysTheReportWasWritten) {
    const std::string dir = freshTempDir();
    const std::string command =
        "cd " + shellQuoted(dir) + " && { " + shellQuoted(VELMORA_MPIRUN) +
        " --oversubscribe --mca btl self,vader --mca btl_vader_single_copy_mechanism none -np 3 " +
        shellQuoted(VELMORA_MPI_PATH) + " --test-fault=linger:1 -o r.out " + shellQuoted(example("katsura4.in")) +
        " >tool.out 2>tool.err & echo $! >pid; wait $!; echo $? >status; } >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto waitFor = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return !readWholeFile(dir + "/pid").empty(); }));
    const pid_t mpirun = static_cast<pid_t>(std::stol(readWholeFile(dir + "/pid")));
    // The summary, printed after the report, says the run is done.
    const bool summarized =
        waitFor([&] { return readWholeFile(dir + "/tool.out").find("  report ") != std::string::npos; });
    const std::map<int, pid_t> ranks = ranksOf(mpirun);
    if (ranks.count(0) != 0) kill(ranks.at(0), SIGTERM);
    const bool said = waitFor(
        [&] { return readWholeFile(dir + "/tool.err").find("velmora-mpi: the run was ended") != std::string::npos; });
    // Whatever happened, nothing of the run stays behind.
    if (!waitFor([&] { return !readWholeFile(dir + "/status").empty(); })) {
        for (const auto& [rank, pid] : ranks) kill(pid, SIGKILL);
        kill(mpirun, SIGKILL);
    }
    ASSERT_TRUE(summarized) << readWholeFile(dir + "/tool.err");
    ASSERT_EQ(ranks.size(), 3u);
    ASSERT_TRUE(said) << readWholeFile(dir + "/tool.err");
    const std::string err = readWholeFile(dir + "/tool.err");
    EXPECT_EQ(err.find("no report was written"), std::string::npos) << err;
    EXPECT_NE(
        err.find("velmora-mpi: the run was ended from outside after it had finished; its report r.out was written"),
        std::string::npos)
        << err;
    EXPECT_EQ(readReportFile(dir + "/r.out").slaves, 2);
}

TEST(RealRunInput, AnInputErrorIsReportedOnceByTheMaster) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/bad.in", "COEFFRING Zp\nCHAR 32003\nNUMVAR x\n");
    const ToolResult r = runMpi(3, {"bad.in"}, dir);
    EXPECT_EQ(r.status, 255);
    const std::string where = "velmora-mpi: bad.in:3: "; // one line, the text after the place
    const auto first = r.err.find(where);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(where, first + 1), std::string::npos) << "reported twice:\n" << r.err;

    const ToolResult missing = runMpi(3, {"missing.in"}, dir);
    EXPECT_EQ(missing.status, 255);
    EXPECT_NE(missing.err.find("velmora-mpi: missing.in: No such file or directory\n"), std::string::npos)
        << missing.err;
}

TEST(RealRunCompare, PrintsThePredictionBesideTheRealRun) {
    const std::string dir = freshTempDir();
    const ToolResult r = runMpi(3, {"--compare", "-o", dir + "/c.out", example("katsura4.in")}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("calibration         latency"), std::string::npos) << r.out;
    for (const char* row :
         {"predicted", "wall time (s)", "computing (s)", "communication (s)", "idling (s)", "speedup"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
}

// The batch tool's outputs, from a real run: the trace (driver "mpi", a
// thread per slave), the chart as SVG, the summary as CSV and JSON.
TEST(RealRunOutputs, TraceChartAndSummaries) {
    const std::string dir = freshTempDir();
    const ToolResult csv = runMpi(
        3, {"--trace", "run.json", "--chart", "run.svg", "--format", "csv", "-o", "run.out", example("katsura4.in")},
        dir);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::string trace = readWholeFile(dir + "/run.json");
    EXPECT_NE(trace.find("\"driver\":\"mpi\""), std::string::npos) << trace.substr(0, 400);
    EXPECT_NE(trace.find("{\"name\":\"slave 1\"}"), std::string::npos);
    EXPECT_EQ(trace.find("{\"name\":\"slave 2\"}"), std::string::npos) << "two slaves only";
    // The real master's own work is on the master's track; the report keeps its form.
    EXPECT_NE(trace.find("{\"name\":\"handing a pair out\",\"cat\":\"master\""), std::string::npos);
    EXPECT_NE(trace.find("{\"name\":\"taking a result in\",\"cat\":\"master\""), std::string::npos);
    EXPECT_EQ(readWholeFile(dir + "/run.out").find("work events for MASTER"), std::string::npos);
    EXPECT_EQ(readWholeFile(dir + "/run.svg").rfind("<?xml", 0), 0u);
    const std::vector<std::string> rows = lines(csv.out);
    ASSERT_EQ(rows.size(), 2u) << csv.out;
    EXPECT_EQ(rows[0].rfind("file,slaves,", 0), 0u);
    EXPECT_NE(rows[1].find(",2,"), std::string::npos);
    EXPECT_NE(rows[1].find(",us,"), std::string::npos);
    EXPECT_NE(rows[1].find("run.out"), std::string::npos);

    const ToolResult json = runMpi(3, {"--format", "json", "-o", "run.out", example("katsura4.in")}, dir);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"runs\": [", 0), 0u) << json.out;

    const ToolResult both = runMpi(0, {"--compare", "--format", "csv", example("katsura4.in")}, dir);
    EXPECT_EQ(both.status, 2);
}

TEST(RealRunUsage, HelpAndUsageErrors) {
    const std::string dir = freshTempDir();
    const ToolResult help = runMpi(0, {"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: mpirun -np N+1 velmora-mpi"), std::string::npos) << help.out;
    const ToolResult none = runMpi(0, {}, dir);
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no input file"), std::string::npos) << none.err;
}

TEST(Calibration, FitsALineByLeastSquares) {
    const LineFit exact = fitLine({0, 1000, 2000}, {1e-5, 2e-5, 3e-5});
    EXPECT_NEAR(exact.intercept, 1e-5, 1e-15);
    EXPECT_NEAR(exact.slope, 1e-8, 1e-18);
    // Noise around y = 2 + 3x: the fit that minimises the squared error.
    const LineFit noisy = fitLine({0, 1, 2, 3}, {2.1, 4.9, 8.1, 10.9});
    EXPECT_NEAR(noisy.slope, 2.96, 1e-12);
    EXPECT_NEAR(noisy.intercept, 2.06, 1e-12);
    EXPECT_THROW(fitLine({4, 4}, {1, 2}), VelmoraError);
}

} // namespace
