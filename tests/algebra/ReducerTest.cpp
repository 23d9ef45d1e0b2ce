// The fast reducers against the reference: on the polynomials of example
// files (every term order, the Weyl and PBW algebras) and seeded random
// combinations of them, HashReducer and GeobucketReducer must take the same
// steps as ClassicReducer (count and work) and leave the same polynomial,
// term by term (so the same byte form); and where a product does not fit
// they fail alike. Every representation runs every request of the one loop
// (complete reduction, a kept lead, sugar, companions) against a plain
// step-by-step reference, and a stop ends even one huge reduction.
#include "algebra/GeobucketReducer.hpp"
#include "algebra/HashReducer.hpp"
#include "core/VelmoraError.hpp"
#include "support/PolyBuilder.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::dump;
using testing::makePoly;

struct FastReducer {
    const char* name;
    std::function<std::unique_ptr<Reducer>(Algebra&)> make;
};

const FastReducer kFastReducers[] = {
    {"HashReducer", [](Algebra& A) { return std::make_unique<HashReducer>(A); }},
    {"GeobucketReducer", [](Algebra& A) { return std::make_unique<GeobucketReducer>(A); }},
};

const FastReducer kEveryReducer[] = {
    kFastReducers[0],
    kFastReducers[1],
    {"ClassicReducer", [](Algebra& A) { return std::make_unique<ClassicReducer>(A); }},
};

InputFile readExample(const std::string& name, const char* order, const char* prime = nullptr) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/examples/" + name + ".in");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    auto replaceLine = [&s](const std::string& key, const char* value) {
        const std::size_t at = s.find("\n" + key + " ");
        s = s.substr(0, at + 1) + key + " " + value + s.substr(s.find('\n', at + 1));
    };
    if (order != nullptr) replaceLine("ORDER", order);
    if (prime != nullptr) replaceLine("CHAR", prime);
    std::istringstream source(s);
    return readInputStream(source, name + ".in");
}

// A random left combination sum_j t_j * f_{i_j} of the file's polynomials,
// plus a few loose terms, so that reduction has plenty to cancel and leaves
// a remainder (the inputs are not a Groebner basis).
Poly* randomCombination(Algebra& A, const std::vector<SyzPolyPtr>& polys, std::mt19937& rng) {
    const int n = A.ring().numVars();
    std::uniform_int_distribution<int> exponent(0, 2), coeff(1, A.field().p() - 1);
    std::uniform_int_distribution<std::size_t> pick(0, polys.size() - 1);
    Poly* sum = A.newPoly();
    const PolyPtr part = ownedPoly(A);
    for (int j = 0; j < 4; ++j) {
        Monom* m = A.ring().newMonom();
        for (int i = 0; i < n; ++i) m->exps[i] = exponent(rng);
        Term* t = A.newTerm(A.field().newCoeff(coeff(rng)), m);
        A.termProduct(t, *polys[pick(rng)]->poly, *part);
        A.addPoly(*part, *sum);
        A.freeTerm(t);
    }
    for (int j = 0; j < 3; ++j) {
        Monom* m = A.ring().newMonom();
        for (int i = 0; i < n; ++i) m->exps[i] = exponent(rng);
        A.insertTerm(A.newTerm(A.field().newCoeff(coeff(rng)), m), *sum);
    }
    return sum;
}

struct Outcome {
    int steps = 0;
    std::int64_t work = 0;
    std::string poly;
    bool canonical = false;
    std::string error;
};

Outcome reduceWith(Reducer& reducer, Algebra& A, const Poly& p, const DivisorLookup& basis) {
    Outcome o;
    SyzPoly* s = A.newSyzPoly(A.copyPoly(p), 0);
    try {
        o.steps = reducer.topReduce(*s, basis, &o.work);
        o.poly = dump(A, *s->poly);
        o.canonical = A.isCanonical(*s->poly);
    } catch (const VelmoraError& e) {
        o.error = e.text();
    }
    A.freeSyzPoly(s);
    return o;
}

// The same reduction with the polynomial given and returned as term words.
Outcome reduceTermsWith(Reducer& reducer, Algebra& A, const Poly& p, const DivisorLookup& basis) {
    Outcome o;
    std::vector<std::int32_t> in;
    const std::int32_t count = A.appendTerms(p, in);
    std::vector<std::int32_t> out = {-7}; // appended to, not replaced
    std::int32_t outCount = -1;
    try {
        o.steps = reducer.topReduceTerms(in.data(), count, out, outCount, basis, &o.work);
        if (out.front() != -7 || out.size() != 1 + static_cast<std::size_t>(outCount) * (A.ring().numVars() + 1))
            o.error = "the words written do not match the count";
        const PolyPtr result(A, A.polyFromTerms(out.data() + 1, outCount));
        o.poly = dump(A, *result);
        o.canonical = A.isCanonical(*result);
    } catch (const VelmoraError& e) {
        o.error = e.text();
    }
    return o;
}

DivisorLookup lookupOf(const Algebra& A, const std::vector<SyzPolyPtr>& polys) {
    DivisorLookup lookup(A.ring());
    int i = 0;
    for (const SyzPolyPtr& s : polys)
        if (!s->poly->isZero()) lookup.sync(i++, s.get());
    return lookup;
}

