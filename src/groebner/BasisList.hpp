// BasisElem and BasisList: an element of a basis (its SyzPoly, the byte form
// it arrived in, the s-pairs it belongs to) and an ordered list of them.
// Every element of a list has a non-zero main polynomial.
#pragma once

#include "algebra/Algebra.hpp"
#include "algebra/DivisorLookup.hpp"
#include "algebra/PolyPtr.hpp"
#include "algebra/Reducer.hpp"

#include <memory>
#include <vector>

namespace velmora {

struct SPair;

struct BasisElem {
    SyzPoly* syz = nullptr;          // owned
    ByteForm bytes;                  // the message it arrived in; empty for input elements
    std::vector<SPair*> pairs;       // not owned; in order of creation
    std::int32_t number = -1;        // place in the order elements joined the basis; -1 before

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
    // Removes the first element and hands it to the caller. Precondition: not empty.
    BasisElem* takeFirst();
    int size() const { return static_cast<int>(elems_.size()); }
    bool empty() const { return elems_.empty(); }
    BasisElem* first() const { return elems_.front(); }
    const std::vector<BasisElem*>& elems() const { return elems_; }

    // Reduces p's leading term again and again by the earliest element whose
    // leading monomial divides it; returns the number of steps. When `work`
    // is given, adds the work done to it: per step one, plus the terms of the
    // reducer that were multiplied and merged. Elements must not change while
    // they are listed. Not for two threads at once.
    int topReduce(SyzPoly& p, std::int64_t* work = nullptr) const;
    // Replaces the reducer topReduce uses (the default is the fast one; every
    // reducer takes the same steps).
    void useReducer(std::unique_ptr<Reducer> reducer) { reducer_ = std::move(reducer); }


private:
    Algebra* algebra_;
    std::vector<BasisElem*> elems_;
    // The reducer's view of elems_, brought up to date by each topReduce.
    mutable DivisorLookup lookup_;
    std::unique_ptr<Reducer> reducer_;
};

} // namespace velmora
