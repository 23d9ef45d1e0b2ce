// Algebraic laws of every algebra's arithmetic on seeded random polynomials:
// associativity and both distributive laws of the product, commutativity of
// the sum, the leading term of a product, commutativity of the product where
// the algebra is commutative, and the commutative product when no variable
// has a partner. Associativity together with the hand-checked relations pins
// the non-commutative products down: a wrong rewriting rule is almost never
// associative.
#include "support/NcAlgebraBuilder.hpp"
#include "support/PolyBuilder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace velmora {
namespace {

using testing::dump;
using testing::makeAlgebra;
using testing::makePBW;
using testing::makeWeyl;
using testing::randomPoly;

struct AlgebraCase {
    const char* name;
    std::function<std::unique_ptr<Algebra>(std::int32_t p)> make;
};

const AlgebraCase kAlgebras[] = {
    {"CommutativeDegRevLex",
     [](std::int32_t p) {
         return makeAlgebra({"x", "y", "z"}, OrderDegRevLex, p);
     }},
    {"CommutativeLex",
     [](std::int32_t p) {
         return makeAlgebra({"x", "y", "z"}, OrderLex, p);
     }},
    {"CommutativeGlex",
     [](std::int32_t p) {
         return makeAlgebra({"x", "y", "z"}, OrderGlex, p);
     }},
    // Two Weyl pairs: d1 acts on x1, d2 on x2.
    {"Weyl2Pairs",
     [](std::int32_t p) {
         return makeWeyl({"x1", "x2", "d1", "d2"}, {2, 3, -1, -1}, OrderGlex, p);
     }},
    // A Weyl-type pair (D on x) and a shift-type pair (S on y), under LEX.
    {"PBWWeylAndShift",
     [](std::int32_t p) {
         return makePBW({"x", "y", "D", "S"}, {2, -1, -1, -1}, {-1, 3, -1, -1}, OrderLex, p);
     }},
    // The same relations in another variable order, under DEGREVLEX.
    {"PBWOperatorsFirst",
     [](std::int32_t p) {
         return makePBW({"D", "S", "x", "y"}, {-1, -1, 0, -1}, {-1, -1, -1, 1}, OrderDegRevLex, p);
     }},
};
constexpr int kCommutativeAlgebras = 3; // the first entries of kAlgebras

// Small primes make cancellations frequent, the largest makes every product
// of coefficients overflow 32 bits.
constexpr std::int32_t kPrimes[] = {7, 32003, 2147483647};

constexpr unsigned kSeeds[] = {1, 2, 3, 20240607, 977};

// 1 to 5 terms.
Poly* shortRandomPoly(Algebra& A, std::mt19937& rng, int maxExp) {
    std::uniform_int_distribution<int> count(1, 5);
    const int terms = count(rng);
    return randomPoly(A, rng, terms, maxExp);
}

struct Triple {
    std::string label;
    PolyPtr a, b, c;
};

// Two seeded families: one short triple per seed with exponents up to maxExp,
// and twenty longer triples (6, 5 and 4 terms, exponents up to 3) from one
// seed per prime.
std::vector<Triple> triples(Algebra& A, int maxExp) {
    std::vector<Triple> out;
    for (unsigned seed : kSeeds) {
        std::mt19937 rng(seed);
        PolyPtr a(A, shortRandomPoly(A, rng, maxExp));
        PolyPtr b(A, shortRandomPoly(A, rng, maxExp));
        PolyPtr c(A, shortRandomPoly(A, rng, maxExp));
        out.push_back({"seed " + std::to_string(seed), std::move(a), std::move(b), std::move(c)});
    }
    const unsigned seed = 20261215u + static_cast<unsigned>(A.field().p());
    std::mt19937 rng(seed);
    for (int round = 0; round < 20; ++round) {
        PolyPtr a(A, randomPoly(A, rng, 6, 3));
        PolyPtr b(A, randomPoly(A, rng, 5, 3));
        PolyPtr c(A, randomPoly(A, rng, 4, 3));
        out.push_back({"seed " + std::to_string(seed) + " round " + std::to_string(round), std::move(a), std::move(b),
                       std::move(c)});
    }
    return out;
}

using LawParam = std::tuple<int, std::int32_t>; // index into kAlgebras, prime

class AlgebraLaws : public ::testing::TestWithParam<LawParam> {
protected:
    void SetUp() override { A = kAlgebras[std::get<0>(GetParam())].make(std::get<1>(GetParam())); }

    // f * g and f + g, checked for the canonical form and printed; kept in
    // *keep when given.
    std::string product(const Poly& f, const Poly& g, PolyPtr* keep = nullptr) {
        return combine(f, g, keep, [this](const Poly& x, const Poly& y, Poly& out) { A->product(x, y, out); });
    }
    std::string sum(const Poly& f, const Poly& g, PolyPtr* keep = nullptr) {
        return combine(f, g, keep, [this](const Poly& x, const Poly& y, Poly& out) { A->sum(x, y, out); });
    }

