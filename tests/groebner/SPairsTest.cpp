#include "core/VelmoraError.hpp"
#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "text/MessageCodec.hpp"
#include "support/BasisBuilder.hpp"
#include "support/NcAlgebraBuilder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Variables x, y, z under GLEX, p = 7.
class SPairsTest : public ::testing::Test {
protected:
    std::unique_ptr<Algebra> A = makeAlgebra({"x", "y", "z"}, OrderGlex, 7);
    BasisList elems{A.get()};

    BasisElem* add(PolySpec p) {
        elems.add(makeElem(*A, p));
        return elems.elems().back();
    }
    std::vector<SPair*> order(const SPairs& q) { return {q.pairs().begin(), q.pairs().end()}; }
};

TEST_F(SPairsTest, EqualDegreesLeaveFirstInFirstOut) {
    // Leads x^2, x*y, y, z: pairs with lcm degrees 3, 2, 3, 2 in this order.
    BasisElem* xx = add({{1, {2, 0, 0}}});
    BasisElem* xy = add({{1, {1, 1, 0}}});
    BasisElem* y = add({{1, {0, 1, 0}}});
    BasisElem* z = add({{1, {0, 0, 1}}});
    SPairs q(A.get());
    SPair* d3a = q.makePair(xx, xy); // x^2*y
    SPair* d2a = q.makePair(y, z);   // y*z
    SPair* d3b = q.makePair(xx, y);  // x^2*y
    SPair* d2b = q.makePair(xy, y);  // x*y
    EXPECT_EQ(order(q), (std::vector<SPair*>{d2a, d2b, d3a, d3b}));
    EXPECT_EQ(q.count(), 4);
    EXPECT_EQ(q.degree(*d3a), 3);
    EXPECT_EQ(q.degree(*d2b), 2);
    // Each member lists its pairs in order of creation.
    EXPECT_EQ(xx->pairs, (std::vector<SPair*>{d3a, d3b}));
    EXPECT_EQ(y->pairs, (std::vector<SPair*>{d2a, d3b, d2b}));
    EXPECT_EQ(d2b->state, Waiting);
    EXPECT_TRUE(d2b->bytes.empty());
    EXPECT_EQ(d2b->resultLead, nullptr);
    EXPECT_EQ(A->ring().degree(d3a->lcm), 3);
    EXPECT_EQ(d3a->lcm->exps[0], 2);
    EXPECT_EQ(d3a->lcm->exps[1], 1);
}

TEST_F(SPairsTest, NextWaitingSkipsOtherStates) {
    BasisElem* x = add({{1, {1, 0, 0}}});
    BasisElem* y = add({{1, {0, 1, 0}}});
    BasisElem* z = add({{1, {0, 0, 1}}});
    SPairs q(A.get());
    SPair* a = q.makePair(y, x);
    SPair* b = q.makePair(z, x);
    SPair* c = q.makePair(z, y);
    SPair* d = q.makePair(z, y);
    a->state = HandedOut;
    b->state = Reduced;
    c->state = ReducedToZero;
    EXPECT_EQ(q.nextWaiting(), d);
    EXPECT_EQ(d->state, HandedOut);
    EXPECT_EQ(q.nextWaiting(), nullptr);
    EXPECT_EQ(a->state, HandedOut);
    EXPECT_EQ(b->state, Reduced);
    EXPECT_EQ(c->state, ReducedToZero);
}

