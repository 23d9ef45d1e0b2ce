// The products of the Weyl and PBW algebras on hand-computed cases, their
// rewriting tables, and the failures that guard them.
#include "support/NcAlgebraBuilder.hpp"
#include "support/PolyBuilder.hpp"

#include "core/VelmoraError.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::dump;
using testing::makePBW;
using testing::makePoly;
using testing::makeTerm;
using testing::makeWeyl;
using testing::TermSpec;

// x (index 0) and D (index 1) with D * x = x * D + 1, built as a WAlgebra or
// as a PBW_Algebra whose shift list is empty: both must multiply alike.
enum class Flavour { Weyl, PBW };

// Index 0 names index 1 as its partner and index 1 names none, so x and D form one pair. The PBW
// build passes the same list plus an all -1 shift list, so it has no shift pair.
std::unique_ptr<Algebra> makeXD(Flavour flavour, int order = OrderLex, std::int32_t p = 32003) {
    if (flavour == Flavour::Weyl) return makeWeyl({"x", "D"}, {1, -1}, order, p);
    return makePBW({"x", "D"}, {1, -1}, {-1, -1}, order, p);
}

// Each algebra reports overflow under its own name, so a failure test can tell which product path
// threw.
std::string overflowText(Flavour flavour) {
    return flavour == Flavour::Weyl ? "WAlgebra: binomial overflow" : "PBW_Algebra: binomial overflow";
}

// The suffix that gtest adds to each parameterised test name, so failures name the algebra rather
// than an index.
std::string flavourName(const ::testing::TestParamInfo<Flavour>& info) {
    return info.param == Flavour::Weyl ? "WAlgebra" : "PBW_Algebra";
}

// t * P through mulTerm, with the invariants every product must keep: the
// result is canonical and t is left as it was.
std::string multiply(Algebra& A, const TermSpec& t, std::initializer_list<TermSpec> P) {
    Term* term = makeTerm(A, t.first, t.second);
    PolyPtr poly(A, makePoly(A, P));
    // The coefficient is copied as text and the exponents as a vector before the call, so the
    // checks after mulTerm compare values and not the very memory that mulTerm may have written.
    const std::string before = std::to_string(*term->coeff);
    std::vector<int> exps(term->monom->exps, term->monom->exps + A.ring().numVars());
    // mulTerm writes t * P back into P itself. The term stays with the caller, which is why it is
    // freed only after the result has been dumped.
    A.mulTerm(term, *poly);
    EXPECT_TRUE(A.isCanonical(*poly)) << dump(A, *poly);
    EXPECT_EQ(std::to_string(*term->coeff), before);
    EXPECT_EQ(std::vector<int>(term->monom->exps, term->monom->exps + A.ring().numVars()), exps);
    std::string result = dump(A, *poly);
    A.freeTerm(term);
    return result;
}

// expected may be nullptr, and then the test checks only the shape of the result; the D^50 * x^50
// case uses this because its 51 terms are too long to spell out.
struct ProductCase {
    const char* what;
    int order;
    TermSpec t;
    std::initializer_list<TermSpec> P;
    const char* expected;
};

class WeylTypeProduct : public ::testing::TestWithParam<Flavour> {};

