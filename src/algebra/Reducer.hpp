// Reducer: reduction of a polynomial by a list of polynomials (a
// DivisorLookup), top reduction or complete reduction, with the element's
// companions and its sugar degree followed along. Every reduction in the
// system goes through Reducer::reduce: the slave's reduction of a pair, the
// master's interreduction, every engine option.
//
// The steps are written once (ReductionLoop.hpp) and each reducer only
// supplies a representation of the polynomial being reduced: HashReducer (a
// hash table with a heap of packed monomials, the fast one), GeobucketReducer
// (sorted rows; what the hash keys cannot pack) and ClassicReducer (the
// linked terms and Algebra::reduce, the reference). A faster representation
// that meets something it cannot represent hands the polynomial to the next
// one at the very step reached. Every reducer takes exactly the same steps —
// each time the earliest listed element whose lead divides the current lead —
// and leaves the same polynomial, the same companions and the same sugar.
#pragma once

#include "algebra/Algebra.hpp"
#include "algebra/DivisorLookup.hpp"
#include "algebra/PolyPtr.hpp"
#include "core/StopRequest.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

// What one reduction is asked to do besides top-reducing p's main polynomial.
// The default is the slave's reduction: top reduction only, nothing followed.
struct ReduceRequest {
    // Complete reduction: a lead no element divides is kept and the reduction
    // goes on with the next term, until every term is irreducible. Without
    // it the reduction ends at the first irreducible lead.
    bool tail = false;
    // With tail: p's leading term is kept as it is and the reduction starts
    // at its second term (interreduction of an element by the others).
    bool keepLead = false;
    // When given, the sugar degree of p: per step it becomes the larger of
    // itself and deg(multiplier) + the reducing element's sugar (as set by
    // DivisorLookup::sync).
    std::int64_t* sugar = nullptr;
    // When given, polled every few thousand terms of work; once it says stop
    // the reduction throws Interrupted (p is then a valid polynomial equal to
    // the input modulo the elements, its companions likewise).
    StopRequest* stop = nullptr;
    // When given, the work done is added to it: per step one, plus the terms
    // of the reducer's main polynomial (the same in every reducer).
    std::int64_t* work = nullptr;
    // The caller knows that no lead among the first `settled` elements
    // divides any term of p as given (an interreduced tail, after one more
    // element joined): a reducer may leave them out of its search for those
    // terms. The steps and the result are the same.
    int settled = 0;
};

class Reducer {
public:
    virtual ~Reducer() = default;

