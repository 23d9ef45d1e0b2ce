/*
 * Checks Algebra's polynomial operations on a two-variable commutative algebra over the integers
 * mod 7. It covers term insertion and merging, sums, products, scaling, copies and assignment,
 * SyzPoly values with companions, and single and repeated reduction steps. Each test builds
 * polynomials with the PolyBuilder helpers and holds them in PolyPtr, which releases them. Results
 * are compared as dump text, with terms in descending LEX order as coeff*[exponents] and the zero
 * polynomial shown as 0. Several tests also read the pools' in-use and chunk counts to see blocks
 * released or reused.
 */
#include "algebra/Algebra.hpp"
#include "core/VelmoraError.hpp"
#include "support/PolyBuilder.hpp"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::testing;

namespace {

// x, y under LEX with p = 7 unless a test says otherwise.
class Commutative : public ::testing::Test {
protected:
    // LEX puts x above y, so [1,0] sorts before [0,1]; every coefficient below is a residue mod 7.
    std::unique_ptr<Algebra> A = makeAlgebra({"x", "y"}, OrderLex, 7);
    std::string show(const Poly& P) { return dump(*A, P); }
};

TEST_F(Commutative, InsertTermKeepsOrderAndMerges) {
    PolyPtr P(*A, A->newPoly());
    A->insertTerm(makeTerm(*A, 2, {0, 1}), *P);
    EXPECT_EQ(show(*P), "2*[0,1]");
    // [1,0] is larger than the existing [0,1] under LEX, so it goes in front.
    A->insertTerm(makeTerm(*A, 1, {1, 0}), *P);
    A->insertTerm(makeTerm(*A, 5, {0, 0}), *P); // smaller than every term: appended
    EXPECT_EQ(show(*P), "1*[1,0] + 2*[0,1] + 5*[0,0]");
    // Same monomial as an existing term: the coefficients add in place, 2 + 3 = 5, and the term
    // count stays at three.
    A->insertTerm(makeTerm(*A, 3, {0, 1}), *P);
    EXPECT_EQ(show(*P), "1*[1,0] + 5*[0,1] + 5*[0,0]");
    EXPECT_TRUE(A->isCanonical(*P));
}

TEST_F(Commutative, InsertTermCancellingReleasesBothTerms) {
    PolyPtr P(*A, makePoly(*A, {{4, {1, 0}}, {1, {0, 1}}}));
    const int before = A->terms().inUse();
    // 4 + 3 = 7, which is 0 mod 7, so the x term disappears.
    A->insertTerm(makeTerm(*A, 3, {1, 0}), *P);
    EXPECT_EQ(show(*P), "1*[0,1]");
    // before counts P's two terms. makeTerm adds one, and the cancellation releases both the new
    // and the old x term, so the net is before + 1 - 2. Each term holds one coefficient cell and
    // one monomial, so those pools move by the same amount.
    EXPECT_EQ(A->terms().inUse(), before - 1);
    EXPECT_EQ(A->field().cells().inUse(), before - 1);
    EXPECT_EQ(A->ring().monoms().inUse(), before - 1);
}

TEST_F(Commutative, InsertTermWithZeroCoefficient) {
    PolyPtr P(*A, makePoly(*A, {{4, {1, 0}}}));
    // A zero-coefficient term with a new monomial stays in the polynomial as 0*[0,1]; insertTerm
    // does not drop it.
    A->insertTerm(A->newTerm(A->field().newCoeff(0), makeMonom(*A, {0, 1})), *P);
    EXPECT_EQ(show(*P), "4*[1,0] + 0*[0,1]");
    // Merging a zero into the existing x term leaves its 4 unchanged.
    A->insertTerm(A->newTerm(A->field().newCoeff(0), makeMonom(*A, {1, 0})), *P);
    EXPECT_EQ(show(*P), "4*[1,0] + 0*[0,1]");
}

TEST_F(Commutative, AddPolyTable) {
    struct Row {
        std::initializer_list<TermSpec> a, P;
        std::string expected;
    };
    // Row 1: 1 + 6 and 3 + 4 are both 7, so every term cancels. Last row: the x coefficients 1 + 6
    // and the constants 2 + 5 vanish, leaving only y.
    const Row rows[] = {
        {{{1, {1, 0}}, {3, {0, 1}}}, {{6, {1, 0}}, {4, {0, 1}}}, "0"}, // negatives cancel completely
        {{}, {{2, {1, 0}}}, "2*[1,0]"},                                // adding zero
        {{{2, {1, 0}}, {1, {0, 0}}}, {}, "2*[1,0] + 1*[0,0]"},         // into zero: a copy
        {{{1, {2, 0}}, {1, {0, 1}}}, {{1, {1, 1}}, {1, {0, 0}}}, "1*[2,0] + 1*[1,1] + 1*[0,1] + 1*[0,0]"},
        {{{1, {1, 0}}, {2, {0, 0}}}, {{6, {1, 0}}, {1, {0, 1}}, {5, {0, 0}}}, "1*[0,1]"},
    };
    for (const Row& r : rows) {
        PolyPtr a(*A, makePoly(*A, r.a));
        PolyPtr P(*A, makePoly(*A, r.P));
        const std::string aBefore = show(*a);
        // addPoly adds its first argument into its second and must leave the first as it was.
        A->addPoly(*a, *P);
        EXPECT_EQ(show(*P), r.expected);
        EXPECT_EQ(show(*a), aBefore);
        EXPECT_TRUE(A->isCanonical(*P));
    }
}

TEST_F(Commutative, MulTermAndProducts) {
    PolyPtr P(*A, makePoly(*A, {{1, {1, 0}}, {2, {0, 1}}}));
    Term* t = makeTerm(*A, 3, {1, 0});
    // mulTerm multiplies P in place and leaves t with the caller, hence the freeTerm below: 3x(x +
    // 2y) = 3x^2 + 6xy.
    A->mulTerm(t, *P);
    EXPECT_EQ(show(*P), "3*[2,0] + 6*[1,1]");
    A->freeTerm(t);

    PolyPtr f(*A, makePoly(*A, {{1, {1, 0}}, {1, {0, 1}}}));
    PolyPtr g(*A, makePoly(*A, {{1, {1, 0}}, {6, {0, 1}}}));
    PolyPtr out(*A, makePoly(*A, {{5, {3, 3}}}));
    // (x + y)(x + 6y) = x^2 + 7xy + 6y^2, and 7xy vanishes mod 7. The 5*[3,3] already in out is
    // replaced, not added to.
    A->product(*f, *g, *out);
    EXPECT_EQ(show(*out), "1*[2,0] + 6*[0,2]"); // (x+y)(x-y)
    PolyPtr zero(*A, A->newPoly());
    A->product(*zero, *g, *out);
    EXPECT_EQ(show(*out), "0");

    PolyPtr s(*A, A->newPoly());
    // (x + y) + (x + 6y) = 2x + 7y, which is 2x; both operands stay as they were.
    A->sum(*f, *g, *s);
    EXPECT_EQ(show(*s), "2*[1,0]");
    EXPECT_EQ(show(*f), "1*[1,0] + 1*[0,1]");
    EXPECT_EQ(show(*g), "1*[1,0] + 6*[0,1]");

    Coeff* k = A->field().newCoeff(3);
    // scale does not take ownership of k, so the caller releases it.
    A->scale(k, *f);
    A->field().release(k);
    EXPECT_EQ(show(*f), "3*[1,0] + 3*[0,1]");
}

TEST_F(Commutative, StorageCopiesAreIndependentAndReuseBlocks) {
    PolyPtr P(*A, makePoly(*A, {{1, {2, 0}}, {3, {1, 1}}, {2, {0, 0}}}));
    PolyPtr Q(*A, A->copyPoly(*P));
    EXPECT_EQ(show(*Q), show(*P));
    // copyPoly copies deeply: every term, coefficient cell and monomial of Q is a block of its
    // own.
    for (const Term *a = P->first, *b = Q->first; a; a = a->next, b = b->next) {
        EXPECT_NE(a, b);
        EXPECT_NE(a->coeff, b->coeff);
        EXPECT_NE(a->monom, b->monom);
    }
    const int terms = A->terms().inUse();
    const std::size_t chunks = A->terms().chunkCount();
    PolyPtr R(*A, makePoly(*A, {{1, {5, 0}}, {1, {4, 0}}, {1, {3, 0}}}));
    const int withR = A->terms().inUse();
    // R and P both hold three terms, so assignPoly reuses R's blocks: neither the in-use count nor
    // the chunk count changes.
    A->assignPoly(*R, *P);
    EXPECT_EQ(A->terms().inUse(), withR);
    EXPECT_EQ(A->terms().chunkCount(), chunks);
    EXPECT_EQ(show(*R), show(*P));
    PolyPtr zero(*A, A->newPoly());
    // Assigning zero releases R's three terms, which brings the count back to what P and Q alone
    // hold.
    A->assignPoly(*R, *zero);
    EXPECT_EQ(show(*R), "0");
    EXPECT_EQ(A->terms().inUse(), terms);
    PolyPtr zc(*A, A->copyPoly(*zero));
    EXPECT_EQ(show(*zc), "0");
}

TEST_F(Commutative, SyzPolyLifecycle) {
    // A count of 0 means no companions. With count 2, the companion slots start null, and
    // copySyzPoly keeps a null slot null.
    SyzPoly* s = A->newSyzPoly(makePoly(*A, {{1, {1, 0}}}), 0);
    EXPECT_EQ(s->count, 0);
    SyzPoly* c = A->newSyzPoly(makePoly(*A, {{2, {0, 1}}}), 2);
    c->comps[1] = makePoly(*A, {{3, {1, 1}}});
    SyzPoly* copy = A->copySyzPoly(*c);
    EXPECT_EQ(copy->comps[0], nullptr);
    EXPECT_EQ(show(*copy->comps[1]), "3*[1,1]");
    A->freeSyzPoly(s);
    A->freeSyzPoly(c);
    A->freeSyzPoly(copy);
    // freeSyzPoly accepts null. Once the three values are freed every pool is empty, since the
    // fixture holds nothing else.
    A->freeSyzPoly(nullptr);
    EXPECT_EQ(A->terms().inUse(), 0);
    EXPECT_EQ(A->ring().monoms().inUse(), 0);
    EXPECT_EQ(A->field().cells().inUse(), 0);
}

TEST_F(Commutative, FreeTermWithoutCoefficientFailsBeforeReleasingAnything) {
    Term* t = makeTerm(*A, 1, {1, 0});
    Coeff* c = t->coeff;
    t->coeff = nullptr;
    const int monoms = A->ring().monoms().inUse();
    // freeTerm rejects the missing coefficient before releasing the monomial, so the failed call
    // leaks nothing. The term can still be freed once its coefficient is restored.
    EXPECT_THROW(A->freeTerm(t), VelmoraError);
    EXPECT_EQ(A->ring().monoms().inUse(), monoms);
    t->coeff = c;
    A->freeTerm(t);
}

TEST_F(Commutative, ReduceStepTable) {
    struct Row {
        std::initializer_list<TermSpec> a, b;
        std::string expected;
    };
    // First row: lc(a)/lc(b) = 1/2 = 4 mod 7, so a -= 4x(2x + 1) = x^2 + 4x, leaving -4x + y = 3x
    // + y.
    const Row rows[] = {
        {{{1, {2, 0}}, {1, {0, 1}}}, {{2, {1, 0}}, {1, {0, 0}}}, "3*[1,0] + 1*[0,1]"}, // worked step
        {{{1, {1, 1}}}, {{1, {0, 2}}}, "1*[1,1]"},                                     // lead does not divide
        {{}, {{1, {1, 0}}}, "0"},                                                      // a zero
        {{{2, {1, 0}}}, {}, "2*[1,0]"},                                                // b zero
        {{{3, {1, 1}}, {2, {0, 0}}}, {{3, {1, 1}}, {2, {0, 0}}}, "0"},                 // a equals b
    };
    for (const Row& r : rows) {
        PolyPtr a(*A, makePoly(*A, r.a));
        PolyPtr b(*A, makePoly(*A, r.b));
        // reducePoly takes one step, and only when b's lead divides a's lead. A zero on either
        // side leaves a as it was.
        A->reducePoly(*a, *b);
        EXPECT_EQ(show(*a), r.expected);
        EXPECT_TRUE(A->isCanonical(*a));
    }
}

TEST_F(Commutative, ReduceCarriesComponents) {
    SyzPoly* a = A->newSyzPoly(makePoly(*A, {{1, {2, 0}}}), 1);
    a->comps[0] = makePoly(*A, {{1, {0, 0}}});
    SyzPoly* b = A->newSyzPoly(makePoly(*A, {{1, {1, 0}}, {1, {0, 1}}}), 1);
    b->comps[0] = makePoly(*A, {{1, {0, 1}}});
    // The companion takes the same multiple as the polynomial. x^2 - x(x + y) = -xy = 6xy, and 1 -
    // x*y = 6xy + 1.
    A->reduce(*a, *b); // a -= x*b
    EXPECT_EQ(show(*a->poly), "6*[1,1]");
    EXPECT_EQ(show(*a->comps[0]), "6*[1,1] + 1*[0,0]");
    A->freeSyzPoly(a);
    A->freeSyzPoly(b);
}

TEST_F(Commutative, ReduceByWalksTermByTerm) {
    // x^2 + x*y + y^2 by x + y: x^2 -> -xy, -xy + xy = 0 ... the loop makes one
    // step per pass and moves the remaining lead into a.
    PolyPtr a(*A, makePoly(*A, {{1, {2, 0}}, {1, {1, 1}}, {1, {0, 2}}}));
    PolyPtr b(*A, makePoly(*A, {{1, {1, 0}}, {1, {0, 1}}}));
    // x^2 + xy + y^2 - x(x + y) leaves y^2, which b's lead x does not divide, so the loop stops.
    A->reduceBy(*a, *b);
    EXPECT_EQ(show(*a), "1*[0,2]");
    PolyPtr zero(*A, A->newPoly());
    PolyPtr c(*A, makePoly(*A, {{1, {2, 0}}}));
    // Reducing by zero leaves c as it was.
    A->reduceBy(*c, *zero);
    EXPECT_EQ(show(*c), "1*[2,0]");
}

} // namespace