TEST_F(SPairsTest, PopTakesThePairOutOfEveryList) {
    BasisElem* x = add({{1, {1, 0, 0}}});
    BasisElem* y = add({{1, {0, 1, 0}}});
    SPairs q(A.get());
    SPair* a = q.makePair(y, x);
    SPair* b = q.makePair(y, x);
    q.pop(a);
    EXPECT_EQ(q.count(), 1);
    EXPECT_EQ(q.head(), b);
    EXPECT_EQ(x->pairs, std::vector<SPair*>{b});
    EXPECT_EQ(y->pairs, std::vector<SPair*>{b});
    q.freePair(a);

    // A pair already unlinked from the queue but still in its members' lists.
    auto it = q.begin();
    q.unlink(it);
    EXPECT_EQ(q.count(), 0);
    q.pop(b);
    EXPECT_EQ(q.count(), 0);
    EXPECT_TRUE(x->pairs.empty());
    EXPECT_TRUE(y->pairs.empty());

    // Now it is in no list at all.
    try {
        q.pop(b);
        FAIL() << "pop of a missing pair must fail";
    } catch (const VelmoraError& e) {
        EXPECT_EQ(e.text(), "SPairs::pop : s-pair missing");
    }
    q.freePair(b);
}

TEST_F(SPairsTest, PopFailsWhenMissingFromTheSecondMember) {
    BasisElem* x = add({{1, {1, 0, 0}}});
    BasisElem* y = add({{1, {0, 1, 0}}});
    SPairs q(A.get());
    SPair* a = q.makePair(y, x);
    x->pairs.clear();
    EXPECT_THROW(q.pop(a), VelmoraError);
    x->pairs.push_back(a);
}

// A member's list against a plain vector, through erasures at the front (as
// the queue hands out the oldest pairs; past the point where the list gives
// its leading gap back), at the back (as the criteria drop the newest), in
// the middle, and of pairs that are not there.
TEST(MemberPairs, KeepsTheOrderOfWhatIsLeftThroughEveryErasure) {
    std::vector<SPair> storage(400);
    std::vector<SPair*> reference;
    MemberPairs list;
    for (SPair& p : storage) {
        reference.push_back(&p);
        list.push_back(&p);
    }
    std::mt19937 random(7);
    const auto erase = [&](const SPair* p) {
        const auto at = std::find(reference.begin(), reference.end(), p);
        const bool there = at != reference.end();
        if (there) reference.erase(at);
        EXPECT_EQ(list.erase(p), there);
        ASSERT_EQ(list, reference);
    };
    for (int i = 0; i < 150; ++i) erase(reference.front());
    for (int i = 0; i < 20; ++i) erase(reference.back());
    erase(&storage[0]);   // taken already
    erase(&storage[399]); // taken already
    SPair stranger;
    erase(&stranger);
    while (!reference.empty()) {
        const std::size_t k = random() % reference.size();
        erase(reference[k]);
        if (!reference.empty()) erase(reference.front());
    }
    EXPECT_TRUE(list.empty());
    list.push_back(&storage[5]);
    EXPECT_EQ(list, std::vector<SPair*>{&storage[5]});
}

TEST_F(SPairsTest, DestructionReturnsEveryBlock) {
    BasisElem* x = add({{1, {1, 0, 0}}});
    BasisElem* y = add({{1, {0, 1, 0}}});
    const int monoms = A->ring().monoms().inUse();
    {
        SPairs q(A.get());
        SPair* a = q.makePair(y, x);
        a->resultLead = A->ring().copyMonom(y->lead());
        a->bytes = {12, 0, 0};
        q.makePair(y, x);
        EXPECT_EQ(A->ring().monoms().inUse(), monoms + 3);
    }
    EXPECT_EQ(A->ring().monoms().inUse(), monoms);
}

// The s-polynomial -LC(B)*(L/LM(A))*A + LC(A)*(L/LM(B))*B.
struct SPolyCase {
    const char* name;
    PolySpec a, b;
    PolySpec expected;
};