TEST(Reducers, SameStepsAndResultsAsTheClassicStepOnExampleFiles) {
    const struct {
        const char* file;
        const char* order;
        const char* prime = nullptr;
    } cases[] = {
        // Coefficients below 2^15 are summed unreduced; larger primes are not.
        {"katsura5", nullptr, "65521"},
        {"cyclic5", "GLEX", "2147483647"},
        {"weyl3", nullptr, "1000003"},
        {"cyclic5", nullptr},
        {"katsura5", nullptr},
        {"eco6", nullptr},
        {"noon4", nullptr},
        {"cyclic4", "LEX"},
        {"katsura4", "GLEX"},
        {"eco5", "ELIMINATE 2"},
        {"noon3", "PRODUCT 2 1 2"},
        {"weyl3", nullptr},
        {"pbw3", nullptr},
        {"weyl2", "LEX"},
        // Blocks that leave z out: monomials that differ in z compare equal,
        // which the classic merge treats as one monomial; the fast reducers
        // leave such an order to it.
        {"noon3", "PRODUCT 1 1"},
    };
    for (const auto& c : cases) {
        InputFile file = readExample(c.file, c.order, c.prime);
        Algebra& A = *file.algebra;
        const DivisorLookup basis = lookupOf(A, file.polys);
        ClassicReducer classic(A);
        for (const FastReducer& fast : kFastReducers) {
            auto reducer = fast.make(A);
            for (std::uint32_t seed = 1; seed <= 4; ++seed) {
                SCOPED_TRACE(std::string(c.file) + " " + (c.order ? c.order : "") + " " + (c.prime ? c.prime : "") +
                             " " + fast.name + " seed " + std::to_string(seed));
                std::mt19937 rng(seed);
                const PolyPtr p(A, randomCombination(A, file.polys, rng));
                const int blocks = A.terms().inUse();
                const Outcome expected = reduceWith(classic, A, *p, basis);
                const Outcome got = reduceWith(*reducer, A, *p, basis);
                const Outcome words = reduceTermsWith(*reducer, A, *p, basis);
                EXPECT_EQ(words.error, "");
                EXPECT_EQ(words.steps, expected.steps);
                EXPECT_EQ(words.work, expected.work);
                EXPECT_EQ(words.poly, expected.poly);
                ASSERT_EQ(expected.error, "");
                EXPECT_GT(expected.steps, 0);
                EXPECT_EQ(got.steps, expected.steps);
                EXPECT_EQ(got.work, expected.work);
                EXPECT_EQ(got.poly, expected.poly);
                EXPECT_EQ(got.canonical, expected.canonical);
                if (c.order == nullptr || std::string(c.order) != "PRODUCT 1 1") {
                    EXPECT_TRUE(got.canonical) << got.poly;
                }
                EXPECT_EQ(A.terms().inUse(), blocks);
            }
        }
    }
}

// One reducer kept while its lookup grows, has an entry replaced, is cut
// back and has entries taken out, as a run's basis does (interreduction
// replaces and removes): what it remembers of earlier reductions must never
// outlive the entries it came from, nor be lost when they only move.
TEST(Reducers, OneReducerFollowsItsLookupThroughEveryChange) {
    InputFile file = readExample("katsura5", nullptr);
    Algebra& A = *file.algebra;
    std::vector<const SyzPoly*> polys;
    for (const SyzPolyPtr& s : file.polys)
        if (!s->poly->isZero()) polys.push_back(s.get());
    ASSERT_GE(polys.size(), 4u);
    DivisorLookup basis(A.ring());
    const struct {
        const char* what;
        std::function<void()> change;
    } stages[] = {
        {"the first two",
         [&] {
             basis.sync(0, polys[0]);
             basis.sync(1, polys[1]);
         }},
        {"all appended",
         [&] {
             for (std::size_t i = 2; i < polys.size(); ++i) basis.sync(static_cast<int>(i), polys[i]);
         }},
        {"first replaced by the last", [&] { basis.sync(0, polys.back()); }},
        {"cut to three", [&] { basis.truncate(3); }},
        {"first back", [&] { basis.sync(0, polys[0]); }},
        {"all again",
         [&] {
             for (std::size_t i = 1; i < polys.size(); ++i) basis.sync(static_cast<int>(i), polys[i]);
         }},
        {"second taken out", [&] { basis.erase(1); }},
        {"first taken out", [&] { basis.erase(0); }},
        {"last taken out", [&] { basis.erase(basis.size() - 1); }},
        {"second put back at the end", [&] { basis.sync(basis.size(), polys[1]); }},
    };
    ClassicReducer classic(A);
    HashReducer hash(A);
    GeobucketReducer geobucket(A);
    for (const auto& stage : stages) {
        stage.change();
        for (Reducer* reducer : {static_cast<Reducer*>(&hash), static_cast<Reducer*>(&geobucket)}) {
            for (std::uint32_t seed = 1; seed <= 6; ++seed) {
                SCOPED_TRACE(std::string(stage.what) + " seed " + std::to_string(seed) +
                             (reducer == &hash ? " hash" : " geobucket"));
                std::mt19937 rng(seed);
                const PolyPtr p(A, randomCombination(A, file.polys, rng));
                const Outcome expected = reduceWith(classic, A, *p, basis);
                const Outcome got = reduceWith(*reducer, A, *p, basis);
                ASSERT_EQ(expected.error, "");
                EXPECT_EQ(got.steps, expected.steps);
                EXPECT_EQ(got.work, expected.work);
                EXPECT_EQ(got.poly, expected.poly);
            }
        }
    }
}

// An entry given another polynomial with the same lead (interreduction
// reduces tails) keeps the lookup's generation, so that what a reducer
// remembers of earlier leads stays; a step that fitted the old tail must
// not be taken on trust with a longer one.
TEST(Reducers, AnEntryWhoseTailGrowsUnderTheSameLeadIsReadAgain) {
    constexpr int kHalf = 1 << 29;
    auto A = testing::makeAlgebra({"x", "y"}, OrderLex);
    const struct {
        const char* what;
        std::initializer_list<testing::TermSpec> g;
    } tails[] = {
        {"short tail", {{1, {1, 0}}, {1, {0, 1}}}},
        // x * y^(2^29) times y^(2^29) leaves the packed fields.
        {"long tail", {{1, {1, 0}}, {1, {0, kHalf}}}},
        {"short again", {{1, {1, 0}}, {2, {0, 1}}}},
        {"tail of the packed size", {{1, {1, 0}}, {3, {0, 2}}, {1, {0, 0}}}},
    };
    std::vector<SyzPolyPtr> held;
    DivisorLookup basis(A->ring());
    ClassicReducer classic(*A);
    for (const FastReducer& fast : kFastReducers) {
        auto reducer = fast.make(*A);
        for (const auto& t : tails) {
            SCOPED_TRACE(std::string(t.what) + " " + fast.name);
            held.emplace_back(*A, A->newSyzPoly(makePoly(*A, t.g), 0));
            const std::uint64_t generation = basis.generation();
            const bool first = basis.size() == 0;
            basis.sync(0, held.back().get());
            if (!first) {
                EXPECT_EQ(basis.generation(), generation);
            }
            for (const std::initializer_list<testing::TermSpec> p :
                 {std::initializer_list<testing::TermSpec>{{1, {1, kHalf}}, {1, {0, 0}}},
                  std::initializer_list<testing::TermSpec>{{2, {2, 3}}, {1, {1, kHalf}}, {5, {0, 1}}}}) {
                const PolyPtr P(*A, makePoly(*A, p));
                const Outcome expected = reduceWith(classic, *A, *P, basis);
                const Outcome got = reduceWith(*reducer, *A, *P, basis);
                ASSERT_EQ(expected.error, "");
                EXPECT_EQ(got.steps, expected.steps);
                EXPECT_EQ(got.work, expected.work);
                EXPECT_EQ(got.poly, expected.poly);
            }
        }
    }
}

