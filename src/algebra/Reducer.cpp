/*
 * Implements the reference reducer and the conversions that every reducer can fall back on.
 * ClassicRep adapts a linked SyzPoly to the shared runSteps loop, with one Algebra::reduce per
 * step. ClassicReducer::reduce wraps that loop with the keepLead setup, and it rejoins the kept
 * terms into p even when a step throws. The term-word and message-form entry points build a linked
 * SyzPoly, reduce it through the virtual reduce, and write the result back. reduceElement reduces
 * a copy of a basis element with its first terms set aside, and firstMultipleInTail scans an
 * element's tail for a multiple.
 */
#include "algebra/Reducer.hpp"

#include "algebra/HashReducer.hpp"
#include "algebra/PolyPtr.hpp"
#include "algebra/ReductionLoop.hpp"
#include "core/VelmoraError.hpp"

#include <algorithm>

namespace velmora {

namespace {

// The linked terms themselves: the lead is p's first term, left in place
// until it is kept or cancelled, and a step is one Algebra::reduce.
class ClassicRep {
public:
    using Lead = const Term*;

    ClassicRep(Algebra& algebra, SyzPoly& p) : algebra_(algebra), p_(p) {}

    // The lead stays in p until keep or step removes or cancels it; a null first term ends the
    // loop.
    bool popLead(Lead& lead) {
        lead = p_.poly->first;
        return lead != nullptr;
    }
    int divisor(Lead lead, const DivisorLookup& basis, bool&) const { return basis.firstDivisor(lead->monom->exps); }
    std::int64_t degree(Lead lead) const { return algebra_.ring().degree(lead->monom); }
    // Moves p's first term into the done terms of at, so the next popLead sees the term after it.
    void keep(Lead, ReductionState& at) { at.keepFirst(*p_.poly); }
    bool step(Lead, int k, const DivisorLookup& basis) {
        algebra_.reduce(p_, basis.element(k));
        return true;
    }

private:
    Algebra& algebra_;
    SyzPoly& p_;
};

} // namespace

int ClassicReducer::finish(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how, ReductionState& state) {
    ClassicRep rep(algebra_, p);
    runSteps(rep, basis, how, state);
    return state.steps;
}

int ClassicReducer::reduce(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how) {
    ReductionState state;
    try {
        // Keeping the lead moves it into state before any step, so the reduction starts at the
        // second term; a zero polynomial has nothing to keep.
        if (how.tail && how.keepLead && !p.poly->isZero()) state.keepFirst(*p.poly);
        finish(p, basis, how, state);
    } catch (...) {
        // The done terms go back in front of p before the rethrow, so p stays a valid polynomial.
        state.finishInto(*p.poly);
        throw;
    }
    state.finishInto(*p.poly);
    return state.steps;
}

int Reducer::reduceTermsLinked(Algebra& algebra, const std::int32_t* words, std::int32_t count,
                               std::vector<std::int32_t>& out, std::int32_t& outCount, const DivisorLookup& basis,
                               const ReduceRequest& how) {
    PolyPtr poly(algebra, algebra.polyFromTerms(words, count));
    SyzPolyPtr p(algebra, algebra.newSyzPoly(poly.get(), 0));
    // newSyzPoly now holds poly. Releasing the handle only after that call returned frees poly if
    // newSyzPoly throws, and it avoids freeing poly twice.
    poly.release();
    const int steps = reduce(*p, basis, how);
    outCount = algebra.appendTerms(*p->poly, out);
    return steps;
}

int Reducer::reduceLoaded(std::vector<std::int32_t>&, std::int32_t&, const DivisorLookup&, const ReduceRequest&) {
    fail("Reducer::reduceLoaded : no s-polynomial loaded");
}

int Reducer::reduceLoadedForms(std::vector<std::int32_t>&, const DivisorLookup&, const ReduceRequest&) {
    fail("Reducer::reduceLoadedForms : no s-polynomial with companions loaded");
}

int ClassicReducer::reduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                                std::int32_t& outCount, const DivisorLookup& basis, const ReduceRequest& how) {
    return reduceTermsLinked(algebra_, words, count, out, outCount, basis, how);
}