TEST_P(WeylTypeProduct, RewritesToStandardMonomials) {
    // Each expected value follows D^e * x^f = sum over j of (e choose j) * f!/(f-j)! * x^(f-j)
    // D^(e-j), for j up to min(e, f). For D^2*x^2, j = 1 gives 2*2 = 4 at [1,1] and j = 2 gives
    // 1*2 = 2 at [0,0]. In the cancelling case, D*x^2*D adds 2*[1,1] and D*32001*x adds
    // 32001*[1,1], and 2 + 32001 = 32003 is 0 mod p, so that term disappears.
    const ProductCase cases[] = {
        {"D*x", OrderLex, {1, {0, 1}}, {{1, {1, 0}}}, "1*[1,1] + 1*[0,0]"},
        {"x*D needs no rewriting", OrderLex, {1, {1, 0}}, {{1, {0, 1}}}, "1*[1,1]"},
        {"D*(x^2+1) under LEX", OrderLex, {1, {0, 1}}, {{1, {2, 0}}, {1, {0, 0}}}, "1*[2,1] + 2*[1,0] + 1*[0,1]"},
        {"D*(x^2+1) under GLEX", OrderGlex, {1, {0, 1}}, {{1, {2, 0}}, {1, {0, 0}}}, "1*[2,1] + 2*[1,0] + 1*[0,1]"},
        {"D^2*x^2", OrderGlex, {1, {0, 2}}, {{1, {2, 0}}}, "1*[2,2] + 4*[1,1] + 2*[0,0]"},
        {"D^3*x^2 stops at j = f", OrderGlex, {1, {0, 3}}, {{1, {2, 0}}}, "1*[2,3] + 6*[1,2] + 6*[0,1]"},
        {"D*x*D", OrderGlex, {1, {0, 1}}, {{1, {1, 1}}}, "1*[1,2] + 1*[0,1]"},
        {"5*x*D * x: the coordinate goes on last", OrderGlex, {5, {1, 1}}, {{1, {1, 0}}}, "5*[2,1] + 5*[1,0]"},
        {"constant left factor only scales", OrderGlex, {3, {0, 0}}, {{2, {1, 0}}, {1, {0, 1}}}, "6*[1,0] + 3*[0,1]"},
        {"zero left factor gives zero", OrderGlex, {0, {0, 1}}, {{1, {1, 0}}, {1, {0, 0}}}, "0"},
        {"zero polynomial stays zero", OrderGlex, {1, {0, 2}}, {}, "0"},
        {"a correction cancels a main term",
         OrderLex,
         {1, {0, 1}},
         {{1, {2, 1}}, {32001, {1, 0}}},
         "1*[2,2] + 32001*[0,0]"},
        {"D^51 * D needs no table", OrderGlex, {1, {0, 51}}, {{1, {0, 1}}}, "1*[0,52]"},
        {"x^60 * D: x has no partner", OrderGlex, {1, {60, 0}}, {{1, {0, 1}}}, "1*[60,1]"},
        {"D^50 * x^50 is inside the tables", OrderLex, {1, {0, 50}}, {{1, {50, 0}}}, nullptr},
    };
    for (const ProductCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh algebra is built for each case because the cases differ in monomial order.
        auto A = makeXD(GetParam(), c.order);
        const std::string result = multiply(*A, c.t, c.P);
        if (c.expected != nullptr) {
            EXPECT_EQ(result, c.expected);
        } else {
            // 51 terms (50 choose j) * 50!/(50-j)! * x^(50-j) D^(50-j), the
            // leading one untouched and the next one 50 * 50.
            EXPECT_EQ(result.substr(0, 15), "1*[50,50] + 250");
            // Terms are counted as the " + " separators plus one. The prefix check sees only the
            // first three digits of 2500 because it stops at 15 characters.
            std::size_t terms = 1;
            for (std::size_t at = result.find(" + "); at != std::string::npos; at = result.find(" + ", at + 1)) ++terms;
            EXPECT_EQ(terms, 51u);
        }
    }
}

TEST_P(WeylTypeProduct, CoefficientsVanishModuloSmallPrimes) {
    // D^2 * x^2 = x^2 D^2 + 4 x D + 2: the corrections are reduced mod p and
    // dropped when they vanish.
    const struct {
        std::int32_t p;
        const char* expected;
    } cases[] = {
        {7, "1*[2,2] + 4*[1,1] + 2*[0,0]"},
        {5, "1*[2,2] + 4*[1,1] + 2*[0,0]"},
        {3, "1*[2,2] + 1*[1,1] + 2*[0,0]"},
        {2, "1*[2,2]"},
    };
    // With p = 3 the 4 becomes 1. With p = 2 both 4 and 2 are 0, so only the leading term remains.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        auto A = makeXD(GetParam(), OrderGlex, c.p);
        EXPECT_EQ(multiply(*A, {1, {0, 2}}, {{1, {2, 0}}}), c.expected);
    }
}

