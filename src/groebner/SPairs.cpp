#include "groebner/SPairs.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/Assert.hpp"
#include "core/VelmoraError.hpp"
#include "groebner/BasisList.hpp"
#include "text/MessageCodec.hpp"

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

// The multipliers of a pair's s-polynomial f*A + g*B, f = -LC(B) * L/LM(A)
// and g = LC(A) * L/LM(B) (both cancel the lcm term), as terms on the stack.
struct Multipliers {
    Multipliers(const Algebra& algebra, const SPair& pair) {
        const Poly& A = *pair.first->syz->poly;
        const Poly& B = *pair.second->syz->poly;
        if (A.isZero() || B.isZero()) fail("SPairs::makeSPoly : one of polynomials is zero");
        fc = *B.first->coeff;
        algebra.field().neg(&fc);
        gc = *A.first->coeff;
        for (int i = 0; i < algebra.ring().numVars(); ++i) {
            fe[i] = pair.lcm->exps[i] - A.first->monom->exps[i];
            ge[i] = pair.lcm->exps[i] - B.first->monom->exps[i];
        }
    }
    // f and g point into the object itself.
    Multipliers(const Multipliers&) = delete;
    Multipliers& operator=(const Multipliers&) = delete;

    Coeff fc = 0;
    Coeff gc = 0;
    std::int32_t fe[Ring::kMaxVars] = {};
    std::int32_t ge[Ring::kMaxVars] = {};
    Monom fm{fe};
    Monom gm{ge};
    Term f{nullptr, &fc, &fm};
    Term g{nullptr, &gc, &gm};
};

} // namespace

SPairs::SPairs(Algebra* algebra) : algebra_(algebra) {}

SPairs::~SPairs() {
    for (SPair* p : pairs_) freePair(p);
    pairs_.clear();
    count_ = 0;
}

std::int64_t SPairs::degree(const SPair& pair) const { return algebra_->ring().degree(pair.lcm); }

void SPairs::insert(SPair* pair) {
    // The queue is sorted by degree, so the first pair of greater degree is
    // just after the last one of smaller or equal degree.
    const std::int64_t d = degree(*pair);
    pair->lcmDegree = d;
    pair->sugarKey = pair->sugar;
    auto it = pairs_.end();
    while (it != pairs_.begin() && after(**std::prev(it), *pair)) --it;
    it = pairs_.insert(it, pair);
    ++count_;
    VELMORA_ASSERT(inPlace(it));
    VELMORA_ASSERT(static_cast<std::size_t>(count_) == pairs_.size());
}

bool SPairs::inPlace(std::list<SPair*>::const_iterator it) const {
    if (it != pairs_.begin() && after(**std::prev(it), **it)) return false;
    const auto next = std::next(it);
    return next == pairs_.end() || !after(**it, **next);
}

SPair* SPairs::makePair(BasisElem* first, BasisElem* second) {
    Ring& ring = algebra_->ring();
    const Monom* a = first->lead();
    const Monom* b = second->lead();
    std::vector<std::int32_t> lcm(static_cast<std::size_t>(ring.numVars()));
    for (int i = 0; i < ring.numVars(); ++i) lcm[static_cast<std::size_t>(i)] = std::max(a->exps[i], b->exps[i]);
    SPair* pair = newPair(first, second, lcm.data());
    insert(pair);
    return pair;
}

SPair* SPairs::newPair(BasisElem* first, BasisElem* second, const std::int32_t* lcmExps) {
    Ring& ring = algebra_->ring();
    Monom* lcm = ring.newMonom();
    std::copy(lcmExps, lcmExps + ring.numVars(), lcm->exps);
    const Monom* a = first->lead();
    const Monom* b = second->lead();

    auto* pair = new SPair;
    pair->first = first;
    pair->second = second;
    pair->lcm = lcm;
    if (trackSugar_) {
        // The larger of the two multiplied sugars: deg(L / LM(x)) + sugar(x).
        const std::int64_t d = ring.degree(lcm);
        pair->sugar = std::max(d - ring.degree(a) + first->sugar, d - ring.degree(b) + second->sugar);
    }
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
    if (!pair->first->pairs.erase(pair)) fail("SPairs::pop : s-pair missing");
    if (!pair->second->pairs.erase(pair)) fail("SPairs::pop : s-pair missing");
    // The queue is sorted: past the pair's own place it cannot be. It is
    // there once at most (the master takes pairs from the front, and a long
    // run of equal degrees must not be walked to its end each time).
    for (auto it = pairs_.begin(); it != pairs_.end() && !after(**it, *pair); ++it) {
        if (*it == pair) {
            pairs_.erase(it);
            --count_;
            break;
        }
    }
    VELMORA_ASSERT(static_cast<std::size_t>(count_) == pairs_.size());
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

int SPairs::writeSPoly(const SPair& pair, ByteForm& out) { return velmora::writeSPoly(*algebra_, pair, out); }

int writeSPoly(Algebra& algebra, const SPair& pair, ByteForm& out) {
    const Multipliers m(algebra, pair);
    const SyzPoly& A = *pair.first->syz;
    const SyzPoly& B = *pair.second->syz;
    auto write = [&](MessageWriter& writer) {
        auto form = [&](const Poly* P, const Poly* Q) {
            writer.poly([&](ByteForm& words) { return algebra.productSumTerms(&m.f, P, &m.g, Q, words); });
        };
        form(A.poly, B.poly);
        for (int k = 0; k < A.count; ++k) form(A.comps[k], k < B.count ? B.comps[k] : nullptr);
    };
    if (A.count == 0 || algebra.kind() != KindCommutative) {
        thread_local ByteForm scratch;
        MessageWriter writer(scratch, A.count);
        write(writer);
        return writer.finish(out);
    }
    // With companions the message runs to megabytes, and copying it from
    // the scratch buffer was most of the run's copying: it is written
    // straight into out instead, which is given at once the room of every
    // term the merges could write (a commutative merge writes at most the
    // terms of both sides). What cancels stays as room while the pair is
    // out, which is short.
    auto length = [](const Poly* P) { return P != nullptr ? Algebra::length(*P) : 0; };
    std::size_t terms = static_cast<std::size_t>(length(A.poly)) + static_cast<std::size_t>(length(B.poly));
    for (int k = 0; k < A.count; ++k)
        terms += static_cast<std::size_t>(length(A.comps[k])) +
                 static_cast<std::size_t>(length(k < B.count ? B.comps[k] : nullptr));
    const std::size_t words =
        2 + static_cast<std::size_t>(A.count) + 1 + terms * (static_cast<std::size_t>(algebra.ring().numVars()) + 1);
    ByteForm room;
    room.reserve(words);
    out.swap(room);
    MessageWriter writer(out, A.count);
    write(writer);
    return writer.finishWithRoom();
}

SyzPoly* SPairs::makeSPoly(const SPair& pair) {
    const Multipliers m(*algebra_, pair);
    const SyzPoly& A = *pair.first->syz;
    const SyzPoly& B = *pair.second->syz;
    Algebra& alg = *algebra_;
    SyzPolyPtr R(alg, alg.newSyzPoly(alg.newPoly(), A.count));
    alg.productSum(&m.f, A.poly, &m.g, B.poly, *R->poly);
    for (int k = 0; k < R->count; ++k) {
        R->comps[k] = alg.newPoly();
        alg.productSum(&m.f, A.comps[k], &m.g, k < B.count ? B.comps[k] : nullptr, *R->comps[k]);
    }
    return R.release();
}

} // namespace velmora
