#include "groebner/GBasis.hpp"
#include "support/BasisBuilder.hpp"
#include "support/NcAlgebraBuilder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Leading monomials of the queue's pairs' lcms, in queue order, as exponent lists.
std::vector<std::vector<int>> lcms(const GBasis& g) {
    std::vector<std::vector<int>> out;
    const int n = g.algebra()->ring().numVars();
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
    fill(input, {{}, {{1, {1, 0, 0}}}, {}, {{1, {1, 1, 0}}}});
    GBasis g(input);
    EXPECT_EQ(g.basis().size(), 2);
    EXPECT_EQ(lcms(g), (std::vector<std::vector<int>>{{1, 1, 0}}));

    BasisList zeros(A.get());
    fill(zeros, {{}, {}});
    GBasis empty(zeros);
    EXPECT_EQ(empty.basis().size(), 0);
    EXPECT_EQ(empty.queue().count(), 0);
}

// Equal leads x*y (twice, and again later): a new element is paired with the
// first of them only, as the lcm criterion leaves it, with both criteria.
TEST_F(GBasisUpdate, EqualLeadsPairANewElementWithTheFirstOfThemOnly) {
    // x*y + z, 2*x*y + 1, x^2 + y, x*y - z.
    fill(input, {{{1, {1, 1, 0}}, {1, {0, 0, 1}}},
                 {{2, {1, 1, 0}}, {1, {0, 0, 0}}},
                 {{1, {2, 0, 0}}, {1, {0, 1, 0}}},
                 {{1, {1, 1, 0}}, {-1, {0, 0, 1}}}});
    for (const PairCriteria criteria : {PairCriteria::Classic, PairCriteria::GebauerMoeller}) {
        SCOPED_TRACE(criteriaName(criteria));
        GBasis g(input, nullptr, EngineOptions{false, false, false, criteria});
        const auto& b = g.basis().elems();
        ASSERT_EQ(b.size(), 4u);
        std::vector<std::pair<const BasisElem*, const BasisElem*>> members;
        for (const SPair* p : g.queue().pairs()) members.emplace_back(p->first, p->second);
        EXPECT_EQ(members, (std::vector<std::pair<const BasisElem*, const BasisElem*>>{
                               {b[1], b[0]}, {b[3], b[0]}, {b[2], b[0]}}));
        EXPECT_EQ(b[0]->pairs.size(), 3u);
    }
}

// The Gebauer-Moeller rules written out plainly, element by element, on
// leads only: the queue (pairs as element numbers, in order) and each
// element's pairs in the order they were made.
struct PlainPairs {
    std::vector<std::pair<int, int>> queue;
    std::vector<std::vector<std::pair<int, int>>> members;
};