TEST_P(WeylTypeProduct, LeftFactorMayBeATermOfTheProductItself) {
    // Variables D (index 0) and x (index 1), D first under LEX: P = D + x and
    // t = P's own leading term D, so D * (D + x) = D^2 + x D + 1.
    std::unique_ptr<Algebra> A;
    // The partner list {-1, 0} pairs index 1 (x) with index 0 (D), which is the reverse of the
    // indices used by makeXD.
    if (GetParam() == Flavour::Weyl) A = makeWeyl({"D", "x"}, {-1, 0}, OrderLex);
    else A = makePBW({"D", "x"}, {-1, 0}, {-1, -1}, OrderLex);
    PolyPtr P(*A, makePoly(*A, {{1, {1, 0}}, {1, {0, 1}}}));
    // P->first is a term of P itself, so mulTerm has to keep reading t while it rewrites the
    // polynomial that holds it.
    A->mulTerm(P->first, *P);
    EXPECT_EQ(dump(*A, *P), "1*[2,0] + 1*[1,1] + 1*[0,0]");
}

TEST_P(WeylTypeProduct, ExponentsBeyondTheTablesFailCleanly) {
    const struct {
        const char* what;
        std::vector<int> t;
        std::vector<int> P;
    } cases[] = {
        {"D^51 * x", {0, 51}, {1, 0}},
        {"D * x^51", {0, 1}, {51, 0}},
        {"D^51 * x D", {0, 51}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto A = makeXD(GetParam(), OrderGlex);
        Term* t = makeTerm(*A, 1, c.t);
        // A constant term is added to P, so the failure happens with more than one term of P still
        // to be multiplied.
        PolyPtr P(*A, makePoly(*A, {{1, c.P}, {1, {0, 0}}}));
        try {
            A->mulTerm(t, *P);
            ADD_FAILURE() << "no failure";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), overflowText(GetParam()));
        }
        // Nothing leaked: every block in use belongs to t or to P.
        EXPECT_TRUE(A->isCanonical(*P));
        // Each live term holds one term block, one monomial and one coefficient cell. Every pool
        // should therefore show exactly P's terms plus t, with nothing left over from the product
        // that failed.
        const int live = Algebra::length(*P) + 1;
        EXPECT_EQ(A->terms().inUse(), live);
        EXPECT_EQ(A->ring().monoms().inUse(), live);
        EXPECT_EQ(A->field().cells().inUse(), live);
        A->freeTerm(t);
    }
}

TEST_P(WeylTypeProduct, ReductionUsesTheLeftProduct) {
    // x D + 1 = D * x, so one step by x leaves nothing; commutatively 1 stays.
    auto A = makeXD(GetParam(), OrderLex);
    PolyPtr a(*A, makePoly(*A, {{1, {1, 1}}, {1, {0, 0}}}));
    PolyPtr b(*A, makePoly(*A, {{1, {1, 0}}}));
    // reducePoly rewrites a in place by a left multiple of b. The second half of the test runs the
    // same inputs in a commutative algebra to show the difference.
    A->reducePoly(*a, *b);
    EXPECT_EQ(dump(*A, *a), "0");

    auto C = testing::makeAlgebra({"x", "D"}, OrderLex);
    PolyPtr c(*C, makePoly(*C, {{1, {1, 1}}, {1, {0, 0}}}));
    PolyPtr d(*C, makePoly(*C, {{1, {1, 0}}}));
    C->reducePoly(*c, *d);
    EXPECT_EQ(dump(*C, *c), "1*[0,0]");
}

