// Whole computations checked mathematically, in every algebra: the computed
// basis is a (left) Groebner basis (every left s-polynomial reduces to zero
// by full reduction) of a (left) ideal that contains every input polynomial,
// and the run gives back every block it took.
#include "support/RunSupport.hpp"
#include "support/BasisBuilder.hpp"
#include "support/GroebnerCheck.hpp"
#include "support/InputSupport.hpp"
#include "support/NcAlgebraBuilder.hpp"
#include "text/InputReader.hpp"
#include "text/PolyText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using namespace velmora::testing;

struct BasisCase {
    std::string name;
    std::function<Input()> make;
    int slaves;
    AlgebraKind kind;
    // Whether the basis holds a constant (the ideal is the whole algebra);
    // checked when given.
    std::optional<bool> wholeAlgebra;
};

void PrintTo(const BasisCase& c, std::ostream* os) { *os << c.name; }

using Polys = std::vector<std::vector<TermSpec>>;

Input built(std::unique_ptr<Algebra> algebra, const Polys& polys) {
    Input in;
    in.algebra = std::move(algebra);
    in.list = std::make_unique<BasisList>(in.algebra.get());
    Algebra& A = *in.algebra;
    for (const auto& terms : polys) {
        Poly* P = A.newPoly();
        for (const auto& [c, e] : terms) A.insertTerm(makeTerm(A, c, e), *P);
        in.list->add(makeElem(A, P));
    }
    return in;
}

std::vector<BasisCase> basisCases() {
    std::vector<BasisCase> cases;
    for (const char* file : {"cyclic4.in", "katsura4.in", "sample.in", "sample-dense.in", "noon3.in", "eco5.in"})
        cases.push_back({file, [file] { return fromFile(file); }, 4, KindCommutative, std::nullopt});
    for (const auto& [file, kind] : {std::pair{"weyl2.in", KindWeyl}, std::pair{"pbw2.in", KindPBW}})
        cases.push_back({file, [file = file] { return fromFile(file); }, 3, kind, false});

    // x^2*y - 3z + 1, y*z^2 + 2x, x*y*z - x - 1 under every order.
    const Polys threeVariables = {{{1, {2, 1, 0}}, {-3, {0, 0, 1}}, {1, {0, 0, 0}}},
                                  {{1, {0, 1, 2}}, {2, {1, 0, 0}}},
                                  {{1, {1, 1, 1}}, {-1, {1, 0, 0}}, {-1, {0, 0, 0}}}};
    const struct {
        const char* name;
        int order;
        int count;
        std::vector<int> blocks;
    } orders[] = {{"Lex", OrderLex, 0, {}},
                  {"Glex", OrderGlex, 0, {}},
                  {"DegRevLex", OrderDegRevLex, 0, {}},
                  {"Eliminate1", OrderEliminate, 1, {}},
                  {"Product1x2", OrderProduct, 2, {1, 2}}};
    for (const auto& o : orders)
        cases.push_back(
            {std::string("Order") + o.name,
             [o, threeVariables] {
                 return built(makeAlgebra({"x", "y", "z"}, o.order, 32003, o.count, o.blocks), threeVariables);
             },
             3, KindCommutative, std::nullopt});

    using Maker = std::function<std::unique_ptr<Algebra>(std::int32_t p)>;
    const Maker weyl = [](std::int32_t p) { return makeWeyl({"x1", "x2", "d1", "d2"}, {2, 3, -1, -1}, OrderGlex, p); };
    const Maker pbw = [](std::int32_t p) {
        return makePBW({"x", "y", "D", "S"}, {2, -1, -1, -1}, {-1, 3, -1, -1}, OrderDegRevLex, p);
    };
    const struct {
        const char* name;
        Maker make;
        AlgebraKind kind;
        Polys polys;
    } ideals[] = {
        // d1^2 - x2, x1*d2 - 1
        {"WeylTwoOperators",
         weyl,
         KindWeyl,
         {{{1, {0, 0, 2, 0}}, {-1, {0, 1, 0, 0}}}, {{1, {1, 0, 0, 1}}, {-1, {0, 0, 0, 0}}}}},
        // x1*d1 + x2*d2 - 3 (Euler), d1*d2
        {"WeylEulerOperator",
         weyl,
         KindWeyl,
         {{{1, {1, 0, 1, 0}}, {1, {0, 1, 0, 1}}, {-3, {0, 0, 0, 0}}}, {{1, {0, 0, 1, 1}}}}},
        // D^2 - y*S, x*S + y
        {"PBWBothKinds",
         pbw,
         KindPBW,
         {{{1, {0, 0, 2, 0}}, {-1, {0, 1, 0, 1}}}, {{1, {1, 0, 0, 1}}, {1, {0, 1, 0, 0}}}}},
        // S*y - 2*y, D^2*x
        {"PBWShiftEigenvector", pbw, KindPBW, {{{1, {0, 1, 0, 1}}, {-2, {0, 1, 0, 0}}}, {{1, {1, 0, 2, 0}}}}},
    };
    for (std::int32_t p : {7, 32003})
        for (const auto& ideal : ideals)
            cases.push_back({std::string(ideal.name) + "_p" + std::to_string(p),
                             [make = ideal.make, polys = ideal.polys, p] { return built(make(p), polys); }, 2,
                             ideal.kind, std::nullopt});

    // D*x - x*D = 1 lies in the left ideal of x and D; commutatively it does not.
    const Polys xAndD = {{{1, {1, 0}}}, {{1, {0, 1}}}};
    cases.push_back({"WeylXAndD",
                     [xAndD] {
                         return built(makeWeyl({"x", "D"}, {1, -1}, OrderGlex), xAndD);
                     },
                     2, KindWeyl, true});
    cases.push_back({"CommutativeXAndD",
                     [xAndD] {
                         return built(makeAlgebra({"x", "D"}, OrderGlex), xAndD);
                     },
                     2, KindCommutative, false});
    return cases;
}

