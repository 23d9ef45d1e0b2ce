#include "groebner/SPairs.hpp"

#include "core/VelmoraError.hpp"
#include "groebner/BasisList.hpp"

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

// Removes every occurrence of pair from list; returns how many there were.
std::size_t eraseAll(std::vector<SPair*>& list, const SPair* pair) {
    auto old = list.size();
    list.erase(std::remove(list.begin(), list.end(), pair), list.end());
    return old - list.size();
}

// Releases a polynomial that may be null.
void dropPoly(Algebra& algebra, Poly* p) {
    if (p != nullptr) algebra.deletePoly(p);
}

} // namespace

SPairs::SPairs(Algebra* algebra) : algebra_(algebra) {}

SPairs::~SPairs() {
    for (SPair* p : pairs_) freePair(p);
    pairs_.clear();
    count_ = 0;
}

int SPairs::degree(const SPair& pair) const {
    return algebra_->ring().degree(pair.lcm);
}

void SPairs::insert(SPair* pair) {
    // The queue is sorted by degree, so the first pair of greater degree is
    // just after the last one of smaller or equal degree.
    const int d = degree(*pair);
    pair->lcmDegree = d;
    auto it = pairs_.end();
    while (it != pairs_.begin() && (*std::prev(it))->lcmDegree > d) --it;
    pairs_.insert(it, pair);
    ++count_;
}

SPair* SPairs::makePair(BasisElem* first, BasisElem* second) {
    Ring& ring = algebra_->ring();
    Monom* lcm = ring.newMonom();
    const Monom* a = first->lead();
    const Monom* b = second->lead();
    for (int i = 0; i < ring.numVars(); ++i) lcm->exps[i] = std::max(a->exps[i], b->exps[i]);

    auto* pair = new SPair;
    pair->first = first;
    pair->second = second;
    pair->lcm = lcm;
    insert(pair);
    first->pairs.push_back(pair);
    second->pairs.push_back(pair);
    return pair;
}

SPair* SPairs::nextWaiting() {
    for (SPair* p : pairs_) {
        if (p->state == Waiting) {
            p->state = HandedOut;
            return p;
        }
    }
    return nullptr;
}

void SPairs::pop(SPair* pair) {
    if (eraseAll(pair->first->pairs, pair) == 0) fail("SPairs::pop : s-pair missing");
    if (eraseAll(pair->second->pairs, pair) == 0) fail("SPairs::pop : s-pair missing");
    // The queue is sorted by degree: past the pair's own degree it cannot be.
    for (auto it = pairs_.begin(); it != pairs_.end() && (*it)->lcmDegree <= pair->lcmDegree;) {
        if (*it == pair) {
            it = pairs_.erase(it);
            --count_;
        } else {
            ++it;
        }
    }
}

void SPairs::freePair(SPair* pair) {
    Ring& ring = algebra_->ring();
    ring.freeMonom(pair->lcm);
    if (pair->resultLead != nullptr) ring.freeMonom(pair->resultLead);
    delete pair;
}

std::list<SPair*>::iterator SPairs::unlink(std::list<SPair*>::iterator it) {
    --count_;
    return pairs_.erase(it);
}

void SPairs::releaseAll() {
    pairs_.clear();
    count_ = 0;
}

SyzPoly* SPairs::makeSPoly(const SPair& pair) {
    const SyzPoly& A = *pair.first->syz;
    const SyzPoly& B = *pair.second->syz;
    if (A.poly->isZero() || B.poly->isZero()) fail("SPairs::makeSPoly : one of polynomials is zero");

    Algebra& alg = *algebra_;
    Ring& ring = alg.ring();
    CoeffField& field = alg.field();
    const Monom* L = pair.lcm;
    const Term* leadA = A.poly->first;
    const Term* leadB = B.poly->first;

    // f = -LC(B) * L/LM(A) and g = LC(A) * L/LM(B): both cancel the lcm term.
    Coeff* fc = field.newCoeff(*leadB->coeff);
    field.neg(fc);
    Monom* fm = ring.newMonom();
    Coeff* gc = field.newCoeff(*leadA->coeff);
    Monom* gm = ring.newMonom();
    for (int i = 0; i < ring.numVars(); ++i) {
        fm->exps[i] = L->exps[i] - leadA->monom->exps[i];
        gm->exps[i] = L->exps[i] - leadB->monom->exps[i];
    }
    Term* f = alg.newTerm(fc, fm);
    Term* g = alg.newTerm(gc, gm);

    SyzPoly* R = alg.newSyzPoly(alg.newPoly(), A.count);
    Poly* T = alg.newPoly();
    try {
        alg.assignPoly(*R->poly, *A.poly);
        alg.mulTerm(f, *R->poly);
        for (int k = 0; k < R->count; ++k) {
            R->comps[k] = A.comps[k] != nullptr ? alg.copyPoly(*A.comps[k]) : alg.newPoly();
            alg.mulTerm(f, *R->comps[k]);
        }
        alg.assignPoly(*T, *B.poly);
        alg.mulTerm(g, *T);
        alg.addPoly(*T, *R->poly);
        for (int k = 0; k < R->count && k < B.count; ++k) {
            if (B.comps[k] == nullptr) continue;
            alg.assignPoly(*T, *B.comps[k]);
            alg.mulTerm(g, *T);
            alg.addPoly(*T, *R->comps[k]);
        }
    } catch (...) {
        dropPoly(alg, T);
        alg.freeTerm(f);
        alg.freeTerm(g);
        alg.freeSyzPoly(R);
        throw;
    }
    dropPoly(alg, T);
    alg.freeTerm(f);
    alg.freeTerm(g);
    return R;
}

} // namespace velmora
