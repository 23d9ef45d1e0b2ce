#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "support/BasisBuilder.hpp"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::testing;

namespace {

// x, y under LEX (x first), p = 7.
class BasisListTest : public ::testing::Test {
protected:
    std::unique_ptr<Algebra> A = makeAlgebra({"x", "y"}, OrderLex, 7);
    int blocksInUse() const { return A->terms().inUse() + A->field().cells().inUse() + A->ring().monoms().inUse(); }
};

TEST_F(BasisListTest, CopyIsIndependentAndKeepsOrder) {
    BasisList source(A.get());
    fill(source, {{{1, {1, 0}}, {2, {0, 1}}}, {{3, {0, 2}}}});
    const int before = blocksInUse();
    {
        BasisList copy(source);
        ASSERT_EQ(copy.size(), 2);
        EXPECT_EQ(blocksInUse(), 2 * before);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NE(copy.elems()[i]->syz->poly, source.elems()[i]->syz->poly);
            EXPECT_EQ(dump(*A, *copy.elems()[i]->syz->poly), dump(*A, *source.elems()[i]->syz->poly));
            EXPECT_TRUE(copy.elems()[i]->pairs.empty());
            EXPECT_TRUE(copy.elems()[i]->bytes.empty());
        }
        BasisElem* taken = copy.takeFirst();
        EXPECT_EQ(copy.size(), 1);
        EXPECT_EQ(dump(*A, *taken->syz->poly), "1*[1,0] + 2*[0,1]");
        copy.add(taken);
        EXPECT_EQ(copy.elems().back(), taken);
    }
    // Releasing the copy gives back exactly its own blocks.
    EXPECT_EQ(blocksInUse(), before);
    EXPECT_EQ(dump(*A, *source.first()->syz->poly), "1*[1,0] + 2*[0,1]");
}

TEST_F(BasisListTest, DestructionLeavesThePairsAlone) {
    SPairs q(A.get());
    SPair* pair;
    {
        BasisList list(A.get());
        fill(list, {{{1, {1, 0}}}, {{1, {0, 1}}}});
        pair = q.makePair(list.elems()[1], list.elems()[0]);
        list.elems()[0]->bytes = {12, 0, 0};
    }
    EXPECT_EQ(q.count(), 1);
    EXPECT_EQ(q.head(), pair);
    EXPECT_EQ(pair->lcm->exps[0], 1);
    EXPECT_EQ(pair->lcm->exps[1], 1);
}

struct TopReduceCase {
    const char* name;
    std::initializer_list<PolySpec> basis;
    PolySpec p;
    int steps;
    PolySpec result;
};

TEST_F(BasisListTest, TopReduceTable) {
    const TopReduceCase cases[] = {
        {"zero polynomial", {{{1, {1, 0}}}}, {}, 0, {}},
        // Only the leading term counts: y is divisible by the basis but stays.
        {"leading term not divisible", {{{1, {0, 1}}}}, {{1, {1, 0}}, {1, {0, 1}}}, 0, {{1, {1, 0}}, {1, {0, 1}}}},
        // x^2 + y by 2x + 1: 3x + y, then 3x + y by 2x + 1: y - 3*4 = y + 2 (p = 7).
        {"two steps", {{{2, {1, 0}}, {1, {0, 0}}}}, {{1, {2, 0}}, {1, {0, 1}}}, 2, {{1, {0, 1}}, {2, {0, 0}}}},
        // x*y by x (earliest) gives 0 in one step; by x + y (later) it would not.
        {"earliest element is used", {{{1, {1, 0}}}, {{1, {1, 0}}, {1, {0, 1}}}}, {{1, {1, 1}}}, 1, {}},
        // x*y by x + y (earliest) leaves -y^2, which x does not divide.
        {"earliest element is used, other order",
         {{{1, {1, 0}}, {1, {0, 1}}}, {{1, {1, 0}}}},
         {{1, {1, 1}}},
         1,
         {{-1, {0, 2}}}},
        // Reduces to zero after three steps: x^2 by x - y ... y^2 by y.
        {"to zero", {{{1, {1, 0}}, {-1, {0, 1}}}, {{1, {0, 1}}}}, {{1, {2, 0}}}, 3, {}},
    };
    for (const TopReduceCase& c : cases) {
        SCOPED_TRACE(c.name);
        BasisList list(A.get());
        fill(list, c.basis);
        SyzPoly* p = A->newSyzPoly(makePoly(*A, c.p), 0);
        EXPECT_EQ(list.topReduce(*p), c.steps);
        PolyPtr expected(*A, makePoly(*A, c.result));
        EXPECT_EQ(dump(*A, *p->poly), dump(*A, *expected));
        A->freeSyzPoly(p);
    }
}

} // namespace
