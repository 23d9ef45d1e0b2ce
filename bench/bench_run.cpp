// The whole simulated run without a notifier (what velmora-run does per file,
// minus reading and the report) on the classic inputs in examples/, with 10
// slaves and the default costs. Counters: basis size, pairs reduced,
// reduction steps, and the process's peak resident set so far (kB).
#include "algebra/PolyPtr.hpp"
#include "groebner/SPairs.hpp"
#include "run/Computation.hpp"
#include "run/SlaveTask.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/InputReader.hpp"
#include "text/MessageCodec.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velmora;

namespace {

// Runs the input under the given settings once per iteration and reports
// basis size, pairs reduced, reduction steps and the process's peak resident
// set so far (kB).
void runAndCount(benchmark::State& state, const std::string& path, const RunSettings& settings,
                 const EngineOptions& options) {
    InputFile file = readInputFile(path);
    BasisList input(file.algebra.get());
    input.adopt(file.polys);
    int basisSize = 0, pairs = 0, steps = 0;
    for (auto _ : state) {
        Computation run(input, settings, options);
        SimulatedRun driver;
        run.run(driver, nullptr);
        benchmark::DoNotOptimize(run.record().wallTime());
        basisSize = run.gbasis().basis().size();
        pairs = run.record().spairsReduced();
        steps = run.record().reductionsMade();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["basis"] = basisSize;
    state.counters["pairs"] = pairs;
    state.counters["steps"] = steps;
    state.counters["maxrss_kB"] = static_cast<double>(usage.ru_maxrss);
}

void BM_Run(benchmark::State& state, const char* name) {
    runAndCount(state, std::string(VELMORA_SOURCE_DIR) + "/examples/" + name, {}, {});
}

// katsura7 is left out: one run takes close to a minute.
BENCHMARK_CAPTURE(BM_Run, cyclic4, "cyclic4.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, cyclic5, "cyclic5.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, cyclic6, "cyclic6.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, katsura4, "katsura4.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, katsura5, "katsura5.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, katsura6, "katsura6.in")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Run, eco5, "eco5.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, eco6, "eco6.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, noon3, "noon3.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, noon4, "noon4.in")->Unit(benchmark::kMillisecond);

// The same with --syzygies: every element carries its companions, which the
// slaves' reductions accumulate (hash tables per companion, sorted at the
// end of each reduction) and the messages carry.
void BM_RunSyzygies(benchmark::State& state, const char* name) {
    EngineOptions options;
    options.syzygies = true;
    runAndCount(state, std::string(VELMORA_SOURCE_DIR) + "/examples/" + name, {}, options);
}

BENCHMARK_CAPTURE(BM_RunSyzygies, cyclic5, "cyclic5.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunSyzygies, katsura5, "katsura5.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunSyzygies, katsura6, "katsura6.in")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RunSyzygies, cyclic6, "cyclic6.in")->Unit(benchmark::kMillisecond)->Iterations(1);
// A Weyl and a PBW algebra: each step's products (the polynomial's and every
// companion's) are made by the algebra's multiplication, one at a time.
BENCHMARK_CAPTURE(BM_RunSyzygies, weyl2, "weyl2.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunSyzygies, pbw2, "pbw2.in")->Unit(benchmark::kMillisecond);

// The reduced-basis path (--sugar --criteria gm --interreduce) with one
// slave, on bench/inputs: most of its time is the master's interreduction,
// which reduces again the tail of every element that a new lead reaches.
// Counters as for BM_Run.
void BM_RunReduced(benchmark::State& state, const char* name) {
    RunSettings settings;
    settings.numSlaves = 1;
    EngineOptions options;
    options.sugar = true;
    options.criteria = PairCriteria::GebauerMoeller;
    options.interreduce = true;
    runAndCount(state, std::string(VELMORA_SOURCE_DIR) + "/bench/inputs/" + name, settings, options);
}

BENCHMARK_CAPTURE(BM_RunReduced, katsura6, "katsura6.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunReduced, cyclic6, "cyclic6.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunReduced, katsura8, "katsura8.in")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RunReduced, cyclic7, "cyclic7.in")->Unit(benchmark::kMillisecond)->Iterations(1);

// A pair handed out and reduced, the s-polynomial written as a message and
// read back by the slave's reducer (written) or formed in the reducer from
// the elements it keeps packed, only its message's size known (loaded): for
// every pair of the first 40 elements of the input's Groebner basis, each
// reduced to zero by the basis. Counters: the pairs and the bytes their
// messages are charged for, the same both ways.
void handOutPairs(benchmark::State& state, const char* name, const EngineOptions& options) {
    const bool loaded = state.range(0) != 0;
    RunSettings settings;
    settings.numSlaves = 1;
    auto c = Computation::fromFile(std::string(VELMORA_SOURCE_DIR) + "/bench/inputs/" + name, settings, options);
    SimulatedRun driver;
    c->run(driver, nullptr);
    const BasisList& basis = c->gbasis().basis();
    SPairs queue(c->gbasis().algebra());
    std::vector<SPair*> pairs;
    const int elements = std::min(basis.size(), 40);
    for (int i = 0; i < elements; ++i)
        for (int j = 0; j < i; ++j) pairs.push_back(queue.makePair(basis.elems()[i], basis.elems()[j]));
    const int n = c->gbasis().algebra()->ring().numVars();
    ByteForm message;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const SPair* p : pairs) {
            int size = loaded ? loadSPoly(basis, *p) : 0;
            SlaveAnswer answer;
            if (size != 0) {
                answer = reduceLoadedSPoly(basis, *p);
            } else {
                size = queue.writeSPoly(*p, message);
                const MessageView view(message, n);
                answer = reducePair(basis, *p, &view);
            }
            bytes += size;
            benchmark::DoNotOptimize(answer.steps);
        }
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_HandOutPair(benchmark::State& state, const char* name) { handOutPairs(state, name, {}); }

BENCHMARK_CAPTURE(BM_HandOutPair, katsura6, "katsura6.in")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HandOutPair, cyclic6, "cyclic6.in")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same with syzygy companions: the written message carries them, the
// loaded s-polynomial forms them from the elements' packed companions.
void BM_HandOutSyzygyPair(benchmark::State& state, const char* name) {
    EngineOptions options;
    options.syzygies = true;
    handOutPairs(state, name, options);
}