PlainPairs plainGebauerMoeller(const std::vector<std::vector<int>>& leads, bool commutative) {
    const std::size_t n = leads.front().size();
    using Lcm = std::vector<int>;
    auto lcmOf = [&](int a, int b) {
        Lcm l(n);
        for (std::size_t v = 0; v < n; ++v) l[v] = std::max(leads[a][v], leads[b][v]);
        return l;
    };
    auto divides = [&](const Lcm& a, const Lcm& b) {
        for (std::size_t v = 0; v < n; ++v)
            if (a[v] > b[v]) return false;
        return true;
    };
    auto degree = [](const Lcm& l) { return std::accumulate(l.begin(), l.end(), 0); };
    auto coprime = [&](int a, int b) {
        if (!commutative) return false;
        for (std::size_t v = 0; v < n; ++v)
            if (leads[a][v] > 0 && leads[b][v] > 0) return false;
        return true;
    };
    struct Pair {
        int first, second;
        Lcm lcm;
    };
    std::vector<Pair> queue;
    PlainPairs out;
    out.members.resize(leads.size());
    for (int q = 0; q < static_cast<int>(leads.size()); ++q) {
        std::vector<Pair> fresh;
        for (int s = 0; s < q; ++s) {
            bool first = true;
            for (int t = 0; t < s && first; ++t) first = leads[t] != leads[s];
            if (!first) continue;
            Pair p{q, s, lcmOf(q, s)};
            auto at =
                std::find_if(fresh.begin(), fresh.end(), [&](const Pair& x) { return degree(x.lcm) > degree(p.lcm); });
            fresh.insert(at, p);
        }
        std::vector<bool> drop(fresh.size(), false), seen(fresh.size(), false);
        for (std::size_t j = 0; j < fresh.size(); ++j)
            for (std::size_t i = 0; i < fresh.size(); ++i)
                if (i != j && divides(fresh[i].lcm, fresh[j].lcm) && fresh[i].lcm != fresh[j].lcm) drop[j] = true;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if (drop[i] || seen[i]) continue;
            bool anyCoprime = coprime(fresh[i].first, fresh[i].second);
            for (std::size_t j = i + 1; j < fresh.size(); ++j)
                if (!drop[j] && fresh[j].lcm == fresh[i].lcm) {
                    seen[j] = drop[j] = true;
                    anyCoprime = anyCoprime || coprime(fresh[j].first, fresh[j].second);
                }
            if (anyCoprime) drop[i] = true;
        }
        for (std::size_t i = 0; i < fresh.size(); ++i)
            if (coprime(fresh[i].first, fresh[i].second)) drop[i] = true;
        std::vector<Pair> kept;
        for (std::size_t i = 0; i < fresh.size(); ++i)
            if (!drop[i]) kept.push_back(fresh[i]);
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [&](const Pair& x) {
                                       return divides(leads[q], x.lcm) && lcmOf(x.first, q) != x.lcm &&
                                              lcmOf(x.second, q) != x.lcm;
                                   }),
                    queue.end());
        for (const Pair& p : kept) {
            auto at =
                std::find_if(queue.begin(), queue.end(), [&](const Pair& x) { return degree(x.lcm) > degree(p.lcm); });
            queue.insert(at, p);
        }
    }
    // Pairs are made newest element first, then in basis order, and leave
    // a member's list keeping the others' order.
    for (const Pair& p : queue) {
        out.queue.emplace_back(p.first, p.second);
        out.members[p.first].emplace_back(p.first, p.second);
        out.members[p.second].emplace_back(p.first, p.second);
    }
    for (std::vector<std::pair<int, int>>& list : out.members) std::sort(list.begin(), list.end());
    return out;
}

// Random monomial inputs (equal and coprime leads among them) through the
// basis with the Gebauer-Moeller criteria, against the rules written out.
TEST(GBasisGebauerMoeller, KeepsThePairsThePlainRulesKeep) {
    auto W = makeWeyl({"x", "y", "Dx", "Dy"}, {1, 3, -1, -1});
    auto C = makeAlgebra({"x", "y", "z", "w"});
    for (Algebra* alg : {C.get(), static_cast<Algebra*>(W.get())}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(alg->kindName()) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            // Half the exponents zero: coprime leads, and pairs of equal
            // lcms with a coprime one among them, are common.
            std::uniform_int_distribution<int> exponent(-2 - static_cast<int>(seed % 3),
                                                        2 + static_cast<int>(seed % 3));
            std::vector<std::vector<int>> leads;
            BasisList input(alg);
            for (int i = 0; i < 14; ++i) {
                std::vector<int> e(4);
                for (int& x : e) x = std::max(exponent(rng), 0);
                if (i % 5 == 4) e = leads[static_cast<std::size_t>(i / 2)];
                if (std::accumulate(e.begin(), e.end(), 0) == 0) e[0] = 1;
                leads.push_back(e);
                Poly* P = alg->newPoly();
                alg->insertTerm(makeTerm(*alg, 1, e), *P);
                input.add(makeElem(*alg, P));
            }
            const PlainPairs expected = plainGebauerMoeller(leads, alg->kind() == KindCommutative);
            GBasis g(input, nullptr, EngineOptions{false, false, false, PairCriteria::GebauerMoeller});
            const auto& b = g.basis().elems();
            ASSERT_EQ(b.size(), leads.size());
            auto number = [&](const BasisElem* e) {
                return static_cast<int>(std::find(b.begin(), b.end(), e) - b.begin());
            };
            std::vector<std::pair<int, int>> queue;
            for (const SPair* p : g.queue().pairs()) queue.emplace_back(number(p->first), number(p->second));
            EXPECT_EQ(queue, expected.queue);
            for (std::size_t k = 0; k < b.size(); ++k) {
                std::vector<std::pair<int, int>> members;
                for (const SPair* p : b[k]->pairs) members.emplace_back(number(p->first), number(p->second));
                EXPECT_EQ(members, expected.members[k]) << "element " << k;
            }
        }
    }
}