TEST(Reducers, ProductsBeyondTheRowsAgreeWithTheClassicStep) {
    constexpr int kBig = 2000000000;
    const struct {
        const char* what;
        int order;
        std::initializer_list<testing::TermSpec> g;
        std::initializer_list<testing::TermSpec> p;
    } cases[] = {
        // y^big * y^big: the classic step reports the overflow.
        {"exponent overflow", OrderLex, {{1, {1, 0}}, {1, {0, kBig}}}, {{1, {1, kBig}}, {1, {0, 0}}}},
        // Every exponent fits but the degree does not: the classic step
        // computes it, the fast ones hand it over.
        {"degree beyond 31 bits", OrderDegRevLex, {{1, {1, 0}}, {1, {0, kBig}}}, {{1, {kBig, 1}}, {1, {0, 0}}}},
        {"degree of the input beyond 31 bits", OrderGlex, {{1, {1, 0}}}, {{1, {kBig, kBig}}, {1, {1, 1}}}},
    };
    for (const auto& c : cases)
        for (const FastReducer& fast : kFastReducers) {
            SCOPED_TRACE(std::string(c.what) + " " + fast.name);
            auto A = testing::makeAlgebra({"x", "y"}, c.order);
            std::vector<SyzPolyPtr> g;
            g.emplace_back(*A, A->newSyzPoly(makePoly(*A, c.g), 0));
            const DivisorLookup basis = lookupOf(*A, g);
            const PolyPtr p(*A, makePoly(*A, c.p));
            ClassicReducer classic(*A);
            auto reducer = fast.make(*A);
            const Outcome expected = reduceWith(classic, *A, *p, basis);
            const Outcome got = reduceWith(*reducer, *A, *p, basis);
            const Outcome words = reduceTermsWith(*reducer, *A, *p, basis);
            EXPECT_EQ(words.error, expected.error);
            EXPECT_EQ(words.steps, expected.steps);
            EXPECT_EQ(words.poly, expected.poly);
            EXPECT_EQ(got.error, expected.error);
            EXPECT_EQ(got.steps, expected.steps);
            EXPECT_EQ(got.work, expected.work);
            EXPECT_EQ(got.poly, expected.poly);
            if (std::string(c.what) == "exponent overflow") {
                EXPECT_EQ(expected.error, kExponentOverflowText);
            }
        }
}

// What every reducer is held against: Algebra::reduce step by step, written
// out plainly here, apart from the reducers' shared loop.
int referenceReduce(Algebra& A, SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how) {
    Term* done = nullptr;
    Term** tail = &done;
    auto keepLead = [&] {
        Term* t = p.poly->first;
        p.poly->first = t->next;
        t->next = nullptr;
        *tail = t;
        tail = &t->next;
    };
    int steps = 0;
    if (how.tail && how.keepLead && !p.poly->isZero()) keepLead();
    while (!p.poly->isZero()) {
        const Monom* lead = p.poly->first->monom;
        const int k = basis.firstDivisor(lead->exps);
        if (k < 0) {
            if (!how.tail) break;
            keepLead();
            continue;
        }
        const SyzPoly& g = basis.element(k);
        if (how.sugar != nullptr)
            *how.sugar = std::max<std::int64_t>(*how.sugar, A.ring().degree(lead) -
                                                                A.ring().degree(g.poly->first->monom) + basis.sugar(k));
        A.reduce(p, g);
        ++steps;
        if (how.work != nullptr) *how.work += 1 + Algebra::length(*g.poly);
    }
    *tail = p.poly->first;
    p.poly->first = done;
    return steps;
}

struct Request {
    const char* name;
    bool tail;
    bool keepLead;
    bool sugar;
    int companions;
    // Companions of some hundreds of terms, as a syzygy run's grow to.
    bool longCompanions = false;
};

struct Result {
    int steps = 0;
    std::int64_t work = 0;
    std::int64_t sugar = 0;
    std::string poly;
    std::vector<std::string> companions;
    bool canonical = true;
};

using ReduceFn = std::function<int(SyzPoly&, const ReduceRequest&)>;

Result runRequest(Algebra& A, const SyzPoly& input, const Request& r, const ReduceFn& reduce) {
    Result out;
    out.sugar = 5;
    SyzPolyPtr s(A, A.copySyzPoly(input));
    ReduceRequest how;
    how.tail = r.tail;
    how.keepLead = r.keepLead;
    how.sugar = r.sugar ? &out.sugar : nullptr;
    how.work = &out.work;
    out.steps = reduce(*s, how);
    out.poly = dump(A, *s->poly);
    out.canonical = A.isCanonical(*s->poly);
    for (int k = 0; k < s->count; ++k) {
        out.companions.push_back(s->comps[k] != nullptr ? dump(A, *s->comps[k]) : "0");
        out.canonical = out.canonical && (s->comps[k] == nullptr || A.isCanonical(*s->comps[k]));
    }
    return out;
}

// A copy of p with `count` companions drawn from rng (some left null).
SyzPoly* withCompanions(Algebra& A, const Poly& p, int count, std::mt19937& rng, bool isLong = false) {
    SyzPoly* s = A.newSyzPoly(A.copyPoly(p), count);
    for (int k = 0; k < count; ++k)
        if (k != 1) s->comps[k] = isLong ? testing::randomPoly(A, rng, 400, 5) : testing::randomPoly(A, rng, 4, 2);
    return s;
}