INSTANTIATE_TEST_SUITE_P(BothAlgebras, WeylTypeProduct, ::testing::Values(Flavour::Weyl, Flavour::PBW), flavourName);

TEST(ShiftTypeProduct, RewritesWithPowersOfThePartnerExponent) {
    // D * x = x * D + x, so D^e * x^f = x^f (D + f)^e.
    const ProductCase cases[] = {
        {"D*x", OrderGlex, {1, {0, 1}}, {{1, {1, 0}}}, "1*[1,1] + 1*[1,0]"},
        {"D^2*x", OrderGlex, {1, {0, 2}}, {{1, {1, 0}}}, "1*[1,2] + 2*[1,1] + 1*[1,0]"},
        {"D*x^2", OrderGlex, {1, {0, 1}}, {{1, {2, 0}}}, "1*[2,1] + 2*[2,0]"},
        {"D^2*x^3", OrderGlex, {1, {0, 2}}, {{1, {3, 0}}}, "1*[3,2] + 6*[3,1] + 9*[3,0]"},
        {"x*D needs no rewriting", OrderGlex, {1, {1, 0}}, {{1, {0, 1}}}, "1*[1,1]"},
        {"D*(x+1): the constant commutes",
         OrderGlex,
         {1, {0, 1}},
         {{1, {1, 0}}, {1, {0, 0}}},
         "1*[1,1] + 1*[1,0] + 1*[0,1]"},
    };
    for (const ProductCase& c : cases) {
        SCOPED_TRACE(c.what);
        // With the Weyl list all -1 and the shift list {1, -1}, only the shift relation applies.
        // For example D^2*x^3 = x^3 (D + 3)^2 = x^3 D^2 + 6 x^3 D + 9 x^3.
        auto A = makePBW({"x", "D"}, {-1, -1}, {1, -1}, c.order);
        EXPECT_EQ(multiply(*A, c.t, c.P), c.expected);
    }
}

TEST(ShiftTypeProduct, WeylTypeWinsForAVariableInBothLists) {
    // Both lists pair x with D here. The expected x D + 1, not x D + x, shows the Weyl relation is
    // the one applied.
    auto A = makePBW({"x", "D"}, {1, -1}, {1, -1}, OrderGlex);
    EXPECT_EQ(multiply(*A, {1, {0, 1}}, {{1, {1, 0}}}), "1*[1,1] + 1*[0,0]");
}

TEST(ShiftTypeProduct, OverflowNamesThePBWAlgebra) {
    auto A = makePBW({"x", "D"}, {-1, -1}, {1, -1}, OrderGlex);
    // D^51 is one past the largest operator exponent that the tables cover, as in the Weyl-type
    // overflow cases.
    Term* t = makeTerm(*A, 1, {0, 51});
    PolyPtr P(*A, makePoly(*A, {{1, {1, 0}}}));
    try {
        A->mulTerm(t, *P);
        ADD_FAILURE() << "no failure";
    } catch (const VelmoraError& e) {
        EXPECT_EQ(e.text(), "PBW_Algebra: binomial overflow");
    }
    A->freeTerm(t);
}

TEST(MixedRelations, PairsOfBothKindsCommuteWithEachOther) {
    // x, y, D, S with D * x = x D + 1 and S * y = y S + y. The coordinates
    // of the left factor go on last, the operators act in index order.
    auto A = makePBW({"x", "y", "D", "S"}, {2, -1, -1, -1}, {-1, 3, -1, -1}, OrderGlex);
    // x D S * x y = x (D x)(S y) = x (x D + 1)(y S + y)
    //             = x^2 y D S + x^2 y D + x y S + x y
    EXPECT_EQ(multiply(*A, {1, {1, 0, 1, 1}}, {{1, {1, 1, 0, 0}}}),
              "1*[2,1,1,1] + 1*[2,1,1,0] + 1*[1,1,0,1] + 1*[1,1,0,0]");
}

// ---- construction ----

