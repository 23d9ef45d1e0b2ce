// The engine options checked on whole computations, mathematically: every
// combination of Interreduce, Sugar, Syzygies and the criteria gives a (left)
// Groebner basis with the default run's leading ideal; with Interreduce it is
// the reduced basis (compared with reduced bases computed independently where
// they are known); with Syzygies every element equals the sum of its
// companions times the inputs. Runs use the counted cost model, so that they
// do not depend on the machine.
#include "groebner/GBasis.hpp"
#include "support/BasisBuilder.hpp"
#include "support/GroebnerCheck.hpp"
#include "support/InputSupport.hpp"
#include "support/NcAlgebraBuilder.hpp"
#include "core/VelmoraError.hpp"
#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/InputReader.hpp"
#include "text/PolyText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

using namespace velmora::testing;

Input built(std::unique_ptr<Algebra> algebra, std::initializer_list<PolySpec> polys) {
    Input in;
    in.algebra = std::move(algebra);
    in.list = std::make_unique<BasisList>(in.algebra.get());
    fill(*in.list, polys);
    return in;
}

std::unique_ptr<Computation> computed(const BasisList& input, EngineOptions options, int slaves = 3) {
    RunSettings settings;
    settings.numSlaves = slaves;
    settings.costSource = CostSource::Counted;
    auto c = std::make_unique<Computation>(input, settings, options);
    SimulatedRun driver;
    c->run(driver, nullptr);
    return c;
}

std::string label(const EngineOptions& o) {
    std::string s;
    if (o.interreduce) s += "Interreduce";
    if (o.sugar) s += "Sugar";
    if (o.syzygies) s += "Syzygies";
    if (o.criteria == PairCriteria::GebauerMoeller) s += "GM";
    return s.empty() ? "Default" : s;
}

std::vector<EngineOptions> everyCombination() {
    std::vector<EngineOptions> out;
    for (int bits = 0; bits < 16; ++bits) {
        EngineOptions o;
        o.interreduce = (bits & 1) != 0;
        o.sugar = (bits & 2) != 0;
        o.syzygies = (bits & 4) != 0;
        o.criteria = (bits & 8) != 0 ? PairCriteria::GebauerMoeller : PairCriteria::Classic;
        out.push_back(o);
    }
    return out;
}

int blocksInUse(const Algebra& A) { return A.terms().inUse() + A.field().cells().inUse() + A.ring().monoms().inUse(); }

