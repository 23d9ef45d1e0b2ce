/*
 * Tests what building a GBasis sets up before any pair is reduced: its own copies of the input as
 * basis elements, zero inputs left out, which pairs are formed or dropped, the queue's order and
 * the coprime test on leading monomials. Most tests use the fixture's three-variable commutative
 * algebra; one repeats a case in Weyl and PBW algebras, where coprime leads still form a pair. The
 * helper lcms turns the queue into plain exponent lists so expected queues can be written
 * literally.
 */
#include "groebner/GBasis.hpp"
#include "support/BasisBuilder.hpp"
#include "support/NcAlgebraBuilder.hpp"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Leading monomials of the queue's pairs' lcms, in queue order, as exponent lists.
std::vector<std::vector<int>> lcms(const GBasis& g) {
    std::vector<std::vector<int>> out;
    const int n = g.algebra()->ring().numVars();
    // Each lcm's exponents are copied for the n variables only, one vector per pair, so the outer
    // vector follows queue order.
    for (const SPair* p : g.queue().pairs()) out.emplace_back(p->lcm->exps, p->lcm->exps + n);
    return out;
}

// x, y, z under GLEX, p = 32003.
class GBasisUpdate : public ::testing::Test {
protected:
    std::unique_ptr<Algebra> A = makeAlgebra({"x", "y", "z"});
    BasisList input{A.get()};
};

TEST_F(GBasisUpdate, SinglePolynomialGivesOneElementAndNoPair) {
    fill(input, {{{1, {1, 1, 0}}, {1, {0, 0, 1}}}});
    GBasis g(input);
    EXPECT_EQ(g.basis().size(), 1);
    EXPECT_EQ(g.queue().count(), 0);
    EXPECT_EQ(g.queueCount(), 0);
    // The basis holds copies: the input list is untouched.
    EXPECT_NE(g.basis().first()->syz->poly, input.first()->syz->poly);
}

TEST_F(GBasisUpdate, CoprimeLeadsFormNoPairCommutatively) {
    fill(input, {{{1, {1, 0, 0}}}, {{1, {0, 1, 0}}}});
    GBasis g(input);
    EXPECT_EQ(g.basis().size(), 2);
    EXPECT_EQ(g.queue().count(), 0);
    // The queue stays empty even though x and y are distinct leads: coprime leads form no pair in
    // a commutative algebra.
    EXPECT_TRUE(g.leadsCoprime(*g.basis().elems()[0], *g.basis().elems()[1]));
}

TEST(GBasisUpdateNonCommutative, CoprimeLeadsStillFormAPair) {
    auto W = makeWeyl({"x", "D"}, {1, -1});
    auto P = makePBW({"x", "D"}, {1, -1}, {-1, -1});
    for (Algebra* alg : {static_cast<Algebra*>(W.get()), static_cast<Algebra*>(P.get())}) {
        SCOPED_TRACE(alg->kindName());
        BasisList input(alg);
        fill(input, {{{1, {1, 0}}}, {{1, {0, 1}}}});
        GBasis g(input);
        ASSERT_EQ(g.queue().count(), 1);
        const SPair* p = g.queue().head();
        // The later basis element is the pair's first member and the earlier its second, as in the
        // commutative tests below.
        EXPECT_EQ(p->first, g.basis().elems()[1]);
        EXPECT_EQ(p->second, g.basis().elems()[0]);
        EXPECT_EQ(lcms(g), (std::vector<std::vector<int>>{{1, 1}}));
    }
}