TEST(NonCommutativeAlgebra, KindAndArrays) {
    auto W = makeWeyl({"x1", "x2", "d1", "d2"}, {2, 3, -1, -1});
    EXPECT_EQ(W->kind(), KindWeyl);
    EXPECT_STREQ(W->kindName(), "WALGEBRA");
    // weylPartner is the reverse map of the constructor list: x1 (index 0) names d1 (index 2), so
    // entry 2 holds 0, and x2 names d2, so entry 3 holds 1.
    EXPECT_EQ(W->weylPartner(), (std::vector<int>{-1, -1, 0, 1}));
    EXPECT_FALSE(W->tables().hasShiftTable());

    auto P = makePBW({"x1", "x2", "d1", "d2"}, {2, 3, -1, -1}, {-1, -1, -1, -1});
    EXPECT_EQ(P->kind(), KindPBW);
    EXPECT_STREQ(P->kindName(), "PBW_ALGEBRA");
    EXPECT_EQ(P->shiftPartner(), (std::vector<int>{-1, -1, -1, -1}));
    // The PBW algebra keeps a shift table even when no variable has a shift partner.
    EXPECT_TRUE(P->tables().hasShiftTable());
}

TEST(NonCommutativeAlgebra, RefusesArraysThatDoNotFitTheRing) {
    // The first two lists have the wrong length for a two-variable ring. The third has the right
    // length but names index 2, which does not exist in this ring.
    const std::vector<std::vector<int>> bad = {{1}, {1, -1, -1}, {2, -1}};
    for (const auto& list : bad) {
        auto ring = std::make_unique<Ring>(2, std::vector<std::string>{"x", "D"}, OrderGlex, 0);
        try {
            WAlgebra W(std::move(ring), std::make_unique<CoeffField>(7), list, std::vector<int>{-1, -1});
            ADD_FAILURE() << "accepted a list of " << list.size();
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), "WAlgebra: relation array does not fit the ring");
        }
        // The first constructor took the ring by move, so a new ring is needed for the second one.
        ring = std::make_unique<Ring>(2, std::vector<std::string>{"x", "D"}, OrderGlex, 0);
        try {
            PBW_Algebra P(std::move(ring), std::make_unique<CoeffField>(7), std::vector<int>{-1, -1},
                          std::vector<int>{-1, -1}, list, std::vector<int>{-1, -1});
            ADD_FAILURE() << "accepted a list of " << list.size();
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), "PBW_Algebra: relation array does not fit the ring");
        }
    }
}

// ---- the tables ----

// Exact (n choose k) for n <= 51, by the multiplicative formula.
std::uint64_t exactBinomial(int n, int k) {
    // Multiplying before dividing keeps each step exact, since after step i, r equals (n-k+i
    // choose i). For n ≤ 51 the largest intermediate, about C(51,25)*51 ≈ 1.3e16, fits in 64 bits.
    std::uint64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return r;
}

std::int64_t fallingFactorialMod(int n, int k, std::int64_t p) {
    // n(n-1)...(n-k+1) mod p. Each factor is below 52, so r times a factor stays far below the
    // int64 limit even for p = 2^31 - 1.
    std::int64_t r = 1 % p;
    for (int i = 0; i < k; ++i) r = r * ((n - i) % p) % p;
    return r;
}

std::int64_t powerMod(std::int64_t a, int e, std::int64_t p) {
    std::int64_t r = 1 % p;
    // Both operands are below p ≤ 2^31 - 1, so each product is below 2^62.
    for (int i = 0; i < e; ++i) r = r * (a % p) % p;
    return r;
}

