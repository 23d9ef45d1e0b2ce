#include "algebra/HashReducer.hpp"

#include "algebra/FastMod.hpp"
#include "algebra/PolyPtr.hpp"
#include "core/Assert.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <memory>

namespace velmora {

namespace {

constexpr int kFirstTableBits = 10;
// A table's first size; companion arrays up to this many terms are kept
// from one polynomial to the next.
constexpr std::size_t kFirstSlots = std::size_t{1} << kFirstTableBits;
// The table is kept up to this many slots (256 KB), the heap up to half
// as many keys (64 KB): made afresh for every polynomial they cost more in
// page faults, growing and cold caches than the steps on them (a sixth of
// katsura8's and cyclic7's processor time), and a table kept large stays
// sparse, so that nearly every product finds its monomial at the first
// slot it tries. Larger ones are given back, so that one long reduction
// does not add to the run's footprint afterwards.
constexpr std::size_t kKeptSlots = std::size_t{1} << 14;
constexpr std::size_t kKeptHeapKeys = kKeptSlots / 2;
// Most occupied slots per 10 before the table doubles.
constexpr std::size_t kMaxLoadTenths = 7;
// The remembered divisors: forgotten all at once when half full, and then
// given twice the slots, from this many up to the most (12 bytes a slot;
// 96 KB, which pays for the wider slots of the table).
constexpr std::size_t kFirstDivisorSlots = std::size_t{1} << 10;
constexpr std::size_t kMostDivisorSlots = std::size_t{1} << 13;
// A long run goes on doubling them up to this many (384 KB), as long as
// they take at most a quarter of the room of the elements' tails: its
// reductions meet more monomials than 4096 between two forgettings, and
// a full search costs hundreds of instructions (katsura8 runs 12% fewer
// instructions with these). Held to its tails, a small run's footprint
// does not grow with it.
constexpr std::size_t kMostDivisorSlotsLongRun = std::size_t{1} << 15;
// Children of a node of the heap: node i's are kHeapArity * i + 1 on.
constexpr std::size_t kHeapArity = 4;
// Leads left to search beyond which the masks pay for themselves.
constexpr int kPlainUpTo = 8;
// A companion's table to start with.
constexpr std::size_t kFirstCompanionSlots = std::size_t{1} << 6;
// Companion tables, and the sort's room, are kept between reductions up to
// this size (24 KB a table): the many short companions of a syzygy run then
// cost no allocation, while a long one's room goes back at once, since the
// answer it is written into is long-lived and should take its place.
constexpr std::size_t kKeptCompanionSlots = std::size_t{1} << 11;
constexpr std::size_t kKeptSortTerms = std::size_t{1} << 11;
// Companion terms written out per append (a few KB).
constexpr std::size_t kChunkTerms = 64;

// (key, at) becomes (other, otherAt) when other is the greater key. Either
// is as likely, so a jump would be mispredicted half the time; compilers
// jump anyway where a heap walk carries both the key and its place, hence
// the conditional moves by hand. The walk then waits, a level, on the
// children's load, two comparisons and two moves.
inline void takeGreater(std::uint64_t& key, std::size_t& at, std::uint64_t other, std::size_t otherAt) {
#if defined(__x86_64__)
    asm("cmp %[key], %[other]\n\t"
        "cmova %[other], %[key]\n\t"
        "cmova %[otherAt], %[at]"
        : [key] "+r"(key), [at] "+r"(at)
        : [other] "r"(other), [otherAt] "r"(otherAt)
        : "cc");
#else
    if (other > key) {
        key = other;
        at = otherAt;
    }
#endif
}

} // namespace

namespace {

// The terms of a tail, codes and coefficients side by side, as addProducts
// reads them; Coeff is the coefficients' width.
template <class Code, class Coeff>
struct SideBySide {
    const Code* codes;
    const Coeff* coeffs;
    std::size_t count;
    std::size_t size() const { return count; }
    Code code(std::size_t i) const { return codes[i]; }
    std::uint32_t coeff(std::size_t i) const { return coeffs[i]; }
    // The terms ahead (called every eighth term, a line of codes): read
    // once, asked for as not to be kept, they push less of the table out
    // of the caches. The codes are asked for three lines ahead, the
    // coefficients as far in bytes.
    void prefetch(std::size_t i) const {
        __builtin_prefetch(codes + i + 24, 0, 0);
        __builtin_prefetch(reinterpret_cast<const char*>(coeffs + i) + 192, 0, 0);
    }
};

// A companion's terms, one (code, coefficient) after another.
template <class Coded>
struct OneByOne {
    const std::vector<Coded>& terms;
    std::size_t size() const { return terms.size(); }
    auto code(std::size_t i) const { return terms[i].code; }
    auto coeff(std::size_t i) const { return terms[i].coeff; }
    // The terms 16 on (called every eighth term: 96 bytes, asked for in
    // two halves, so that no line is passed over).
    void prefetch(std::size_t i) const {
        __builtin_prefetch(terms.data() + i + 16, 0, 0);
        __builtin_prefetch(terms.data() + i + 20, 0, 0);
    }
};

} // namespace

void HashReducer::addTail(const Tail& tail, Word gamma, Code mCode) {
    auto onNew = [this](Code code) { push(keyOf(code)); };
    // Lazy sums come with p < 2^15: the tail's coefficients are narrow then.
    if (lazy_) {
        VELMORA_ASSERT(tail.narrow() || tail.empty());
        const SideBySide<Code, std::uint16_t> terms{tail.codes(), tail.narrowCoeffs(), tail.size()};
        addProducts<true>(table_, used_, shift_, terms, gamma, mCode, onNew);
    } else {
        VELMORA_ASSERT(!tail.narrow() || tail.empty());
        const SideBySide<Code, Word> terms{tail.codes(), tail.wideCoeffs(), tail.size()};
        addProducts<false>(table_, used_, shift_, terms, gamma, mCode, onNew);
    }
}

void HashReducer::addCompanion(Companion& to, const std::vector<Coded>& terms, Word gamma, Code mCode) {
    auto onNew = [](Code) {};
    const OneByOne<Coded> each{terms};
    if (lazy_) addProducts<true>(to.slots, to.used, to.shift, each, gamma, mCode, onNew);
    else addProducts<false>(to.slots, to.used, to.shift, each, gamma, mCode, onNew);
}

std::int64_t HashReducer::addTailCounting(const Tail& tail, Word gamma, Code mCode) {
    countAddition();
    newKeys_.clear();
    std::int64_t grown = 0;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const Code code = mCode + tail.code(i);
        Slot& s = find(code);
        const Word c = lazy_ ? gamma * tail.coeff(i) : mod_.mul(gamma, tail.coeff(i));
        if (s.code == code) {
            accumulate(s, c);
            if (valueOf(s) == 0) --grown;
            continue;
        }
        s = Slot{code, c};
        ++grown;
        newKeys_.push_back(keyOf(code));
    }
    used_ += newKeys_.size();
    VELMORA_ASSERT(10 * used_ <= kMaxLoadTenths * table_.size());
    return grown;
}

void HashReducer::Tail::assignFirst(const Tail& from, std::size_t count) {
    reset(from.narrow_);
    codes_.assign(from.codes_.begin(), from.codes_.begin() + static_cast<std::ptrdiff_t>(count));
    if (narrow_)
        narrowCoeffs_.assign(from.narrowCoeffs_.begin(),
                             from.narrowCoeffs_.begin() + static_cast<std::ptrdiff_t>(count));
    else wideCoeffs_.assign(from.wideCoeffs_.begin(), from.wideCoeffs_.begin() + static_cast<std::ptrdiff_t>(count));
}

template <bool Lazy, class Terms, class OnNew>
void HashReducer::addProducts(std::vector<Slot>& slots, std::size_t& used, int& shift, const Terms& terms, Word gamma,
                              Code mCode, OnNew onNew) {
    static_assert(sizeof(Slot) == 16);
    const FastMod mod = mod_;
    countAddition();
    // The table's place in registers; only a new monomial changes it. (A
    // store into a slot could be the shift's, as far as the compiler knows:
    // it would read the shift again for every product.) A code's top bits
    // shifted down to just above the low four give its home slot's offset
    // in bytes (a table has at least 16 slots).
    char* table = reinterpret_cast<char*>(slots.data());
    int offsetShift = shift - 4;
    constexpr Code kOffsetMask = ~Code{sizeof(Slot) - 1};
    auto addOne = [&](std::size_t i) __attribute__((always_inline)) {
        const Code code = mCode + terms.code(i);
        // Below 2^30 unreduced: both factors are below 2^15.
        const Word c = Lazy ? gamma * terms.coeff(i) : mod.mul(gamma, terms.coeff(i));
        // Nearly every product meets a monomial already there, mostly in
        // its home slot: that is tested first, and costs one comparison.
        // The loop is bound by the instructions per product, not by memory.
        Slot* s = reinterpret_cast<Slot*>(table + ((code >> offsetShift) & kOffsetMask));
        if (s->code != code) [[unlikely]] {
            // Further along its probe run, or not there.
            const std::size_t mask = slots.size() - 1;
            auto at = static_cast<std::size_t>(s - slots.data());
            while (s->code != code && s->code != kFreeCode) {
                at = (at + 1) & mask;
                s = slots.data() + at;
            }
            if (s->code != code) {
                if (placeNew(*s, slots, used, shift, code, c, onNew)) {
                    table = reinterpret_cast<char*>(slots.data());
                    offsetShift = shift - 4;
                }
                return;
            }
        }
        if constexpr (Lazy) s->sum += c;
        else s->sum = mod.add(static_cast<Word>(s->sum), c);
    };
    // Eight products a round: the loop's own instructions and the
    // requests for the terms ahead are shared.
    const std::size_t count = terms.size();
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        terms.prefetch(i);
#pragma GCC unroll 8
        for (std::size_t j = 0; j < 8; ++j) addOne(i + j);
    }
    for (; i != count; ++i) addOne(i);
}