TEST(Reducers, EveryRepresentationTakesEveryRequestAsTheReferenceDoes) {
    const struct {
        const char* file;
        const char* order;
        const char* prime = nullptr;
    } files[] = {
        {"katsura5", nullptr}, {"cyclic5", "GLEX", "2147483647"},
        {"cyclic4", "LEX"},    {"eco5", "ELIMINATE 2"},
        {"weyl3", nullptr},    {"pbw3", nullptr},
    };
    const Request requests[] = {
        {"top", false, false, false, 0},
        {"complete", true, false, false, 0},
        {"complete, lead kept", true, true, false, 0},
        {"top with sugar", false, false, true, 0},
        {"complete with sugar", true, false, true, 0},
        {"top with companions", false, false, false, 3},
        {"complete with companions and sugar", true, false, true, 3},
        {"lead kept with companions", true, true, false, 2},
        {"complete with long companions", true, false, false, 3, true},
    };
    for (const auto& f : files) {
        InputFile file = readExample(f.file, f.order, f.prime);
        Algebra& A = *file.algebra;
        // Elements with sugars of their own, and with companions for the
        // requests that carry them.
        std::mt19937 setup(17);
        std::vector<SyzPolyPtr> elements;
        for (const SyzPolyPtr& s : file.polys)
            if (!s->poly->isZero()) elements.emplace_back(A, withCompanions(A, *s->poly, 3, setup));
        DivisorLookup basis(A.ring());
        for (std::size_t i = 0; i < elements.size(); ++i)
            basis.sync(static_cast<int>(i), elements[i].get(),
                       A.ring().degree(elements[i]->poly->first->monom) + static_cast<std::int64_t>(i % 3));
        for (const Request& r : requests)
            for (std::uint32_t seed = 1; seed <= 2; ++seed) {
                std::mt19937 rng(seed);
                const PolyPtr p(A, randomCombination(A, file.polys, rng));
                SyzPolyPtr input(A, withCompanions(A, *p, r.companions, rng, r.longCompanions));
                const int blocks = A.terms().inUse();
                const Result expected = runRequest(A, *input, r, [&](SyzPoly& s, const ReduceRequest& how) {
                    return referenceReduce(A, s, basis, how);
                });
                ASSERT_GT(expected.steps, 0) << f.file << " " << r.name;
                for (const FastReducer& each : kEveryReducer) {
                    SCOPED_TRACE(std::string(f.file) + " " + r.name + " " + each.name + " seed " +
                                 std::to_string(seed));
                    auto reducer = each.make(A);
                    const Result got = runRequest(A, *input, r, [&](SyzPoly& s, const ReduceRequest& how) {
                        return reducer->reduce(s, basis, how);
                    });
                    EXPECT_EQ(got.steps, expected.steps);
                    EXPECT_EQ(got.work, expected.work);
                    EXPECT_EQ(got.sugar, expected.sugar);
                    EXPECT_EQ(got.poly, expected.poly);
                    EXPECT_EQ(got.companions, expected.companions);
                    EXPECT_TRUE(got.canonical);
                    // The same through term words, and through message forms
                    // with the companions.
                    const ReduceFn byWords = [&](SyzPoly& s, const ReduceRequest& how) {
                        std::vector<std::int32_t> in, out;
                        const std::int32_t count = A.appendTerms(*s.poly, in);
                        std::int32_t outCount = -1;
                        const int steps = reducer->reduceTerms(in.data(), count, out, outCount, basis, how);
                        A.deletePoly(s.poly);
                        s.poly = A.polyFromTerms(out.data(), outCount);
                        return steps;
                    };
                    const ReduceFn byForms = [&](SyzPoly& s, const ReduceRequest& how) {
                        std::vector<std::int32_t> in, out = {-7}; // appended to, not replaced
                        auto appendForm = [&](const Poly* P, std::vector<std::int32_t>& to) {
                            const std::size_t at = to.size();
                            to.push_back(0);
                            if (P != nullptr) to[at] = A.appendTerms(*P, to);
                        };
                        appendForm(s.poly, in);
                        for (int k = 0; k < s.count; ++k) appendForm(s.comps[k], in);
                        const int steps = reducer->reduceForms(in.data(), s.count, out, basis, how);
                        EXPECT_EQ(out.front(), -7);
                        // Read back form by form; every form must lie inside what was written.
                        const auto width = static_cast<std::size_t>(A.ring().numVars()) + 1;
                        std::size_t at = 1;
                        auto readForm = [&] {
                            EXPECT_LT(at, out.size());
                            if (at >= out.size()) return A.newPoly();
                            const std::size_t count = static_cast<std::size_t>(std::max(out[at], 0));
                            EXPECT_LE(at + 1 + count * width, out.size());
                            if (at + 1 + count * width > out.size()) return A.newPoly();
                            Poly* P = A.polyFromTerms(out.data() + at + 1, static_cast<std::int32_t>(count));
                            at += 1 + count * width;
                            return P;
                        };
                        A.deletePoly(s.poly);
                        s.poly = readForm();
                        for (int k = 0; k < s.count; ++k) {
                            if (s.comps[k] != nullptr) A.deletePoly(s.comps[k]);
                            s.comps[k] = readForm();
                        }
                        EXPECT_EQ(at, out.size());
                        return steps;
                    };
                    // Term words carry no companions.
                    for (const bool forms : {false, true}) {
                        if (!forms && r.companions != 0) continue;
                        SCOPED_TRACE(forms ? "message forms" : "term words");
                        const Result other = runRequest(A, *input, r, forms ? byForms : byWords);
                        EXPECT_EQ(other.steps, expected.steps);
                        EXPECT_EQ(other.work, expected.work);
                        EXPECT_EQ(other.sugar, expected.sugar);
                        EXPECT_EQ(other.poly, expected.poly);
                        EXPECT_EQ(other.companions, expected.companions);
                        EXPECT_TRUE(other.canonical);
                    }
                    EXPECT_EQ(A.terms().inUse(), blocks);
                }
            }
    }
}

