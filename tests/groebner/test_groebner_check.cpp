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
    PolyHandle f(*A, makePoly(*A, {{1, {1, 0}}, {1, {0, 2}}}));
    PolyHandle y(*A, makePoly(*A, {{1, {0, 1}}}));
    PolyHandle r(*A, remainder(*A, *f, {y.p}));
    EXPECT_EQ(dump(*A, *r), "1*[1,0]");
    EXPECT_FALSE(reducesToZero(*A, {f.p}, {y.p}));
    PolyHandle x(*A, makePoly(*A, {{1, {1, 0}}}));
    EXPECT_TRUE(reducesToZero(*A, {f.p}, {x.p, y.p}));
}

TEST(GroebnerCheck, TellsABasisFromANonBasis) {
    auto A = makeAlgebra({"x", "y"}, OrderLex, 32003);
    // {x^2, x*y + y^2} is no Groebner basis: y*x^2 - x*(x*y + y^2) = -x*y^2 -> y^3.
    PolyHandle f(*A, makePoly(*A, {{1, {2, 0}}}));
    PolyHandle g(*A, makePoly(*A, {{1, {1, 1}}, {1, {0, 2}}}));
    EXPECT_FALSE(isGroebnerBasis(*A, {f.p, g.p}));
    PolyHandle h(*A, makePoly(*A, {{1, {0, 3}}}));
    EXPECT_TRUE(isGroebnerBasis(*A, {f.p, g.p, h.p}));
}

TEST(GroebnerCheck, UsesLeftMultiplesInAWeylAlgebra) {
    // x, D with D*x = x*D + 1: the left ideal of x and D contains D*x - x*D = 1.
    auto W = makeWeyl({"x", "D"}, {1, -1});
    PolyHandle x(*W, makePoly(*W, {{1, {1, 0}}}));
    PolyHandle d(*W, makePoly(*W, {{1, {0, 1}}}));
    EXPECT_FALSE(isGroebnerBasis(*W, {x.p, d.p}));
    PolyHandle one(*W, makePoly(*W, {{1, {0, 0}}}));
    EXPECT_TRUE(isGroebnerBasis(*W, {x.p, d.p, one.p}));
    // x*D + 1 reduced by x from the left: -D*x = -x*D - 1 cancels it entirely.
    PolyHandle xd1(*W, makePoly(*W, {{1, {1, 1}}, {1, {0, 0}}}));
    EXPECT_TRUE(reducesToZero(*W, {xd1.p}, {x.p}));
}

} // namespace