SyzPoly* Reducer::syzFromForms(Algebra& algebra, const std::int32_t* forms, std::int32_t companions) {
    const std::int64_t width = algebra.ring().numVars() + 1;
    auto next = [&] {
        const std::int32_t count = std::max(forms[0], 0);
        Poly* P = algebra.polyFromTerms(forms + 1, count);
        // Skips the count word and count terms of width words each: with 3 variables and 2 terms,
        // that is 1 + 2*4 = 9 words.
        forms += 1 + count * width;
        return P;
    };
    PolyPtr poly(algebra, next());
    SyzPolyPtr p(algebra, algebra.newSyzPoly(poly.get(), companions));
    poly.release();
    for (std::int32_t k = 0; k < companions; ++k) p->comps[k] = next();
    return p.release();
}

void Reducer::appendForms(const Algebra& algebra, const SyzPoly& p, std::vector<std::int32_t>& out) {
    // All the room at once: out grows once.
    const auto width = static_cast<std::size_t>(algebra.ring().numVars()) + 1;
    std::size_t words = 0;
    for (std::int32_t k = -1; k < p.count; ++k) {
        const Poly* P = k < 0 ? p.poly : p.comps[k];
        // A null companion is written as its count word 0 alone.
        words += 1 + (P != nullptr ? static_cast<std::size_t>(Algebra::length(*P)) * width : 0);
    }
    out.reserve(out.size() + words);
    auto one = [&](const Poly* P) {
        const std::size_t at = out.size();
        out.push_back(0);
        // The count word is pushed as 0 first and then overwritten with the number of terms that
        // appendTerms appended.
        if (P != nullptr) out[at] = algebra.appendTerms(*P, out);
    };
    one(p.poly);
    for (std::int32_t k = 0; k < p.count; ++k) one(p.comps[k]);
}

int Reducer::reduceFormsLinked(Algebra& algebra, const std::int32_t* forms, std::int32_t companions,
                               std::vector<std::int32_t>& out, const DivisorLookup& basis, const ReduceRequest& how) {
    SyzPolyPtr p(algebra, syzFromForms(algebra, forms, companions));
    const int steps = reduce(*p, basis, how);
    appendForms(algebra, *p, out);
    return steps;
}

int Reducer::reduceElement(Algebra& algebra, int k, int kept, const DivisorLookup& basis, const ReduceRequest& how,
                           SyzPolyPtr& result) {
    int steps = 0;
    if (SyzPoly* held = reduceHeldElement(k, kept, basis, how, steps)) {
        result = SyzPolyPtr(algebra, held);
        return steps;
    }
    // Without a held version, a copy is reduced, so the basis element itself is never changed.
    SyzPolyPtr p(algebra, algebra.copySyzPoly(basis.element(k)));
    {
        // The first `kept` terms are set aside and joined again in front of
        // what the reduction leaves (every term of which lies below them),
        // also when it throws.
        struct Aside {
            Poly& poly;
            Term* first = nullptr;
            Term** end = &first;
            // Joins the remainder behind the set-aside terms; with none set aside, first stays
            // null and poly keeps its own first term.
            ~Aside() {
                *end = poly.first;
                if (first != nullptr) poly.first = first;
            }
        } aside{*p->poly};
        for (int i = 0; i < kept && p->poly->first != nullptr; ++i) {
            Term* t = p->poly->first;
            p->poly->first = t->next;
            t->next = nullptr;
            *aside.end = t;
            aside.end = &t->next;
        }
        steps = reduce(*p, basis, how);
    }
    result = std::move(p);
    return steps;
}

int Reducer::firstMultipleInTail(const DivisorLookup& basis, int k, const std::int32_t* exps, std::int64_t degree) {
    const Poly& g = *basis.element(k).poly;
    const int n = basis.numVars();
    int at = 0;
    for (const Term* t = g.first->next; t != nullptr; t = t->next, ++at) {
        const std::int32_t* b = t->monom->exps;
        bool divides = true;
        std::int64_t d = 0;
        for (int i = 0; i < n; ++i) {
            d += b[i];
            divides = divides && exps[i] <= b[i];
        }
        // Under a graded order the tail descends in degree, so once a term falls below degree no
        // later term can be a multiple.
        if (d < degree) return -1;
        if (divides) return at;
    }
    return -1;
}

std::unique_ptr<Reducer> makeDefaultReducer(Algebra& algebra) { return std::make_unique<HashReducer>(algebra); }

} // namespace velmora