// The leading ideal's minimal generators, as sorted exponent lists.
std::vector<std::vector<int>> minimalLeads(const Algebra& A, const BasisList& basis) {
    const Ring& ring = A.ring();
    std::vector<std::vector<int>> out;
    const auto& elems = basis.elems();
    for (std::size_t i = 0; i < elems.size(); ++i) {
        bool minimal = true;
        for (std::size_t j = 0; j < elems.size() && minimal; ++j) {
            if (i == j || !ring.divides(elems[j]->lead(), elems[i]->lead())) continue;
            // Of equal leads the first one counts.
            minimal = ring.divides(elems[i]->lead(), elems[j]->lead()) && j > i;
        }
        if (minimal) out.emplace_back(elems[i]->lead()->exps, elems[i]->lead()->exps + ring.numVars());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Monic, no two leads dividing one another, and no term of an element
// divisible by another element's lead.
::testing::AssertionResult isReducedBasis(const Algebra& A, const BasisList& basis) {
    const Ring& ring = A.ring();
    const auto& elems = basis.elems();
    for (std::size_t i = 0; i < elems.size(); ++i) {
        const Poly& p = *elems[i]->syz->poly;
        if (*p.first->coeff != 1) return ::testing::AssertionFailure() << "element #" << i << " is not monic";
        for (std::size_t j = 0; j < elems.size(); ++j) {
            if (i == j) continue;
            for (const Term* t = p.first; t != nullptr; t = t->next)
                if (ring.divides(elems[j]->lead(), t->monom))
                    return ::testing::AssertionFailure()
                           << "a term of element #" << i << " (" << polyText(A, p) << ") is divisible by the lead of #"
                           << j << " (" << polyText(A, *elems[j]->syz->poly) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Every element equals the sum of comps[k] * input k (products on the left).
::testing::AssertionResult representsItself(Algebra& A, const BasisList& basis,
                                            const std::vector<const Poly*>& inputs) {
    for (const BasisElem* e : basis.elems()) {
        const SyzPoly& s = *e->syz;
        if (s.count != static_cast<int>(inputs.size()))
            return ::testing::AssertionFailure() << "element " << e->number << " has " << s.count << " companions";
        Poly* sum = A.newPoly();
        Poly* product = A.newPoly();
        for (int k = 0; k < s.count; ++k) {
            if (s.comps[k] == nullptr) continue;
            A.product(*s.comps[k], *inputs[static_cast<std::size_t>(k)], *product);
            A.addPoly(*product, *sum);
        }
        // sum - element
        Poly* negated = A.copyPoly(*s.poly);
        const Coeff minusOne = A.field().p() - 1;
        A.scale(&minusOne, *negated);
        A.addPoly(*negated, *sum);
        const bool zero = sum->isZero();
        const std::string rest = zero ? "" : polyText(A, *sum);
        A.deletePoly(sum);
        A.deletePoly(product);
        A.deletePoly(negated);
        if (!zero)
            return ::testing::AssertionFailure()
                   << "element " << polyText(A, *s.poly) << ": its companions differ from it by " << rest;
    }
    return ::testing::AssertionSuccess();
}

struct InputCase {
    std::string name;
    std::function<Input()> make;
};

std::vector<InputCase> inputCases() {
    std::vector<InputCase> cases;
    for (const char* file : {"cyclic4.in", "katsura4.in", "sample.in", "noon3.in", "eco5.in", "weyl2.in", "pbw2.in"})
        cases.push_back({file, [file] { return fromFile(file); }});
    // x*d - 1 and d^2 in the Weyl algebra of x, d: the ideal is the whole algebra.
    cases.push_back({"WeylWhole", [] {
                         return built(makeWeyl({"x", "D"}, {1, -1}), {{{1, {1, 1}}, {-1, {0, 0}}}, {{1, {0, 2}}}});
                     }});
    // D^2 - y*S, x*S + y in a PBW algebra with both kinds of relation.
    cases.push_back({"PBWBothKinds", [] {
                         return built(
                             makePBW({"x", "y", "D", "S"}, {2, -1, -1, -1}, {-1, 3, -1, -1}, OrderDegRevLex),
                             {{{1, {0, 0, 2, 0}}, {-1, {0, 1, 0, 1}}}, {{1, {1, 0, 0, 1}}, {1, {0, 1, 0, 0}}}});
                     }});
    // A zero input is dropped: companions count the inputs that remain.
    cases.push_back(
        {"ZeroInputDropped", [] {
             return built(makeAlgebra({"x", "y"}), {{{2, {2, 0}}, {1, {0, 1}}}, {}, {{3, {1, 1}}, {-1, {0, 0}}}});
         }});
    return cases;
}

struct OptionCase {
    InputCase input;
    EngineOptions options;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.input.name << " " << label(c.options); }

std::vector<OptionCase> optionCases() {
    std::vector<OptionCase> out;
    for (const InputCase& in : inputCases())
        for (const EngineOptions& o : everyCombination()) out.push_back({in, o});
    return out;
}

class EveryOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(EveryOption, GroebnerBasisOfTheSameLeadingIdeal) {
    const OptionCase& oc = GetParam();
    Input in = oc.input.make();
    Algebra& A = *in.list->algebra();
    std::vector<const Poly*> inputs;
    for (const Poly* p : polysOf(*in.list))
        if (!p->isZero()) inputs.push_back(p);
    const int blocksBefore = blocksInUse(A);
    {
        const auto reference = computed(*in.list, EngineOptions{});
        const auto c = computed(*in.list, oc.options);
        EXPECT_EQ(c->options(), oc.options);
        const BasisList& basis = c->gbasis().basis();
        EXPECT_TRUE(c->gbasis().queue().empty());
        EXPECT_TRUE(isGroebnerBasis(A, polysOf(basis)));
        EXPECT_TRUE(reducesToZero(A, inputs, polysOf(basis)));
        EXPECT_EQ(minimalLeads(A, basis), minimalLeads(A, reference->gbasis().basis()));
        for (const BasisElem* e : basis.elems()) EXPECT_TRUE(A.isCanonical(*e->syz->poly));
        if (oc.options.interreduce) {
            EXPECT_TRUE(isReducedBasis(A, basis));
            EXPECT_EQ(basis.size(), static_cast<int>(minimalLeads(A, basis).size()));
        }
        if (oc.options.syzygies) {
            EXPECT_TRUE(representsItself(A, basis, inputs));
        } else {
            for (const BasisElem* e : basis.elems()) EXPECT_EQ(e->syz->count, 0);
        }
    }
    EXPECT_EQ(blocksInUse(A), blocksBefore);
}

INSTANTIATE_TEST_SUITE_P(Combinations, EveryOption, ::testing::ValuesIn(optionCases()), [](const auto& info) {
    std::string name = info.param.input.name + "_" + label(info.param.options);
    for (char& c : name)
        if (c == '.' || c == '-') c = '_';
    return name;
});

// The reduced bases of a few examples, as an independent system computed
// them, under the examples' own orders and under orders that are not graded
// (where the master leaves tails to the end of the run: reduced at every
// step, katsura4's tails under LEX grew to thousands of terms of degree 150).
TEST(InterreducedBasis, EqualsTheReducedBasisComputedIndependently) {
    const struct {
        const char* data;
        const char* example;
        const char* order; // null: the example's own
        bool syzygies;     // also with companions (katsura4's under LEX take seconds)
    } cases[] = {
        {"cyclic4", "cyclic4", nullptr, true},       {"katsura4", "katsura4", nullptr, true},
        {"noon3", "noon3", nullptr, true},           {"sample", "sample", nullptr, true},
        {"katsura4-lex", "katsura4", "LEX", false},  {"cyclic5-elim", "cyclic5", "ELIMINATE 3", true},
        {"eco5-elim2", "eco5", "ELIMINATE 2", true}, {"noon3-product", "noon3", "PRODUCT 2 1 2", true},
    };
    for (const auto& tc : cases) {
        const char* name = tc.data;
        SCOPED_TRACE(name);
        const std::string file = std::string(tc.example) + ".in";
        Input in = tc.order == nullptr ? fromFile(file) : fromFile(file, tc.order);
        Algebra& A = *in.list->algebra();
        std::ifstream data(std::string(VELMORA_SOURCE_DIR) + "/tests/data/reduced/" + name + ".txt");
        ASSERT_TRUE(data.good());
        std::vector<PolyPtr> expected;
        for (std::string line; std::getline(data, line);)
            if (!line.empty() && line[0] != '#') expected.emplace_back(A, readPoly(A, line));
        for (const EngineOptions& options : {EngineOptions{true, false, false, PairCriteria::Classic},
                                             EngineOptions{true, true, tc.syzygies, PairCriteria::GebauerMoeller}}) {
            SCOPED_TRACE(label(options));
            const auto c = computed(*in.list, options);
            const BasisList& basis = c->gbasis().basis();
            ASSERT_EQ(basis.size(), static_cast<int>(expected.size()));
            for (const PolyPtr& want : expected) {
                const bool found = std::any_of(basis.elems().begin(), basis.elems().end(), [&](const BasisElem* e) {
                    return polyText(A, *e->syz->poly) == polyText(A, *want);
                });
                EXPECT_TRUE(found) << "missing " << polyText(A, *want);
            }
            if (options.syzygies) {
                EXPECT_TRUE(representsItself(A, basis, polysOf(*in.list)));
            }
        }
    }
}

// Every example: the interreduced basis is reduced, and it is a Groebner basis
// (all s-polynomials checked where that is cheap; for the larger ones the
// size of the reduced basis an independent system computed).
TEST(InterreducedBasis, EveryExampleGivesAReducedGroebnerBasis) {
    const struct {
        const char* name;
        int reducedSize; // 0: not known independently
    } examples[] = {{"cyclic4.in", 7}, {"cyclic5.in", 20},     {"cyclic6.in", 45},  {"eco5.in", 11},
                    {"eco6.in", 18},   {"katsura4.in", 13},    {"katsura5.in", 22}, {"katsura6.in", 41},
                    {"noon3.in", 11},  {"noon4.in", 28},       {"pbw2.in", 0},      {"pbw3.in", 0},
                    {"sample.in", 3},  {"sample-dense.in", 0}, {"weyl2.in", 0},     {"weyl3.in", 0}};
    for (const auto& example : examples) {
        SCOPED_TRACE(example.name);
        Input in = fromFile(example.name);
        Algebra& A = *in.list->algebra();
        const auto c = computed(*in.list, EngineOptions{true, true, false, PairCriteria::GebauerMoeller}, 8);
        const BasisList& basis = c->gbasis().basis();
        EXPECT_TRUE(isReducedBasis(A, basis));
        EXPECT_TRUE(reducesToZero(A, polysOf(*in.list), polysOf(basis)));
        if (basis.size() <= 30) {
            EXPECT_TRUE(isGroebnerBasis(A, polysOf(basis)));
        }
        if (example.reducedSize > 0) {
            EXPECT_EQ(basis.size(), example.reducedSize);
        }
    }
}

// x^2 + y and x (GLEX): x takes x^2 + y's place, which comes back as y.
TEST(InterreducedBasis, AnElementWhoseLeadTheNewOneDividesComesBackReduced) {
    auto A = makeAlgebra({"x", "y"});
    BasisList input(A.get());
    fill(input, {{{3, {2, 0}}, {1, {0, 1}}}, {{2, {1, 0}}}});
    GBasis g(input, nullptr, EngineOptions{true, false, true, PairCriteria::Classic});
    std::vector<std::string> texts;
    for (const BasisElem* e : g.basis().elems()) {
        texts.push_back(polyText(*A, *e->syz->poly));
        for (int k = 0; k < e->syz->count; ++k) texts.push_back("  " + polyText(*A, *e->syz->comps[k]));
    }
    ASSERT_EQ(g.basis().size(), 2);
    EXPECT_EQ(texts[0], polyText(*A, *PolyPtr(*A, readPoly(*A, "x"))));
    EXPECT_EQ(texts[3], polyText(*A, *PolyPtr(*A, readPoly(*A, "y"))));
    std::vector<const Poly*> inputs = polysOf(input);
    EXPECT_TRUE(representsItself(*A, g.basis(), inputs));
    EXPECT_TRUE(g.queue().empty());
}

TEST(SugarQueue, PairsGoBySugarThenLcmDegreeThenAge) {
    auto A = makeAlgebra({"x", "y", "z"});
    BasisList owner(A.get());
    fill(owner, {{{1, {1, 0, 0}}}, {{1, {0, 1, 0}}}});
    BasisElem* a = owner.elems()[0];
    BasisElem* b = owner.elems()[1];
    SPairs queue(A.get());
    queue.trackSugar(true, true);
    // The lcm x*y has degree 2; the sugar is max(1 + sugar(a), 1 + sugar(b)).
    const std::vector<std::pair<int, int>> sugars = {{3, 0}, {1, 0}, {3, 0}, {0, 1}};
    std::vector<SPair*> made;
    for (const auto& [sa, sb] : sugars) {
        a->sugar = sa;
        b->sugar = sb;
        made.push_back(queue.makePair(a, b));
    }
    EXPECT_EQ(made[0]->sugar, 4);
    EXPECT_EQ(made[1]->sugar, 2);
    EXPECT_EQ(made[3]->sugar, 2);
    const std::vector<SPair*> order(queue.pairs().begin(), queue.pairs().end());
    EXPECT_EQ(order, (std::vector<SPair*>{made[1], made[3], made[0], made[2]}));
    // A pair's sugar changes with its results; its place and its removal do not.
    made[1]->sugar = 9;
    queue.pop(made[1]);
    queue.freePair(made[1]);
    EXPECT_EQ(queue.count(), 3);
}

TEST(SugarQueue, EqualSugarsGoByLcmDegree) {
    auto A = makeAlgebra({"x", "y"});
    BasisList owner(A.get());
    // Leads x^2 and x*y (lcm degree 3), then y^3 (lcm with x^2: degree 5).
    fill(owner, {{{1, {2, 0}}}, {{1, {1, 1}}}, {{1, {0, 3}}}});
    auto& e = owner.elems();
    e[0]->sugar = 6;
    e[1]->sugar = 5;
    e[2]->sugar = 3;
    SPairs queue(A.get());
    queue.trackSugar(true, true);
    SPair* high = queue.makePair(e[1], e[0]); // lcm x^2*y: sugar max(1+5, 1+6) = 7, degree 3
    SPair* low = queue.makePair(e[2], e[0]);  // lcm x^2*y^3: sugar max(2+3, 3+6) = 9, degree 5
    SPair* tie = queue.makePair(e[2], e[1]);  // lcm x*y^3: sugar max(1+3, 2+5) = 7, degree 4
    EXPECT_EQ(high->sugar, 7);
    EXPECT_EQ(low->sugar, 9);
    EXPECT_EQ(tie->sugar, 7);
    const std::vector<SPair*> order(queue.pairs().begin(), queue.pairs().end());
    EXPECT_EQ(order, (std::vector<SPair*>{high, tie, low}));
}

// Leads x0^1100000000*x1 and x1^1100000000: their lcm's degree and the
// pair's sugar pass 2^31, and the pair still comes after one of degree 3;
// a reduction by such an element carries the sugar on in 64 bits.
TEST(SugarQueue, DegreesAndSugarsBeyond32Bits) {
    auto A = makeAlgebra({"x0", "x1"}, OrderDegRevLex);
    BasisList owner(A.get());
    fill(owner,
         {{{1, {1100000000, 1}}, {-1, {0, 0}}}, {{1, {0, 1100000000}}, {-1, {1, 0}}}, {{1, {1, 1}}}, {{1, {2, 0}}}});
    const auto& e = owner.elems();
    for (BasisElem* x : e) x->sugar = A->ring().degree(x->lead());
    EXPECT_EQ(e[0]->sugar, 1100000001);
    SPairs queue(A.get());
    queue.trackSugar(true, true);
    SPair* big = queue.makePair(e[1], e[0]);
    SPair* small = queue.makePair(e[3], e[2]);
    EXPECT_EQ(queue.degree(*big), 2200000000);
    EXPECT_EQ(big->sugar, 2200000000);
    EXPECT_EQ(small->sugar, 3);
    EXPECT_EQ(std::vector<SPair*>(queue.pairs().begin(), queue.pairs().end()), (std::vector<SPair*>{small, big}));

    // x0^1100000000*x1^1100000000 reduced by x1^1100000000 - x0 (sugar
    // 1100000000): the step's sugar is 1100000000 + 1100000000.
    BasisList basis(A.get());
    fill(basis, {{{1, {0, 1100000000}}, {-1, {1, 0}}}});
    basis.elems()[0]->sugar = 1100000000;
    SyzPolyPtr p(*A, A->newSyzPoly(makePoly(*A, {{1, {1100000000, 1100000000}}}), 0));
    std::int64_t sugar = 0;
    ReduceRequest how;
    how.sugar = &sugar;
    EXPECT_EQ(basis.reduce(*p, how), 1);
    EXPECT_EQ(sugar, 2200000000);
}

// x0^1100000000*x1 - 1 and x1^1100000000 - x0 with Sugar under every kind
// of order: the run ends with its basis or refuses an exponent beyond
// 32 bits (LEX and the block orders, where x0 leads the second), and no
// degree or sugar overflows on the way (the sanitizer build watches that).
TEST(SugarQueue, HugeDegreesUnderEveryKindOfOrder) {
    const struct {
        int order;
        int count;
        std::vector<int> blocks;
        bool completes;
    } orders[] = {{OrderDegRevLex, 0, {}, true},
                  {OrderLex, 0, {}, false},
                  {OrderEliminate, 1, {}, false},
                  {OrderProduct, 0, {1, 1}, false}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.order);
        auto A = makeAlgebra({"x0", "x1"}, o.order, 32003, o.count, o.blocks);
        BasisList input(A.get());
        fill(input, {{{1, {1100000000, 1}}, {-1, {0, 0}}}, {{1, {0, 1100000000}}, {-1, {1, 0}}}});
        const EngineOptions sugar{false, true, false, PairCriteria::Classic};
        if (o.completes) {
            // The leads x0^1100000000*x1, x1^1100000000 and x0^1100000001
            // (checking the basis by its s-polynomials would itself pass
            // 32-bit exponents).
            const auto c = computed(input, sugar);
            EXPECT_TRUE(c->gbasis().queue().empty());
            EXPECT_EQ(c->gbasis().basis().size(), 3);
        } else {
            try {
                computed(input, sugar);
                ADD_FAILURE() << "no exponent overflow";
            } catch (const VelmoraError& e) {
                EXPECT_EQ(e.text(), kExponentOverflowText);
            }
        }
    }
}

// Leads x*y, y*z, then y: the old pair (lcm x*y*z) is covered by the two
// pairs with y, whose lcms differ from it.
TEST(GebauerMoeller, ChainCriterionDropsAnOldPairInEveryAlgebra) {
    auto C = makeAlgebra({"x", "y", "z"});
    auto W = makeWeyl({"x", "y", "z"}, {-1, -1, -1});
    auto P = makePBW({"x", "y", "z"}, {-1, -1, -1}, {-1, -1, -1});
    for (Algebra* alg : {C.get(), static_cast<Algebra*>(W.get()), static_cast<Algebra*>(P.get())}) {
        SCOPED_TRACE(alg->kindName());
        BasisList input(alg);
        fill(input, {{{1, {1, 1, 0}}}, {{1, {0, 1, 1}}}, {{1, {0, 1, 0}}, {1, {0, 0, 0}}}});
        GBasis classic(input);
        GBasis gm(input, nullptr, EngineOptions{false, false, false, PairCriteria::GebauerMoeller});
        EXPECT_EQ(classic.queue().count(), 3);
        ASSERT_EQ(gm.queue().count(), 2);
        for (const SPair* p : gm.queue().pairs()) EXPECT_EQ(p->first, gm.basis().elems()[2]);
    }
}

// Coprime leads x and D: commutatively no pair; in the Weyl algebra the
// product criterion does not hold (D*x - x*D = 1), so the pair stays.
TEST(GebauerMoeller, ProductCriterionOnlyWhereVariablesCommute) {
    auto C = makeAlgebra({"x", "D"});
    auto W = makeWeyl({"x", "D"}, {1, -1});
    const EngineOptions gmOnly{false, false, false, PairCriteria::GebauerMoeller};
    BasisList commutative(C.get());
    fill(commutative, {{{1, {1, 0}}}, {{1, {0, 1}}}});
    EXPECT_EQ(GBasis(commutative, nullptr, gmOnly).queue().count(), 0);
    BasisList weyl(W.get());
    fill(weyl, {{{1, {1, 0}}}, {{1, {0, 1}}}});
    GBasis g(weyl, nullptr, gmOnly);
    EXPECT_EQ(g.queue().count(), 1);
    // D*x - x*D = 1: the basis is the whole algebra.
    const auto c = computed(weyl, gmOnly);
    const BasisList& basis = c->gbasis().basis();
    EXPECT_TRUE(std::any_of(basis.elems().begin(), basis.elems().end(),
                            [&](const BasisElem* e) { return W->ring().degree(e->lead()) == 0; }));
}

// Equal lcms among the new pairs: one stays, none if one of them is coprime.
TEST(GebauerMoeller, EqualLcmsKeepOnePair) {
    auto C = makeAlgebra({"x", "y", "z"});
    const EngineOptions gmOnly{false, false, false, PairCriteria::GebauerMoeller};
    // x*y + 1 and x*z + 1, then x*y*z: both new pairs have lcm x*y*z, as has
    // the old pair, which therefore stays.
    BasisList input(C.get());
    fill(input, {{{1, {1, 1, 0}}, {1, {0, 0, 0}}}, {{1, {1, 0, 1}}, {1, {0, 0, 0}}}, {{1, {1, 1, 1}}}});
    EXPECT_EQ(GBasis(input, nullptr, gmOnly).queue().count(), 2);
    // y + 1 and x*y + 1, then x + 1: the new pairs both have lcm x*y and the
    // one with y is coprime, so neither is formed; the classic criteria keep
    // the pair with x*y.
    BasisList coprime(C.get());
    fill(coprime,
         {{{1, {0, 1, 0}}, {1, {0, 0, 0}}}, {{1, {1, 1, 0}}, {1, {0, 0, 0}}}, {{1, {1, 0, 0}}, {1, {0, 0, 0}}}});
    EXPECT_EQ(GBasis(coprime, nullptr, gmOnly).queue().count(), 1);
    EXPECT_EQ(GBasis(coprime).queue().count(), 2);
}

} // namespace
} // namespace velmora
