// A product whose exponent would leave the 32-bit range fails with the
// engine's error in every algebra, leaves its operand as it was and leaks
// nothing; a product that just fits is made.
#include "support/NcAlgebraBuilder.hpp"
#include "support/PolyBuilder.hpp"

#include "core/VelmoraError.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::dump;
using testing::makePBW;
using testing::makePoly;
using testing::makeTerm;
using testing::makeWeyl;

// Owns a polynomial of the algebra for the length of a test.
using OwnedPoly = std::unique_ptr<Poly, std::function<void(Poly*)>>;
OwnedPoly owned(Algebra& A, Poly* P) {
    return OwnedPoly(P, [&A](Poly* x) { A.deletePoly(x); });
}

constexpr int kBig = 2000000000;
constexpr int kMax = 2147483647;

// x, D, y: in the Weyl algebra D * x = x * D + 1, in the PBW algebra
// D * x = x * D + x; y commutes with both.
struct AlgebraCase {
    const char* name;
    std::function<std::unique_ptr<Algebra>()> make;
};

const AlgebraCase kAlgebras[] = {
    {"commutative",
     [] {
         return testing::makeAlgebra({"x", "D", "y"}, OrderLex);
     }},
    {"Weyl",
     [] {
         return std::unique_ptr<Algebra>(makeWeyl({"x", "D", "y"}, {1, -1, -1}, OrderLex));
     }},
    {"PBW shift",
     [] {
         return std::unique_ptr<Algebra>(makePBW({"x", "D", "y"}, {-1, -1, -1}, {1, -1, -1}, OrderLex));
     }},
};

TEST(ExponentOverflow, ProductsThatWouldWrapFailAndLeaveTheirOperand) {
    const struct {
        const char* what;
        std::vector<int> t;
        std::vector<int> P;
    } cases[] = {
        {"a commuting variable", {0, 0, kBig}, {0, 0, kBig}},
        {"the variable of a relation, partner absent", {0, kBig, 0}, {0, kBig, 0}},
        {"the coordinate of a relation", {kBig, 0, 0}, {kBig, 1, 0}},
        {"one past the largest exponent", {0, 0, 1}, {1, 0, kMax}},
    };
    for (const auto& a : kAlgebras)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(a.name) + ": " + c.what);
            auto A = a.make();
            Term* t = makeTerm(*A, 3, c.t);
            OwnedPoly P = owned(*A, makePoly(*A, {{1, c.P}, {2, {0, 0, 0}}}));
            const std::string before = dump(*A, *P);
            const int monomsInUse = A->ring().monoms().inUse();
            try {
                A->mulTerm(t, *P);
                ADD_FAILURE() << "no failure: " << dump(*A, *P);
            } catch (const VelmoraError& e) {
                EXPECT_EQ(e.text(), kExponentOverflowText);
                EXPECT_FALSE(e.onStandardOutput());
            }
            EXPECT_EQ(dump(*A, *P), before);
            EXPECT_EQ(A->ring().monoms().inUse(), monomsInUse);
            A->freeTerm(t);
        }
}

TEST(ExponentOverflow, TheLargestExponentIsStillAProduct) {
    for (const auto& a : kAlgebras) {
        SCOPED_TRACE(a.name);
        auto A = a.make();
        Term* t = makeTerm(*A, 1, {0, 0, kMax - kBig});
        OwnedPoly P = owned(*A, makePoly(*A, {{1, {0, 0, kBig}}}));
        A->mulTerm(t, *P);
        EXPECT_EQ(dump(*A, *P), "1*[0,0," + std::to_string(kMax) + "]");
        A->freeTerm(t);
    }
}

TEST(ExponentOverflow, AReductionStepThatWouldWrapFails) {
    for (const auto& a : kAlgebras) {
        SCOPED_TRACE(a.name);
        auto A = a.make();
        // x*y^big reduced by x + y^big needs y^big * y^big.
        OwnedPoly f = owned(*A, makePoly(*A, {{1, {1, 0, kBig}}, {1, {0, 0, 0}}}));
        OwnedPoly g = owned(*A, makePoly(*A, {{1, {1, 0, 0}}, {1, {0, 0, kBig}}}));
        try {
            A->reducePoly(*f, *g);
            ADD_FAILURE() << "no failure: " << dump(*A, *f);
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), kExponentOverflowText);
        }
    }
}

} // namespace
} // namespace velmora