TEST_F(GBasisUpdate, LeadsCoprimeTable) {
    struct Row {
        std::vector<int> a, b;
        bool coprime;
    };
    const Row rows[] = {
        {{1, 0, 0}, {0, 1, 0}, true}, {{1, 0, 0}, {2, 0, 0}, false}, {{0, 0, 0}, {3, 1, 2}, true},
        {{1, 1, 0}, {0, 0, 5}, true}, {{1, 1, 0}, {0, 1, 1}, false},
    };
    for (const Row& r : rows) {
        BasisElem* a = makeElem(*A, makePoly(*A, {{1, r.a}}));
        BasisElem* b = makeElem(*A, makePoly(*A, {{1, r.b}}));
        input.add(a);
        input.add(b);
    }
    GBasis g(BasisList(A.get()));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const BasisElem& a = *input.elems()[2 * i];
        const BasisElem& b = *input.elems()[2 * i + 1];
        EXPECT_EQ(g.leadsCoprime(a, b), rows[i].coprime) << "row " << i;
        EXPECT_EQ(g.leadsCoprime(b, a), rows[i].coprime) << "row " << i;
    }
}

// The stop is polled during long work, and a stop leaves the engine whole:
// every element in the basis is paired and canonical, what was not reached
// waits in pending, and everything goes back to the pools.
class GBasisStops : public ::testing::Test {
protected:
    int blocksInUse() const { return A->terms().inUse() + A->ring().monoms().inUse() + A->field().cells().inUse(); }
    // The first poll (or the first once armed) requests the stop.
    StopRequest* stopWhenPolled(bool armNow = true) {
        armed = armNow;
        stop.setWatcher([this] {
            if (!armed) return;
            ++asked;
            stop.request();
        });
        return &stop;
    }
    std::unique_ptr<Algebra> A;
    StopRequest stop;
    bool armed = false;
    int asked = 0;
};

TEST_F(GBasisStops, InTheSetup) {
    A = makeAlgebra({"x"});
    const int before = blocksInUse();
    {
        BasisList input(A.get());
        const int count = 20000;
        for (int i = 0; i < count; ++i) fill(input, {{{1, {1}}, {-1, {0}}}});
        GBasis g(input, nullptr, EngineOptions{}, stopWhenPolled());
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(g.interrupted());
        const int taken = g.basis().size();
        EXPECT_GT(taken, 0);
        EXPECT_LT(taken, count);
        EXPECT_EQ(taken + g.pending().size(), count);
        // Each element after the first is paired with the first.
        EXPECT_EQ(g.queue().count(), taken - 1);
        // Asked again, the engine does not go on.
        g.newBasis();
        EXPECT_EQ(g.basis().size(), taken);
        EXPECT_EQ(asked, 1);
    }
    EXPECT_EQ(blocksInUse(), before);
}