// x0^2 * x1^b + x0 top-reduced by x1 - 1 takes b steps, each adding a
// multiple of the element's companions to p's: hundreds of additions to one
// companion, with most of their terms landing on terms already there, as a
// syzygy run's long reductions make them. Through the linked form and the
// message forms, with top and complete reduction.
TEST(Reducers, CompanionsOfAReductionOfHundredsOfStepsAgreeWithTheReference) {
    auto A = testing::makeAlgebra({"x0", "x1", "x2"}, OrderDegRevLex);
    const int n = A->ring().numVars();
    const auto width = static_cast<std::size_t>(n) + 1;
    for (const int b : {1, 63, 64, 65, 300}) {
        for (const bool tail : {false, true}) {
            SCOPED_TRACE("b = " + std::to_string(b) + (tail ? " complete" : " top"));
            std::mt19937 rng(static_cast<std::uint32_t>(b));
            std::vector<SyzPolyPtr> g;
            const PolyPtr x1Minus1(*A, makePoly(*A, {{1, {0, 1, 0}}, {-1, {0, 0, 0}}}));
            g.emplace_back(*A, withCompanions(*A, *x1Minus1, 3, rng, true));
            const DivisorLookup basis = lookupOf(*A, g);
            const PolyPtr start(*A, makePoly(*A, {{1, {2, b, 0}}, {1, {1, 0, 0}}}));
            SyzPolyPtr input(*A, withCompanions(*A, *start, 3, rng, true));
            const Request r{"long", tail, false, false, 3, true};
            const Result expected = runRequest(*A, *input, r, [&](SyzPoly& s, const ReduceRequest& how) {
                return referenceReduce(*A, s, basis, how);
            });
            ASSERT_EQ(expected.steps, b);
            for (const FastReducer& each : kFastReducers) {
                SCOPED_TRACE(each.name);
                auto reducer = each.make(*A);
                const Result got = runRequest(*A, *input, r, [&](SyzPoly& s, const ReduceRequest& how) {
                    return reducer->reduce(s, basis, how);
                });
                EXPECT_EQ(got.steps, expected.steps);
                EXPECT_EQ(got.poly, expected.poly);
                EXPECT_EQ(got.companions, expected.companions);
                EXPECT_TRUE(got.canonical);
                const Result byForms = runRequest(*A, *input, r, [&](SyzPoly& s, const ReduceRequest& how) {
                    std::vector<std::int32_t> in, out;
                    for (int k = -1; k < s.count; ++k) {
                        const Poly* P = k < 0 ? s.poly : s.comps[k];
                        const std::size_t at = in.size();
                        in.push_back(0);
                        if (P != nullptr) in[at] = A->appendTerms(*P, in);
                    }
                    const int steps = reducer->reduceForms(in.data(), s.count, out, basis, how);
                    std::size_t at = 0;
                    for (int k = -1; k < s.count; ++k) {
                        Poly*& P = k < 0 ? s.poly : s.comps[k];
                        A->deletePoly(P);
                        const std::int32_t count = out.at(at);
                        P = A->polyFromTerms(out.data() + at + 1, count);
                        at += 1 + static_cast<std::size_t>(count) * width;
                    }
                    EXPECT_EQ(at, out.size());
                    return steps;
                });
                EXPECT_EQ(byForms.steps, expected.steps);
                EXPECT_EQ(byForms.poly, expected.poly);
                EXPECT_EQ(byForms.companions, expected.companions);
                EXPECT_TRUE(byForms.canonical);
            }
        }
    }
}

// Unreduced sums are reduced in every slot, the main table's and the
// companions', after a bounded number of additions; done after every few
// additions it must leave the steps and the result as they were (a fold
// that changed a sum's class would not).
TEST(Reducers, SumsReducedMidwayLeaveTheReferenceResult) {
    for (const std::uint64_t every : {1, 2, 3, 7, 100}) {
        SCOPED_TRACE("every " + std::to_string(every));
        for (const char* name : {"katsura5", "cyclic5"}) {
            SCOPED_TRACE(name);
            InputFile file = readExample(name, nullptr);
            Algebra& A = *file.algebra;
            const DivisorLookup basis = lookupOf(A, file.polys);
            ClassicReducer classic(A);
            HashReducer hash(A);
            hash.foldEvery(every);
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                std::mt19937 rng(seed);
                const PolyPtr p(A, randomCombination(A, file.polys, rng));
                const Outcome expected = reduceWith(classic, A, *p, basis);
                const Outcome got = reduceWith(hash, A, *p, basis);
                ASSERT_GT(expected.steps, 0);
                EXPECT_EQ(got.steps, expected.steps);
                EXPECT_EQ(got.poly, expected.poly);
            }
        }
        auto A = testing::makeAlgebra({"x0", "x1", "x2"}, OrderDegRevLex);
        std::mt19937 rng(5);
        std::vector<SyzPolyPtr> g;
        const PolyPtr x1Minus1(*A, makePoly(*A, {{1, {0, 1, 0}}, {-1, {0, 0, 0}}}));
        g.emplace_back(*A, withCompanions(*A, *x1Minus1, 3, rng, true));
        const DivisorLookup basis = lookupOf(*A, g);
        const PolyPtr start(*A, makePoly(*A, {{1, {2, 40, 0}}, {1, {1, 0, 0}}}));
        SyzPolyPtr input(*A, withCompanions(*A, *start, 3, rng, true));
        const Request r{"long", true, false, false, 3, true};
        const Result expected = runRequest(
            *A, *input, r, [&](SyzPoly& s, const ReduceRequest& how) { return referenceReduce(*A, s, basis, how); });
        HashReducer hash(*A);
        hash.foldEvery(every);
        const Result got =
            runRequest(*A, *input, r, [&](SyzPoly& s, const ReduceRequest& how) { return hash.reduce(s, basis, how); });
        EXPECT_EQ(got.steps, expected.steps);
        EXPECT_EQ(got.poly, expected.poly);
        EXPECT_EQ(got.companions, expected.companions);
    }
}

