#include "groebner/BasisList.hpp"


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

int BasisList::topReduce(SyzPoly& p, std::int64_t* work) const {
    const int n = static_cast<int>(elems_.size());
    for (int i = 0; i < n; ++i) lookup_.sync(i, elems_[static_cast<std::size_t>(i)]->syz);
    lookup_.truncate(n);
    return reducer_->topReduce(p, lookup_, work);
}

} // namespace velmora
