/*
 * Owns an ordered list of basis elements and their SyzPolys, plus a DivisorLookup that mirrors
 * elems_ by position and is what the reducer reads. Every change that shifts positions either
 * clears the lookup or erases the matching entry, and each reduction first goes through polled,
 * whose syncLookup adds only the elements appended since. Copies share the algebra but get their
 * own lookup and reducer, so two lists never share reducer state.
 */
#include "groebner/BasisList.hpp"

#include <algorithm>

namespace velmora {

BasisList::BasisList(Algebra* algebra)
    : algebra_(algebra), lookup_(algebra->ring()), reducer_(makeDefaultReducer(*algebra)) {}

BasisList::BasisList(const BasisList& other)
    : algebra_(other.algebra_), lookup_(algebra_->ring()), reducer_(makeDefaultReducer(*algebra_)) {
    elems_.reserve(other.elems_.size());
    for (const BasisElem* src : other.elems_) {
        auto* e = new BasisElem;
        e->syz = algebra_->copySyzPoly(*src->syz);
        add(e);
    }
}

BasisList::~BasisList() {
    // Pairs are left alone; bytes go with the element's delete.
    for (BasisElem* e : elems_) {
        algebra_->freeSyzPoly(e->syz);
        delete e;
    }
    elems_.clear();
}

void BasisList::add(BasisElem* e) { elems_.push_back(e); }

void BasisList::adopt(std::vector<SyzPolyPtr>& polys) {
    for (SyzPolyPtr& s : polys) {
        auto* e = new BasisElem;
        // release hands ownership to the element, so clearing polys afterwards frees nothing.
        e->syz = s.release();
        add(e);
    }
    polys.clear();
}

BasisElem* BasisList::takeFirst() {
    BasisElem* e = elems_.front();
    // Erasing the front shifts every position, so no lookup entry can be kept.
    elems_.erase(elems_.begin());
    forgetLookup();
    return e;
}

std::vector<BasisElem*> BasisList::takeAll() {
    std::vector<BasisElem*> all;
    all.swap(elems_);
    forgetLookup();
    return all;
}

void BasisList::putBackFront(std::vector<BasisElem*>::const_iterator from, std::vector<BasisElem*>::const_iterator to) {
    // Inserting at the front shifts every position, so the lookup is cleared.
    elems_.insert(elems_.begin(), from, to);
    forgetLookup();
}

void BasisList::remove(const BasisElem* e) {
    auto it = std::find(elems_.begin(), elems_.end(), e);
    if (it == elems_.end()) return;
    // The lookup entry at the same position goes first, while the iterator still gives that
    // position; an unlisted e changes nothing.
    lookup_.erase(static_cast<int>(it - elems_.begin()));
    elems_.erase(it);
}

void BasisList::replaced(const BasisElem* e) {
    const auto at = static_cast<int>(std::find(elems_.begin(), elems_.end(), e) - elems_.begin());
    // An unlisted e gives at == size(); entries not yet synced are read afresh by the next
    // syncLookup anyway.
    if (at < lookup_.size()) lookup_.sync(at, e->syz, e->sugar);
}

void BasisList::shareReplaced(int at, const Reducer& from, const DivisorLookup& fromLookup) {
    // Both lookups must already hold position at; otherwise nothing is shared and the next sync
    // reads the element afresh.
    if (at >= lookup_.size() || at >= fromLookup.size()) return;
    reducer_->shareElement(lookup_, at, from, fromLookup, at);
}

void BasisList::syncLookup() const {
    // Elements change only through remove, replaced and forgetLookup, which
    // bring the lookup in line: the entries it holds still stand, and only
    // elements added since need syncing. A pair's reduction then costs
    // nothing per element of a long basis.
    const int n = static_cast<int>(elems_.size());
    // With 5 synced entries and 7 elements, only positions 5 and 6 are synced; truncate drops
    // entries beyond n after removals.
    for (int i = std::min(lookup_.size(), n); i < n; ++i) {
        const BasisElem* e = elems_[static_cast<std::size_t>(i)];
        lookup_.sync(i, e->syz, e->sugar);
    }
    lookup_.truncate(n);
}

ReduceRequest BasisList::polled(const ReduceRequest& how) const {
    syncLookup();
    ReduceRequest polled = how;
    // A stop named by the caller wins over the list's own.
    if (polled.stop == nullptr) polled.stop = stop_;
    return polled;
}

int BasisList::reduce(SyzPoly& p, const ReduceRequest& how) const { return reducer_->reduce(p, lookup_, polled(how)); }

int BasisList::reduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                           std::int32_t& outCount, const ReduceRequest& how) const {
    return reducer_->reduceTerms(words, count, out, outCount, lookup_, polled(how));
}

int BasisList::reduceForms(const std::int32_t* forms, std::int32_t companions, std::vector<std::int32_t>& out,
                           const ReduceRequest& how) const {
    return reducer_->reduceForms(forms, companions, out, lookup_, polled(how));
}

int BasisList::indexOf(const BasisElem& e) const {
    // Mostly its number, while no element has left the list.
    if (e.number >= 0 && e.number < size() && elems_[static_cast<std::size_t>(e.number)] == &e) return e.number;
    const auto it = std::find(elems_.begin(), elems_.end(), &e);
    return it == elems_.end() ? -1 : static_cast<int>(it - elems_.begin());
}

std::int32_t BasisList::loadSPoly(const BasisElem& a, const BasisElem& b, const Monom& lcm) const {
    const int i = indexOf(a);
    const int j = indexOf(b);
    // -1 for an unlisted element or a pair of one element with itself; nothing is loaded then.
    if (i < 0 || j < 0 || i == j) return -1;
    // loadSPoly reads the elements by position in the lookup, so it must be current first.
    syncLookup();
    return reducer_->loadSPoly(lookup_, i, j, lcm.exps);
}

int BasisList::reduceLoaded(std::vector<std::int32_t>& out, std::int32_t& outCount, const ReduceRequest& how) const {
    // Reduces what the last successful loadSPoly left in the reducer.
    return reducer_->reduceLoaded(out, outCount, lookup_, polled(how));
}

int BasisList::reduceLoadedForms(std::vector<std::int32_t>& out, const ReduceRequest& how) const {
    return reducer_->reduceLoadedForms(out, lookup_, polled(how));
}

int BasisList::topReduce(SyzPoly& p, std::int64_t* work) const {
    // Apart from work, a default ReduceRequest; the list's own stop is polled through reduce.
    ReduceRequest how;
    how.work = work;
    return reduce(p, how);
}

} // namespace velmora
