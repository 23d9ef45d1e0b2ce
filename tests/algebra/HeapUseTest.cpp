// Proof that terms, coefficients and monomials never touch the general heap:
// every operator new of this test program is counted.
#include "algebra/Algebra.hpp"
#include "support/PolyBuilder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

namespace {
std::atomic<long> heapCalls{0};
}

void* operator new(std::size_t n) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The replacement new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace velmora;
using namespace velmora::testing;

namespace {

TEST(HeapUse, ArithmeticOnWarmPoolsMakesNoHeapCallBesidesPolyObjects) {
#ifdef VELMORA_POOL_DEBUG
    GTEST_SKIP() << "debug pools take every block from the heap on purpose";
#endif
    auto A = makeAlgebra({"x", "y", "z"}, OrderDegRevLex, 32003);
    std::mt19937 rng(7);
    PolyPtr a(*A, randomPoly(*A, rng, 200, 4));
    PolyPtr b(*A, randomPoly(*A, rng, 200, 4));
    PolyPtr work(*A, A->newPoly());
    // Warm the pools: the first round may carve chunks.
    A->assignPoly(*work, *b);
    A->addPoly(*a, *work);
    A->clearPoly(*work);
    Term* t = makeTerm(*A, 5, {1, 0, 2});
    const long before = heapCalls.load();
    const std::size_t chunks =
        A->terms().chunkCount() + A->ring().monoms().chunkCount() + A->field().cells().chunkCount();
    for (int i = 0; i < 100; ++i) {
        A->assignPoly(*work, *b);
        A->addPoly(*a, *work);
        A->mulTerm(t, *work);
        A->clearPoly(*work);
        volatile int c = A->ring().compare(a->first->monom, b->first->monom);
        (void)c;
    }
    EXPECT_EQ(heapCalls.load(), before);
    A->freeTerm(t);
    EXPECT_EQ(A->terms().chunkCount() + A->ring().monoms().chunkCount() + A->field().cells().chunkCount(), chunks);
}

} // namespace