template <class OnNew>
bool HashReducer::placeNew(Slot& free, std::vector<Slot>& slots, std::size_t& used, int& shift, Code code, Word c,
                           OnNew& onNew) {
    free = Slot{code, c};
    onNew(code);
    if (10 * ++used <= kMaxLoadTenths * slots.size()) return false;
    growTable(slots, shift);
    return true;
}

HashReducer::HashReducer(Algebra& algebra)
    : algebra_(algebra), mod_(static_cast<Word>(algebra.field().p())), general_(algebra), n_(algebra.ring().numVars()),
      exps_(static_cast<std::size_t>(n_)) {
    lazy_ = algebra.field().p() < (1 << 15);
    const int order = algebra.ring().orderKind();
    if (n_ == 0 || (order != OrderLex && order != OrderGlex && order != OrderDegRevLex)) return;
    // At most 30 bits, so that an exponent fits 32 bits.
    bits_ = std::min(64 / n_, 30);
    limit_ = (std::int64_t{1} << bits_) - 1;
    graded_ = order != OrderLex;
    complement_ = order == OrderDegRevLex;
    weight_.assign(static_cast<std::size_t>(n_), 0);
    shiftOf_.assign(static_cast<std::size_t>(n_), -1);
    if (!graded_) {
        for (int v = 0; v < n_; ++v) {
            shiftOf_[static_cast<std::size_t>(v)] = bits_ * (n_ - 1 - v);
            weight_[static_cast<std::size_t>(v)] = Key{1} << shiftOf_[static_cast<std::size_t>(v)];
        }
        return;
    }
    // The degree takes the top field: what n - 1 fields leave of 64 bits,
    // at least bits_ and kept below 2^31 so that a degree fits 32 bits.
    degreeShift_ = bits_ * (n_ - 1);
    const int degreeBits = std::min(64 - degreeShift_, 31);
    degreeLimit_ = (std::int64_t{1} << degreeBits) - 1;
    const Key degreeWeight = Key{1} << degreeShift_;
    if (order == OrderGlex) {
        // x_0 first below the degree, x_{n-1} left out.
        leftOut_ = n_ - 1;
        for (int v = 0; v + 1 < n_; ++v) shiftOf_[static_cast<std::size_t>(v)] = bits_ * (n_ - 2 - v);
    } else {
        // x_{n-1} first below the degree, as its complement; x_0 left out.
        leftOut_ = 0;
        for (int v = 1; v < n_; ++v) shiftOf_[static_cast<std::size_t>(v)] = bits_ * (v - 1);
    }
    for (int v = 0; v < n_; ++v) {
        const int shift = shiftOf_[static_cast<std::size_t>(v)];
        Key w = degreeWeight;
        if (shift >= 0 && order == OrderGlex) w += Key{1} << shift;
        if (shift >= 0 && order == OrderDegRevLex) {
            // The field holds limit_ - e: the key of 1 carries limit_ there.
            w -= Key{1} << shift;
            base_ += static_cast<Key>(limit_) << shift;
        }
        weight_[static_cast<std::size_t>(v)] = w;
    }
}

HashReducer::Cached& HashReducer::cached(const DivisorLookup& basis, int k) {
    Cached& c = cacheSlot(cache_, basis, k);
    if (c.serial == basis.serial(k)) return c;
    const ItemBefore before = itemBefore(c);
    const Poly& g = *basis.element(k).poly;
    c.most.assign(static_cast<std::size_t>(n_), 0);
    c.mostDegree = 0;
    c.packs = true;
    // Room for the whole tail at once, in fresh arrays: no growing, and no
    // slack kept from an item made before.
    c.tail = Tail();
    c.tail.reset(lazy_);
    c.tail.reserve(static_cast<std::size_t>(std::max(Algebra::length(g) - 1, 0)));
    for (const Term* t = g.first; t != nullptr; t = t->next) {
        Key key = 0;
        c.packs = c.packs && pack(t->monom->exps, key);
        if (t == g.first) {
            c.leadKey = key;
            continue;
        }
        if (c.packs) c.tail.push(codeOf(key), static_cast<Word>(*t->coeff));
        std::int64_t degree = 0;
        for (int v = 0; v < n_; ++v) {
            c.most[static_cast<std::size_t>(v)] = std::max(c.most[static_cast<std::size_t>(v)], t->monom->exps[v]);
            degree += t->monom->exps[v];
        }
        c.mostDegree = std::max(c.mostDegree, degree);
    }
    // Companions: every term, folded into the fields' maxima, since a step
    // multiplies them by the same monomial.
    const SyzPoly& e = basis.element(k);
    c.comps.assign(static_cast<std::size_t>(e.count), {});
    for (int j = 0; j < e.count && c.packs; ++j) {
        if (e.comps[j] == nullptr) continue;
        std::vector<Coded>& into = c.comps[static_cast<std::size_t>(j)];
        for (const Term* t = e.comps[j]->first; t != nullptr && c.packs; t = t->next) {
            Key key = 0;
            c.packs = pack(t->monom->exps, key);
            into.push_back({codeOf(key), static_cast<Word>(*t->coeff)});
            std::int64_t degree = 0;
            for (int v = 0; v < n_; ++v) {
                c.most[static_cast<std::size_t>(v)] = std::max(c.most[static_cast<std::size_t>(v)], t->monom->exps[v]);
                degree += t->monom->exps[v];
            }
            c.mostDegree = std::max(c.mostDegree, degree);
        }
        into.shrink_to_fit();
    }
    if (!c.packs) {
        c.tail.reset(lazy_);
        c.tail.shrink();
        c.comps.clear();
    }
    c.inverse = static_cast<Word>(algebra_.field().inverse(g.first->coeff));
    c.serial = basis.serial(k);
    c.mostKnown = true;
    itemReplaced(c, before);
    return c;
}

HashReducer::ItemBefore HashReducer::itemBefore(const Cached& c) {
    oldMost_.assign(c.most.begin(), c.most.end());
    return {c.serial != 0 && c.packs, c.leadKey, c.mostDegree, c.fitByFields};
}

void HashReducer::itemReplaced(Cached& c, const ItemBefore& before) {
    // Remembered answers may say that a step by this entry fits, found with
    // the old item: they stand when the new one's tail reaches no further
    // (an entry keeps its lead while the lookup's generation stays), and
    // are forgotten otherwise. A step found to fit by its degree fits
    // whenever the largest degree is no larger; one found to fit by the
    // fields' maxima (oldMost_) needs every field to reach no further.
    bool noFurther = before.hadItem && c.packs && c.leadKey == before.lead && c.mostDegree <= before.mostDegree;
    if (noFurther && before.fitByFields) {
        if (!c.mostKnown) findMost(c);
        noFurther = oldMost_.size() == c.most.size();
        for (std::size_t v = 0; v < c.most.size() && noFurther; ++v) noFurther = c.most[v] <= oldMost_[v];
    }
    // The answers that stand were found with the old item's maxima.
    c.fitByFields = noFurther && before.fitByFields;
    // Same size: the table stays where it is, so that a slot in hand stays valid.
    if (!noFurther && divisorsUsed_ != 0) forgetDivisors(divisors_.size());
}

void HashReducer::findMost(Cached& c) {
    std::vector<std::int32_t> exps(static_cast<std::size_t>(n_));
    c.most.assign(static_cast<std::size_t>(n_), 0);
    auto fold = [&](Code code) {
        unpack(keyOf(code), exps.data());
        for (std::size_t v = 0; v < exps.size(); ++v) c.most[v] = std::max(c.most[v], exps[v]);
    };
    for (std::size_t i = 0; i < c.tail.size(); ++i) fold(c.tail.code(i));
    for (const std::vector<Coded>& comp : c.comps)
        for (const Coded& t : comp) fold(t.code);
    c.mostKnown = true;
}

