// The reduction loop, written once for every representation of the
// polynomial being reduced (see Reducer.hpp). A representation supplies:
//
//   Lead                     the lead taken off, in the representation's form
//   bool popLead(Lead&)      the next term with a non-zero coefficient, taken
//                            off (the representation holds it until keep,
//                            step or write-back); false when p is zero
//   int divisor(const Lead&, const DivisorLookup&, bool& fits)
//                            the earliest element whose lead divides it, or
//                            -1; fits: whether the step can be made here
//   std::int64_t degree(const Lead&)    its total degree
//   void keep(const Lead&, ReductionState&)
//                            complete reduction: the lead is irreducible and
//                            goes to the terms done
//   bool step(const Lead&, int k, const DivisorLookup&)
//                            p -= (lead / lead(g_k)) * g_k, companions alike;
//                            false (nothing changed) when a product does not
//                            fit, the next representation takes the step
//
// The loop chooses the element, follows the sugar, counts steps and work and
// polls for a stop; the representation only adds and takes off terms.
#pragma once

#include "algebra/Reducer.hpp"

#include <algorithm>

namespace velmora {

struct ReductionState {
    int steps = 0;
    // Work since the stop was last polled.
    std::int64_t sincePoll = 0;
    // Complete reduction: the terms found irreducible so far (and a kept
    // lead), in decreasing order; they precede whatever p still holds.
    Term* done = nullptr;
    Term** doneTail = &done;

    void appendDone(Term* t) {
        t->next = nullptr;
        *doneTail = t;
        doneTail = &t->next;
    }
    // Moves p's leading term to the terms done.
    void keepFirst(Poly& p) {
        Term* t = p.first;
        p.first = t->next;
        appendDone(t);
    }
    // p becomes the terms done followed by what it holds.
    void finishInto(Poly& p) {
        *doneTail = p.first;
        if (done != nullptr) p.first = done;
        done = nullptr;
        doneTail = &done;
    }
};

// How the steps on one representation ended.
enum class LoopEnd {
    Zero,        // nothing left to reduce (with tail: every term done)
    Irreducible, // top reduction: the lead taken off last is irreducible
    Handover,    // the lead taken off last needs a step this representation cannot make
};

// Work between two polls of the stop: some tens of microseconds.
constexpr std::int64_t kPollWork = std::int64_t{1} << 14;

inline void pollStop(const ReduceRequest& how, ReductionState& at, std::int64_t work) {
    if (how.stop == nullptr) return;
    at.sincePoll += work;
    if (at.sincePoll < kPollWork) return;
    at.sincePoll = 0;
    if (how.stop->poll()) throw Interrupted();
}

template <class Rep>
LoopEnd runSteps(Rep& rep, const DivisorLookup& basis, const ReduceRequest& how, ReductionState& at) {
    typename Rep::Lead lead;
    while (rep.popLead(lead)) {
        bool fits = true;
        const int k = rep.divisor(lead, basis, fits);
        if (k < 0) {
            if (!how.tail) return LoopEnd::Irreducible;
            rep.keep(lead, at);
            pollStop(how, at, 1);
            continue;
        }
        if (how.sugar != nullptr)
            *how.sugar = std::max(*how.sugar, rep.degree(lead) - basis.leadDegree(k) + basis.sugar(k));
        if (!fits || !rep.step(lead, k, basis)) return LoopEnd::Handover;
        ++at.steps;
        const std::int64_t work = 1 + basis.length(k);
        if (how.work != nullptr) *how.work += work;
        pollStop(how, at, work);
    }
    return LoopEnd::Zero;
}

} // namespace velmora
