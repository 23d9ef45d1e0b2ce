// DivisorLookup answers "the earliest element whose lead divides m" exactly
// as a scan of the leads does: its masks only ever skip non-divisors.
#include "algebra/DivisorLookup.hpp"
#include "support/PolyBuilder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::makePoly;

TEST(DivisorLookup, FindsTheEarliestDividingLeadLikeAScan) {
    auto A = testing::makeAlgebra({"a", "b", "c"}, OrderDegRevLex);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> e(0, 5);
    std::vector<SyzPoly*> polys;
    // Forty one-term elements with exponents 0..5 in three variables. The queries below have
    // exponents 0..10, so both dividing and non-dividing leads occur.
    for (int k = 0; k < 40; ++k) polys.push_back(A->newSyzPoly(makePoly(*A, {{1, {e(rng), e(rng), e(rng)}}}), 0));
    // Lists of every length around the search's groups of leads, searched
    // from the start and from later entries.
    for (const int size : {0, 1, 2, 3, 4, 5, 7, 8, 9, 39, 40}) {
        DivisorLookup lookup(A->ring());
        // Entries 0..size-1 follow polys in order.
        for (int k = 0; k < size; ++k) lookup.sync(k, polys[static_cast<std::size_t>(k)]);
        for (const int from : {0, 1, 3, 6}) {
            SCOPED_TRACE("size " + std::to_string(size) + " from " + std::to_string(from));
            for (int trial = 0; trial < 200; ++trial) {
                const std::int32_t m[3] = {e(rng) + e(rng), e(rng) + e(rng), e(rng) + e(rng)};
                int expected = -1;
                // Reference scan: the first k at or after from whose lead exponents are all at
                // most m's, or -1 if there is none.
                for (int k = from; k < size && expected < 0; ++k) {
                    const std::int32_t* lead = polys[static_cast<std::size_t>(k)]->poly->first->monom->exps;
                    if (lead[0] <= m[0] && lead[1] <= m[1] && lead[2] <= m[2]) expected = k;
                }
                // The masked search with a start index must match the scan. The one-argument form
                // searches from 0.
                ASSERT_EQ(lookup.firstDivisor(m, lookup.mask(m), from), expected);
                if (from == 0) {
                    ASSERT_EQ(lookup.firstDivisor(m), expected);
                }
            }
        }
    }
    for (SyzPoly* s : polys) A->freeSyzPoly(s);
}

TEST(DivisorLookup, FollowsTheListItIsSyncedWith) {
    auto A = testing::makeAlgebra({"a", "b"}, OrderLex);
    SyzPoly* x = A->newSyzPoly(makePoly(*A, {{1, {1, 0}}}), 0);
    SyzPoly* y = A->newSyzPoly(makePoly(*A, {{1, {0, 1}}, {2, {0, 0}}}), 0);
    DivisorLookup lookup(A->ring());
    // x has lead a; y has lead b and the tail 2, which makes its length 2.
    lookup.sync(0, x);
    lookup.sync(1, y);
    const std::int32_t ab[2] = {1, 1};
    // a divides ab, and x is entry 0.
    EXPECT_EQ(lookup.firstDivisor(ab), 0);
    EXPECT_EQ(lookup.length(1), 2);
    const std::uint64_t serialOfX = lookup.serial(0);
    // The list now starts with y: entry 0 is made anew, its serial changes.
    lookup.sync(0, y);
    // truncate(1) drops the old entry 1, leaving only y.
    lookup.truncate(1);
    EXPECT_EQ(lookup.size(), 1);
    EXPECT_NE(lookup.serial(0), serialOfX);
    // b divides ab at entry 0; nothing now divides a alone, so the answer is -1.
    EXPECT_EQ(lookup.firstDivisor(ab), 0);
    const std::int32_t a[2] = {1, 0};
    EXPECT_EQ(lookup.firstDivisor(a), -1);
    A->freeSyzPoly(x);
    A->freeSyzPoly(y);
}

TEST(DivisorLookup, AnEntryTakenOutLeavesTheOthersAsTheyWere) {
    auto A = testing::makeAlgebra({"a", "b"}, OrderLex);
    std::vector<SyzPoly*> polys = {
        A->newSyzPoly(makePoly(*A, {{1, {1, 0}}}), 0),
        A->newSyzPoly(makePoly(*A, {{1, {0, 2}}, {3, {0, 1}}, {1, {0, 0}}}), 0),
        A->newSyzPoly(makePoly(*A, {{1, {0, 1}}, {2, {0, 0}}}), 0),
    };
    DivisorLookup lookup(A->ring());
    // Entries 0, 1 and 2 get sugars 10, 11 and 12.
    for (int k = 0; k < 3; ++k) lookup.sync(k, polys[static_cast<std::size_t>(k)], 10 + k);
    const std::uint64_t serialOfLast = lookup.serial(2);
    const std::uint64_t generation = lookup.generation();
    const std::int32_t bb[2] = {0, 2};
    // Lead a does not divide b^2, so entry 1, with lead b^2, is the first divisor.
    EXPECT_EQ(lookup.firstDivisor(bb), 1);
    // erase(1) moves entry 2 up to index 1 and changes the generation.
    lookup.erase(1);
    ASSERT_EQ(lookup.size(), 2);
    // The last entry moved up with everything known of it.
    EXPECT_EQ(&lookup.element(1), polys[2]);
    EXPECT_EQ(lookup.serial(1), serialOfLast);
    EXPECT_EQ(lookup.length(1), 2);
    EXPECT_EQ(lookup.sugar(1), 12);
    EXPECT_NE(lookup.generation(), generation);
    // Entry 1 is now y, whose lead b divides b^2.
    EXPECT_EQ(lookup.firstDivisor(bb), 1);
    const std::int32_t ab[2] = {1, 1};
    EXPECT_EQ(lookup.firstDivisor(ab), 0);
    lookup.erase(5); // not there: nothing changes
    EXPECT_EQ(lookup.size(), 2);
    // After this erase, y is entry 0 with its serial kept, and b divides ab.
    lookup.erase(0);
    EXPECT_EQ(lookup.firstDivisor(ab), 0);
    EXPECT_EQ(lookup.serial(0), serialOfLast);
    for (SyzPoly* s : polys) A->freeSyzPoly(s);
}

} // namespace
} // namespace velmora
