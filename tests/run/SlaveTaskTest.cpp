// A pair's s-polynomial formed inside the slave's reducer, from what it keeps
// of the two elements, against the message written term by term: the same
// size in bytes (what a hand-out is charged for), and the same answer.
#include "run/SlaveTask.hpp"

#include "core/VelmoraError.hpp"
#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "support/BasisBuilder.hpp"
#include "support/NcAlgebraBuilder.hpp"
#include "text/MessageCodec.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

using namespace velmora;
using namespace velmora::testing;

namespace {

void expectSameAnswer(const SlaveAnswer& got, const SlaveAnswer& want, const std::string& what) {
    EXPECT_EQ(got.message, want.message) << what;
    EXPECT_EQ(got.steps, want.steps) << what;
    EXPECT_EQ(got.work, want.work) << what;
    EXPECT_EQ(got.sugar, want.sugar) << what;
    EXPECT_FALSE(got.interrupted) << what;
}

// The pair of the list's first two elements, reduced by the whole list:
// loaded (when `loads`, else refused with nothing loaded), written, and
// built by the slave itself, all with the same answer.
void checkPair(BasisList& list, bool loads, std::int64_t sugar, const std::string& what) {
    Algebra& A = *list.algebra();
    SPairs q(&A);
    SPair* pair = q.makePair(list.elems()[0], list.elems()[1]);
    pair->sugar = sugar;
    ByteForm written;
    const int size = q.writeSPoly(*pair, written);
    const MessageView view(written, A.ring().numVars());
    const SlaveAnswer want = reducePair(list, *pair, &view);

    const int loaded = loadSPoly(list, *pair);
    if (loads) {
        EXPECT_EQ(loaded, size) << what;
        expectSameAnswer(reduceLoadedSPoly(list, *pair), want, what + " (loaded)");
    } else {
        EXPECT_EQ(loaded, 0) << what;
        // Nothing was loaded: there is nothing to reduce.
        EXPECT_THROW(reduceLoadedSPoly(list, *pair), VelmoraError) << what;
    }
    expectSameAnswer(reducePair(list, *pair, nullptr), want, what + " (built by the slave)");
    q.pop(pair);
    q.freePair(pair);
}

struct Fixture {
    const char* name;
    std::function<std::unique_ptr<Algebra>()> algebra;
    // The pair's two elements first, then the others that reduce.
    std::function<void(BasisList&)> fill;
    bool loads;
};

TEST(LoadedSPolynomial, SameSizeAndAnswerAsTheWrittenMessage) {
    auto lex = [](std::int32_t p) { return [p] { return makeAlgebra({"x", "y", "z", "w"}, OrderLex, p); }; };
    const Fixture fixtures[] = {
        // s = -(x + y) + (x + y + z) = z: b's y cancels a's.
        {"tails cancel", lex(7),
         [](BasisList& l) {
             fill(l, {{{1, {1, 0, 0, 0}}, {1, {0, 1, 0, 0}}},
                      {{1, {1, 0, 0, 0}}, {1, {0, 1, 0, 0}}, {1, {0, 0, 1, 0}}},
                      {{1, {0, 0, 1, 0}}, {3, {0, 0, 0, 1}}}});
         },
         true},
        // s = -z(xy + y^2) + y(xz + 2yz) = y^2 z: the tails meet and add up.
        {"tails meet", lex(7),
         [](BasisList& l) {
             fill(l, {{{1, {1, 1, 0, 0}}, {1, {0, 2, 0, 0}}},
                      {{1, {1, 0, 1, 0}}, {2, {0, 1, 1, 0}}},
                      {{1, {0, 1, 0, 0}}, {5, {0, 0, 0, 1}}}});
         },
         true},
        // Every term cancels: the zero polynomial's message, 12 bytes.
        {"all cancel", lex(65521),
         [](BasisList& l) {
             fill(l, {{{2, {1, 0, 0, 0}}, {1, {0, 1, 0, 0}}}, {{4, {1, 0, 0, 0}}, {2, {0, 1, 0, 0}}}});
         },
         true},
        {"monomials", lex(32003),
         [](BasisList& l) {
             fill(l, {{{1, {1, 0, 0, 0}}}, {{1, {0, 1, 0, 0}}}});
         },
         true},
        // 16 bits a variable: z^30000 * z^40000 does not fit its field.
        {"beyond the fields", lex(32003),
         [](BasisList& l) {
             fill(l, {{{1, {1, 0, 0, 0}}, {1, {0, 0, 40000, 0}}},
                      {{1, {1, 0, 30000, 0}}, {1, {0, 1, 0, 0}}},
                      {{1, {0, 0, 70000, 0}}, {1, {0, 0, 0, 1}}}});
         },
         false},
        // D*x = x*D + 1: the products are not the monomials'.
        {"Weyl",
         [] {
             return std::unique_ptr<Algebra>(makeWeyl({"x", "D"}, {1, -1}));
         },
         [](BasisList& l) {
             fill(l, {{{1, {1, 0}}, {1, {0, 0}}}, {{1, {0, 1}}, {2, {0, 0}}}});
         },
         false},
        {"PBW",
         [] {
             return std::unique_ptr<Algebra>(makePBW({"x", "D", "y"}, {-1, -1, -1}, {1, -1, -1}));
         },
         [](BasisList& l) {
             fill(l, {{{1, {1, 0, 0}}, {1, {0, 0, 1}}}, {{1, {0, 1, 0}}, {3, {0, 0, 0}}}});
         },
         false},
        // Companions are formed along with the s-polynomial.
        {"companions", lex(7),
         [](BasisList& l) {
             Algebra& A = *l.algebra();
             for (const int v : {0, 1}) {
                 std::vector<int> lead(4, 0);
                 lead[static_cast<std::size_t>(v)] = 1;
                 auto* e = new BasisElem;
                 e->syz = A.newSyzPoly(makePoly(A, {{1, lead}, {1, {0, 0, 1, 0}}}), 1);
                 e->syz->comps[0] = makePoly(A, {{1, {0, 0, 0, v}}});
                 l.add(e);
             }
         },
         true},
        // a = x + z, b = y + 2w, s = -y*a + x*b; companions: -y(x + z) +
        // x(y + 3z) = 3xz - yz (xy cancels, others stay), -y*0 + x(5w)
        // (null on a's side), -y(x) + x(y) = 0 (all cancel).
        {"companions meet, cancel and are zero", lex(7),
         [](BasisList& l) {
             Algebra& A = *l.algebra();
             auto* a = new BasisElem;
             a->syz = A.newSyzPoly(makePoly(A, {{1, {1, 0, 0, 0}}, {1, {0, 0, 1, 0}}}), 3);
             a->syz->comps[0] = makePoly(A, {{1, {1, 0, 0, 0}}, {1, {0, 0, 1, 0}}});
             a->syz->comps[2] = makePoly(A, {{1, {1, 0, 0, 0}}});
             auto* b = new BasisElem;
             b->syz = A.newSyzPoly(makePoly(A, {{1, {0, 1, 0, 0}}, {2, {0, 0, 0, 1}}}), 3);
             b->syz->comps[0] = makePoly(A, {{1, {0, 1, 0, 0}}, {3, {0, 0, 1, 0}}});
             b->syz->comps[1] = makePoly(A, {{5, {0, 0, 0, 1}}});
             b->syz->comps[2] = makePoly(A, {{1, {0, 1, 0, 0}}});
             l.add(a);
             l.add(b);
             auto* c = new BasisElem;
             c->syz = A.newSyzPoly(makePoly(A, {{1, {0, 0, 1, 1}}, {4, {0, 0, 0, 2}}}), 3);
             c->syz->comps[1] = makePoly(A, {{2, {0, 0, 1, 0}}});
             l.add(c);
         },
         true},
        // 16 bits a variable: L = x y w^30000, and b's companion w^40000
        // times L / y = x w^30000 does not fit its field (the tails do).
        {"a companion beyond the fields", lex(32003),
         [](BasisList& l) {
             Algebra& A = *l.algebra();
             auto* a = new BasisElem;
             a->syz = A.newSyzPoly(makePoly(A, {{1, {1, 0, 0, 30000}}, {1, {0, 0, 1, 0}}}), 1);
             a->syz->comps[0] = makePoly(A, {{1, {0, 0, 0, 1}}});
             auto* b = new BasisElem;
             b->syz = A.newSyzPoly(makePoly(A, {{1, {0, 1, 0, 0}}, {1, {0, 0, 1, 0}}}), 1);
             b->syz->comps[0] = makePoly(A, {{1, {0, 0, 0, 40000}}});
             l.add(a);
             l.add(b);
         },
         false},
    };
    for (const Fixture& f : fixtures) {
        const auto A = f.algebra();
        for (const std::int64_t sugar : {std::int64_t{-1}, std::int64_t{4}}) {
            BasisList list(A.get());
            f.fill(list);
            checkPair(list, f.loads, sugar, std::string(f.name) + ", sugar " + std::to_string(sugar));
        }
    }
}

// Random pairs with small exponents, so that tails meet and cancel, under
// every order that packs, with lazy sums (p < 2^15) and without; the other
// random elements reduce the s-polynomial.
TEST(LoadedSPolynomial, RandomPairsUnderEveryOrder) {
    for (const int order : {OrderLex, OrderGlex, OrderDegRevLex}) {
        for (const std::int32_t p : {7, 32003, 65521}) {
            // Three variables of degree at most 2 in each: 27 monomials.
            const auto A = makeAlgebra({"x", "y", "z"}, order, p);
            std::mt19937 rng(static_cast<unsigned>(order * 100003 + p));
            for (int round = 0; round < 60; ++round) {
                BasisList list(A.get());
                for (int k = 0; k < 5; ++k) {
                    Poly* P = randomPoly(*A, rng, 2 + (round + k) % 10, 2);
                    if (P->isZero()) {
                        A->deletePoly(P);
                        continue;
                    }
                    list.add(makeElem(*A, P));
                }
                if (list.size() < 2) continue;
                checkPair(list, true, round % 2 == 0 ? -1 : 12,
                          "order " + std::to_string(order) + ", p " + std::to_string(p) + ", round " +
                              std::to_string(round));
            }
        }
    }
}

// The same with two companions an element, random too (some null), so that
// companions' products meet and cancel as well.
TEST(LoadedSPolynomial, RandomPairsWithCompanionsUnderEveryOrder) {
    for (const int order : {OrderLex, OrderGlex, OrderDegRevLex}) {
        for (const std::int32_t p : {7, 65521}) {
            const auto A = makeAlgebra({"x", "y", "z"}, order, p);
            std::mt19937 rng(static_cast<unsigned>(order * 7919 + p));
            for (int round = 0; round < 40; ++round) {
                BasisList list(A.get());
                for (int k = 0; k < 4; ++k) {
                    Poly* P = randomPoly(*A, rng, 2 + (round + k) % 8, 2);
                    if (P->isZero()) {
                        A->deletePoly(P);
                        continue;
                    }
                    auto* e = new BasisElem;
                    e->syz = A->newSyzPoly(P, 2);
                    for (int j = 0; j < 2; ++j)
                        if ((round + k + j) % 5 != 0) e->syz->comps[j] = randomPoly(*A, rng, (round + j) % 7, 2);
                    list.add(e);
                }
                if (list.size() < 2) continue;
                checkPair(list, true, round % 2 == 0 ? -1 : 12,
                          "order " + std::to_string(order) + ", p " + std::to_string(p) + ", round " +
                              std::to_string(round));
            }
        }
    }
}

// A loaded s-polynomial is gone once the reducer does anything else.
TEST(LoadedSPolynomial, AnotherReductionInBetweenLeavesNothingLoaded) {
    const auto A = makeAlgebra({"x", "y", "z", "w"}, OrderDegRevLex, 32003);
    BasisList list(A.get());
    fill(list, {{{1, {1, 1, 0, 0}}, {1, {0, 0, 1, 0}}}, {{1, {0, 2, 0, 0}}, {1, {0, 0, 0, 1}}}});
    SPairs q(A.get());
    SPair* pair = q.makePair(list.elems()[0], list.elems()[1]);
    ASSERT_NE(loadSPoly(list, *pair), 0);
    ByteForm written;
    q.writeSPoly(*pair, written);
    const MessageView view(written, 4);
    reducePair(list, *pair, &view);
    EXPECT_THROW(reduceLoadedSPoly(list, *pair), VelmoraError);
    q.pop(pair);
    q.freePair(pair);
}

TEST(MessageSize, OfOnePolynomialIsWhatAWriterWrites) {
    const auto A = makeAlgebra({"x", "y", "z"}, OrderGlex, 7);
    for (const int terms : {0, 1, 5}) {
        Poly* P = A->newPoly();
        for (int k = 0; k < terms; ++k) A->insertTerm(makeTerm(*A, 1, {k, 0, 0}), *P);
        ByteForm scratch;
        ByteForm out;
        MessageWriter writer(scratch, 0);
        writer.poly(*A, P);
        EXPECT_EQ(polyMessageSize(terms, 3), writer.finish(out)) << terms;
        A->deletePoly(P);
    }
    EXPECT_THROW(polyMessageSize(std::int64_t{1} << 31, 3), VelmoraError);
    EXPECT_THROW(polyMessageSize(std::int64_t{1} << 62, 3), VelmoraError);
}

} // namespace