// A caller that knows no lead among the first `settled` elements divides
// p's terms (an interreduced tail after one element joined) may say so: the
// steps, work, sugar and result stay those of the reference without it. The
// terms xy^2z and xyz^2 are divisible only by the last lead, so a reducer
// that took the hint for "irreducible" would keep them. The fact is
// remembered with the lookup: an element appended afterwards (same
// generation) must still be searched for those monomials.
TEST(Reducers, TermsSettledByTheCallerTakeTheReferenceSteps) {
    auto A = testing::makeAlgebra({"x", "y", "z"}, OrderDegRevLex);
    const std::initializer_list<testing::TermSpec> leads[] = {
        {{1, {3, 0, 0}}, {2, {0, 0, 1}}},
        {{1, {0, 3, 0}}, {1, {1, 0, 0}}},
        {{1, {0, 0, 3}}, {3, {0, 1, 0}}, {1, {0, 0, 0}}},
        {{1, {1, 1, 1}}, {5, {0, 1, 0}}, {1, {0, 0, 1}}},
    };
    // xz divides x^2z^2 and xyz^2 of p: an element appended later.
    const std::initializer_list<testing::TermSpec> appended = {{1, {1, 0, 1}}, {4, {0, 0, 1}}};
    const std::initializer_list<testing::TermSpec> p = {
        {1, {1, 2, 1}}, {2, {2, 0, 2}}, {3, {1, 1, 2}}, {4, {2, 1, 0}}, {5, {0, 2, 2}}, {6, {1, 0, 0}}, {7, {0, 0, 0}},
    };
    const struct {
        const char* what;
        int settled;
        bool withAppended;
        Request r;
    } cases[] = {
        {"all but the last settled", 3, false, {"complete", true, false, false, 0}},
        {"all but the last, with sugar", 3, false, {"complete with sugar", true, false, true, 0}},
        {"all but the last, lead kept", 3, false, {"lead kept", true, true, false, 0}},
        {"all but the last, top only", 3, false, {"top", false, false, false, 0}},
        {"the first two settled", 2, false, {"complete", true, false, false, 0}},
        {"then one appended", 3, true, {"complete", true, false, false, 0}},
    };
    std::vector<SyzPolyPtr> g;
    for (const auto& lead : leads) g.emplace_back(*A, A->newSyzPoly(makePoly(*A, lead), 0));
    g.emplace_back(*A, A->newSyzPoly(makePoly(*A, appended), 0));
    const SyzPolyPtr input(*A, A->newSyzPoly(makePoly(*A, p), 0));
    for (const FastReducer& each : kEveryReducer) {
        // One reducer and one lookup for every case, as in a run: what is
        // remembered carries from one case to the next.
        auto reducer = each.make(*A);
        DivisorLookup basis(A->ring());
        for (int k = 0; k < 4; ++k) basis.sync(k, g[static_cast<std::size_t>(k)].get(), k);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(each.name) + " " + c.what);
            if (c.withAppended) basis.sync(4, g[4].get(), 1);
            const Result expected = runRequest(*A, *input, c.r, [&](SyzPoly& s, const ReduceRequest& how) {
                return referenceReduce(*A, s, basis, how);
            });
            const Result got = runRequest(*A, *input, c.r, [&](SyzPoly& s, const ReduceRequest& how) {
                ReduceRequest settled = how;
                settled.settled = c.settled;
                return reducer->reduce(s, basis, settled);
            });
            ASSERT_GT(expected.steps, 0);
            EXPECT_EQ(got.steps, expected.steps);
            EXPECT_EQ(got.work, expected.work);
            EXPECT_EQ(got.sugar, expected.sugar);
            EXPECT_EQ(got.poly, expected.poly);
            EXPECT_TRUE(got.canonical);
        }
    }
}

// HashReducer keeps its companions' tables from one reduction to the next:
// a reduction with companions cut short by a stop, in the linked form and
// in message forms, must leave nothing behind for the next one, whose
// companions must still be the reference's.
TEST(Reducers, AReductionWithCompanionsCutShortLeavesNothingForTheNext) {
    auto A = testing::makeAlgebra({"x0", "x1", "x2"}, OrderDegRevLex);
    std::mt19937 rng(5);
    const PolyPtr x1Minus1(*A, makePoly(*A, {{1, {0, 1, 0}}, {-1, {0, 0, 0}}}));
    const PolyPtr x0Minus1(*A, makePoly(*A, {{1, {1, 0, 0}}, {-1, {0, 0, 0}}}));
    std::vector<SyzPolyPtr> g;
    g.emplace_back(*A, withCompanions(*A, *x1Minus1, 3, rng, true));
    g.emplace_back(*A, A->newSyzPoly(A->copyPoly(*x0Minus1), 3));
    const DivisorLookup basis = lookupOf(*A, g);
    // 6000 steps of 3 units by x0 - 1, past the first poll of the stop: the
    // element's companions are zero, so p's stay as they came, in tables of
    // the size the next reduction asks for.
    const PolyPtr longStart(*A, makePoly(*A, {{1, {6000, 0, 1}}, {1, {0, 0, 1}}}));
    SyzPolyPtr longInput(*A, withCompanions(*A, *longStart, 3, rng));
    const PolyPtr start(*A, makePoly(*A, {{1, {1, 40, 1}}, {1, {0, 0, 2}}}));
    SyzPolyPtr input(*A, withCompanions(*A, *start, 3, rng, true));
    const Request r{"after a stop", true, false, false, 3, true};
    const Result expected = runRequest(
        *A, *input, r, [&](SyzPoly& s, const ReduceRequest& how) { return referenceReduce(*A, s, basis, how); });
    ASSERT_GT(expected.steps, 40);
    for (const bool forms : {false, true}) {
        SCOPED_TRACE(forms ? "message forms" : "linked");
        auto reducer = std::make_unique<HashReducer>(*A);
        StopRequest stop;
        stop.request();
        ReduceRequest how;
        how.stop = &stop;
        SyzPolyPtr cut(*A, A->copySyzPoly(*longInput));
        std::vector<std::int32_t> in, out;
        for (int k = -1; k < cut->count; ++k) {
            const Poly* P = k < 0 ? cut->poly : cut->comps[k];
            const std::size_t at = in.size();
            in.push_back(0);
            if (P != nullptr) in[at] = A->appendTerms(*P, in);
        }
        EXPECT_THROW(forms ? reducer->reduceForms(in.data(), cut->count, out, basis, how)
                           : reducer->reduce(*cut, basis, how),
                     Interrupted);
        const Result got = runRequest(
            *A, *input, r, [&](SyzPoly& s, const ReduceRequest& next) { return reducer->reduce(s, basis, next); });
        EXPECT_EQ(got.poly, expected.poly);
        EXPECT_EQ(got.companions, expected.companions);
        EXPECT_TRUE(got.canonical);
    }
}

