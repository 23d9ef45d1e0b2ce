// One reduction step and one monomial comparison, the classic way and the
// fast way. BM_TopReduce eliminates x0 under LEX from a 300-term polynomial
// (exponents up to 3) with x0 - q, q a random 15-term quadratic in the other
// variables, with each reducer; items are reduction steps, so
// items_per_second is steps per second. BM_Compare* compare two monomials: Ring::compare on exponent
// vectors (a switch and degree sums per call), MonomLayout's word rows, and
// the hash reducer's packed 64-bit keys. BM_ReduceToZero reduces, by a
// whole Groebner basis, each element times each variable: long reductions
// to zero whose product terms nearly all meet a monomial already there, with
// a large heap and many divisor searches, as in a real run (items are steps).
// BM_InstallPairs forms the pairs of a whole Groebner basis given as input,
// under each criteria. BM_FirstDivisor searches that basis's leads for a
// divisor of each of its terms.
#include "algebra/GeobucketReducer.hpp"
#include "algebra/HashReducer.hpp"
#include "algebra/PolyPtr.hpp"
#include "core/MonomLayout.hpp"
#include "groebner/GBasis.hpp"
#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/InputReader.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <random>

using namespace velmora;

namespace {

constexpr int kVars = 6;

std::unique_ptr<Algebra> makeAlgebra(int order = OrderDegRevLex) {
    std::vector<std::string> names;
    for (int i = 0; i < kVars; ++i) names.push_back("x" + std::to_string(i));
    return std::make_unique<Algebra>(std::make_unique<Ring>(kVars, names, order, 0),
                                     std::make_unique<CoeffField>(32003));
}

void addTerm(Algebra& A, Poly& P, std::int64_t c, const std::vector<int>& e) {
    Monom* m = A.ring().newMonom();
    for (int i = 0; i < kVars; ++i) m->exps[i] = e[static_cast<std::size_t>(i)];
    A.insertTerm(A.newTerm(A.field().newCoeff(c), m), P);
}

struct Fixture {
    std::unique_ptr<Algebra> A = makeAlgebra(OrderLex);
    std::vector<SyzPoly*> basis;
    Poly* p = nullptr;
    std::unique_ptr<DivisorLookup> lookup;

