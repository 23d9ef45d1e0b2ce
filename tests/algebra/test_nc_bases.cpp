// Whole Groebner basis runs in the Weyl and PBW algebras: the result must be
// a left Groebner basis (every left s-polynomial reduces to zero by full
// reduction) of a left ideal that contains every input polynomial.
#include "support/RunSupport.hpp"
#include "support/BasisBuilder.hpp"
#include "support/GroebnerCheck.hpp"
#include "support/NcAlgebraBuilder.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace velmora {
namespace {

using namespace velmora::testing;

// Computes the basis of `input` with a few slaves and checks it; returns
// whether the basis holds a constant (the left ideal is the whole algebra).
bool computeAndCheck(const BasisList& input, int slaves) {
    Algebra& A = *input.algebra();
    const auto c = simulated(input, slaves);
    const GBasis& g = c->gbasis();
    EXPECT_TRUE(c->finished());
    const std::vector<const Poly*> basis = polysOf(g.basis());
    EXPECT_TRUE(isGroebnerBasis(A, basis));
    EXPECT_TRUE(reducesToZero(A, polysOf(input), basis));
    for (const Poly* p : basis) EXPECT_TRUE(A.isCanonical(*p));
    return std::any_of(basis.begin(), basis.end(),
                       [&](const Poly* p) { return A.ring().degree(p->first->monom) == 0; });
}

TEST(NonCommutativeBases, ExampleFilesGiveLeftGroebnerBases) {
    for (const char* name : {"weyl2.in", "pbw2.in"}) {
        SCOPED_TRACE(name);
        InputFile file = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + name);
        ASSERT_NE(file.algebra->kind(), KindCommutative);
        auto input = takeInputList(file);
        EXPECT_FALSE(computeAndCheck(*input, 3));
    }
}

TEST(NonCommutativeBases, SmallLeftIdealsInBothAlgebras) {
    using Maker = std::function<std::unique_ptr<Algebra>(std::int32_t p)>;
    const Maker weyl = [](std::int32_t p) { return makeWeyl({"x1", "x2", "d1", "d2"}, {2, 3, -1, -1}, OrderGlex, p); };
    const Maker pbw = [](std::int32_t p) {
        return makePBW({"x", "y", "D", "S"}, {2, -1, -1, -1}, {-1, 3, -1, -1}, OrderDegRevLex, p);
    };
    const struct {
        const char* what;
        const Maker& make;
        std::initializer_list<PolySpec> polys;
    } cases[] = {
        // d1^2 - x2, x1*d2 - 1
        {"Weyl: two operators", weyl, {{{1, {0, 0, 2, 0}}, {-1, {0, 1, 0, 0}}}, {{1, {1, 0, 0, 1}}, {-1, {0, 0, 0, 0}}}}},
        // x1*d1 + x2*d2 - 3 (Euler), d1*d2
        {"Weyl: Euler operator", weyl, {{{1, {1, 0, 1, 0}}, {1, {0, 1, 0, 1}}, {-3, {0, 0, 0, 0}}}, {{1, {0, 0, 1, 1}}}}},
        // D^2 - y*S, x*S + y
        {"PBW: both kinds", pbw, {{{1, {0, 0, 2, 0}}, {-1, {0, 1, 0, 1}}}, {{1, {1, 0, 0, 1}}, {1, {0, 1, 0, 0}}}}},
        // S*y - 2*y, D^2*x
        {"PBW: shift eigenvector", pbw, {{{1, {0, 1, 0, 1}}, {-2, {0, 1, 0, 0}}}, {{1, {1, 0, 2, 0}}}}},
    };
    for (std::int32_t p : {7, 32003}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", p = " + std::to_string(p));
            auto A = c.make(p);
            BasisList input(A.get());
            fill(input, c.polys);
            computeAndCheck(input, 2);
        }
    }
}

TEST(NonCommutativeBases, TheLeftIdealOfXAndDIsTheWholeWeylAlgebra) {
    // D*x - x*D = 1 lies in the left ideal of x and D; commutatively it does not.
    auto W = makeWeyl({"x", "D"}, {1, -1}, OrderGlex);
    BasisList weylInput(W.get());
    fill(weylInput, {{{1, {1, 0}}}, {{1, {0, 1}}}});
    EXPECT_TRUE(computeAndCheck(weylInput, 2));

    auto C = makeAlgebra({"x", "D"}, OrderGlex);
    BasisList commutativeInput(C.get());
    fill(commutativeInput, {{{1, {1, 0}}}, {{1, {0, 1}}}});
    EXPECT_FALSE(computeAndCheck(commutativeInput, 2));
}

} // namespace
} // namespace velmora
