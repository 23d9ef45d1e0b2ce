// Whole computations checked mathematically: the computed basis is a Groebner
// basis (every s-polynomial reduces to zero by full reduction) of an ideal
// that contains every input polynomial.
#include "support/RunSupport.hpp"
#include "support/BasisBuilder.hpp"
#include "support/GroebnerCheck.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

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
        const auto c = simulated(input, slaves);
        const GBasis& g = c->gbasis();
        const RunRecord& r = c->record();
        EXPECT_TRUE(c->finished());
        EXPECT_TRUE(g.queue().empty());
        EXPECT_GE(g.basis().size(), input.size());
        EXPECT_TRUE(isGroebnerBasis(A, polysOf(g.basis())));
        EXPECT_TRUE(reducesToZero(A, polysOf(input), polysOf(g.basis())));
        for (const BasisElem* e : g.basis().elems()) EXPECT_TRUE(A.isCanonical(*e->syz->poly));
        // Every pair that reached the queue left one master record; the ones
        // handed out again were reduced more than once.
        EXPECT_GE(r.spairsReduced(), static_cast<int>(r.masterTimeline().size()));
        EXPECT_GE(r.reductionsMade(), g.basis().size() - input.size());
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

TEST(CompleteBasis, OneSlaveAndManySlavesAgreeOnTheLeadingIdeal) {
    // The basis itself may differ with the number of slaves (reductions meet the
    // basis as it stands), but each is a Groebner basis of the same ideal, so
    // each reduces the other's elements to zero.
    InputFile f1 = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/cyclic4.in");
    auto input = takeInputList(f1);
    Algebra& A = *input->algebra();
    const auto one = simulated(*input, 1);
    const auto many = simulated(*input, 16);
    const BasisList& oneBasis = one->gbasis().basis();
    const BasisList& manyBasis = many->gbasis().basis();
    EXPECT_TRUE(reducesToZero(A, polysOf(oneBasis), polysOf(manyBasis)));
    EXPECT_TRUE(reducesToZero(A, polysOf(manyBasis), polysOf(oneBasis)));
}

} // namespace