std::int64_t HashReducer::keyDegree(Key key) {
    if (graded_) return static_cast<std::int64_t>(key >> degreeShift_);
    scratch_.resize(static_cast<std::size_t>(n_));
    unpack(key, scratch_.data());
    std::int64_t d = 0;
    for (const std::int32_t e : scratch_) d += e;
    return d;
}

SyzPoly* HashReducer::reduceHeldElement(int k, int kept, const DivisorLookup& basis, const ReduceRequest& how,
                                        int& steps) {
    heldResult_ = nullptr;
    const SyzPoly& e = basis.element(k);
    if (bits_ == 0 || e.count != 0 || !how.tail || how.keepLead || kept < 1) return nullptr;
    // Without companions of its own: no companion table is loaded.
    VELMORA_ASSERT(loaded_ == 0);
    prepare(basis);
    const Cached& c = cached(basis, k);
    if (!c.packs) return nullptr;
    // The terms kept in front are the lead and the first kept - 1 of the tail.
    const std::size_t skip = std::min(static_cast<std::size_t>(kept - 1), c.tail.size());
    heldTail_.assignFirst(c.tail, skip);
    const Key lead = c.leadKey;
    const Word inverse = c.inverse;
    SyzPolyPtr r(algebra_, algebra_.newSyzPoly(algebra_.newPoly(), 0));
    ReductionState at;
    try {
        const Term* t = e.poly->first;
        for (int i = 0; i < kept && t != nullptr; ++i, t = t->next) at.appendDone(algebra_.copyTerm(t));
        // The element's terms from here on are those loaded below, key by key.
        const Term* loaded = t;
        reset(c.tail.size() - skip);
        // The tail is in order already: it goes into the table but not the
        // heap, and popLead takes it in turn with what the steps bring in.
        streamKeys_.reserve(c.tail.size() - skip);
        streamSettled_.reserve(c.tail.size() - skip);
        const std::int64_t below = settledBelowDegree(basis, how.settled);
        // Only a few leads are left then: each is tried on every term at or
        // above that degree, and a term none of them divides is marked as
        // irreducible, so that neither the remembered answers nor the
        // divisor search see it (a lead's kept fields compared on the keys).
        std::vector<std::pair<Key, const std::int32_t*>> left;
        if (below > 0)
            for (int j = std::min(how.settled, basis.size()); j < basis.size(); ++j) {
                const std::int32_t* exps = basis.element(j).poly->first->monom->exps;
                Key leadKey = 0;
                if (!pack(exps, leadKey)) {
                    left.clear();
                    break;
                }
                left.emplace_back(leadKey, exps);
            }
        const KeyFields fields(*this);
        for (std::size_t i = skip; i < c.tail.size(); ++i) {
            const Key key = keyOf(c.tail.code(i));
            addLoaded(c.tail.coeff(i), key);
            streamKeys_.push_back(key);
            bool none = below > 0 && static_cast<std::int64_t>(key >> degreeShift_) < below;
            if (!none && !left.empty()) {
                none = true;
                for (const auto& [leadKey, exps] : left) {
                    if ((leadKey >> degreeShift_) > (key >> degreeShift_) || !fields.mayDivide(leadKey, key)) continue;
                    scratch_.resize(static_cast<std::size_t>(n_));
                    unpack(key, scratch_.data());
                    bool divides = true;
                    for (int v = 0; v < n_ && divides; ++v) divides = exps[v] <= scratch_[static_cast<std::size_t>(v)];
                    if (divides) {
                        none = false;
                        break;
                    }
                }
            }
            streamSettled_.push_back(none ? 1 : 0);
            if (!none && how.settled > 0) settle(key, nullptr, basis, how.settled);
        }
        streamNext_ = streamKeys_.data();
        streamEnd_ = streamNext_ + streamKeys_.size();
        if (run(basis, how, at, nullptr) == LoopEnd::Handover) {
            writeBack(*r->poly, at);
            general_.finish(*r, basis, how, at);
        } else {
            // Complete reduction: every term left was kept, in order.
            for (const Packed& t : kept_) heldTail_.push(codeOf(t.key), t.coeff);
            writeBack(*r->poly, at, loaded);
            heldResult_ = r.get();
            heldLead_ = lead;
            heldInverse_ = inverse;
        }
    } catch (...) {
        heldResult_ = nullptr;
        at.finishInto(*r->poly);
        throw;
    }
    at.finishInto(*r->poly);
    heldFirst_ = r->poly->first;
    steps = at.steps;
    return r.release();
}

HashReducer::KeyFields::KeyFields(const HashReducer& r)
    : low_((Key{1} << r.degreeShift_) - 1), complement_(r.complement_) {
    for (int j = 1; j < r.n_; ++j) borrows_ |= Key{1} << (r.bits_ * j);
}

bool HashReducer::KeyFields::mayDivide(Key m, Key t) const {
    // One subtraction: a borrow out of a field shows an exponent of m above
    // t's. DEGREVLEX fields hold complements: there m's field must be the
    // larger.
    const Key mLow = m & low_;
    const Key tLow = t & low_;
    const Key diff = complement_ ? mLow - tLow : tLow - mLow;
    return ((tLow ^ mLow ^ diff) & borrows_) == 0;
}

int HashReducer::firstMultipleInTail(const DivisorLookup& basis, int k, const std::int32_t* exps, std::int64_t degree) {
    // The degree is the key's top field only under the graded orders.
    if (bits_ == 0 || !graded_) return Reducer::firstMultipleInTail(basis, k, exps, degree);
    const Cached& c = cached(basis, k);
    if (!c.packs) return Reducer::firstMultipleInTail(basis, k, exps, degree);
    scratch_.resize(static_cast<std::size_t>(n_));
    // Only a term whose kept fields m's do not pass is unpacked, for the
    // variable the degree determines (most terms fail).
    Key mKey = 0;
    const bool packs = pack(exps, mKey);
    const KeyFields fields(*this);
    int at = 0;
    for (std::size_t i = 0; i < c.tail.size(); ++i) {
        const Key key = keyOf(c.tail.code(i));
        if (static_cast<std::int64_t>(key >> degreeShift_) < degree) return -1;
        if (packs && !fields.mayDivide(mKey, key)) {
            ++at;
            continue;
        }
        unpack(key, scratch_.data());
        bool divides = true;
        for (int v = 0; v < n_ && divides; ++v) divides = exps[v] <= scratch_[static_cast<std::size_t>(v)];
        if (divides) return at;
        ++at;
    }
    return -1;
}

void HashReducer::elementReplaced(const DivisorLookup& basis, int k) {
    const SyzPoly* result = heldResult_;
    heldResult_ = nullptr;
    if (result == nullptr || &basis.element(k) != result || result->poly->first != heldFirst_) return;
    Cached& c = cacheSlot(cache_, basis, k);
    if (c.serial == basis.serial(k)) return;
    const ItemBefore before = itemBefore(c);
    std::swap(c.tail, heldTail_);
    heldTail_.reset(lazy_);
    c.comps.clear();
    c.packs = true;
    c.leadKey = heldLead_;
    c.inverse = heldInverse_;
    // Keys order as monomials: under the graded orders the first term has the largest degree.
    c.mostDegree = 0;
    if (graded_) {
        if (!c.tail.empty()) c.mostDegree = keyDegree(keyOf(c.tail.code(0)));
    } else {
        for (std::size_t i = 0; i < c.tail.size(); ++i)
            c.mostDegree = std::max(c.mostDegree, keyDegree(keyOf(c.tail.code(i))));
    }
    c.mostKnown = false;
    c.serial = basis.serial(k);
    itemReplaced(c, before);
}

void HashReducer::shareElement(const DivisorLookup& basis, int k, const Reducer& from, const DivisorLookup& fromBasis,
                               int fromK) {
    const auto* other = dynamic_cast<const HashReducer*>(&from);
    if (other == nullptr || other == this || &other->algebra_ != &algebra_ || bits_ == 0) return;
    if (&basis.element(k) != &fromBasis.element(fromK)) return;
    const auto at = static_cast<std::size_t>(fromK);
    if (at >= other->cache_.size()) return;
    const Cached& src = other->cache_[at];
    // Only an item made for this very entry: the serial names it.
    if (src.serial != fromBasis.serial(fromK) || !src.packs) return;
    Cached& c = cacheSlot(cache_, basis, k);
    if (c.serial == basis.serial(k)) return;
    const ItemBefore before = itemBefore(c);
    c.packs = true;
    c.inverse = src.inverse;
    c.leadKey = src.leadKey;
    c.mostDegree = src.mostDegree;
    c.mostKnown = src.mostKnown;
    c.most = src.most;
    c.tail = src.tail;
    c.comps = src.comps;
    c.serial = basis.serial(k);
    itemReplaced(c, before);
}