int blocksInUse(const Algebra& A) { return A.terms().inUse() + A.field().cells().inUse() + A.ring().monoms().inUse(); }

class CompleteBasis : public ::testing::TestWithParam<BasisCase> {};

TEST_P(CompleteBasis, ComputedBasisIsAGroebnerBasis) {
    const BasisCase& bc = GetParam();
    Input in = bc.make();
    const BasisList& input = *in.list;
    Algebra& A = *input.algebra();
    ASSERT_EQ(A.kind(), bc.kind);
    const int blocksBefore = blocksInUse(A);
    {
        const auto c = simulated(input, bc.slaves);
        const GBasis& g = c->gbasis();
        const RunRecord& r = c->record();
        EXPECT_TRUE(c->finished());
        EXPECT_TRUE(g.queue().empty());
        EXPECT_GE(g.basis().size(), input.size());
        const std::vector<const Poly*> basis = polysOf(g.basis());
        EXPECT_TRUE(isGroebnerBasis(A, basis));
        EXPECT_TRUE(reducesToZero(A, polysOf(input), basis));
        for (const Poly* p : basis) EXPECT_TRUE(A.isCanonical(*p));
        // Every pair that reached the queue left one master record; the ones
        // handed out again were reduced more than once.
        EXPECT_GE(r.spairsReduced(), static_cast<int>(r.masterTimeline().size()));
        // Commutatively each new element of these inputs took a reduction
        // step; a left s-polynomial may be new as it stands (D*x - x*D = 1).
        if (A.kind() == KindCommutative) {
            EXPECT_GE(r.reductionsMade(), g.basis().size() - input.size());
        }
        if (bc.wholeAlgebra.has_value()) {
            const bool holdsConstant = std::any_of(
                basis.begin(), basis.end(), [&](const Poly* p) { return A.ring().degree(p->first->monom) == 0; });
            EXPECT_EQ(holdsConstant, *bc.wholeAlgebra);
        }
    }
    // The run gives back every block it took: no pair, form or element is left.
    EXPECT_EQ(blocksInUse(A), blocksBefore);
}

INSTANTIATE_TEST_SUITE_P(EveryAlgebra, CompleteBasis, ::testing::ValuesIn(basisCases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '.' || c == '-') c = '_';
    return name;
});

TEST(CompleteBasisSlaves, OneSlaveAndManySlavesAgreeOnTheLeadingIdeal) {
    // The basis itself may differ with the number of slaves (reductions meet the
    // basis as it stands), but each is a Groebner basis of the same ideal, so
    // each reduces the other's elements to zero.
    Input in = fromFile("cyclic4.in");
    Algebra& A = *in.list->algebra();
    const auto one = simulated(*in.list, 1);
    const auto many = simulated(*in.list, 16);
    const BasisList& oneBasis = one->gbasis().basis();
    const BasisList& manyBasis = many->gbasis().basis();
    EXPECT_TRUE(reducesToZero(A, polysOf(oneBasis), polysOf(manyBasis)));
    EXPECT_TRUE(reducesToZero(A, polysOf(manyBasis), polysOf(oneBasis)));
}

TEST(CompleteBasisOrders, ProductBlocksShortOfTheVariablesStillGiveATotalOrder) {
    // Blocks that leave variables out once made distinct monomials compare
    // equal: PRODUCT 1 1 never ended, PRODUCT 0 ended with the basis {1}.
    // The ideal is not the whole ring; its reduced basis under the degree
    // order is xy + y^2 + 1, x^2 + y, y^3 + y^2 - x + y.
    for (const char* order : {"PRODUCT 1 1", "PRODUCT 0", "PRODUCT 1 0"}) {
        SCOPED_TRACE(order);
        std::istringstream text(std::string("COEFFRING Zp\nCHAR 32003\nNUMVAR 2\nVARNAMES x y\nORDER ") + order +
                                "\nRING COMMUTATIVE\nNUMPOLYS 2\nFORMAT SYMBOLIC\nx*y + y^2 + 1\nx^2 + y\n");
        Input in;
        in.file = readInputStream(text, "p.in");
        in.list = takeInputList(in.file);
        Algebra& A = *in.list->algebra();
        const auto c = simulated(*in.list, 2);
        const std::vector<const Poly*> basis = polysOf(c->gbasis().basis());
        EXPECT_TRUE(isGroebnerBasis(A, basis));
        EXPECT_TRUE(reducesToZero(A, polysOf(*in.list), basis));
        for (const Poly* P : basis)
            EXPECT_FALSE(P->first->next == nullptr && A.ring().degree(P->first->monom) == 0)
                << "a constant in the basis";
        std::vector<PolyPtr> reduced;
        for (const char* line : {"x*y + y^2 + 1", "x^2 + y", "y^3 + y^2 - x + y"})
            reduced.emplace_back(A, readPoly(A, line));
        std::vector<const Poly*> expected;
        for (const PolyPtr& P : reduced) expected.push_back(P.get());
        EXPECT_TRUE(reducesToZero(A, expected, basis));
    }
}

} // namespace
} // namespace velmora
