#include "groebner/BasisList.hpp"

#include "text/InputReader.hpp"

#include <string>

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

int BasisList::topReduce(SyzPoly& p, std::int64_t* work) const {
    const int n = static_cast<int>(elems_.size());
    for (int i = 0; i < n; ++i) lookup_.sync(i, elems_[static_cast<std::size_t>(i)]->syz);
    lookup_.truncate(n);
    return reducer_->topReduce(p, lookup_, work);
}

int BasisList::print(std::FILE* out) const {
    if (std::fprintf(out, "{--BASIS--\n") < 0) return -1;
    const bool symbolic = symbolicForm.load();
    std::string text;
    for (std::size_t i = 0; i < elems_.size(); ++i) {
        std::fprintf(out, " (\n ");
        text.clear();
        if (symbolic)
            algebra_->printPoly(text, *elems_[i]->syz->poly);
        else
            algebra_->printPolyDense(text, *elems_[i]->syz->poly);
        std::fprintf(out, "%s\n", text.c_str());
        std::fprintf(out, " )\n");
        if (i + 1 < elems_.size()) std::fprintf(out, ",\n");
    }
    std::fprintf(out, "}\n");
    return 0;
}

} // namespace velmora