    // Reduces p (and its companions along: each step adds the same left
    // multiple of the element's companions to p's) by `basis` as `how` asks;
    // returns the number of steps. Throws the algebra's errors (exponent
    // overflow, binomial overflow) and Interrupted; p is then a valid
    // polynomial of unspecified value.
    virtual int reduce(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how) = 0;
    // reduce of a polynomial without companions given as `count` term words
    // (each its coefficient, then its exponents, as Algebra::appendTerms
    // writes them): the result's term words are appended to `out` and their
    // number is put in `outCount`. The same steps, work, sugar and result as
    // reduce.
    virtual int reduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                            std::int32_t& outCount, const DivisorLookup& basis, const ReduceRequest& how) = 0;

    // reduce of a polynomial and `companions` companions given as their
    // message forms one after another (each a term count, then its term
    // words as reduceTerms takes them; the caller has checked that they lie
    // in its buffer): the result's forms are appended to `out` in the same
    // shape, out grown once for all of them (a message written in place
    // then needs no copy). The same steps, work, sugar and result as reduce.
    virtual int reduceForms(const std::int32_t* forms, std::int32_t companions, std::vector<std::int32_t>& out,
                            const DivisorLookup& basis, const ReduceRequest& how) = 0;

    // Loads the s-polynomial -lc(b) * (L / lead(a)) * a + lc(a) * (L / lead(b)) * b
    // of elements a and b of `basis` (L has the exponents `lcm`) for the next
    // reduceLoaded, formed from what the reducer keeps of them instead of
    // from term words. Returns its number of terms (those its term words
    // would count), or -1 when the reducer does not form it so (a Weyl
    // algebra's elements, say): then nothing is loaded and the caller
    // writes the terms out instead.
    virtual std::int32_t loadSPoly(const DivisorLookup& basis, int a, int b, const std::int32_t* lcm) {
        (void)basis;
        (void)a;
        (void)b;
        (void)lcm;
        return -1;
    }
    // reduceTerms of what the last loadSPoly loaded, with nothing else done
    // by this reducer in between: the same steps, work, sugar and result as
    // reduceTerms of its term words. Throws a logic error when nothing is loaded.
    virtual int reduceLoaded(std::vector<std::int32_t>& out, std::int32_t& outCount, const DivisorLookup& basis,
                             const ReduceRequest& how);
    // The companions the last loadSPoly loaded along with the s-polynomial
    // (each -lc(b) * (L / lead(a)) * a's + lc(a) * (L / lead(b)) * b's), and
    // their terms all together: 0 and 0 when it loaded none. Then
    // reduceLoadedForms, not reduceLoaded, reduces what is loaded.
    virtual std::int32_t loadedCompanions() const { return 0; }
    virtual std::int64_t loadedCompanionTerms() const { return 0; }
    // reduceForms of what the last loadSPoly loaded with its companions,
    // with nothing else done by this reducer in between: the same steps,
    // work, sugar and result as reduceForms of its message forms. Throws a
    // logic error when nothing with companions is loaded.
    virtual int reduceLoadedForms(std::vector<std::int32_t>& out, const DivisorLookup& basis, const ReduceRequest& how);

    // Top reduction with the work counted, nothing else followed.
    int topReduce(SyzPoly& p, const DivisorLookup& basis, std::int64_t* work) {
        ReduceRequest how;
        how.work = work;
        return reduce(p, basis, how);
    }
    int topReduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                       std::int32_t& outCount, const DivisorLookup& basis, std::int64_t* work) {
        ReduceRequest how;
        how.work = work;
        return reduceTerms(words, count, out, outCount, basis, how);
    }

    // Reduces a copy of element k of `basis` completely (`how` with tail,
    // without keepLead), its first `kept` terms (the lead at least) staying
    // in front as they are: the copy goes to `result` (the element stays as
    // it is, also when this throws). Returns the steps.
    int reduceElement(Algebra& algebra, int k, int kept, const DivisorLookup& basis, const ReduceRequest& how,
                      SyzPolyPtr& result);
    // The place in element k's tail (0: the term after the lead) of the
    // first term that the monomial `exps`, of total degree `degree`,
    // divides, looked for while the terms have at least that degree (under
    // a graded order tails descend in degree); -1 when there is none.
    virtual int firstMultipleInTail(const DivisorLookup& basis, int k, const std::int32_t* exps, std::int64_t degree);
    // Entry k of `basis` was just made to refer to the polynomial that the
    // last reduceElement gave (nothing else used this reducer since): what
    // the reducer made of it may serve as what it keeps of the entry.
    virtual void elementReplaced(const DivisorLookup& basis, int k) {
        (void)basis;
        (void)k;
    }
    // Entry k of `basis` refers to the same polynomial as entry `fromK` of
    // `fromBasis`, the lookup of `from` (another reducer of the same
    // algebra): what `from` keeps of it may serve here too instead of being
    // made again from the terms. Nothing when the reducers differ in kind.
    virtual void shareElement(const DivisorLookup& basis, int k, const Reducer& from, const DivisorLookup& fromBasis,
                              int fromK) {
        (void)basis;
        (void)k;
        (void)from;
        (void)fromBasis;
        (void)fromK;
    }

protected:
    // reduceElement without a copy of the element, where the reducer keeps
    // what it needs of it; null when it does not.
    virtual SyzPoly* reduceHeldElement(int k, int kept, const DivisorLookup& basis, const ReduceRequest& how,
                                       int& steps) {
        (void)k;
        (void)kept;
        (void)basis;
        (void)how;
        (void)steps;
        return nullptr;
    }

    // The linked SyzPoly of message forms (see reduceForms), and its forms
    // appended to out.
    static SyzPoly* syzFromForms(Algebra& algebra, const std::int32_t* forms, std::int32_t companions);
    static void appendForms(const Algebra& algebra, const SyzPoly& p, std::vector<std::int32_t>& out);
    // reduceTerms by way of the linked terms and reduce.
    int reduceTermsLinked(Algebra& algebra, const std::int32_t* words, std::int32_t count,
                          std::vector<std::int32_t>& out, std::int32_t& outCount, const DivisorLookup& basis,
                          const ReduceRequest& how);
    // reduceForms by way of the linked terms and reduce.
    int reduceFormsLinked(Algebra& algebra, const std::int32_t* forms, std::int32_t companions,
                          std::vector<std::int32_t>& out, const DivisorLookup& basis, const ReduceRequest& how);
};

// The state of one reduction that every representation shares: the steps,
// the terms already done (complete reduction) and whether to poll.
struct ReductionState;

// One Algebra::reduce per step on the linked terms: the reference that every
// faster reducer is held against.
class ClassicReducer : public Reducer {
public:
    explicit ClassicReducer(Algebra& algebra) : algebra_(algebra) {}
    int reduce(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how) override;
    int reduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                    std::int32_t& outCount, const DivisorLookup& basis, const ReduceRequest& how) override;
    int reduceForms(const std::int32_t* forms, std::int32_t companions, std::vector<std::int32_t>& out,
                    const DivisorLookup& basis, const ReduceRequest& how) override {
        return reduceFormsLinked(algebra_, forms, companions, out, basis, how);
    }

    // Continues a reduction that a faster representation handed over; the
    // terms done so far stay in `state`.
    int finish(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how, ReductionState& state);

private:
    Algebra& algebra_;
};

// The reducer a basis uses unless told otherwise: the fast one.
std::unique_ptr<Reducer> makeDefaultReducer(Algebra& algebra);

} // namespace velmora