// An element of the lookup reduced in place (interreduction: its first
// terms kept, the rest reduced by the whole lookup, with what the caller
// knows of their divisors) gives what a copy reduced step by step gives;
// once the entry refers to the result, the
// reducer serves later reductions by it from what it kept of the result,
// and they too agree with the reference.
TEST(Reducers, AnElementReducedInPlaceServesLaterReductionsAsACopyWould) {
    const struct {
        const char* file;
        const char* order;
    } files[] = {{"katsura5", nullptr}, {"cyclic5", "GLEX"}, {"cyclic4", "LEX"}};
    for (const auto& f : files) {
        InputFile file = readExample(f.file, f.order);
        Algebra& A = *file.algebra;
        // Elements with long tails: combinations of the file's polynomials,
        // and those of the file whose leads are not linear (a linear lead
        // would leave nothing for the degrees to tell apart).
        std::mt19937 rng(5);
        std::vector<SyzPolyPtr> elements;
        for (const SyzPolyPtr& s : file.polys)
            if (!s->poly->isZero() && A.ring().degree(s->poly->first->monom) > 1)
                elements.emplace_back(A, A.copySyzPoly(*s));
        for (int j = 0; j < 4; ++j) {
            PolyPtr p(A, randomCombination(A, file.polys, rng));
            if (!p->isZero()) elements.emplace_back(A, A.newSyzPoly(p.release(), 0));
        }
        DivisorLookup basis(A.ring());
        for (std::size_t i = 0; i < elements.size(); ++i)
            basis.sync(static_cast<int>(i), elements[i].get(), static_cast<std::int64_t>(i % 4));
        ClassicReducer classic(A);
        for (const FastReducer& each : kFastReducers) {
            auto reducer = each.make(A);
            // A second reducer of the kind with a lookup of its own over the
            // same elements (a slave's reductions through the basis list)
            // takes over what the first made of each result; it has used
            // the elements before, so that what it held of them is stale.
            auto sharer = each.make(A);
            DivisorLookup shared(A.ring());
            for (std::size_t i = 0; i < elements.size(); ++i)
                shared.sync(static_cast<int>(i), elements[i].get(), static_cast<std::int64_t>(i % 4));
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                std::mt19937 draw(seed);
                const PolyPtr p(A, randomCombination(A, file.polys, draw));
                reduceWith(*sharer, A, *p, shared);
            }
            std::vector<SyzPolyPtr> results;
            for (int k = basis.size() - 1; k >= 0; --k)
                for (const int kept : {1, 2, 4}) {
                    SCOPED_TRACE(std::string(f.file) + " " + each.name + " element " + std::to_string(k) + " kept " +
                                 std::to_string(kept));
                    Result expected, got;
                    SyzPolyPtr reference, result;
                    // As much as a caller may claim: no lead before the
                    // earliest divisor of a term to be reduced divides one.
                    int settled = basis.size();
                    int at = 0;
                    for (const Term* t = basis.element(k).poly->first; t != nullptr; t = t->next, ++at) {
                        const int d = at >= kept ? basis.firstDivisor(t->monom->exps) : -1;
                        if (d >= 0) settled = std::min(settled, d);
                    }
                    auto run = [&](Reducer& r, Result& out, SyzPolyPtr& into) {
                        ReduceRequest how;
                        how.settled = settled;
                        how.tail = true;
                        out.sugar = 3;
                        how.sugar = &out.sugar;
                        how.work = &out.work;
                        out.steps = r.reduceElement(A, k, kept, basis, how, into);
                        out.poly = dump(A, *into->poly);
                        out.canonical = A.isCanonical(*into->poly);
                    };
                    const std::string before = dump(A, *basis.element(k).poly);
                    run(classic, expected, reference);
                    run(*reducer, got, result);
                    EXPECT_EQ(got.steps, expected.steps);
                    EXPECT_EQ(got.work, expected.work);
                    EXPECT_EQ(got.sugar, expected.sugar);
                    EXPECT_EQ(got.poly, expected.poly);
                    EXPECT_TRUE(got.canonical);
                    // The element itself is left as it was.
                    EXPECT_EQ(dump(A, *basis.element(k).poly), before);
                    if (kept != 2 || result->poly->isZero()) continue;
                    // The entry takes the result (same lead), as the basis
                    // does; later reductions read it.
                    basis.sync(k, result.get(), basis.sugar(k));
                    reducer->elementReplaced(basis, k);
                    shared.sync(k, result.get(), basis.sugar(k));
                    sharer->shareElement(shared, k, *reducer, basis, k);
                    results.push_back(std::move(result));
                    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
                        std::mt19937 draw(seed + static_cast<std::uint32_t>(k));
                        const PolyPtr p(A, randomCombination(A, file.polys, draw));
                        const Outcome want = reduceWith(classic, A, *p, basis);
                        for (const auto& [r, lookup] :
                             {std::pair<Reducer*, const DivisorLookup*>{reducer.get(), &basis},
                              {sharer.get(), &shared}}) {
                            const Outcome have = reduceWith(*r, A, *p, *lookup);
                            EXPECT_EQ(have.steps, want.steps);
                            EXPECT_EQ(have.work, want.work);
                            EXPECT_EQ(have.poly, want.poly);
                        }
                    }
                }
            // The next reducer starts from the file's elements again.
            for (std::size_t i = 0; i < elements.size(); ++i)
                basis.sync(static_cast<int>(i), elements[i].get(), static_cast<std::int64_t>(i % 4));
        }
    }
}