bool HashReducer::pack(const std::int32_t* exps, Key& key) const {
    const Key* weight = weight_.data();
    const auto limit = static_cast<std::uint32_t>(limit_);
    Key sum = base_;
    std::uint64_t degree = 0;
    for (int v = 0; v < n_; ++v) {
        // A negative exponent turns into a large unsigned one: one test for both ends.
        const auto e = static_cast<std::uint32_t>(exps[v]);
        if (e >= limit) return false;
        sum += e * weight[v];
        degree += e;
    }
    key = sum;
    return !graded_ || degree < static_cast<std::uint64_t>(degreeLimit_);
}

void HashReducer::unpack(Key key, std::int32_t* exps) const {
    // The kept variables' fields lie side by side from bit 0 up, so each is
    // the low bits of the key shifted along: one loop per order, without a
    // table of shifts (a companion's every term comes out through here).
    // The sizes are read into locals once: a store into exps could be one
    // of them as far as the compiler knows.
    const Key mask = static_cast<Key>(limit_);
    const int bits = bits_;
    const int n = n_;
    if (!graded_) {
        Key rest = key;
        for (int v = n - 1; v >= 0; --v, rest >>= bits) exps[v] = static_cast<std::int32_t>(rest & mask);
        return;
    }
    // The variable left out takes what the others leave of the degree.
    Key others = 0;
    if (complement_) {
        // A field holds limit_ - e, all ones less e: its bits inverted are e.
        Key rest = ~key;
#pragma GCC unroll 4
        for (int v = 1; v < n; ++v, rest >>= bits) {
            const Key e = rest & mask;
            exps[v] = static_cast<std::int32_t>(e);
            others += e;
        }
    } else {
        Key rest = key;
#pragma GCC unroll 4
        for (int v = n - 2; v >= 0; --v, rest >>= bits) {
            const Key e = rest & mask;
            exps[v] = static_cast<std::int32_t>(e);
            others += e;
        }
    }
    exps[leftOut_] = static_cast<std::int32_t>((key >> degreeShift_) - others);
}

void HashReducer::reset(std::size_t terms) {
    // Made at once as large as loading the terms would grow it: growing
    // moves every term again.
    std::size_t slots = std::max(table_.size(), kFirstSlots);
    while (10 * terms > kMaxLoadTenths * slots) slots *= 2;
    // A table given back empty is still all free: only a reduction cut
    // short leaves slots to clear.
    if (slots != table_.size()) {
        std::vector<Slot>().swap(table_);
        table_.assign(slots, Slot{kFreeCode, 0});
    } else if (used_ != 0) {
        std::fill(table_.begin(), table_.end(), Slot{kFreeCode, 0});
    }
    shift_ = 64 - std::countr_zero(table_.size());
    used_ = 0;
    heap_.clear();
    clearStream();
    spolyLoaded_ = false;
    // Companions a loaded s-polynomial left unreduced.
    if (loaded_ != 0) dropCompanions();
}

void HashReducer::clearStream() {
    streamKeys_.clear();
    streamSettled_.clear();
    streamNext_ = nullptr;
    streamEnd_ = nullptr;
    leadSettled_ = false;
    if (streamKeys_.capacity() > kKeptSlots) {
        std::vector<Key>().swap(streamKeys_);
        std::vector<std::uint8_t>().swap(streamSettled_);
    }
}

void HashReducer::release() {
    // A long polynomial's arrays are not kept for the next one.
    if (table_.size() > kKeptSlots) std::vector<Slot>().swap(table_);
    if (heap_.capacity() > kKeptHeapKeys) std::vector<Key>().swap(heap_);
    if (used_ != 0) {
        std::fill(table_.begin(), table_.end(), Slot{kFreeCode, 0});
        used_ = 0;
    }
    heap_.clear();
    clearStream();
    spolyLoaded_ = false;
}

HashReducer::Slot& HashReducer::find(Code code) {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = slotOf(code);
    while (table_[at].code != kFreeCode && table_[at].code != code) at = (at + 1) & mask;
    return table_[at];
}

void HashReducer::grow() { growTable(table_, shift_); }

void HashReducer::growTable(std::vector<Slot>& slots, int& shift) {
    std::vector<Slot> old(slots.size() * 2, Slot{kFreeCode, 0});
    old.swap(slots);
    --shift;
    const std::size_t mask = slots.size() - 1;
    for (const Slot& s : old) {
        if (s.code == kFreeCode) continue;
        std::size_t at = homeOf(s.code, shift);
        while (slots[at].code != kFreeCode) at = (at + 1) & mask;
        slots[at] = s;
    }
}

void HashReducer::foldSums() {
    addsLeft_ = foldEvery_;
    if (!lazy_) return;
    auto fold = [&](std::vector<Slot>& slots) {
        for (Slot& s : slots)
            if (s.code != kFreeCode) s.sum = valueOf(s);
    };
    fold(table_);
    for (Companion& c : companions_) fold(c.slots);
}

void HashReducer::addCompanionTerm(Companion& to, Word c, Key key) {
    const Code code = codeOf(key);
    const std::size_t mask = to.slots.size() - 1;
    std::size_t at = homeOf(code, to.shift);
    while (to.slots[at].code != kFreeCode && to.slots[at].code != code) at = (at + 1) & mask;
    Slot& s = to.slots[at];
    countAddition();
    if (s.code != kFreeCode) {
        accumulate(s, c);
        return;
    }
    s = Slot{code, c};
    if (10 * ++to.used > kMaxLoadTenths * to.slots.size()) growTable(to.slots, to.shift);
}

void HashReducer::startCompanions(std::size_t count) {
    if (companions_.size() < count) companions_.resize(count);
    loaded_ = count;
}

HashReducer::Companion& HashReducer::freshCompanion(std::size_t k, std::size_t terms) {
    Companion& c = companions_[k];
    // Room for the terms at most half full, so that the first steps do not grow it at once.
    const std::size_t slots = std::bit_ceil(std::max(kFirstCompanionSlots, 2 * terms));
    // The table kept from an earlier reduction serves unless it is smaller,
    // or so much larger that reading it back would cost more than a fresh one.
    if (c.slots.size() < slots || c.slots.size() > 4 * slots) {
        std::vector<Slot>().swap(c.slots);
        c.slots.assign(slots, Slot{kFreeCode, 0});
    }
    c.used = 0;
    c.shift = 64 - std::countr_zero(c.slots.size());
    return c;
}

bool HashReducer::loadCompanionForms(const std::int32_t* forms, std::int32_t count) {
    const std::int32_t p = algebra_.field().p();
    const auto width = static_cast<std::size_t>(n_) + 1;
    startCompanions(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t terms = std::max(forms[0], 0);
        Companion& c = freshCompanion(static_cast<std::size_t>(k), static_cast<std::size_t>(terms));
        const std::int32_t* words = forms + 1;
        for (std::int32_t t = 0; t < terms; ++t, words += width) {
            // A coefficient out of range is kept as written by the linked form.
            if (words[0] < 0 || words[0] >= p) return false;
            Key key;
            if (!pack(words + 1, key)) return false;
            addCompanionTerm(c, static_cast<Word>(words[0]), key);
        }
        forms = words;
    }
    return true;
}

bool HashReducer::loadCompanions(const SyzPoly& p) {
    startCompanions(static_cast<std::size_t>(p.count));
    for (int k = 0; k < p.count; ++k) {
        Companion& c = freshCompanion(static_cast<std::size_t>(k), 0);
        if (p.comps[k] == nullptr) continue;
        for (const Term* t = p.comps[k]->first; t != nullptr; t = t->next) {
            Key key;
            if (!pack(t->monom->exps, key)) return false;
            addCompanionTerm(c, static_cast<Word>(*t->coeff), key);
        }
    }
    return true;
}

void HashReducer::writeCompanions(SyzPoly& p) {
    Ring& ring = algebra_.ring();
    CoeffField& field = algebra_.field();
    for (int k = 0; k < p.count && static_cast<std::size_t>(k) < loaded_; ++k) {
        takeCompanion(companions_[static_cast<std::size_t>(k)]);
        if (p.comps[k] == nullptr) p.comps[k] = algebra_.newPoly();
        algebra_.clearPoly(*p.comps[k]);
        Term** tail = &p.comps[k]->first;
        sort_.forEachDescending([&](Key key, Word coeff) {
            Monom* m = ring.newMonom();
            unpack(key, m->exps);
            Term* term = algebra_.newTerm(field.newCoeff(coeff), m);
            *tail = term;
            tail = &term->next;
        });
        VELMORA_ASSERT(algebra_.isCanonical(*p.comps[k]));
    }
    dropCompanions();
}

std::size_t HashReducer::liveTerms() {
    std::size_t live = 0;
    for (const Key key : heap_) live += valueOf(find(codeOf(key))) != 0 ? 1 : 0;
    return live;
}

template <class Take>
void HashReducer::drainCompanion(Companion& c, Take take) {
    for (Slot& s : c.slots) {
        if (s.code == kFreeCode) continue;
        const Word coeff = valueOf(s);
        if (coeff != 0) take(keyOf(s.code), coeff);
        // Emptied while it is read: no second pass over the table.
        s.code = kFreeCode;
    }
    c.used = 0;
    if (c.slots.size() > kKeptCompanionSlots) std::vector<Slot>().swap(c.slots);
}