BENCHMARK_CAPTURE(BM_HandOutSyzygyPair, katsura5, "katsura5.in")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HandOutSyzygyPair, katsura6, "katsura6.in")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The setup of the initial basis alone (GBasis construction: pairs and
// criteria) for n copies of x - 1, with each criteria: linear in n, whereas
// taking the pending elements one by one from the front of a vector and
// pairing each with every earlier copy was quadratic (30,000 copies took
// 23.6 s).
// n copies of x - 1, as the input basis.
struct EqualInputs {
    explicit EqualInputs(std::int64_t n)
        : algebra(std::make_unique<Ring>(1, std::vector<std::string>{"x"}, OrderDegRevLex, 0),
                  std::make_unique<CoeffField>(32003)),
          input(&algebra) {
        std::vector<SyzPolyPtr> polys;
        for (std::int64_t i = 0; i < n; ++i) {
            Poly* p = algebra.newPoly();
            Monom* x = algebra.ring().newMonom();
            x->exps[0] = 1;
            algebra.insertTerm(algebra.newTerm(algebra.field().newCoeff(1), x), *p);
            algebra.insertTerm(algebra.newTerm(algebra.field().newCoeff(-1), algebra.ring().newMonom()), *p);
            polys.emplace_back(algebra, algebra.newSyzPoly(p, 0));
        }
        input.adopt(polys);
    }
    Algebra algebra;
    BasisList input;
};

void BM_SetupOfEqualInputs(benchmark::State& state, PairCriteria criteria) {
    EqualInputs inputs(state.range(0));
    for (auto _ : state) {
        GBasis g(inputs.input, nullptr, EngineOptions{false, false, false, criteria});
        benchmark::DoNotOptimize(g.queue().count());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK_CAPTURE(BM_SetupOfEqualInputs, classic, PairCriteria::Classic)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The setup, then every pair taken from the head of the queue (as the
// master hands them out, or gives up the queue when a run is stopped): all
// n - 1 pairs share the first copy, whose list of pairs each pop shortens
// at its front. Linear in n; taking them from the front of a plain vector
// was quadratic (100,000 copies: 2.3 s).
void BM_TakeEveryPairOfEqualInputs(benchmark::State& state) {
    EqualInputs inputs(state.range(0));
    for (auto _ : state) {
        GBasis g(inputs.input, nullptr, EngineOptions{});
        while (!g.queue().empty()) {
            SPair* p = g.queue().head();
            g.queue().pop(p);
            g.queue().freePair(p);
        }
        benchmark::DoNotOptimize(g.queue().count());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_TakeEveryPairOfEqualInputs)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
