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
    for (BasisElem* e : elems_) {
        algebra_->freeSyzPoly(e->syz);
        delete e;
    }
    elems_.clear();
}

void BasisList::add(BasisElem* e) {
    elems_.push_back(e);
}

void BasisList::adopt(std::vector<SyzPolyPtr>& polys) {
    for (SyzPolyPtr& s : polys) {
        auto* e = new BasisElem;
        e->syz = s.release();
        add(e);
    }
    polys.clear();
}

BasisElem* BasisList::takeFirst() {
    BasisElem* e = elems_.front();
    elems_.erase(elems_.begin());
    return e;
}

void BasisList::remove(const BasisElem* e) {
    auto it = std::find(elems_.begin(), elems_.end(), e);
    if (it != elems_.end()) elems_.erase(it);
}

void BasisList::syncLookup() const {
    const int n = static_cast<int>(elems_.size());
    for (int i = 0; i < n; ++i) lookup_.sync(i, elems_[static_cast<std::size_t>(i)]->syz);
    lookup_.truncate(n);
}

int BasisList::topReduce(SyzPoly& p, std::int64_t* work) const {
    syncLookup();
    return reducer_->topReduce(p, lookup_, work);
}

int BasisList::topReduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                              std::int32_t& outCount, std::int64_t* work) const {
    syncLookup();
    return reducer_->topReduceTerms(words, count, out, outCount, lookup_, work);
}

int BasisList::topReduceSugar(SyzPoly& p, std::int32_t& sugar, std::int64_t* work) const {
    syncLookup();
    std::vector<std::int32_t> sugars;
    sugars.reserve(elems_.size());
    for (const BasisElem* e : elems_) sugars.push_back(e->sugar);
    return topReduceTracking(*algebra_, p, lookup_, sugars, sugar, work);
}

int topReduceTracking(Algebra& algebra, SyzPoly& p, const DivisorLookup& basis,
                      const std::vector<std::int32_t>& sugars, std::int32_t& sugar, std::int64_t* work) {
    const Ring& ring = algebra.ring();
    int steps = 0;
    while (!p.poly->isZero()) {
        const Monom* lead = p.poly->first->monom;
        const int k = basis.firstDivisor(lead->exps);
        if (k < 0) break;
        const SyzPoly& b = basis.element(k);
        // The multiplier's degree is deg LM(p) - deg LM(b).
        const std::int32_t multiplied =
            ring.degree(lead) - ring.degree(b.poly->first->monom) + sugars[static_cast<std::size_t>(k)];
        sugar = std::max(sugar, multiplied);
        algebra.reduce(p, b);
        ++steps;
        if (work != nullptr) *work += 1 + basis.length(k);
    }
    return steps;
}

} // namespace velmora
