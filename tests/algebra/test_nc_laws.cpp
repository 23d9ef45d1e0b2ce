// Algebraic laws of the non-commutative products on seeded random
// polynomials: associativity and both distributive laws, the leading term of
// a product, and the commutative product when no variable has a partner.
// Associativity together with the hand-checked relations pins the product
// down: a wrong rewriting rule is almost never associative.
#include "support/NcAlgebraBuilder.hpp"
#include "support/PolyBuilder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <tuple>

namespace velmora {
namespace {

using testing::dump;
using testing::makePBW;
using testing::makeTerm;
using testing::makeWeyl;

// Pairs a suffix for the generated test name with a factory that builds the algebra for a
// characteristic p; SetUp chooses one by the first test parameter.
struct AlgebraMaker {
    const char* name;
    std::function<std::unique_ptr<Algebra>(std::int32_t p)> make;
};

// Entries are chosen by position, and that position is the first parameter in
// INSTANTIATE_TEST_SUITE_P, so a new entry needs a matching value in its Values(0, 1, 2).
const AlgebraMaker kMakers[] = {
    // Two Weyl pairs: d1 acts on x1, d2 on x2.
    {"Weyl2Pairs",
     [](std::int32_t p) { return makeWeyl({"x1", "x2", "d1", "d2"}, {2, 3, -1, -1}, OrderGlex, p); }},
    // A Weyl-type pair (D on x) and a shift-type pair (S on y), under LEX.
    {"PBWWeylAndShift",
     [](std::int32_t p) {
         // Each array gives, for the variable at that position, the index of its partner, and -1
         // means none: x (0) points to D (2) in the first array and y (1) to S (3) in the second.
         return makePBW({"x", "y", "D", "S"}, {2, -1, -1, -1}, {-1, 3, -1, -1}, OrderLex, p);
     }},
    // The same relations in another variable order, under DEGREVLEX.
    {"PBWOperatorsFirst",
     [](std::int32_t p) {
         // The same pairs with the variables reordered: x, now at 2, points to D at 0 and y, at 3,
         // to S at 1, so the indices follow the new positions.
         return makePBW({"D", "S", "x", "y"}, {-1, -1, 0, -1}, {-1, -1, -1, 1}, OrderDegRevLex, p);
     }},
};

// Draws 1 to 5 terms. For each term it draws one exponent per variable in [0, maxExp], then the
// coefficient. Callers wrap the result in a PolyPtr.
Poly* randomPoly(Algebra& A, std::mt19937& rng, int maxExp) {
    const int n = A.ring().numVars();
    std::uniform_int_distribution<int> count(1, 5), exp(0, maxExp);
    // Zero is excluded, so each drawn term has a nonzero coefficient; for p = 7 the coefficients
    // are 1 to 6.
    std::uniform_int_distribution<std::int64_t> coeff(1, A.field().p() - 1);
    Poly* P = A.newPoly();
    // Draws come in a fixed order: the count, then each term's exponents and coefficient. Two
    // algebras with the same variable count and p therefore get the same terms from the same seed,
    // which NoRelations relies on.
    const int terms = count(rng);
    for (int k = 0; k < terms; ++k) {
        std::vector<int> e(static_cast<std::size_t>(n));
        for (int& x : e) x = exp(rng);
        A.insertTerm(makeTerm(A, coeff(rng), e), *P);
    }
    return P;
}

class NonCommutativeLaws
    : public ::testing::TestWithParam<std::tuple<int, std::int32_t>> {
protected:
    void SetUp() override {
        // The parameter is (maker index, p), and each test gets a fresh algebra.
        const auto& maker = kMakers[std::get<0>(GetParam())];
        A = maker.make(std::get<1>(GetParam()));
    }
    // f * g and f + g as new polynomials, checked for the invariant.
    std::string product(const Poly& f, const Poly& g, PolyPtr* keep = nullptr) {
        return combine(f, g, keep, [this](const Poly& x, const Poly& y, Poly& out) { A->product(x, y, out); });
    }
    std::string sum(const Poly& f, const Poly& g, PolyPtr* keep = nullptr) {
        return combine(f, g, keep, [this](const Poly& x, const Poly& y, Poly& out) { A->sum(x, y, out); });
    }

    std::unique_ptr<Algebra> A;

private:
    // Makes the result in a new polynomial, applies op, and checks the result is in canonical
    // form. It returns the dumped text, which is what the tests compare.
    template <class Op>
    std::string combine(const Poly& f, const Poly& g, PolyPtr* keep, Op op) {
        PolyPtr out = ownedPoly(*A);
        op(f, g, *out);
        EXPECT_TRUE(A->isCanonical(*out)) << dump(*A, *out);
        std::string text = dump(*A, *out);
        // The text is taken before the move, so it does not depend on what a moved-from PolyPtr
        // holds.
        if (keep != nullptr) *keep = std::move(out);
        return text;
    }
};

// Each test repeats its check for every seed; SCOPED_TRACE names the seed in a failure.
constexpr unsigned kSeeds[] = {1, 2, 3, 20240607, 977};

TEST_P(NonCommutativeLaws, ProductIsAssociative) {
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // All three polynomials come from one generator in order, so b and c also depend on the
        // draws for a.
        PolyPtr a(*A, randomPoly(*A, rng, 3)), b(*A, randomPoly(*A, rng, 3)), c(*A, randomPoly(*A, rng, 3));
        // These placeholders are replaced through keep by the polynomials that combine creates.
        PolyPtr ab(*A, A->newPoly()), bc(*A, A->newPoly());
        product(*a, *b, &ab);
        product(*b, *c, &bc);
        EXPECT_EQ(product(*ab, *c), product(*a, *bc));
    }
}

// Both sides are checked, a(b+c) = ab+ac and (a+b)c = ac+bc, because a non-commutative product can
// satisfy one law and not the other.
TEST_P(NonCommutativeLaws, ProductDistributesOverSums) {
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        PolyPtr a(*A, randomPoly(*A, rng, 4)), b(*A, randomPoly(*A, rng, 4)), c(*A, randomPoly(*A, rng, 4));
        PolyPtr bPlusC(*A, A->newPoly()), aPlusB(*A, A->newPoly());
        PolyPtr ab(*A, A->newPoly()), ac(*A, A->newPoly()), bc(*A, A->newPoly());
        sum(*b, *c, &bPlusC);
        sum(*a, *b, &aPlusB);
        product(*a, *b, &ab);
        product(*a, *c, &ac);
        product(*b, *c, &bc);
        EXPECT_EQ(product(*a, *bPlusC), sum(*ab, *ac));
        EXPECT_EQ(product(*aPlusB, *c), sum(*ac, *bc));
    }
}