TEST_F(GBasisUpdate, LcmCriterionKeepsTheFirstOfEqualLcms) {
    // Leads x*y, x*z, x*y*z: the third forms x*y*z with both; only the first survives.
    fill(input, {{{1, {1, 1, 0}}}, {{1, {1, 0, 1}}}, {{1, {1, 1, 1}}, {1, {0, 0, 0}}}});
    GBasis g(input);
    const auto& b = g.basis().elems();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(lcms(g), (std::vector<std::vector<int>>{{1, 1, 1}, {1, 1, 1}}));
    // Pair (x*z, x*y) lcm x*y*z comes first; then (x*y*z, x*y); (x*y*z, x*z) was dropped.
    const SPair* first = g.queue().pairs().front();
    const SPair* second = g.queue().pairs().back();
    EXPECT_EQ(first->first, b[1]);
    EXPECT_EQ(first->second, b[0]);
    EXPECT_EQ(second->first, b[2]);
    EXPECT_EQ(second->second, b[0]);
    // Each element lists the pairs it takes part in: the dropped pair appears in no list, and b[0]
    // keeps both survivors.
    EXPECT_EQ(b[2]->pairs, std::vector<SPair*>{const_cast<SPair*>(second)});
    EXPECT_EQ(b[1]->pairs, std::vector<SPair*>{const_cast<SPair*>(first)});
    EXPECT_EQ(b[0]->pairs.size(), 2u);
}

TEST_F(GBasisUpdate, EqualLeadsFormOnePairOnThatMonomial) {
    fill(input, {{{1, {1, 1, 0}}, {1, {0, 0, 1}}}, {{2, {1, 1, 0}}}});
    GBasis g(input);
    EXPECT_EQ(lcms(g), (std::vector<std::vector<int>>{{1, 1, 0}}));
}

TEST_F(GBasisUpdate, QueueOrderFollowsDegreesThenInputOrder) {
    // Leads x^2, x*y, y: a pair of degree 3 is formed before one of degree 2.
    fill(input, {{{1, {2, 0, 0}}}, {{1, {1, 1, 0}}}, {{1, {0, 1, 0}}, {1, {0, 0, 1}}}});
    GBasis g(input);
    // Pairs: (xy, x^2) lcm x^2y (3); (y, xy) lcm xy (2); y and x^2 are coprime.
    EXPECT_EQ(lcms(g), (std::vector<std::vector<int>>{{1, 1, 0}, {2, 1, 0}}));
}

TEST_F(GBasisUpdate, ZeroInputsAreDropped) {
    // An empty term list is the zero polynomial; the leads x and x*y that remain give one pair
    // with lcm x*y.
    fill(input, {{}, {{1, {1, 0, 0}}}, {}, {{1, {1, 1, 0}}}});
    GBasis g(input);
    EXPECT_EQ(g.basis().size(), 2);
    EXPECT_EQ(lcms(g), (std::vector<std::vector<int>>{{1, 1, 0}}));

    // Input made only of zeros leaves the basis empty and forms no pair.
    BasisList zeros(A.get());
    fill(zeros, {{}, {}});
    GBasis empty(zeros);
    EXPECT_EQ(empty.basis().size(), 0);
    EXPECT_EQ(empty.queue().count(), 0);
}

TEST_F(GBasisUpdate, LeadsCoprimeTable) {
    struct Row {
        std::vector<int> a, b;
        bool coprime;
    };
    const Row rows[] = {
        {{1, 0, 0}, {0, 1, 0}, true},   {{1, 0, 0}, {2, 0, 0}, false}, {{0, 0, 0}, {3, 1, 2}, true},
        {{1, 1, 0}, {0, 0, 5}, true},   {{1, 1, 0}, {0, 1, 1}, false},
    };
    for (const Row& r : rows) {
        BasisElem* a = makeElem(*A, makePoly(*A, {{1, r.a}}));
        BasisElem* b = makeElem(*A, makePoly(*A, {{1, r.b}}));
        input.add(a);
        input.add(b);
    }
    // This basis is built from an empty list and used only to call leadsCoprime; row i's monomials
    // sit at positions 2i and 2i+1 of input.
    GBasis g(BasisList(A.get()));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const BasisElem& a = *input.elems()[2 * i];
        const BasisElem& b = *input.elems()[2 * i + 1];
        EXPECT_EQ(g.leadsCoprime(a, b), rows[i].coprime) << "row " << i;
        // Both argument orders are checked, since the test must not depend on which element comes
        // first.
        EXPECT_EQ(g.leadsCoprime(b, a), rows[i].coprime) << "row " << i;
    }
}

} // namespace