class RewritingTables : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(RewritingTables, EveryReadEntryMatchesItsFormula) {
    const std::int64_t p = GetParam();
    auto A = makePBW({"x", "D"}, {1, -1}, {-1, -1}, OrderGlex, GetParam());
    const RelationTables& T = A->tables();
    // Entry (k, j, l) stands for D^(k+1) acting on x^(j+1) at step l. For k = j = 1 and l = 2,
    // weyl = C(2,2)*2*1 = 2, which is the constant in D^2 x^2 above, and shift = C(2,2)*2^2 = 4.
    // The Weyl entry is 0 once l exceeds j+1, because the falling factorial runs out of factors.
    for (int k = 0; k < 50; ++k)
        for (int j = 0; j < 50; ++j)
            for (int l = 1; l <= k + 1; ++l) {
                const std::int64_t b =
                    static_cast<std::int64_t>(exactBinomial(k + 1, l) % static_cast<std::uint64_t>(p));
                // Both factors are already reduced below p, so their product fits in int64 even at
                // the largest prime.
                const std::int64_t weyl = l > j + 1 ? 0 : b * fallingFactorialMod(j + 1, l, p) % p;
                const std::int64_t shift = b * powerMod(j + 1, l, p) % p;
                ASSERT_EQ(T.weylEntry(k, j, l), weyl) << k << "," << j << "," << l;
                ASSERT_EQ(T.shiftEntry(k, j, l), shift) << k << "," << j << "," << l;
            }
}

TEST_P(RewritingTables, MemoFunctionsGiveResiduesAndGuardTheirArguments) {
    const std::int64_t p = GetParam();
    auto W = makeWeyl({"x", "D"}, {1, -1}, OrderGlex, GetParam());
    for (int a = 0; a <= 51; ++a)
        for (int b = 0; b <= a; ++b) {
            // The loop covers every pair with 0 ≤ b ≤ a ≤ 51, which is the whole range the guards
            // below allow.
            ASSERT_EQ(W->binom(a, b), static_cast<std::int64_t>(exactBinomial(a, b) % static_cast<std::uint64_t>(p)));
            ASSERT_EQ(W->factorial(a, b), fallingFactorialMod(a, b, p));
        }
    // Each guard is wrapped in a callable so that one try loop can check every bad argument and
    // its exact message.
    const struct {
        std::function<void()> call;
        const char* text;
    } guards[] = {
        {[&] { W->factorial(2, 3); }, "factorial: n>=i>=0 expected"},
        {[&] { W->factorial(3, -1); }, "factorial: n>=i>=0 expected"},
        {[&] { W->factorial(52, 1); }, "factorial: n<=51 expected"},
        {[&] { W->binom(2, 3); }, "binom: a>=b>=0 expected"},
        {[&] { W->binom(3, -1); }, "binom: a>=b>=0 expected"},
        {[&] { W->binom(52, 1); }, "binom: a<=51 expected"},
    };
    for (const auto& g : guards) {
        try {
            g.call();
            ADD_FAILURE() << "no failure for " << g.text;
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), g.text);
        }
    }
}

// With p = 2 many table entries are 0 mod p. 2147483647 = 2^31 - 1 is the largest prime in the
// list and checks that the formulas do not overflow.
INSTANTIATE_TEST_SUITE_P(Primes, RewritingTables, ::testing::Values(2, 7, 53, 32003, 2147483647));

TEST(RewritingTablesPerAlgebra, EachAlgebraKeepsTablesForItsOwnPrime) {
    // 5! = 120 is 1 mod 7 and 10 mod 11; building the second algebra must not
    // disturb the first one's tables.
    auto seven = makeWeyl({"x", "D"}, {1, -1}, OrderGlex, 7);
    auto eleven = makePBW({"x", "D"}, {1, -1}, {-1, -1}, OrderGlex, 11);
    EXPECT_EQ(seven->factorial(5, 5), 1);
    EXPECT_EQ(eleven->factorial(5, 5), 10);
    EXPECT_EQ(seven->tables().weylEntry(0, 4, 1), 5);   // (1 choose 1) * 5
    EXPECT_EQ(eleven->tables().weylEntry(4, 4, 5), 10); // (5 choose 5) * 5!
}

} // namespace
} // namespace velmora
