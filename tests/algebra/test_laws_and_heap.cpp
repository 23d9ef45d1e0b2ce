// Algebraic laws of the commutative product on seeded random polynomials, and
// proof that terms, coefficients and monomials never touch the general heap.
#include "algebra/Algebra.hpp"
#include "support/PolyBuilder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

namespace {
// Counts every call to the global operator new. Relaxed order is enough because only the total is
// read.
std::atomic<long> heapCalls{0};
}

void* operator new(std::size_t n) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request is rounded up to one byte, because malloc(0) may return null and that
    // would be reported as bad_alloc.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The replacement new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
// The sized form is replaced as well, so sized deallocations also go back to free.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace velmora;
using namespace velmora::testing;

namespace {

Poly* randomPoly(Algebra& A, std::mt19937& rng, int terms, int maxExp) {
    Poly* P = A.newPoly();
    std::uniform_int_distribution<int> e(0, maxExp);
    // Coefficients are drawn from 1..p-1, so no term starts with a zero coefficient.
    std::uniform_int_distribution<long long> c(1, A.field().p() - 1);
    for (int i = 0; i < terms; ++i) {
        std::vector<int> exps(static_cast<std::size_t>(A.ring().numVars()));
        for (int& x : exps) x = e(rng);
        A.insertTerm(makeTerm(A, c(rng), exps), *P);
    }
    return P;
}

struct LawCase {
    std::int32_t p;
    int order;
};

void PrintTo(const LawCase& c, std::ostream* os) { *os << "p=" << c.p << " order=" << c.order; }

class CommutativeLaws : public ::testing::TestWithParam<LawCase> {};

TEST_P(CommutativeLaws, ProductIsAssociativeCommutativeAndDistributive) {
    // The seed depends on p, so each case uses different polynomials but every run repeats them;
    // the trace prints the seed so a failure can be reproduced.
    const unsigned seed = 20261215u + static_cast<unsigned>(GetParam().p);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto A = makeAlgebra({"x", "y", "z"}, GetParam().order, GetParam().p);
    for (int round = 0; round < 20; ++round) {
        PolyPtr a(*A, randomPoly(*A, rng, 6, 3)), b(*A, randomPoly(*A, rng, 5, 3)), c(*A, randomPoly(*A, rng, 4, 3));
        PolyPtr ab(*A, A->newPoly()), ab_c(*A, A->newPoly()), bc(*A, A->newPoly()), a_bc(*A, A->newPoly());
        A->product(*a, *b, *ab);
        A->product(*ab, *c, *ab_c);
        A->product(*b, *c, *bc);
        A->product(*a, *bc, *a_bc);
        // Results are compared through their dumps, which relies on the products being canonical;
        // the loop at the end checks that.
        EXPECT_EQ(dump(*A, *ab_c), dump(*A, *a_bc));
        PolyPtr ba(*A, A->newPoly());
        A->product(*b, *a, *ba);
        EXPECT_EQ(dump(*A, *ab), dump(*A, *ba));
        // a(b + c) = ab + ac
        PolyPtr bpc(*A, A->newPoly()), lhs(*A, A->newPoly()), ac(*A, A->newPoly()), rhs(*A, A->newPoly());
        A->sum(*b, *c, *bpc);
        A->product(*a, *bpc, *lhs);
        A->product(*a, *c, *ac);
        A->sum(*ab, *ac, *rhs);
        EXPECT_EQ(dump(*A, *lhs), dump(*A, *rhs));
        for (Poly* P : {ab.get(), ab_c.get(), bc.get(), a_bc.get(), ba.get(), bpc.get(), lhs.get(), rhs.get()}) EXPECT_TRUE(A->isCanonical(*P));
    }
}

INSTANTIATE_TEST_SUITE_P(Primes, CommutativeLaws,
                         ::testing::Values(LawCase{7, OrderDegRevLex}, LawCase{32003, OrderLex},
                                           LawCase{2147483647, OrderGlex}));

TEST(HeapUse, ArithmeticOnWarmPoolsMakesNoHeapCallBesidesPolyObjects) {
#ifdef VELMORA_POOL_DEBUG
    // Under debug pools every block comes from the heap, so this count would be meaningless.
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
    // The count is taken after the polynomials and t have been allocated, so only the loop's own
    // arithmetic is measured.
    const long before = heapCalls.load();
    const std::size_t chunks = A->terms().chunkCount() + A->ring().monoms().chunkCount() + A->field().cells().chunkCount();
    for (int i = 0; i < 100; ++i) {
        A->assignPoly(*work, *b);
        A->addPoly(*a, *work);
        A->mulTerm(t, *work);
        A->clearPoly(*work);
        // volatile keeps the compare from being optimised away, so the monomial comparison is also
        // covered by the count.
        volatile int c = A->ring().compare(a->first->monom, b->first->monom);
        (void)c;
    }
    EXPECT_EQ(heapCalls.load(), before);
    A->freeTerm(t);
    // Unchanged chunk counts show that the pools never grew during the loop, not just that no
    // operator new was called.
    EXPECT_EQ(A->terms().chunkCount() + A->ring().monoms().chunkCount() + A->field().cells().chunkCount(), chunks);
}

} // namespace
