/*
 * Tests Ring's monomial orders, divisibility, degree, copying and block layout over at most three
 * variables. A parameterized suite builds each order kind from hand-sorted exponent lists and
 * checks every pair in both directions, with and without degrees supplied. Further tests cover a
 * product order whose blocks miss a variable, a ring with no variables, and block sizes. Every
 * monomial comes from the ring's pool and is handed back with freeMonom.
 */
#include "core/Ring.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using Exps = std::vector<int>;

// kind is the order constant. count and blocks go straight to the Ring constructor: Eliminate1
// passes count 1, and Product12 passes blocks {1, 2}.
struct OrderCase {
    std::string name;
    int kind;
    int count;
    std::vector<int> blocks;
    // Strictly decreasing under the order.
    std::vector<Exps> sorted;
};

// Makes gtest print the case name instead of raw bytes in failure messages.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class RingOrders : public ::testing::TestWithParam<OrderCase> {};

// Copies e into exps of a fresh monomial. e may not be longer than the ring's variable count.
Monom* monom(Ring& r, const Exps& e) {
    Monom* m = r.newMonom();
    for (std::size_t i = 0; i < e.size(); ++i) m->exps[i] = e[i];
    return m;
}

TEST_P(RingOrders, HandSortedListComparesConsistentlyPairByPair) {
    const OrderCase& c = GetParam();
    Ring ring(3, {"x", "y", "z"}, c.kind, c.count, c.blocks);
    std::vector<Monom*> ms;
    for (const Exps& e : c.sorted) ms.push_back(monom(ring, e));
    for (std::size_t i = 0; i < ms.size(); ++i)
        for (std::size_t j = 0; j < ms.size(); ++j) {
            // compare gives 1 when the first monomial is greater, so an earlier item in the list
            // gives 1. For example, under Lex, {1,0,0} against {0,5,0} gives 1, and the reverse
            // pair gives -1.
            int expected = i < j ? 1 : (i > j ? -1 : 0);
            EXPECT_EQ(ring.compare(ms[i], ms[j]), expected) << c.name << " items " << i << ", " << j;
            // Told the degrees, as a merge of products does.
            EXPECT_EQ(ring.compare(ms[i], ring.degree(ms[i]), ms[j], ring.degree(ms[j])), expected)
                << c.name << " items " << i << ", " << j << " with degrees";
        }
    for (Monom* m : ms) ring.freeMonom(m);
    // The pool count returning to 0 shows that every monomial made here was freed.
    EXPECT_EQ(ring.monoms().inUse(), 0);
}

// Lists built from the worked orderings of the three variables x, y, z.
INSTANTIATE_TEST_SUITE_P(
    Orders, RingOrders,
    ::testing::Values(
        OrderCase{"Lex", OrderLex, 0, {}, {{1, 0, 0}, {0, 5, 0}, {0, 1, 1}, {0, 0, 9}, {0, 0, 0}}},
        OrderCase{"Glex", OrderGlex, 0, {}, {{0, 3, 0}, {2, 0, 0}, {1, 0, 1}, {0, 2, 0}, {0, 0, 1}, {0, 0, 0}}},
        OrderCase{
            "DegRevLex", OrderDegRevLex, 0, {}, {{1, 1, 0}, {0, 2, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 2}, {0, 0, 0}}},
        OrderCase{
            "Eliminate1", OrderEliminate, 1, {}, {{1, 0, 2}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 10, 10}, {0, 0, 0}}},
        OrderCase{
            "Product12", OrderProduct, 2, {1, 2}, {{1, 1, 2}, {1, 2, 0}, {1, 1, 0}, {1, 0, 1}, {0, 5, 5}, {0, 0, 0}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(Ring, ProductBlocksShorterThanTheRingIgnoreTheRest) {
    // One block of two variables leaves z outside every block. So {1,1,5} and {1,1,0} compare
    // equal, even though sameExponents sees them differ.
    Ring ring(3, {"x", "y", "z"}, OrderProduct, 1, {2});
    Monom* a = monom(ring, {1, 1, 5});
    Monom* b = monom(ring, {1, 1, 0});
    EXPECT_EQ(ring.compare(a, b), 0);
    EXPECT_FALSE(ring.sameExponents(a, b));
    ring.freeMonom(a);
    ring.freeMonom(b);
}

TEST(Ring, RingWithoutVariablesComparesEverythingEqual) {
    for (int kind : {OrderLex, OrderGlex, OrderDegRevLex, OrderEliminate, OrderProduct}) {
        // With zero variables, every monomial has no exponents. Each order must then give 0, and
        // divides must hold.
        Ring ring(0, {}, kind, 0, {});
        Monom* a = ring.newMonom();
        Monom* b = ring.newMonom();
        EXPECT_EQ(ring.compare(a, b), 0);
        EXPECT_TRUE(ring.divides(a, b));
        ring.freeMonom(a);
        ring.freeMonom(b);
    }
}

TEST(Ring, DividesAndDegree) {
    Ring ring(3, {"x", "y", "z"}, OrderGlex, 0);
    Monom* a = monom(ring, {1, 0, 2});
    Monom* b = monom(ring, {2, 1, 2});
    EXPECT_TRUE(ring.divides(a, b));
    EXPECT_FALSE(ring.divides(b, a));
    // The degree is the sum of the exponents: 2 + 1 + 2 = 5.
    EXPECT_EQ(ring.degree(b), 5);
    Monom* c = ring.copyMonom(b);
    EXPECT_NE(c, b);
    EXPECT_TRUE(ring.sameExponents(b, c));
    // The exponents live in the same block, right after the Monom header.
    EXPECT_EQ(c->exps, reinterpret_cast<std::int32_t*>(c + 1));
    for (Monom* m : {a, b, c}) ring.freeMonom(m);
}

TEST(Ring, MonomialBlocksArePointerAligned) {
    for (int n = 0; n <= Ring::kMaxVars; ++n) {
        // For each n from 0 to kMaxVars, the block size is a multiple of Monom's alignment. It
        // also holds at least the header plus one 4-byte exponent per variable.
        EXPECT_EQ(monomBlockSize(n) % static_cast<int>(alignof(Monom)), 0);
        EXPECT_GE(monomBlockSize(n), static_cast<int>(sizeof(Monom)) + 4 * n);
    }
}

} // namespace