void HashReducer::takeCompanion(Companion& c) {
    sort_.clear();
    sort_.reserve(c.used);
    drainCompanion(c, [this](Key key, Word coeff) { sort_.add(key, coeff); });
}

void HashReducer::emptyCompanion(Companion& c) {
    if (c.used == 0) return;
    if (c.slots.size() > kKeptCompanionSlots) std::vector<Slot>().swap(c.slots);
    else std::fill(c.slots.begin(), c.slots.end(), Slot{kFreeCode, 0});
    c.used = 0;
}

std::size_t HashReducer::takeCompanionsOut() {
    std::size_t most = 0;
    for (std::size_t k = 0; k < loaded_; ++k) most += companions_[k].used;
    taken_.clear();
    taken_.reserve(most);
    takenEnds_.clear();
    for (std::size_t k = 0; k < loaded_; ++k) {
        drainCompanion(companions_[k], [this](Key key, Word coeff) { taken_.push_back({key, coeff}); });
        takenEnds_.push_back(taken_.size());
    }
    return taken_.size();
}

void HashReducer::writeTakenForms(std::vector<std::int32_t>& out) {
    std::size_t from = 0;
    for (const std::size_t to : takenEnds_) {
        sort_.assign(taken_.data() + from, taken_.data() + to);
        writeSortedForm(out);
        from = to;
    }
    taken_.clear();
    takenEnds_.clear();
    if (taken_.capacity() > kKeptSortTerms) std::vector<TermSort::Term>().swap(taken_);
}

void HashReducer::writeSortedForm(std::vector<std::int32_t>& out) {
    const auto width = static_cast<std::size_t>(n_) + 1;
    out.push_back(static_cast<std::int32_t>(sort_.size()));
    // The terms go through a short buffer that stays in the cache and are
    // appended from it: making their room with resize would first fill it
    // with zeros, one more pass over an answer of megabytes.
    chunk_.resize(kChunkTerms * width);
    std::int32_t* const first = chunk_.data();
    std::int32_t* const last = first + chunk_.size();
    std::int32_t* w = first;
    sort_.forEachDescending([&](Key key, Word coeff) {
        w[0] = static_cast<std::int32_t>(coeff);
        unpack(key, w + 1);
        w += width;
        if (w == last) {
            out.insert(out.end(), first, w);
            w = first;
        }
    });
    out.insert(out.end(), first, w);
}

void HashReducer::dropCompanions() {
    for (std::size_t k = 0; k < loaded_; ++k) emptyCompanion(companions_[k]);
    loaded_ = 0;
    sort_.trim(kKeptSortTerms);
}

void HashReducer::push(Key key) {
    // Grown by half, not doubled: the heap is most of a long reduction's memory.
    if (heap_.size() == heap_.capacity()) heap_.reserve(heap_.capacity() + heap_.capacity() / 2 + 64);
    std::size_t hole = heap_.size();
    heap_.push_back(key);
    Key* heap = heap_.data();
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / kHeapArity;
        if (heap[parent] >= key) break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = key;
}

HashReducer::Key HashReducer::pop() {
    const Key top = heap_.front();
    const Key last = heap_.back();
    heap_.pop_back();
    const std::size_t n = heap_.size();
    if (n == 0) return top;
    Key* heap = heap_.data();
    // The hole goes down to a leaf along the greatest children, then the
    // last key rises from there: it came from the bottom and seldom rises
    // far. Four children a level halve the levels of a binary heap; the
    // greatest of the four is found by two comparisons side by side and a
    // third, with no branch on them, so that a level costs little more
    // than a binary heap's and the walk waits on half as many. The winners
    // are carried in registers with their places: a level waits on one
    // load, not on a second one of the winner by its place.
    std::size_t hole = 0;
    for (std::size_t child = 1; child + 3 < n; child = kHeapArity * hole + 1) {
        const Key k0 = heap[child];
        const Key k1 = heap[child + 1];
        const Key k2 = heap[child + 2];
        const Key k3 = heap[child + 3];
        Key a = k0;
        std::size_t atA = child;
        takeGreater(a, atA, k1, child + 1);
        Key b = k2;
        std::size_t atB = child + 2;
        takeGreater(b, atB, k3, child + 3);
        takeGreater(a, atA, b, atB);
        heap[hole] = a;
        hole = atA;
    }
    // A last family of fewer than four.
    const std::size_t first = kHeapArity * hole + 1;
    if (first < n) {
        std::size_t most = first;
        for (std::size_t child = first + 1; child < n; ++child)
            if (heap[child] > heap[most]) most = child;
        heap[hole] = heap[most];
        hole = most;
    }
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / kHeapArity;
        if (heap[parent] >= last) break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = last;
    return top;
}

void HashReducer::addLoaded(Word c, Key key) {
    const Code code = codeOf(key);
    Slot& s = find(code);
    VELMORA_ASSERT(s.code == kFreeCode);
    s = Slot{code, c};
    if (10 * ++used_ > kMaxLoadTenths * table_.size()) grow();
}

void HashReducer::add(Word c, Key key) {
    const Code code = codeOf(key);
    Slot& s = find(code);
    countAddition();
    if (s.code != kFreeCode) {
        accumulate(s, c);
        return;
    }
    s = Slot{code, c};
    push(key);
    if (10 * ++used_ > kMaxLoadTenths * table_.size()) grow();
}

void HashReducer::erase(Slot& slot) {
    // Backward-shift deletion: later members of the probe run move into the
    // hole unless their home lies cyclically after it, so no marker is left
    // and the table holds exactly the monomials in the heap.
    const std::size_t mask = table_.size() - 1;
    auto hole = static_cast<std::size_t>(&slot - table_.data());
    std::size_t next = hole;
    for (;;) {
        next = (next + 1) & mask;
        if (table_[next].code == kFreeCode) break;
        const std::size_t home = slotOf(table_[next].code);
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        table_[hole] = table_[next];
        hole = next;
    }
    table_[hole].code = kFreeCode;
    --used_;
}

bool HashReducer::popLead(Key& key, Word& coeff) {
    while (streamNext_ != streamEnd_) {
        if (!heap_.empty() && heap_.front() > *streamNext_) {
            // The heap's top leads: one monomial off it, then look again.
            key = heap_.front();
            pop();
            leadSettled_ = false;
        } else {
            // A loaded term leads. No step puts its monomial on the heap:
            // the table has it until now, and later products lie below it.
            key = *streamNext_;
            leadSettled_ = streamSettled_[static_cast<std::size_t>(streamNext_ - streamKeys_.data())] != 0;
            ++streamNext_;
        }
        Slot& s = find(codeOf(key));
        coeff = valueOf(s);
        erase(s);
        if (coeff != 0) return true;
        // A cancelled term: what it said is not the next lead's.
        leadSettled_ = false;
    }
    // leadSettled_ is false here: divisor() read what the stream's last
    // lead said, or no reduction step follows (writeBack).
    while (!heap_.empty()) {
        // Its slot and its remembered divisor are asked for while the heap
        // is put in order: neither waits on the other.
        key = heap_.front();
        const Code code = codeOf(key);
        __builtin_prefetch(&table_[slotOf(code)]);
        if (!divisors_.empty()) __builtin_prefetch(&divisors_[homeOf(code, divisorShift_)]);
        pop();
        // Every later term is smaller than this one: its slot goes now.
        Slot& s = find(code);
        coeff = valueOf(s);
        erase(s);
        if (coeff != 0) return true;
    }
    return false;
}

void HashReducer::writeBack(Poly& P, ReductionState& at, const Term* loaded) {
    VELMORA_ASSERT(P.first == nullptr);
    Ring& ring = algebra_.ring();
    CoeffField& field = algebra_.field();
    // Keys come out in descending order, as do the loaded terms: a key met
    // among them takes its exponents from that term's monomial.
    const Key* nextLoaded = loaded != nullptr ? streamKeys_.data() : nullptr;
    const Key* endLoaded = loaded != nullptr ? nextLoaded + streamKeys_.size() : nullptr;
    auto make = [&](Key key, Word coeff) {
        while (nextLoaded != endLoaded && *nextLoaded > key) {
            ++nextLoaded;
            loaded = loaded->next;
        }
        Monom* m;
        if (nextLoaded != endLoaded && *nextLoaded == key) {
            m = ring.copyMonom(loaded->monom);
            VELMORA_ASSERT(pack(m->exps, key) && key == *nextLoaded);
        } else {
            m = ring.newMonom();
            unpack(key, m->exps);
        }
        return algebra_.newTerm(field.newCoeff(coeff), m);
    };
    for (const Packed& t : kept_) at.appendDone(make(t.key, t.coeff));
    kept_.clear();
    Term** tail = &P.first;
    auto append = [&](Key key, Word coeff) {
        Term* t = make(key, coeff);
        *tail = t;
        tail = &t->next;
    };
    if (holding_) append(held_.key, held_.coeff);
    holding_ = false;
    Key key;
    Word coeff;
    while (popLead(key, coeff)) append(key, coeff);
    release();
    VELMORA_ASSERT(algebra_.isCanonical(P));
}