    Fixture() {
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> c(1, 32002), e(0, 3), var(1, kVars - 1);
        Poly* g = A->newPoly();
        addTerm(*A, *g, 1, {1, 0, 0, 0, 0, 0});
        while (Algebra::length(*g) < 16) {
            std::vector<int> x(kVars, 0);
            ++x[static_cast<std::size_t>(var(rng))];
            ++x[static_cast<std::size_t>(var(rng))];
            addTerm(*A, *g, c(rng), x);
        }
        basis.push_back(A->newSyzPoly(g, 0));
        p = A->newPoly();
        while (Algebra::length(*p) < 300) {
            std::vector<int> x(kVars, 0);
            for (int& v : x) v = e(rng);
            addTerm(*A, *p, c(rng), x);
        }
        lookup = std::make_unique<DivisorLookup>(A->ring());
        lookup->sync(0, basis[0]);
    }
    ~Fixture() {
        for (SyzPoly* s : basis) A->freeSyzPoly(s);
        A->deletePoly(p);
    }
};

void BM_TopReduce(benchmark::State& state, std::function<std::unique_ptr<Reducer>(Algebra&)> make) {
    Fixture f;
    auto reducer = make(*f.A);
    std::int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SyzPoly* s = f.A->newSyzPoly(f.A->copyPoly(*f.p), 0);
        state.ResumeTiming();
        steps += reducer->topReduce(*s, *f.lookup, nullptr);
        state.PauseTiming();
        f.A->freeSyzPoly(s);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(steps);
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_TopReduce, Classic, [](Algebra& A) {
    return std::make_unique<ClassicReducer>(A);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TopReduce, Geobucket, [](Algebra& A) {
    return std::make_unique<GeobucketReducer>(A);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TopReduce, Hash, [](Algebra& A) {
    return std::make_unique<HashReducer>(A);
})->Unit(benchmark::kMillisecond);

// A bench input's Groebner basis (one simulated slave) and its lookup.
struct WholeBasis {
    InputFile file;
    std::unique_ptr<BasisList> input;
    std::unique_ptr<Computation> run;
    std::unique_ptr<DivisorLookup> lookup;
    std::vector<const SyzPoly*> elements;

    explicit WholeBasis(const std::string& name)
        : file(readInputFile(std::string(VELMORA_SOURCE_DIR) + "/bench/inputs/" + name)) {
        input = std::make_unique<BasisList>(file.algebra.get());
        input->adopt(file.polys);
        run = std::make_unique<Computation>(*input);
        RunSettings settings;
        settings.numSlaves = 1;
        run->setSettings(settings);
        SimulatedRun driver;
        run->run(driver, nullptr);
        Algebra& A = run->algebra();
        lookup = std::make_unique<DivisorLookup>(A.ring());
        int i = 0;
        for (const BasisElem* e : run->gbasis().basis().elems()) {
            lookup->sync(i++, e->syz);
            elements.push_back(e->syz);
        }
    }
};

void BM_ReduceToZero(benchmark::State& state, const char* name,
                     std::function<std::unique_ptr<Reducer>(Algebra&)> make) {
    WholeBasis b(name);
    Algebra& A = b.run->algebra();
    auto reducer = make(A);
    // Each element times each variable: in the ideal, so it reduces to zero.
    std::vector<PolyPtr> products;
    for (const SyzPoly* g : b.elements) {
        for (int v = 0; v < A.ring().numVars(); ++v) {
            Monom* m = A.ring().newMonom();
            for (int i = 0; i < A.ring().numVars(); ++i) m->exps[i] = i == v ? 1 : 0;
            const TermPtr x(A, A.newTerm(A.field().newCoeff(1), m));
            products.emplace_back(A, A.copyPoly(*g->poly));
            A.mulTerm(x.get(), *products.back());
        }
    }
    std::int64_t steps = 0;
    for (auto _ : state) {
        for (const PolyPtr& p : products) {
            state.PauseTiming();
            SyzPoly* s = A.newSyzPoly(A.copyPoly(*p), 0);
            state.ResumeTiming();
            steps += reducer->topReduce(*s, *b.lookup, nullptr);
            state.PauseTiming();
            if (!s->poly->isZero()) state.SkipWithError("a multiple of an element did not reduce to zero");
            A.freeSyzPoly(s);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(steps);
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_ReduceToZero, katsura7_Hash, "katsura7.in", [](Algebra& A) {
    return std::make_unique<HashReducer>(A);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReduceToZero, katsura7_Geobucket, "katsura7.in", [](Algebra& A) {
    return std::make_unique<GeobucketReducer>(A);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReduceToZero, cyclic6_Hash, "cyclic6.in", [](Algebra& A) {
    return std::make_unique<HashReducer>(A);
})->Unit(benchmark::kMillisecond);
// Long reductions with a heap of thousands of monomials and a divisor
// search at most steps, as in the default run of katsura8.
BENCHMARK_CAPTURE(BM_ReduceToZero, katsura8_Hash, "katsura8.in", [](Algebra& A) {
    return std::make_unique<HashReducer>(A);
})->Unit(benchmark::kMillisecond);
// cyclic7's leads come off heaps of thousands of monomials, and its steps
// add tails of about a hundred terms to tables of a thousand and more.
BENCHMARK_CAPTURE(BM_ReduceToZero, cyclic7_Hash, "cyclic7.in", [](Algebra& A) {
    return std::make_unique<HashReducer>(A);
})->Unit(benchmark::kMillisecond);

// A whole Groebner basis given as input: the setup installs the pairs of
// each element with all the earlier ones under the given criteria, so the
// time is that of pair installation over a basis of realistic leads (items
// are elements installed; the input's copy is timed with them).
void BM_InstallPairs(benchmark::State& state, const char* name, PairCriteria criteria) {
    WholeBasis b(name);
    const BasisList& whole = b.run->gbasis().basis();
    EngineOptions options;
    options.criteria = criteria;
    std::int64_t elements = 0;
    std::int64_t pairs = 0;
    for (auto _ : state) {
        GBasis setup(whole, nullptr, options);
        elements += setup.basis().size();
        pairs = setup.queueCount();
    }
    state.SetItemsProcessed(elements);
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK_CAPTURE(BM_InstallPairs, katsura7, "katsura7.in", PairCriteria::Classic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstallPairs, cyclic7, "cyclic7.in", PairCriteria::Classic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstallPairs, katsura7_gm, "katsura7.in", PairCriteria::GebauerMoeller)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstallPairs, cyclic7_gm, "cyclic7.in", PairCriteria::GebauerMoeller)
    ->Unit(benchmark::kMillisecond);

// The earliest lead of a whole basis dividing each term of its elements
// (most tail terms have none: the search runs to the end of the list, as
// for the new monomials of a reduction). Items are searches.
void BM_FirstDivisor(benchmark::State& state, const char* name) {
    WholeBasis b(name);
    std::vector<const std::int32_t*> terms;
    for (const SyzPoly* e : b.elements)
        for (const Term* t = e->poly->first; t != nullptr; t = t->next) terms.push_back(t->monom->exps);
    std::int64_t searches = 0;
    for (auto _ : state) {
        int found = 0;
        for (const std::int32_t* exps : terms) found += b.lookup->firstDivisor(exps) >= 0 ? 1 : 0;
        benchmark::DoNotOptimize(found);
        searches += static_cast<std::int64_t>(terms.size());
    }
    state.SetItemsProcessed(searches);
}
BENCHMARK_CAPTURE(BM_FirstDivisor, katsura7, "katsura7.in")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstDivisor, cyclic7, "cyclic7.in")->Unit(benchmark::kMillisecond);

// Monomials of equal degree that differ only in their first variables: the
// classic compare sums both degrees and walks the exponents from the back.
struct ComparePair {
    std::unique_ptr<Algebra> A = makeAlgebra();
    Monom* x = A->ring().newMonom();
    Monom* y = A->ring().newMonom();
    ComparePair() {
        const int a[kVars] = {3, 1, 2, 2, 1, 1};
        const int b[kVars] = {2, 2, 2, 2, 1, 1};
        for (int i = 0; i < kVars; ++i) {
            x->exps[i] = a[i];
            y->exps[i] = b[i];
        }
    }
    ~ComparePair() {
        A->ring().freeMonom(x);
        A->ring().freeMonom(y);
    }
};

void BM_CompareRing(benchmark::State& state) {
    ComparePair c;
    for (auto _ : state) benchmark::DoNotOptimize(c.A->ring().compare(c.x, c.y));
}
BENCHMARK(BM_CompareRing);

void BM_CompareLayoutRows(benchmark::State& state) {
    ComparePair c;
    MonomLayout layout(c.A->ring());
    std::vector<MonomLayout::Word> a(static_cast<std::size_t>(layout.words())), b(a.size());
    layout.encode(c.x->exps, a.data());
    layout.encode(c.y->exps, b.data());
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(layout.compare(a.data(), b.data()));
    }
}
BENCHMARK(BM_CompareLayoutRows);

void BM_ComparePackedKeys(benchmark::State& state) {
    // The hash reducer's heap order: (degree, complemented key) under DEGREVLEX.
    ComparePair c;
    auto keyOf = [](const Monom* m, std::uint64_t& degree) {
        std::uint64_t key = 0;
        degree = 0;
        for (int v = 0; v < kVars; ++v) {
            key += static_cast<std::uint64_t>(m->exps[v]) << (10 * v);
            degree += static_cast<std::uint64_t>(m->exps[v]);
        }
        return ~key;
    };
    std::uint64_t da, db;
    const std::uint64_t ka = keyOf(c.x, da), kb = keyOf(c.y, db);
    for (auto _ : state) {
        benchmark::DoNotOptimize(da);
        benchmark::DoNotOptimize(db);
        benchmark::DoNotOptimize(da != db ? da > db : ka > kb);
    }
}
BENCHMARK(BM_ComparePackedKeys);

} // namespace

BENCHMARK_MAIN();