TEST_F(GBasisStops, InTheCompleteReductionOfANewElement) {
    // x - y, then the sum of x*z^j for j = 0 .. 10000 (DEGREVLEX): each
    // term becomes y*z^j, some 40,000 terms of work in one reduction.
    A = makeAlgebra({"x", "y", "z"}, OrderDegRevLex);
    const int before = blocksInUse();
    {
        BasisList input(A.get());
        fill(input, {{{1, {1, 0, 0}}, {-1, {0, 1, 0}}}});
        const int terms = 10001;
        Poly* sum = A->newPoly();
        for (int j = 0; j < terms; ++j) A->insertTerm(makeTerm(*A, 1, {1, 0, j}), *sum);
        input.add(makeElem(*A, sum));
        GBasis g(input, nullptr, EngineOptions{true, false, false, PairCriteria::Classic}, stopWhenPolled());
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(g.interrupted());
        ASSERT_EQ(g.basis().size(), 1);
        ASSERT_EQ(g.pending().size(), 1);
        // Partly reduced: the lead x*z^10000 became y*z^10000, and not every
        // term was reached.
        const Poly& left = *g.pending().first()->syz->poly;
        EXPECT_TRUE(A->isCanonical(left));
        EXPECT_EQ(Algebra::length(left), terms);
        EXPECT_EQ(left.first->monom->exps[1], 1);
        EXPECT_EQ(left.first->monom->exps[2], terms - 1);
        int withX = 0;
        for (const Term* t = left.first; t != nullptr; t = t->next) withX += t->monom->exps[0];
        EXPECT_GT(withX, 0);
    }
    EXPECT_EQ(blocksInUse(), before);
}

TEST_F(GBasisStops, InTheTailsReducedAtTheEnd) {
    // LEX: z - 1, then x^i*y^(count+1-i) + z + z^2 + ... + z^m for
    // i = 1 .. count (no lead divides another);
    // finish reduces each tail to the constant m, m steps each: some 3m
    // terms of work per element.
    A = makeAlgebra({"x", "y", "z"}, OrderLex);
    const int before = blocksInUse();
    {
        BasisList input(A.get());
        fill(input, {{{1, {0, 0, 1}}, {-1, {0, 0, 0}}}});
        const int count = 16;
        const int m = 1000;
        for (int i = 1; i <= count; ++i) {
            Poly* p = makePoly(*A, {{1, {i, count + 1 - i, 0}}});
            for (int j = 1; j <= m; ++j) A->insertTerm(makeTerm(*A, 1, {0, 0, j}), *p);
            input.add(makeElem(*A, p));
        }
        GBasis g(input, nullptr, EngineOptions{true, false, false, PairCriteria::Classic}, stopWhenPolled(false));
        ASSERT_FALSE(g.interrupted());
        ASSERT_EQ(g.basis().size(), count + 1);
        armed = true;
        const BasisUpdate update = g.finish();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(g.interrupted());
        // Every tail reduced is whole (the constant m); the others are as
        // they were (the one under way when the stop came, too).
        int reduced = 0;
        for (const BasisElem* e : g.basis().elems()) {
            const Poly& p = *e->syz->poly;
            EXPECT_TRUE(A->isCanonical(p));
            if (e->lead()->exps[2] == 1) continue; // z - 1
            if (Algebra::length(p) == 2) {
                EXPECT_EQ(A->ring().degree(p.first->next->monom), 0);
                EXPECT_EQ(*p.first->next->coeff, m);
                ++reduced;
            } else {
                EXPECT_EQ(Algebra::length(p), m + 1);
            }
        }
        EXPECT_GT(reduced, 0);
        EXPECT_LT(reduced, count);
        EXPECT_EQ(update.steps, reduced * m);
        EXPECT_EQ(static_cast<int>(update.sent.size()), reduced);
        // Asked again, nothing more is done.
        EXPECT_TRUE(g.finish().sent.empty());
    }
    EXPECT_EQ(blocksInUse(), before);
}

} // namespace