std::int32_t HashReducer::writeTerms(std::vector<std::int32_t>& out) {
    const auto width = static_cast<std::size_t>(n_) + 1;
    std::int32_t count = 0;
    auto append = [&](Key key, Word coeff) {
        const std::size_t at = out.size();
        out.resize(at + width);
        out[at] = static_cast<std::int32_t>(coeff);
        unpack(key, out.data() + at + 1);
        ++count;
    };
    for (const Packed& t : kept_) append(t.key, t.coeff);
    kept_.clear();
    if (holding_) append(held_.key, held_.coeff);
    holding_ = false;
    Key key;
    Word coeff;
    while (popLead(key, coeff)) append(key, coeff);
    release();
    return count;
}

bool HashReducer::loadTerms(const std::int32_t* words, std::int32_t count) {
    const std::int32_t p = algebra_.field().p();
    const auto width = static_cast<std::size_t>(n_) + 1;
    for (std::int32_t k = 0; k < count; ++k, words += width) {
        // A coefficient out of range is kept as written by the linked form.
        if (words[0] < 0 || words[0] >= p) return false;
        Key key;
        if (!pack(words + 1, key)) return false;
        add(static_cast<Word>(words[0]), key);
    }
    return true;
}

bool HashReducer::load(const Poly& P, const DivisorLookup& basis, int settled) {
    for (const Term* t = P.first; t != nullptr; t = t->next) {
        Key key;
        if (!pack(t->monom->exps, key)) return false;
        add(static_cast<Word>(*t->coeff), key);
        if (settled > 0) settle(key, t->monom->exps, basis, settled);
    }
    return true;
}

void HashReducer::settle(Key key, const std::int32_t* exps, const DivisorLookup& basis, int settled) {
    Divisor& known = divisorOf(key);
    if (known.answer >= 0) return;
    const int size = basis.size();
    const int from = std::max(std::min(settled, size), -1 - known.answer);
    if (from >= size) {
        known.answer = -1 - size;
        return;
    }
    if (exps == nullptr) {
        scratch_.resize(static_cast<std::size_t>(n_));
        unpack(key, scratch_.data());
        exps = scratch_.data();
    }
    // The exponents are in hand now; the search would unpack them again.
    const int k = size - from <= kPlainUpTo ? basis.firstDivisorPlain(exps, from)
                                            : basis.firstDivisor(exps, basis.mask(exps), from);
    known.answer = -1 - (k < 0 ? size : k);
}

std::int64_t HashReducer::settledBelowDegree(const DivisorLookup& basis, int settled) const {
    // A lead of larger degree divides nothing: below the least degree of
    // the few leads left, no exponent need be looked at.
    const int size = basis.size();
    const int from = std::min(settled, size);
    if (!graded_ || settled <= 0 || size - from > kPlainUpTo) return 0;
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    for (int j = from; j < size; ++j) least = std::min(least, basis.leadDegree(j));
    return least;
}

bool HashReducer::algebraStep(const SyzPoly& g, Word c, const std::int32_t* leadExps, int companions) {
    Ring& ring = algebra_.ring();
    const std::int32_t* b = g.poly->first->monom->exps;
    Monom* q = ring.newMonom();
    for (int i = 0; i < n_; ++i) q->exps[i] = leadExps[i] - b[i];
    const TermPtr term(algebra_, algebra_.newTerm(algebra_.field().newCoeff(c), q));
    // The products of the main polynomial and of each companion, every key
    // first, so that a monomial that does not pack changes nothing. Each
    // product is read into keys_ and coeffs_ and given back before the next
    // is made: a syzygy run's companions are many times the polynomial, and
    // the pools keep the room they once held, so products held all at once
    // would set the run's peak memory.
    const int count = std::min(companions, g.count);
    keys_.clear();
    coeffs_.clear();
    productEnds_.clear();
    for (int j = -1; j < count; ++j) {
        const Poly* from = j < 0 ? g.poly : g.comps[j];
        if (from != nullptr) {
            const PolyPtr product(algebra_, algebra_.copyPoly(*from));
            algebra_.mulTerm(term.get(), *product);
            for (const Term* t = product->first; t != nullptr; t = t->next) {
                Key key;
                if (!pack(t->monom->exps, key)) return false;
                keys_.push_back(key);
                coeffs_.push_back(static_cast<Word>(*t->coeff));
            }
        }
        productEnds_.push_back(keys_.size());
    }
    // The main product's lead is the lead being cancelled: it is left out.
    for (std::size_t i = 1; i < productEnds_[0]; ++i) add(coeffs_[i], keys_[i]);
    for (int j = 0; j < count; ++j) {
        Companion& to = companions_[static_cast<std::size_t>(j)];
        for (std::size_t i = productEnds_[static_cast<std::size_t>(j)];
             i < productEnds_[static_cast<std::size_t>(j) + 1]; ++i)
            addCompanionTerm(to, coeffs_[i], keys_[i]);
    }
    // A long step's room is not kept for the rest of the run.
    if (keys_.capacity() > kKeptSlots) {
        std::vector<Key>().swap(keys_);
        std::vector<Word>().swap(coeffs_);
    }
    return true;
}

void HashReducer::forgetDivisors(std::size_t slots) {
    if (slots != divisors_.size()) std::vector<Divisor>().swap(divisors_);
    divisors_.assign(slots, Divisor{kFree, -1});
    divisorShift_ = 64 - std::countr_zero(slots);
    divisorsUsed_ = 0;
}

HashReducer::Divisor& HashReducer::divisorOf(Key key) {
    if (2 * (divisorsUsed_ + 1) > divisors_.size()) {
        // Started afresh, twice as large while it may grow: the answers are
        // found again at the cost of one search each, and the old table goes
        // before the new one comes, so that two are never held at once.
        const std::size_t size = divisors_.size();
        std::size_t slots = size == 0 ? kFirstDivisorSlots : 2 * size;
        if (slots > kMostDivisorSlots) slots = std::min(slots, divisorSlotsAllowed());
        forgetDivisors(slots);
    }
    const std::size_t mask = divisors_.size() - 1;
    std::size_t at = homeOf(codeOf(key), divisorShift_);
    while (divisors_[at].key != kFree && divisors_[at].key != key) at = (at + 1) & mask;
    Divisor& d = divisors_[at];
    if (d.key == kFree) {
        d = Divisor{key, -1};
        ++divisorsUsed_;
    }
    return d;
}

std::size_t HashReducer::divisorSlotsAllowed() const {
    std::size_t tailBytes = 0;
    for (const Cached& c : cache_) tailBytes += c.tail.bytes();
    std::size_t most = kMostDivisorSlots;
    while (most < kMostDivisorSlotsLongRun && 4 * (2 * most * sizeof(Divisor)) <= tailBytes) most *= 2;
    return most;
}

void HashReducer::prepare(const DivisorLookup& basis) {
    // Any other reduction: what reduceHeldElement left no longer describes the result.
    heldResult_ = nullptr;
    if (basis.generation() != divisorsGeneration_) {
        if (!divisors_.empty()) forgetDivisors(kFirstDivisorSlots);
        divisorsGeneration_ = basis.generation();
    }
    holding_ = false;
    kept_.clear();
}

bool HashReducer::popLead(Lead& lead) {
    if (!popLead(lead.key, lead.coeff)) return false;
    held_ = lead;
    holding_ = true;
    unpacked_ = false;
    return true;
}

int HashReducer::divisor(const Lead& lead, const DivisorLookup& basis, bool& fits) {
    if (leadSettled_) {
        // Only the lead just taken off the stream is meant.
        leadSettled_ = false;
        return -1;
    }
    Divisor& known = divisorOf(lead.key);
    int k = -1;
    if (known.answer >= 0) {
        // Found in this generation: still the earliest divisor. Whether the
        // step fits was checked with the entry's item then; an entry given
        // another polynomial since (same lead) has its item made again
        // first, which forgets answers the new one may not bear out.
        k = known.answer >> 1;
        const auto at = static_cast<std::size_t>(k);
        if (at < cache_.size() && cache_[at].serial == basis.serial(k)) {
            fits = (known.answer & 1) != 0;
            return k;
        }
        unpack(lead.key, exps_.data());
        unpacked_ = true;
    } else if (-1 - known.answer >= basis.size()) {
        return -1;
    } else {
        unpack(lead.key, exps_.data());
        unpacked_ = true;
        k = basis.firstDivisor(exps_.data(), basis.mask(exps_.data()), -1 - known.answer);
        if (k < 0) {
            known.answer = -1 - basis.size();
            return -1;
        }
    }
    // The item as cached() finds it when it is in place, without the call.
    const auto at = static_cast<std::size_t>(k);
    Cached& c = at < cache_.size() && cache_[at].serial == basis.serial(k) ? cache_[at] : cached(basis, k);
    fits = fitsStep(c, basis, k, degree(lead));
    // cached() may have forgotten the answers (known is then a free slot).
    if (known.key == lead.key) known.answer = 2 * k + (fits ? 1 : 0);
    return k;
}

