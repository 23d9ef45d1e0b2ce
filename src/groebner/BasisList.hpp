// BasisElem and BasisList: an element of a basis (its SyzPoly, the byte form
// it arrived in, the s-pairs it belongs to) and an ordered list of them.
// Every element of a list has a non-zero main polynomial.
#pragma once

#include "algebra/Algebra.hpp"
#include "algebra/DivisorLookup.hpp"
#include "algebra/PolyPtr.hpp"
#include "algebra/Reducer.hpp"
#include "groebner/MemberPairs.hpp"

#include <memory>
#include <vector>

namespace velmora {

struct SPair;

struct BasisElem {
    SyzPoly* syz = nullptr;   // owned
    ByteForm bytes;           // the message it arrived in; empty for input elements
    MemberPairs pairs;        // not owned; in order of creation
    std::int32_t number = -1; // place in the order elements joined the basis; -1 before
    std::int64_t sugar = 0;   // sugar degree, kept when the queue tracks sugar

    const Monom* lead() const { return syz->poly->first->monom; }
};

class BasisList {
public:
    explicit BasisList(Algebra* algebra);
    // Independent copies of the source's polynomials, in order, without bytes or pairs.
    BasisList(const BasisList& other);
    BasisList& operator=(const BasisList&) = delete;
    // Frees every element's SyzPoly and bytes; the pairs are not touched.
    ~BasisList();

    Algebra* algebra() const { return algebra_; }
    // Appends; the list takes ownership.
    void add(BasisElem* e);
    // Appends one element per SyzPoly, taking ownership of each; empties `polys`.
    void adopt(std::vector<SyzPolyPtr>& polys);
    // Removes the first element and hands it to the caller. Precondition: not
    // empty. Linear in the size: to empty a long list in order, takeAll.
    BasisElem* takeFirst();
    // Removes every element and hands them to the caller, in order.
    std::vector<BasisElem*> takeAll();
    // Puts elements taken out back before the first one, in their order;
    // the list owns them again.
    void putBackFront(std::vector<BasisElem*>::const_iterator from, std::vector<BasisElem*>::const_iterator to);
    // Removes e (if listed) and hands it to the caller, who must keep it
    // (not free it) while the list is in use: what the list knows of the
    // other elements stays.
    void remove(const BasisElem* e);
    // e's polynomial was just replaced by another with the same lead, the
    // old one not yet freed (so that no address of it can be the new
    // one's): the next reduction reads e afresh, and only e.
    void replaced(const BasisElem* e);
    // Element `at` was just replaced, and `from` (another reducer, whose
    // lookup `fromLookup` lists the same elements) holds what it made of
    // the new polynomial: the list's reducer takes that over.
    void shareReplaced(int at, const Reducer& from, const DivisorLookup& fromLookup);
    // Makes the next reduction look at every element afresh: needed after an
    // element's polynomial was replaced or removed, since a new polynomial
    // may take the place and even the addresses of an old one.
    void forgetLookup() { lookup_.truncate(0); }
    int size() const { return static_cast<int>(elems_.size()); }
    bool empty() const { return elems_.empty(); }
    BasisElem* first() const { return elems_.front(); }
    const std::vector<BasisElem*>& elems() const { return elems_; }

    // Reduces p by the elements as `how` asks (Reducer::reduce); an element's
    // sugar is its own. Without a stop in `how`, the list's (setStop) is
    // polled. Elements must not change while they are listed. Not for two
    // threads at once.
    int reduce(SyzPoly& p, const ReduceRequest& how) const;
    // reduce of a polynomial without companions given as term words, the
    // result's appended to out (see Reducer::reduceTerms).
    int reduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                    std::int32_t& outCount, const ReduceRequest& how) const;
    // reduce of a polynomial and its companions given as message forms, the
    // result's forms appended to out (see Reducer::reduceForms).
    int reduceForms(const std::int32_t* forms, std::int32_t companions, std::vector<std::int32_t>& out,
                    const ReduceRequest& how) const;
    // The s-polynomial of listed elements a and b (Reducer::loadSPoly, L
    // the monomial `lcm`) loaded into the list's reducer for reduceLoaded;
    // its number of terms, or -1 when it is not loaded (nothing is then).
    std::int32_t loadSPoly(const BasisElem& a, const BasisElem& b, const Monom& lcm) const;
    // reduceTerms of what loadSPoly just loaded.
    int reduceLoaded(std::vector<std::int32_t>& out, std::int32_t& outCount, const ReduceRequest& how) const;
    // The companions loaded with it and their terms (Reducer::loadedCompanions).
    std::int32_t loadedCompanions() const { return reducer_->loadedCompanions(); }
    std::int64_t loadedCompanionTerms() const { return reducer_->loadedCompanionTerms(); }
    // reduceForms of what loadSPoly just loaded with its companions.
    int reduceLoadedForms(std::vector<std::int32_t>& out, const ReduceRequest& how) const;
    // Reduces p's leading term again and again by the earliest element whose
    // leading monomial divides it; returns the number of steps. When `work`
    // is given, adds the work done to it: per step one, plus the terms of the
    // reducer that were multiplied and merged.
    int topReduce(SyzPoly& p, std::int64_t* work = nullptr) const;
    // The stop that reductions by this list poll when not given one; null
    // for none (not owned).
    void setStop(StopRequest* stop) { stop_ = stop; }

private:
    void syncLookup() const;
    // how for the reducer: the lookup brought up to date, and the list's
    // stop polled when how names none.
    ReduceRequest polled(const ReduceRequest& how) const;
    // e's place in the list, or -1.
    int indexOf(const BasisElem& e) const;

    Algebra* algebra_;
    std::vector<BasisElem*> elems_;
    // The reducer's view of elems_, brought up to date by each topReduce.
    mutable DivisorLookup lookup_;
    std::unique_ptr<Reducer> reducer_;
    StopRequest* stop_ = nullptr;
};

} // namespace velmora