// The first term of an element's tail that a monomial divides, looked for
// among the terms of at least its degree (interreduction's scan for the
// tails a new lead reaches): the fast reducers read what they keep of the
// element and must find what the linked terms show. The monomials are the
// other elements' terms and leads, and a few more of each degree.
TEST(Reducers, EveryReducerFindsTheFirstMultipleInATailAsTheTermsShow) {
    const struct {
        const char* file;
        const char* order;
    } files[] = {{"katsura5", nullptr}, {"cyclic5", "GLEX"}, {"cyclic4", "LEX"}, {"weyl3", nullptr}};
    for (const auto& f : files) {
        InputFile file = readExample(f.file, f.order);
        Algebra& A = *file.algebra;
        const int n = A.ring().numVars();
        std::mt19937 rng(9);
        std::vector<SyzPolyPtr> elements;
        for (const SyzPolyPtr& s : file.polys)
            if (!s->poly->isZero()) elements.emplace_back(A, A.copySyzPoly(*s));
        for (int j = 0; j < 3; ++j) {
            PolyPtr p(A, randomCombination(A, file.polys, rng));
            if (!p->isZero()) elements.emplace_back(A, A.newSyzPoly(p.release(), 0));
        }
        DivisorLookup basis(A.ring());
        for (std::size_t i = 0; i < elements.size(); ++i) basis.sync(static_cast<int>(i), elements[i].get());
        std::vector<std::vector<std::int32_t>> monomials;
        for (const SyzPolyPtr& e : elements)
            for (const Term* t = e->poly->first; t != nullptr; t = t->next) {
                monomials.emplace_back(t->monom->exps, t->monom->exps + n);
                // Near misses of the same degree: one unit moved from one
                // variable to another, so that every variable in turn is
                // the only one above the term's (and a divisor one lower).
                for (int u = 0; u < n; ++u) {
                    if (t->monom->exps[u] == 0) continue;
                    std::vector<std::int32_t> lower(t->monom->exps, t->monom->exps + n);
                    --lower[static_cast<std::size_t>(u)];
                    monomials.push_back(lower);
                    for (int v = 0; v < n; ++v) {
                        if (v == u) continue;
                        monomials.push_back(lower);
                        ++monomials.back()[static_cast<std::size_t>(v)];
                    }
                }
            }
        std::uniform_int_distribution<int> exponent(0, 2);
        for (int j = 0; j < 20; ++j) {
            monomials.emplace_back(static_cast<std::size_t>(n));
            for (std::int32_t& e : monomials.back()) e = exponent(rng);
        }
        for (const FastReducer& each : kEveryReducer) {
            SCOPED_TRACE(std::string(f.file) + " " + each.name);
            auto reducer = each.make(A);
            int hits = 0, misses = 0;
            for (int k = 0; k < basis.size(); ++k)
                for (const std::vector<std::int32_t>& m : monomials) {
                    std::int64_t degree = 0;
                    for (const std::int32_t e : m) degree += e;
                    // What the terms show: the first multiple of m among
                    // the leading terms of at least m's degree.
                    int expected = -1, at = 0;
                    for (const Term* t = basis.element(k).poly->first->next; t != nullptr; t = t->next, ++at) {
                        if (A.ring().degree(t->monom) < degree) break;
                        bool divides = true;
                        for (int v = 0; v < n; ++v)
                            divides = divides && m[static_cast<std::size_t>(v)] <= t->monom->exps[v];
                        if (divides) {
                            expected = at;
                            break;
                        }
                    }
                    EXPECT_EQ(reducer->firstMultipleInTail(basis, k, m.data(), degree), expected);
                    (expected < 0 ? misses : hits)++;
                }
            EXPECT_GT(hits, 0);
            EXPECT_GT(misses, 0);
        }
    }
}

// x0^a * x1^b - 1 reduced by x1 - 1 takes b steps; b = 7e8 is minutes of
// work. A stop requested from another thread once the reduction polls must
// end it long before, by Interrupted, leaving the polynomial it had reached.
TEST(Reducers, AStopFromAnotherThreadEndsOneHugeReduction) {
    constexpr int kA = 1500000000, kB = 700000000;
    for (const FastReducer& each : kEveryReducer) {
        SCOPED_TRACE(each.name);
        auto A = testing::makeAlgebra({"x0", "x1"}, OrderLex);
        std::vector<SyzPolyPtr> g;
        g.emplace_back(*A, A->newSyzPoly(makePoly(*A, {{1, {0, 1}}, {-1, {0, 0}}}), 0));
        const DivisorLookup basis = lookupOf(*A, g);
        SyzPolyPtr p(*A, A->newSyzPoly(makePoly(*A, {{1, {kA, kB}}, {-1, {0, 0}}}), 0));
        auto reducer = each.make(*A);

        StopRequest stop;
        std::mutex m;
        std::condition_variable polled;
        bool started = false;
        // Runs on the reducing thread at each poll: the loop is under way.
        stop.setWatcher([&] {
            std::lock_guard<std::mutex> lock(m);
            started = true;
            polled.notify_one();
        });
        std::thread stopper([&] {
            std::unique_lock<std::mutex> lock(m);
            polled.wait(lock, [&] { return started; });
            stop.request();
        });
        ReduceRequest how;
        std::int64_t work = 0;
        how.work = &work;
        how.stop = &stop;
        bool interrupted = false;
        try {
            reducer->reduce(*p, basis, how);
        } catch (const Interrupted&) {
            interrupted = true;
        }
        stopper.join();
        EXPECT_TRUE(interrupted);
        // Each step is 1 + 2 units of work.
        const std::int64_t steps = work / 3;
        EXPECT_GT(steps, 0);
        EXPECT_LT(steps, kB / 100);
        EXPECT_TRUE(A->isCanonical(*p->poly));
        const PolyPtr reached(*A, makePoly(*A, {{1, {kA, kB - static_cast<int>(steps)}}, {-1, {0, 0}}}));
        EXPECT_EQ(dump(*A, *p->poly), dump(*A, *reached));
    }
}

} // namespace
} // namespace velmora
