// Sorting a companion at the end of a reduction: terms with distinct packed
// keys shaped like katsura7's under DEGREVLEX (eight 8-bit fields, the
// exponents below 16, so only the low four bits of each field differ),
// greatest key first. TermSort (gathered differing bits, radix) against a
// comparison sort of the same 12-byte terms. Items are terms, so
// items_per_second is terms sorted per second; the argument is the count.
#include "algebra/TermSort.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

using namespace velmora;

namespace {

struct [[gnu::packed]] Term {
    std::uint64_t key;
    std::uint32_t coeff;
};

std::vector<Term> companionTerms(std::size_t count) {
    std::mt19937_64 rng(3);
    std::set<std::uint64_t> keys;
    std::uint64_t vary = 0;
    for (int f = 0; f < 8; ++f) vary |= std::uint64_t{0x0f} << (8 * f);
    while (keys.size() < count) keys.insert((0xf0f0f0f0f0f0f0f0u & ~vary) | (rng() & vary));
    std::vector<Term> terms;
    for (const std::uint64_t key : keys) terms.push_back({key, static_cast<std::uint32_t>(rng() % 32003)});
    std::shuffle(terms.begin(), terms.end(), rng);
    return terms;
}

// The argument is the count; BM_TermSortRunByRun gathers the differing
// bits without the processor's instruction.
void sortCompanion(benchmark::State& state, bool gatherInstruction) {
    const std::vector<Term> terms = companionTerms(static_cast<std::size_t>(state.range(0)));
    TermSort sort;
    sort.useGatherInstruction(gatherInstruction);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        sort.clear();
        for (const Term& t : terms) sort.add(t.key, t.coeff);
        sort.forEachDescending([&](std::uint64_t key, std::uint32_t coeff) { sum += key ^ coeff; });
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TermSort(benchmark::State& state) { sortCompanion(state, true); }
BENCHMARK(BM_TermSort)->Arg(300)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8766)->Arg(50000);

void BM_TermSortRunByRun(benchmark::State& state) { sortCompanion(state, false); }
BENCHMARK(BM_TermSortRunByRun)->Arg(2000)->Arg(4000)->Arg(8766)->Arg(50000);

void BM_ComparisonSort(benchmark::State& state) {
    const std::vector<Term> terms = companionTerms(static_cast<std::size_t>(state.range(0)));
    std::vector<Term> work;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        work.assign(terms.begin(), terms.end());
        std::sort(work.begin(), work.end(), [](const Term& a, const Term& b) { return a.key > b.key; });
        for (const Term& t : work) sum += t.key ^ t.coeff;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComparisonSort)->Arg(300)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8766)->Arg(50000);

} // namespace

BENCHMARK_MAIN();