// The leading term of ab must have coefficient lc(a)·lc(b) in the field and exponents that are the
// sums of the exponents of a's and b's leading terms. This takes first to be the leading term.
TEST_P(NonCommutativeLaws, LeadingTermIsTheProductOfTheLeadingTerms) {
    const int n = A->ring().numVars();
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        PolyPtr a(*A, randomPoly(*A, rng, 5)), b(*A, randomPoly(*A, rng, 5));
        PolyPtr ab(*A, A->newPoly());
        product(*a, *b, &ab);
        // 7 and 2147483647 are prime, so two nonzero leading coefficients give a nonzero product
        // and ab cannot be empty.
        ASSERT_NE(ab->first, nullptr);
        Coeff lc = *a->first->coeff;
        // lc starts as a's leading coefficient, and mul folds b's leading coefficient into it.
        A->field().mul(b->first->coeff, &lc);
        EXPECT_EQ(*ab->first->coeff, lc);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(ab->first->monom->exps[i], a->first->monom->exps[i] + b->first->monom->exps[i]);
    }
}

// Three makers times two primes give six instances, named for example Weyl2Pairs_p7.
INSTANTIATE_TEST_SUITE_P(
    RandomPolynomials, NonCommutativeLaws,
    ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(7, 2147483647)),
    [](const ::testing::TestParamInfo<std::tuple<int, std::int32_t>>& info) {
        return std::string(kMakers[std::get<0>(info.param)].name) + "_p" + std::to_string(std::get<1>(info.param));
    });

// Separate generators with the same seed, the same variables and the same p give h and k exactly
// the terms of f and g. Without partners, the non-commutative product must dump like the
// commutative one.
TEST(NoRelations, ProductIsTheCommutativeOne) {
    const std::vector<std::string> names = {"a", "b", "c"};
    auto C = testing::makeAlgebra(names, OrderGlex, 7);
    std::vector<std::unique_ptr<Algebra>> others;
    others.push_back(makeWeyl(names, {-1, -1, -1}, OrderGlex, 7));
    // The test expects negative entries such as -5 and -2 to behave like -1, meaning no partner.
    others.push_back(makePBW(names, {-5, -1, -1}, {-1, -2, -1}, OrderGlex, 7));
    for (auto& A : others) {
        SCOPED_TRACE(A->kindName());
        for (unsigned seed : kSeeds) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            std::mt19937 rngC(seed), rngA(seed);
            PolyPtr f(*C, randomPoly(*C, rngC, 4)), g(*C, randomPoly(*C, rngC, 4));
            PolyPtr h(*A, randomPoly(*A, rngA, 4)), k(*A, randomPoly(*A, rngA, 4));
            PolyPtr fg(*C, C->newPoly()), hk(*A, A->newPoly());
            C->product(*f, *g, *fg);
            A->product(*h, *k, *hk);
            EXPECT_EQ(dump(*A, *hk), dump(*C, *fg));
        }
    }
}

} // namespace
} // namespace velmora
