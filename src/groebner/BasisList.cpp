#include "groebner/BasisList.hpp"


namespace velmora {

BasisList::BasisList(Algebra* algebra) : algebra_(algebra) {}

BasisList::BasisList(const BasisList& other) : algebra_(other.algebra_) {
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

void BasisList::adopt(std::vector<SyzPoly*>& polys) {
    for (SyzPoly*& s : polys) {
        auto* e = new BasisElem;
        e->syz = s;
        s = nullptr;
        add(e);
    }
    polys.clear();
}

BasisElem* BasisList::takeFirst() {
    BasisElem* e = elems_.front();
    elems_.erase(elems_.begin());
    return e;
}

int BasisList::topReduce(SyzPoly& p) const {
    const Ring& ring = algebra_->ring();
    int steps = 0;
    while (!p.poly->isZero()) {
        const Monom* t = p.poly->first->monom;
        const BasisElem* reducer = nullptr;
        for (const BasisElem* e : elems_) {
            if (ring.divides(e->lead(), t)) {
                reducer = e;
                break;
            }
        }
        if (reducer == nullptr) break;
        algebra_->reduce(p, *reducer->syz);
        ++steps;
    }
    return steps;
}

} // namespace velmora
