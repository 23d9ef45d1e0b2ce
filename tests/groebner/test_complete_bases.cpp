// Whole computations checked mathematically: the computed basis is a Groebner
// basis (every s-polynomial reduces to zero by full reduction) of an ideal
// that contains every input polynomial.
#include "groebner/GBasis.hpp"
#include "support/BasisBuilder.hpp"
#include "support/GroebnerCheck.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace velmora;
using namespace velmora::testing;

namespace {

int blocksInUse(const Algebra& A) {
    return A.terms().inUse() + A.field().cells().inUse() + A.ring().monoms().inUse();
}

// Computes the basis of input with a few slaves and checks it.
void computeAndCheck(const BasisList& input, int slaves) {
    Algebra& A = *input.algebra();
    const int blocksBefore = blocksInUse(A);
    {
        GBasis g(input, nullptr);
        g.numSlaves = slaves;
        g.simulate();
        EXPECT_TRUE(g.finished());
        EXPECT_TRUE(g.queue().empty());
        EXPECT_GE(g.basis().size(), input.size());
        EXPECT_TRUE(isGroebnerBasis(A, polysOf(g.basis())));
        EXPECT_TRUE(reducesToZero(A, polysOf(input), polysOf(g.basis())));
        for (const BasisElem* e : g.basis().elems()) EXPECT_TRUE(A.isCanonical(*e->syz->poly));
        // Every pair that reached the queue left one master record; the ones
        // handed out again were reduced more than once.
        EXPECT_GE(g.spairsReduced(), static_cast<int>(g.masterTimeline().size()));
        EXPECT_GE(g.reductionsMade(), g.basis().size() - input.size());
    }
    // The run gives back every block it took: no pair, form or element is left.
    EXPECT_EQ(blocksInUse(A), blocksBefore);
}

class ExampleFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleFile, ComputedBasisIsAGroebnerBasis) {
    InputFile file = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + GetParam());
    auto input = takeInputList(file);
    computeAndCheck(*input, 4);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleFile,
                         ::testing::Values("cyclic4.in", "katsura4.in", "sample.in", "sample-dense.in",
                                           "noon3.in", "eco5.in"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.' || c == '-') c = '_';
                             return name;
                         });

struct OrderCase {
    const char* name;
    int order;
    int count;
    std::vector<int> blocks;
};

class EveryOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EveryOrder, ComputedBasisIsAGroebnerBasis) {
    const OrderCase& c = GetParam();
    auto A = makeAlgebra({"x", "y", "z"}, c.order, 32003, c.count, c.blocks);
    BasisList input(A.get());
    // x^2*y - 3z + 1, y*z^2 + 2x, x*y*z - x - 1
    fill(input, {{{1, {2, 1, 0}}, {-3, {0, 0, 1}}, {1, {0, 0, 0}}},
                 {{1, {0, 1, 2}}, {2, {1, 0, 0}}},
                 {{1, {1, 1, 1}}, {-1, {1, 0, 0}}, {-1, {0, 0, 0}}}});
    computeAndCheck(input, 3);
}

INSTANTIATE_TEST_SUITE_P(Orders, EveryOrder,
                         ::testing::Values(OrderCase{"Lex", OrderLex, 0, {}}, OrderCase{"Glex", OrderGlex, 0, {}},
                                           OrderCase{"DegRevLex", OrderDegRevLex, 0, {}},
                                           OrderCase{"Eliminate1", OrderEliminate, 1, {}},
                                           OrderCase{"Product1x2", OrderProduct, 2, {1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompleteBasis, ProductBlocksShortOfTheVariablesStillGiveATotalOrder) {
    // Blocks that leave variables out once made distinct monomials compare
    // equal: PRODUCT 1 1 never ended, PRODUCT 0 ended with the basis {1}.
    // The ideal is not the whole ring; its reduced basis under the degree
    // order is xy + y^2 + 1, x^2 + y, y^3 + y^2 - x + y.
    for (const char* order : {"PRODUCT 1 1", "PRODUCT 0", "PRODUCT 1 0"}) {
        SCOPED_TRACE(order);
        InputFile file = readInputStream(
            *std::make_unique<std::istringstream>(std::string("COEFFRING Zp\nCHAR 32003\nNUMVAR 2\nVARNAMES x y\n") +
                                                  "ORDER " + order +
                                                  "\nRING COMMUTATIVE\nNUMPOLYS 2\nFORMAT SYMBOLIC\n"
                                                  "x*y + y^2 + 1\nx^2 + y\n"),
            "p.in");
        auto input = takeInputList(file);
        Algebra& A = *input->algebra();
        computeAndCheck(*input, 2);

        GBasis run(*input, nullptr);
        run.numSlaves = 2;
        run.simulate();
        for (const BasisElem* e : run.basis().elems()) {
            const Poly& P = *e->syz->poly;
            EXPECT_FALSE(P.first->next == nullptr && A.ring().degree(P.first->monom) == 0)
                << "a constant in the basis";
        }
        std::vector<Poly*> reduced = {A.readPoly("x*y + y^2 + 1"), A.readPoly("x^2 + y"),
                                      A.readPoly("y^3 + y^2 - x + y")};
        EXPECT_TRUE(reducesToZero(A, {reduced.begin(), reduced.end()}, polysOf(run.basis())));
        for (Poly* P : reduced) A.deletePoly(P);
    }
}

TEST(CompleteBasis, OneSlaveAndManySlavesAgreeOnTheLeadingIdeal) {
    // The basis itself may differ with the number of slaves (reductions meet the
    // basis as it stands), but each is a Groebner basis of the same ideal, so
    // each reduces the other's elements to zero.
    InputFile f1 = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/cyclic4.in");
    auto input = takeInputList(f1);
    Algebra& A = *input->algebra();
    GBasis one(*input, nullptr);
    one.numSlaves = 1;
    one.simulate();
    GBasis many(*input, nullptr);
    many.numSlaves = 16;
    many.simulate();
    EXPECT_TRUE(reducesToZero(A, polysOf(one.basis()), polysOf(many.basis())));
    EXPECT_TRUE(reducesToZero(A, polysOf(many.basis()), polysOf(one.basis())));
}

} // namespace
