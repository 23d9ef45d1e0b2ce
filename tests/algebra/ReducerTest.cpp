// The fast reducers against the reference: on the polynomials of example
// files (every term order, the Weyl and PBW algebras) and seeded random
// combinations of them, HashReducer and GeobucketReducer must take the same
// steps as ClassicReducer (count and work) and leave the same polynomial,
// term by term (so the same byte form); and where a product does not fit
// they fail alike.
#include "algebra/GeobucketReducer.hpp"
#include "algebra/HashReducer.hpp"
#include "core/VelmoraError.hpp"
#include "support/PolyBuilder.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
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
    std::vector<std::int32_t> out = {-7};   // appended to, not replaced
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
        {"katsura5", nullptr, "65521"}, {"cyclic5", "GLEX", "2147483647"}, {"weyl3", nullptr, "1000003"},
        {"cyclic5", nullptr},         {"katsura5", nullptr},   {"eco6", nullptr},
        {"noon4", nullptr},           {"cyclic4", "LEX"},      {"katsura4", "GLEX"},
        {"eco5", "ELIMINATE 2"},      {"noon3", "PRODUCT 2 1 2"}, {"weyl3", nullptr},
        {"pbw3", nullptr},            {"weyl2", "LEX"},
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
                SCOPED_TRACE(std::string(c.file) + " " + (c.order ? c.order : "") + " " + (c.prime ? c.prime : "") + " " + fast.name + " seed " +
                             std::to_string(seed));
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

// One reducer kept while its lookup grows, has an entry replaced and is cut
// back, as a run's basis does (interreduction replaces and removes): what it
// remembers of earlier reductions must never outlive the entries it came from.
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
        {"the first two", [&] { basis.sync(0, polys[0]); basis.sync(1, polys[1]); }},
        {"all appended", [&] { for (std::size_t i = 2; i < polys.size(); ++i) basis.sync(static_cast<int>(i), polys[i]); }},
        {"first replaced by the last", [&] { basis.sync(0, polys.back()); }},
        {"cut to three", [&] { basis.truncate(3); }},
        {"first back", [&] { basis.sync(0, polys[0]); }},
    };
    ClassicReducer classic(A);
    HashReducer reducer(A);
    for (const auto& stage : stages) {
        stage.change();
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(stage.what) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            const PolyPtr p(A, randomCombination(A, file.polys, rng));
            const Outcome expected = reduceWith(classic, A, *p, basis);
            const Outcome got = reduceWith(reducer, A, *p, basis);
            ASSERT_EQ(expected.error, "");
            EXPECT_EQ(got.steps, expected.steps);
            EXPECT_EQ(got.work, expected.work);
            EXPECT_EQ(got.poly, expected.poly);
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

} // namespace
} // namespace velmora
