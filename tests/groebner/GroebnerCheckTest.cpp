// The basis check of tests/support must itself tell a basis from a non-basis.
#include "support/BasisBuilder.hpp"
#include "support/GroebnerCheck.hpp"
#include "support/NcAlgebraBuilder.hpp"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::testing;

namespace {

TEST(GroebnerCheck, FullReductionReducesBelowTheLeadingTerm) {
    auto A = makeAlgebra({"x", "y"}, OrderLex, 7);
    // x + y^2 by {y}: the leading term x stays, y^2 below it is reduced away.
    PolyPtr f(*A, makePoly(*A, {{1, {1, 0}}, {1, {0, 2}}}));
    PolyPtr y(*A, makePoly(*A, {{1, {0, 1}}}));
    PolyPtr r(*A, remainder(*A, *f, {y.get()}));
    EXPECT_EQ(dump(*A, *r), "1*[1,0]");
    EXPECT_FALSE(reducesToZero(*A, {f.get()}, {y.get()}));
    PolyPtr x(*A, makePoly(*A, {{1, {1, 0}}}));
    EXPECT_TRUE(reducesToZero(*A, {f.get()}, {x.get(), y.get()}));
}

TEST(GroebnerCheck, TellsABasisFromANonBasis) {
    auto A = makeAlgebra({"x", "y"}, OrderLex, 32003);
    // {x^2, x*y + y^2} is no Groebner basis: y*x^2 - x*(x*y + y^2) = -x*y^2 -> y^3.
    PolyPtr f(*A, makePoly(*A, {{1, {2, 0}}}));
    PolyPtr g(*A, makePoly(*A, {{1, {1, 1}}, {1, {0, 2}}}));
    EXPECT_FALSE(isGroebnerBasis(*A, {f.get(), g.get()}));
    PolyPtr h(*A, makePoly(*A, {{1, {0, 3}}}));
    EXPECT_TRUE(isGroebnerBasis(*A, {f.get(), g.get(), h.get()}));
}

TEST(GroebnerCheck, UsesLeftMultiplesInAWeylAlgebra) {
    // x, D with D*x = x*D + 1: the left ideal of x and D contains D*x - x*D = 1.
    auto W = makeWeyl({"x", "D"}, {1, -1});
    PolyPtr x(*W, makePoly(*W, {{1, {1, 0}}}));
    PolyPtr d(*W, makePoly(*W, {{1, {0, 1}}}));
    EXPECT_FALSE(isGroebnerBasis(*W, {x.get(), d.get()}));
    PolyPtr one(*W, makePoly(*W, {{1, {0, 0}}}));
    EXPECT_TRUE(isGroebnerBasis(*W, {x.get(), d.get(), one.get()}));
    // x*D + 1 reduced by x from the left: -D*x = -x*D - 1 cancels it entirely.
    PolyPtr xd1(*W, makePoly(*W, {{1, {1, 1}}, {1, {0, 0}}}));
    EXPECT_TRUE(reducesToZero(*W, {xd1.get()}, {x.get()}));
}

} // namespace