bool HashReducer::fitsStep(Cached& c, const DivisorLookup& basis, int k, std::int64_t leadDegree) {
    if (!c.packs) return false;
    if (algebra_.kind() != KindCommutative) return true;
    // No exponent of m * t exceeds its degree: when the greatest such degree
    // stays inside every field, no field need be looked at (nor the
    // element's lead, a few pointers away).
    const std::int64_t most = leadDegree - basis.leadDegree(k) + c.mostDegree;
    if (most < limit_ && (!graded_ || most < degreeLimit_)) return true;
    // Each field of m * t stays inside its bits for every tail term t.
    if (!c.mostKnown) findMost(c);
    const std::int32_t* b = basis.element(k).poly->first->monom->exps;
    std::int64_t degree = c.mostDegree;
    for (int v = 0; v < n_; ++v) {
        const std::int64_t m = std::int64_t{exps_[static_cast<std::size_t>(v)]} - b[v];
        if (m + c.most[static_cast<std::size_t>(v)] >= limit_) return false;
        degree += m;
    }
    const bool fits = !graded_ || degree < degreeLimit_;
    c.fitByFields = c.fitByFields || fits;
    return fits;
}

bool HashReducer::tailFits(Cached& c, const std::int32_t* m, std::int64_t degree) {
    const std::int64_t most = degree + c.mostDegree;
    if (most < limit_ && (!graded_ || most < degreeLimit_)) return true;
    if (!c.mostKnown) findMost(c);
    std::int64_t d = c.mostDegree;
    for (int v = 0; v < n_; ++v) {
        if (std::int64_t{m[v]} + c.most[static_cast<std::size_t>(v)] >= limit_) return false;
        d += m[v];
    }
    return !graded_ || d < degreeLimit_;
}

std::int64_t HashReducer::degree(const Lead& lead) {
    if (graded_) return static_cast<std::int64_t>(lead.key >> degreeShift_);
    if (!unpacked_) {
        unpack(lead.key, exps_.data());
        unpacked_ = true;
    }
    std::int64_t d = 0;
    for (int v = 0; v < n_; ++v) d += exps_[static_cast<std::size_t>(v)];
    return d;
}

void HashReducer::keep(const Lead& lead, ReductionState&) {
    kept_.push_back({lead.key, lead.coeff});
    holding_ = false;
}

bool HashReducer::step(const Lead& lead, int k, const DivisorLookup& basis) {
    const Cached& c = cache_[static_cast<std::size_t>(k)];
    if (algebra_.kind() == KindCommutative) {
        // gamma = -lc(p) / lc(g), as Algebra::reduce forms it.
        const Word gamma = mod_.p() - mod_.mul(lead.coeff, c.inverse);
        const Code mCode = codeOf(lead.key - c.leadKey);
        addTail(c.tail, gamma, mCode);
        const std::size_t count = std::min(loaded_, c.comps.size());
        for (std::size_t j = 0; j < count; ++j) addCompanion(companions_[j], c.comps[j], gamma, mCode);
    } else {
        if (!unpacked_) {
            unpack(lead.key, exps_.data());
            unpacked_ = true;
        }
        const SyzPoly& g = basis.element(k);
        const Coeff lcp = static_cast<Coeff>(lead.coeff);
        Coeff gamma = 0;
        algebra_.field().div(&lcp, g.poly->first->coeff, &gamma);
        algebra_.field().neg(&gamma);
        if (!algebraStep(g, static_cast<Word>(gamma), exps_.data(), static_cast<int>(loaded_))) return false;
    }
    holding_ = false;
    return true;
}

LoopEnd HashReducer::run(const DivisorLookup& basis, const ReduceRequest& how, ReductionState& at, Poly* restore) {
    prepare(basis);
    at.sincePoll = sincePoll_;
    try {
        const LoopEnd end = runSteps(*this, basis, how, at);
        sincePoll_ = at.sincePoll;
        return end;
    } catch (...) {
        sincePoll_ = 0;
        if (restore != nullptr) {
            writeBack(*restore, at);
        } else {
            holding_ = false;
            kept_.clear();
            release();
        }
        throw;
    }
}

int HashReducer::reduce(SyzPoly& p, const DivisorLookup& basis, const ReduceRequest& how) {
    ReductionState at;
    try {
        if (how.tail && how.keepLead && !p.poly->isZero()) at.keepFirst(*p.poly);
        if (bits_ != 0) {
            reset(static_cast<std::size_t>(Algebra::length(*p.poly)));
            // Before the load, which may add to the remembered answers.
            if (how.settled > 0) prepare(basis);
            if (load(*p.poly, basis, how.settled) && loadCompanions(p)) {
                algebra_.clearPoly(*p.poly);
                LoopEnd end;
                try {
                    end = run(basis, how, at, p.poly);
                } catch (...) {
                    writeCompanions(p);
                    throw;
                }
                writeBack(*p.poly, at);
                writeCompanions(p);
                if (end != LoopEnd::Handover) {
                    at.finishInto(*p.poly);
                    return at.steps;
                }
            } else {
                release();
                dropCompanions();
            }
        }
        general_.finish(p, basis, how, at);
    } catch (...) {
        at.finishInto(*p.poly);
        throw;
    }
    at.finishInto(*p.poly);
    return at.steps;
}

int HashReducer::reduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                             std::int32_t& outCount, const DivisorLookup& basis, const ReduceRequest& how) {
    if (bits_ == 0 || (how.tail && how.keepLead)) {
        // By way of the linked form, which keeps a kept lead simply.
        return reduceTermsLinked(algebra_, words, count, out, outCount, basis, how);
    }
    reset(static_cast<std::size_t>(std::max(count, 0)));
    if (!loadTerms(words, count)) {
        release();
        PolyPtr poly(algebra_, algebra_.polyFromTerms(words, count));
        SyzPolyPtr p(algebra_, algebra_.newSyzPoly(poly.get(), 0));
        poly.release();
        const int steps = general_.reduce(*p, basis, how);
        outCount = algebra_.appendTerms(*p->poly, out);
        return steps;
    }
    ReductionState at;
    const LoopEnd end = run(basis, how, at, nullptr);
    return finishTerms(end, at, out, outCount, basis, how);
}

int HashReducer::finishTerms(LoopEnd end, ReductionState& at, std::vector<std::int32_t>& out, std::int32_t& outCount,
                             const DivisorLookup& basis, const ReduceRequest& how) {
    if (end == LoopEnd::Handover) {
        SyzPolyPtr p(algebra_, algebra_.newSyzPoly(algebra_.newPoly(), 0));
        try {
            writeBack(*p->poly, at);
            general_.finish(*p, basis, how, at);
        } catch (...) {
            at.finishInto(*p->poly);
            throw;
        }
        at.finishInto(*p->poly);
        outCount = algebra_.appendTerms(*p->poly, out);
        return at.steps;
    }
    outCount = writeTerms(out);
    return at.steps;
}