TEST_F(SPairsTest, SPolynomialTable) {
    const SPolyCase cases[] = {
        // L = x*y: -3*y*(2x + z) + 2*x*(3y + 1) = -3yz + 2x  (p = 7)
        {"different leads",
         {{2, {1, 0, 0}}, {1, {0, 0, 1}}},
         {{3, {0, 1, 0}}, {1, {0, 0, 0}}},
         {{2, {1, 0, 0}}, {-3, {0, 1, 1}}}},
        // Equal leads, L = x^2: -LC(B)*A + LC(A)*B = -3(2x^2 + y) + 2(3x^2 + z)
        {"equal leads",
         {{2, {2, 0, 0}}, {1, {0, 1, 0}}},
         {{3, {2, 0, 0}}, {1, {0, 0, 1}}},
         {{-3, {0, 1, 0}}, {2, {0, 0, 1}}}},
        // B = 2A: the s-polynomial is zero.
        {"proportional", {{1, {1, 1, 0}}, {1, {0, 0, 1}}}, {{2, {1, 1, 0}}, {2, {0, 0, 1}}}, {}},
    };
    for (const SPolyCase& c : cases) {
        SCOPED_TRACE(c.name);
        BasisElem* a = add(c.a);
        BasisElem* b = add(c.b);
        SPairs q(A.get());
        SPair* pair = q.makePair(a, b);
        SyzPoly* s = q.makeSPoly(*pair);
        PolyPtr expected(*A, makePoly(*A, c.expected));
        EXPECT_EQ(dump(*A, *s->poly), dump(*A, *expected));
        EXPECT_TRUE(A->isCanonical(*s->poly));
        EXPECT_EQ(s->count, 0);
        A->freeSyzPoly(s);
    }
}

// The s-polynomial against its definition, -LC(B)*(L/LM(A))*A +
// LC(A)*(L/LM(B))*B, formed with the algebra's own products and sums: random
// pairs under every graded and ungraded order, with shared tail monomials
// (small exponents) so that sums and cancellations happen.
TEST(SPolynomial, MatchesTheDefinitionOnRandomPairs) {
    for (int order : {OrderLex, OrderGlex, OrderDegRevLex}) {
        auto R = makeAlgebra({"x", "y", "z", "w"}, order, 7);
        std::mt19937 rng(static_cast<unsigned>(order));
        for (int round = 0; round < 200; ++round) {
            BasisList list(R.get());
            list.add(makeElem(*R, randomPoly(*R, rng, 1 + round % 9, 3)));
            list.add(makeElem(*R, randomPoly(*R, rng, 1 + round % 7, 3)));
            BasisElem* a = list.elems()[0];
            BasisElem* b = list.elems()[1];
            if (a->syz->poly->isZero() || b->syz->poly->isZero()) continue;
            SPairs q(R.get());
            SPair* pair = q.makePair(a, b);
            SyzPolyPtr s(*R, q.makeSPoly(*pair));

            const Term* la = a->syz->poly->first;
            const Term* lb = b->syz->poly->first;
            TermPtr f(*R, makeTerm(*R, 0, {0, 0, 0, 0}));
            TermPtr g(*R, makeTerm(*R, 0, {0, 0, 0, 0}));
            *f->coeff = *lb->coeff;
            R->field().neg(f->coeff);
            *g->coeff = *la->coeff;
            for (int i = 0; i < 4; ++i) {
                f->monom->exps[i] = pair->lcm->exps[i] - la->monom->exps[i];
                g->monom->exps[i] = pair->lcm->exps[i] - lb->monom->exps[i];
            }
            PolyPtr want(*R, R->copyPoly(*a->syz->poly));
            R->mulTerm(f.get(), *want);
            PolyPtr other(*R, R->copyPoly(*b->syz->poly));
            R->mulTerm(g.get(), *other);
            R->addPoly(*other, *want);
            ASSERT_EQ(dump(*R, *s->poly), dump(*R, *want)) << "order " << order << " round " << round;
            ASSERT_TRUE(R->isCanonical(*s->poly));
            // Written straight into a message, without the polynomial.
            ByteForm direct;
            ByteForm viaPoly;
            const int size = q.writeSPoly(*pair, direct);
            writeSyzPoly(*R, viaPoly, *s);
            ASSERT_EQ(direct, viaPoly) << "order " << order << " round " << round;
            ASSERT_EQ(size, 4 * static_cast<int>(direct.size()));
            q.pop(pair);
            q.freePair(pair);
        }
    }
}