    std::unique_ptr<Algebra> A;

private:
    template <class Op>
    std::string combine(const Poly& f, const Poly& g, PolyPtr* keep, Op op) {
        PolyPtr out = ownedPoly(*A);
        op(f, g, *out);
        EXPECT_TRUE(A->isCanonical(*out)) << dump(*A, *out);
        std::string text = dump(*A, *out);
        if (keep != nullptr) *keep = std::move(out);
        return text;
    }
};

TEST_P(AlgebraLaws, ProductIsAssociative) {
    for (const Triple& t : triples(*A, 3)) {
        SCOPED_TRACE(t.label);
        PolyPtr ab, bc;
        product(*t.a, *t.b, &ab);
        product(*t.b, *t.c, &bc);
        EXPECT_EQ(product(*ab, *t.c), product(*t.a, *bc));
    }
}

TEST_P(AlgebraLaws, ProductDistributesOverSums) {
    for (const Triple& t : triples(*A, 4)) {
        SCOPED_TRACE(t.label);
        PolyPtr bPlusC, aPlusB, ab, ac, bc;
        sum(*t.b, *t.c, &bPlusC);
        sum(*t.a, *t.b, &aPlusB);
        product(*t.a, *t.b, &ab);
        product(*t.a, *t.c, &ac);
        product(*t.b, *t.c, &bc);
        EXPECT_EQ(product(*t.a, *bPlusC), sum(*ab, *ac));
        EXPECT_EQ(product(*aPlusB, *t.c), sum(*ac, *bc));
    }
}

TEST_P(AlgebraLaws, SumIsCommutative) {
    for (const Triple& t : triples(*A, 4)) {
        SCOPED_TRACE(t.label);
        EXPECT_EQ(sum(*t.a, *t.b), sum(*t.b, *t.a));
        EXPECT_EQ(sum(*t.b, *t.c), sum(*t.c, *t.b));
    }
}

TEST_P(AlgebraLaws, LeadingTermIsTheProductOfTheLeadingTerms) {
    const int n = A->ring().numVars();
    for (const Triple& t : triples(*A, 5)) {
        SCOPED_TRACE(t.label);
        ASSERT_NE(t.a->first, nullptr);
        ASSERT_NE(t.b->first, nullptr);
        PolyPtr ab;
        product(*t.a, *t.b, &ab);
        ASSERT_NE(ab->first, nullptr);
        Coeff lc = *t.a->first->coeff;
        A->field().mul(t.b->first->coeff, &lc);
        EXPECT_EQ(*ab->first->coeff, lc);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(ab->first->monom->exps[i], t.a->first->monom->exps[i] + t.b->first->monom->exps[i]);
    }
}

// Only where the algebra is commutative.
class CommutativeAlgebraLaws : public AlgebraLaws {};

TEST_P(CommutativeAlgebraLaws, ProductIsCommutative) {
    for (const Triple& t : triples(*A, 3)) {
        SCOPED_TRACE(t.label);
        EXPECT_EQ(product(*t.a, *t.b), product(*t.b, *t.a));
        EXPECT_EQ(product(*t.b, *t.c), product(*t.c, *t.b));
    }
}

std::string lawCaseName(const ::testing::TestParamInfo<LawParam>& info) {
    return std::string(kAlgebras[std::get<0>(info.param)].name) + "_p" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryAlgebra, AlgebraLaws,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kAlgebras))),
                                            ::testing::ValuesIn(kPrimes)),
                         lawCaseName);

INSTANTIATE_TEST_SUITE_P(CommutativeAlgebras, CommutativeAlgebraLaws,
                         ::testing::Combine(::testing::Range(0, kCommutativeAlgebras), ::testing::ValuesIn(kPrimes)),
                         lawCaseName);

TEST(AlgebraCases, TheCommutativeOnesComeFirst) {
    for (int i = 0; i < static_cast<int>(std::size(kAlgebras)); ++i)
        EXPECT_EQ(kAlgebras[i].make(7)->kind() == KindCommutative, i < kCommutativeAlgebras) << kAlgebras[i].name;
}

TEST(NoRelations, ProductIsTheCommutativeOne) {
    const std::vector<std::string> names = {"a", "b", "c"};
    auto C = makeAlgebra(names, OrderGlex, 7);
    std::vector<std::unique_ptr<Algebra>> others;
    others.push_back(makeWeyl(names, {-1, -1, -1}, OrderGlex, 7));
    others.push_back(makePBW(names, {-5, -1, -1}, {-1, -2, -1}, OrderGlex, 7));
    for (auto& A : others) {
        SCOPED_TRACE(A->kindName());
        for (unsigned seed : kSeeds) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            std::mt19937 rngC(seed), rngA(seed);
            PolyPtr f(*C, shortRandomPoly(*C, rngC, 4)), g(*C, shortRandomPoly(*C, rngC, 4));
            PolyPtr h(*A, shortRandomPoly(*A, rngA, 4)), k(*A, shortRandomPoly(*A, rngA, 4));
            PolyPtr fg(*C, C->newPoly()), hk(*A, A->newPoly());
            C->product(*f, *g, *fg);
            A->product(*h, *k, *hk);
            EXPECT_EQ(dump(*A, *hk), dump(*C, *fg));
        }
    }
}

} // namespace
} // namespace velmora