std::int32_t HashReducer::loadSPoly(const DivisorLookup& basis, int a, int b, const std::int32_t* lcm) {
    spolyLoaded_ = false;
    heldResult_ = nullptr;
    if (bits_ == 0 || algebra_.kind() != KindCommutative) return -1;
    const SyzPoly& A = basis.element(a);
    const SyzPoly& B = basis.element(b);
    if (A.count != B.count) return -1;
    Key lcmKey = 0;
    if (!pack(lcm, lcmKey)) return -1;
    cached(basis, a);
    cached(basis, b);
    // Both made first: making one may move the other.
    Cached& ca = cache_[static_cast<std::size_t>(a)];
    Cached& cb = cache_[static_cast<std::size_t>(b)];
    VELMORA_ASSERT(ca.serial == basis.serial(a) && cb.serial == basis.serial(b));
    if (!ca.packs || !cb.packs) return -1;
    // The multipliers' exponents, L / lead(a) and L / lead(b): every
    // product must stay inside the fields for its key to be a sum.
    scratch_.resize(2 * static_cast<std::size_t>(n_));
    std::int32_t* ma = scratch_.data();
    std::int32_t* mb = ma + n_;
    std::int64_t da = 0;
    std::int64_t db = 0;
    for (int v = 0; v < n_; ++v) {
        ma[v] = lcm[v] - A.poly->first->monom->exps[v];
        mb[v] = lcm[v] - B.poly->first->monom->exps[v];
        if (ma[v] < 0 || mb[v] < 0) return -1; // not a common multiple of the leads
        da += ma[v];
        db += mb[v];
    }
    if (!tailFits(ca, ma, da) || !tailFits(cb, mb, db)) return -1;
    const std::int64_t terms = static_cast<std::int64_t>(ca.tail.size()) + static_cast<std::int64_t>(cb.tail.size());
    if (terms > std::numeric_limits<std::int32_t>::max()) return -1;
    // The leads' products cancel: -lc(b) lc(a) + lc(a) lc(b). Each tail's
    // products are distinct and in order, and only b's can meet a's. Made
    // as large as both tails, the table does not grow while they go in.
    reset(static_cast<std::size_t>(terms));
    const std::size_t na = ca.tail.size();
    loadStream(ca.tail, mod_.p() - static_cast<Word>(*B.poly->first->coeff), codeOf(lcmKey - ca.leadKey));
    const std::int64_t count =
        static_cast<std::int64_t>(na) +
        addTailCounting(cb.tail, static_cast<Word>(*A.poly->first->coeff), codeOf(lcmKey - cb.leadKey));
    // The stream takes b's new monomials too, merged from the back (the
    // keys descend, and a's are at the front already): the s-polynomial's
    // terms are taken in turn with what the steps bring in, none of them
    // through the heap.
    const std::size_t nb = newKeys_.size();
    streamKeys_.resize(na + nb);
    Key* keys = streamKeys_.data();
    for (std::size_t i = na, j = nb, k = na + nb; j > 0;)
        keys[--k] = i > 0 && keys[i - 1] < newKeys_[j - 1] ? keys[--i] : newKeys_[--j];
    streamSettled_.assign(na + nb, 0);
    if (newKeys_.capacity() > kKeptSlots) std::vector<Key>().swap(newKeys_);
    streamNext_ = keys;
    streamEnd_ = keys + na + nb;
    if (A.count != 0 && !loadSPolyCompanions(ca, cb, A.count, mod_.p() - static_cast<Word>(*B.poly->first->coeff),
                                             codeOf(lcmKey - ca.leadKey), static_cast<Word>(*A.poly->first->coeff),
                                             codeOf(lcmKey - cb.leadKey))) {
        release();
        dropCompanions();
        return -1;
    }
    spolyLoaded_ = true;
    return static_cast<std::int32_t>(count);
}

void HashReducer::loadStream(const Tail& tail, Word gamma, Code mCode) {
    countAddition();
    streamKeys_.resize(tail.size());
    Key* keys = streamKeys_.data();
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const Code code = mCode + tail.code(i);
        Slot& s = find(code);
        VELMORA_ASSERT(s.code == kFreeCode);
        s = Slot{code, lazy_ ? gamma * tail.coeff(i) : mod_.mul(gamma, tail.coeff(i))};
        *keys++ = keyOf(code);
    }
    used_ += tail.size();
    VELMORA_ASSERT(10 * used_ <= kMaxLoadTenths * table_.size());
}

bool HashReducer::loadSPolyCompanions(const Cached& ca, const Cached& cb, std::int32_t count, Word fa, Code ma, Word fb,
                                      Code mb) {
    // The items hold every companion when the element packs (tailFits
    // counted their terms in the fields' maxima).
    if (ca.comps.size() != static_cast<std::size_t>(count) || cb.comps.size() != static_cast<std::size_t>(count))
        return false;
    startCompanions(static_cast<std::size_t>(count));
    loadedCompanionTerms_ = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        Companion& to = freshCompanion(k, ca.comps[k].size() + cb.comps[k].size());
        // a's products are distinct and none is zero; only b's can meet them.
        addCompanion(to, ca.comps[k], fa, ma);
        loadedCompanionTerms_ +=
            static_cast<std::int64_t>(ca.comps[k].size()) + addCompanionCounting(to, cb.comps[k], fb, mb);
    }
    return true;
}

std::int64_t HashReducer::addCompanionCounting(Companion& to, const std::vector<Coded>& terms, Word gamma, Code mCode) {
    countAddition();
    std::int64_t grown = 0;
    for (const Coded& t : terms) {
        const Code code = mCode + t.code;
        const Word c = lazy_ ? gamma * t.coeff : mod_.mul(gamma, t.coeff);
        const std::size_t mask = to.slots.size() - 1;
        std::size_t at = homeOf(code, to.shift);
        while (to.slots[at].code != kFreeCode && to.slots[at].code != code) at = (at + 1) & mask;
        Slot& s = to.slots[at];
        if (s.code == code) {
            const bool was = valueOf(s) != 0;
            accumulate(s, c);
            grown += (valueOf(s) != 0 ? 1 : 0) - (was ? 1 : 0);
            continue;
        }
        s = Slot{code, c};
        ++grown;
        if (10 * ++to.used > kMaxLoadTenths * to.slots.size()) growTable(to.slots, to.shift);
    }
    return grown;
}

int HashReducer::reduceLoadedForms(std::vector<std::int32_t>& out, const DivisorLookup& basis,
                                   const ReduceRequest& how) {
    if (!spolyLoaded_ || loaded_ == 0) return Reducer::reduceLoadedForms(out, basis, how);
    spolyLoaded_ = false;
    const auto companions = static_cast<std::int32_t>(loaded_);
    if (how.tail && how.keepLead) {
        // reduceForms keeps a lead by way of the linked form: the forms go there.
        std::vector<std::int32_t> forms(1, 0);
        forms[0] = writeTerms(forms);
        takeCompanionsOut();
        writeTakenForms(forms);
        dropCompanions();
        return reduceForms(forms.data(), companions, out, basis, how);
    }
    return runForms(companions, out, basis, how);
}

int HashReducer::reduceLoaded(std::vector<std::int32_t>& out, std::int32_t& outCount, const DivisorLookup& basis,
                              const ReduceRequest& how) {
    if (!spolyLoaded_ || loaded_ != 0) return Reducer::reduceLoaded(out, outCount, basis, how);
    spolyLoaded_ = false;
    if (how.tail && how.keepLead) {
        // reduceTerms keeps a lead by way of the linked form: the terms go there.
        std::vector<std::int32_t> words;
        const std::int32_t count = writeTerms(words);
        return reduceTerms(words.data(), count, out, outCount, basis, how);
    }
    ReductionState at;
    const LoopEnd end = run(basis, how, at, nullptr);
    return finishTerms(end, at, out, outCount, basis, how);
}

int HashReducer::reduceForms(const std::int32_t* forms, std::int32_t companions, std::vector<std::int32_t>& out,
                             const DivisorLookup& basis, const ReduceRequest& how) {
    // A kept lead goes by way of the linked form, which keeps it simply.
    if (bits_ == 0 || (how.tail && how.keepLead))
        return reduceFormsLinked(algebra_, forms, companions, out, basis, how);
    const std::int32_t count = std::max(forms[0], 0);
    reset(static_cast<std::size_t>(count));
    const std::int32_t* rest = forms + 1 + static_cast<std::ptrdiff_t>(count) * (n_ + 1);
    if (!loadTerms(forms + 1, count) || !loadCompanionForms(rest, companions)) {
        release();
        dropCompanions();
        SyzPolyPtr p(algebra_, syzFromForms(algebra_, forms, companions));
        const int steps = general_.reduce(*p, basis, how);
        appendForms(algebra_, *p, out);
        return steps;
    }
    return runForms(companions, out, basis, how);
}

int HashReducer::runForms(std::int32_t companions, std::vector<std::int32_t>& out, const DivisorLookup& basis,
                          const ReduceRequest& how) {
    ReductionState at;
    LoopEnd end;
    try {
        end = run(basis, how, at, nullptr);
    } catch (...) {
        // The companions' tables hold terms of this reduction only.
        dropCompanions();
        throw;
    }
    return finishForms(end, at, companions, out, basis, how);
}

int HashReducer::finishForms(LoopEnd end, ReductionState& at, std::int32_t companions, std::vector<std::int32_t>& out,
                             const DivisorLookup& basis, const ReduceRequest& how) {
    if (end == LoopEnd::Handover) {
        SyzPolyPtr p(algebra_, algebra_.newSyzPoly(algebra_.newPoly(), companions));
        try {
            writeBack(*p->poly, at);
            writeCompanions(*p);
            general_.finish(*p, basis, how, at);
        } catch (...) {
            dropCompanions();
            at.finishInto(*p->poly);
            throw;
        }
        at.finishInto(*p->poly);
        appendForms(algebra_, *p, out);
        return at.steps;
    }
    // Exactly the room needed, at once: out grows once and, when it is the
    // message being written, is not copied to shed slack. Terms whose sums
    // cancelled are not counted (companions' often do).
    const auto width = static_cast<std::size_t>(n_) + 1;
    // The companions' live terms are taken out of their tables in the same
    // pass that counts them.
    std::size_t words = 1 + (kept_.size() + (holding_ ? 1 : 0) + liveTerms()) * width;
    words += loaded_ + takeCompanionsOut() * width;
    out.reserve(out.size() + words);
    const std::size_t head = out.size();
    out.push_back(0);
    out[head] = writeTerms(out);
    writeTakenForms(out);
    dropCompanions();
    return at.steps;
}

} // namespace velmora