// With companions the message is written in its own room: it must still be
// the linked s-polynomial's, word for word, companions included. Companions
// share few monomials (exponents up to 2 in four variables) so that their
// sums cancel, and some are null (zero) on one side or on both.
TEST(SPolynomial, CompanionsTravelAsTheLinkedSPolynomialsDo) {
    for (int order : {OrderLex, OrderGlex, OrderDegRevLex}) {
        auto R = makeAlgebra({"x", "y", "z", "w"}, order, 7);
        std::mt19937 rng(static_cast<unsigned>(order) + 11);
        constexpr int kCompanions = 3;
        auto element = [&](int round, int salt) {
            auto* e = new BasisElem;
            e->syz = R->newSyzPoly(randomPoly(*R, rng, 1 + (round + salt) % 6, 2), kCompanions);
            for (int k = 0; k < kCompanions; ++k)
                if ((round + salt + k) % 4 != 0) e->syz->comps[k] = randomPoly(*R, rng, (round + k) % 9, 2);
            return e;
        };
        for (int round = 0; round < 120; ++round) {
            BasisList list(R.get());
            list.add(element(round, 0));
            list.add(element(round, 1));
            BasisElem* a = list.elems()[0];
            BasisElem* b = list.elems()[1];
            if (a->syz->poly->isZero() || b->syz->poly->isZero()) continue;
            SPairs q(R.get());
            SPair* pair = q.makePair(a, b);
            SyzPolyPtr s(*R, q.makeSPoly(*pair));
            ByteForm direct;
            ByteForm viaPoly;
            const int size = q.writeSPoly(*pair, direct);
            writeSyzPoly(*R, viaPoly, *s);
            ASSERT_EQ(direct, viaPoly) << "order " << order << " round " << round;
            ASSERT_EQ(size, 4 * static_cast<int>(direct.size()));
            checkMessageForm(direct, 4);
            q.pop(pair);
            q.freePair(pair);
        }
    }
}

TEST_F(SPairsTest, SPolynomialOfAZeroMemberFails) {
    BasisElem* a = add({{1, {1, 0, 0}}});
    BasisElem* b = add({{1, {0, 1, 0}}});
    SPairs q(A.get());
    SPair* pair = q.makePair(a, b);
    A->clearPoly(*b->syz->poly);
    for (const bool message : {false, true}) {
        try {
            ByteForm bytes;
            if (message) q.writeSPoly(*pair, bytes);
            else q.makeSPoly(*pair);
            FAIL() << "expected a failure";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), "SPairs::makeSPoly : one of polynomials is zero");
        }
    }
}

TEST_F(SPairsTest, SPolynomialMultipliesFromTheLeftInAWeylAlgebra) {
    // x, D with D*x = x*D + 1. A = x, B = D: L = x*D,
    // s = -1*D*x + 1*x*D = -(x*D + 1) + x*D = -1.
    auto W = makeWeyl({"x", "D"}, {1, -1});
    BasisList list(W.get());
    list.add(makeElem(*W, {{1, {1, 0}}}));
    list.add(makeElem(*W, {{1, {0, 1}}}));
    SPairs q(W.get());
    SPair* pair = q.makePair(list.elems()[0], list.elems()[1]);
    SyzPoly* s = q.makeSPoly(*pair);
    PolyPtr expected(*W, makePoly(*W, {{-1, {0, 0}}}));
    EXPECT_EQ(dump(*W, *s->poly), dump(*W, *expected));
    ByteForm direct;
    ByteForm viaPoly;
    q.writeSPoly(*pair, direct);
    writeSyzPoly(*W, viaPoly, *s);
    EXPECT_EQ(direct, viaPoly);
    W->freeSyzPoly(s);
}

} // namespace
