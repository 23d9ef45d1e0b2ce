#include "algebra/HashReducer.hpp"

#include "algebra/FastMod.hpp"

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>

namespace velmora {

namespace {

constexpr std::size_t kFirstTableSize = std::size_t{1} << 12;
// Dead monomials (popped or cancelled) the arena may hold before it is compacted.
constexpr std::size_t kCompactSlack = 4096;

} // namespace

namespace {

template <int W>
constexpr std::size_t wordsOf(std::size_t runtime) {
    return W > 0 ? static_cast<std::size_t>(W) : runtime;
}

template <int W>
inline bool sameRow(const HashReducer::Word* a, const HashReducer::Word* b, std::size_t w) {
    for (std::size_t i = 0; i < wordsOf<W>(w); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace

HashReducer::HashReducer(Algebra& algebra)
    : algebra_(algebra), layout_(algebra.ring()), classic_(algebra),
      p_(static_cast<Word>(algebra.field().p())), words_(static_cast<std::size_t>(layout_.words())),
      table_(kFirstTableSize, Slot{0, 0}), shift_(32 - 12), row_(words_), multiplier_(words_), base_(words_),
      exps_(static_cast<std::size_t>(algebra.ring().numVars())) {
    degRevLex_ = algebra.ring().orderKind() == OrderDegRevLex;
    for (int k = 0; k < layout_.words(); ++k)
        recipe_.push_back({layout_.varOfWord(k), layout_.reversed(k), layout_.degreeFrom(k), layout_.degreeTo(k)});
    static_assert(kFirstTableSize == std::size_t{1} << 12);
    // Rows of up to 16 words get loops whose length the compiler knows.
    switch (words_) {
    case 1: addProduct_ = &HashReducer::addProduct<1>; break;
    case 2: addProduct_ = &HashReducer::addProduct<2>; break;
    case 3: addProduct_ = &HashReducer::addProduct<3>; break;
    case 4: addProduct_ = &HashReducer::addProduct<4>; break;
    case 5: addProduct_ = &HashReducer::addProduct<5>; break;
    case 6: addProduct_ = &HashReducer::addProduct<6>; break;
    case 7: addProduct_ = &HashReducer::addProduct<7>; break;
    case 8: addProduct_ = &HashReducer::addProduct<8>; break;
    case 9: addProduct_ = &HashReducer::addProduct<9>; break;
    case 10: addProduct_ = &HashReducer::addProduct<10>; break;
    case 11: addProduct_ = &HashReducer::addProduct<11>; break;
    case 12: addProduct_ = &HashReducer::addProduct<12>; break;
    case 13: addProduct_ = &HashReducer::addProduct<13>; break;
    case 14: addProduct_ = &HashReducer::addProduct<14>; break;
    case 15: addProduct_ = &HashReducer::addProduct<15>; break;
    case 16: addProduct_ = &HashReducer::addProduct<16>; break;
    default: addProduct_ = &HashReducer::addProduct<0>; break;
    }
    // Fixed odd weights (a splitmix sequence): the same hashes in every run.
    std::uint64_t x = 0x9e3779b97f4a7c15u;
    for (std::size_t i = 0; i < words_; ++i) {
        x += 0x9e3779b97f4a7c15u;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        weights_.push_back(static_cast<Word>(z ^ (z >> 31)) | 1u);
    }
}

HashReducer::Word HashReducer::hashOf(const Word* row) const {
    Word h = 0;
    for (std::size_t i = 0; i < words_; ++i) h += row[i] * weights_[i];
    return h;
}

const HashReducer::Cached& HashReducer::cached(const DivisorLookup& basis, int k) {
    if (cache_.size() < static_cast<std::size_t>(basis.size())) cache_.resize(static_cast<std::size_t>(basis.size()));
    Cached& c = cache_[static_cast<std::size_t>(k)];
    if (c.serial == basis.serial(k)) return c;
    const Poly& g = *basis.element(k).poly;
    c.extreme.assign(words_, 0);
    for (std::size_t i = 0; i < words_; ++i)
        if (layout_.reversed(static_cast<int>(i))) c.extreme[i] = MonomLayout::kTop;
    c.usable = true;
    for (const Term* t = g.first; t != nullptr && c.usable; t = t->next) {
        c.usable = layout_.encode(t->monom->exps, row_.data());
        if (t == g.first) continue;
        for (std::size_t i = 0; i < words_; ++i) {
            const Word v = row_[i];
            c.extreme[i] = layout_.reversed(static_cast<int>(i)) ? std::min(c.extreme[i], v) : std::max(c.extreme[i], v);
        }
    }
    const Coeff one = 1;
    Coeff inverse = 0;
    algebra_.field().div(&one, g.first->coeff, &inverse);
    c.inverse = static_cast<Word>(inverse);
    c.serial = basis.serial(k);
    return c;
}

void HashReducer::reset() {
    std::fill(table_.begin(), table_.end(), Slot{0, 0});
    arena_.clear();
    count_ = 0;
    heap_.clear();
}

void HashReducer::grow() {
    std::vector<Slot> bigger(table_.size() * 2, Slot{0, 0});
    --shift_;
    const std::size_t mask = bigger.size() - 1;
    for (const Slot& s : table_) {
        if (s.entry == 0) continue;
        std::size_t at = slotOf(s.hash);
        while (bigger[at].entry != 0) at = (at + 1) & mask;
        bigger[at] = s;
    }
    table_.swap(bigger);
}

void HashReducer::push(std::uint32_t i) {
    // Sift up: a hole moves towards the root while its parent is smaller.
    std::size_t hole = heap_.size();
    heap_.push_back(i);
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!greater(i, heap_[parent])) break;
        heap_[hole] = heap_[parent];
        hole = parent;
    }
    heap_[hole] = i;
}

std::uint32_t HashReducer::pop() {
    const std::uint32_t top = heap_.front();
    const std::uint32_t last = heap_.back();
    heap_.pop_back();
    const std::size_t n = heap_.size();
    if (n == 0) return top;
    std::size_t hole = 0;
    for (;;) {
        std::size_t child = 2 * hole + 1;
        if (child >= n) break;
        if (child + 1 < n && greater(heap_[child + 1], heap_[child])) ++child;
        if (!greater(heap_[child], last)) break;
        heap_[hole] = heap_[child];
        hole = child;
    }
    heap_[hole] = last;
    return top;
}

void HashReducer::compact() {
    // Popped monomials never come back (every later term is smaller than the
    // lead that was popped) and cancelled ones may be dropped: only the live
    // part of the heap is kept, under new indices.
    std::vector<Word> arena;
    std::uint32_t count = 0;
    const std::size_t s = stride();
    for (std::uint32_t& i : heap_) {
        if (coeffOf(i) == 0) continue;
        arena.insert(arena.end(), arena_.begin() + static_cast<std::ptrdiff_t>(i * s),
                     arena_.begin() + static_cast<std::ptrdiff_t>((i + 1) * s));
        heap_[count++] = static_cast<std::uint32_t>(arena.size() / s - 1);
    }
    heap_.resize(count);
    arena_.swap(arena);
    count_ = count;
    std::fill(table_.begin(), table_.end(), Slot{0, 0});
    const std::size_t mask = table_.size() - 1;
    for (std::uint32_t i = 0; i < count_; ++i) {
        const Word h = hashOf(monom(i));
        std::size_t at = slotOf(h);
        while (table_[at].entry != 0) at = (at + 1) & mask;
        table_[at] = Slot{h, i + 1};
    }
    std::make_heap(heap_.begin(), heap_.end(), [this](std::uint32_t a, std::uint32_t b) { return greater(b, a); });
}

template <int W>
void HashReducer::add(Word c, const Word* row, Word h) {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = slotOf(h);
    for (;;) {
        const Slot s = table_[at];
        if (s.entry == 0) break;
        if (s.hash == h && sameRow<W>(monom(s.entry - 1), row, words_)) {
            Word& x = coeffOf(s.entry - 1);
            const Word sum = x + c;
            x = sum >= p_ ? sum - p_ : sum;
            return;
        }
        at = (at + 1) & mask;
    }
    const std::uint32_t i = count_++;
    arena_.push_back(c);
    arena_.insert(arena_.end(), row, row + wordsOf<W>(words_));
    table_[at] = Slot{h, i + 1};
    push(i);
    if (2 * static_cast<std::size_t>(count_) > table_.size()) grow();
}

template <int W>
void HashReducer::addProduct(const Poly& g, Word gamma) {
    const FastMod mod(p_);
    const std::size_t w = wordsOf<W>(words_);
    const int n = algebra_.ring().numVars();
    const Word* base = base_.data();
    const WordRecipe* recipe = recipe_.data();
    Word* row = row_.data();
    if (degRevLex_ && W > 0) {
        // The degree, then kTop minus the exponents from the last variable
        // to the first: loops of known length, no recipe to read.
        constexpr std::size_t vars = W > 0 ? static_cast<std::size_t>(W) - 1 : 0;
        for (const Term* t = g.first->next; t != nullptr; t = t->next) {
            const std::int32_t* x = t->monom->exps;
            Word degree = 0;
            for (std::size_t v = 0; v < vars; ++v) degree += static_cast<Word>(x[v]);
            row[0] = base[0] + degree;
            Word h = row[0] * weights_[0];
            for (std::size_t i = 1; i <= vars; ++i) {
                row[i] = base[i] - static_cast<Word>(x[vars - i]);
                h += row[i] * weights_[i];
            }
            add<W>(mod.mul(gamma, static_cast<Word>(*t->coeff)), row, h);
        }
        return;
    }
    Word prefix[Ring::kMaxVars + 1];
    prefix[0] = 0;
    for (const Term* t = g.first->next; t != nullptr; t = t->next) {
        const std::int32_t* x = t->monom->exps;
        for (int v = 0; v < n; ++v) prefix[v + 1] = prefix[v] + static_cast<Word>(x[v]);
        Word h = 0;
        for (std::size_t i = 0; i < w; ++i) {
            const WordRecipe& r = recipe[i];
            Word v;
            if (r.var < 0) v = base[i] + prefix[r.to] - prefix[r.from];
            else if (r.reversed) v = base[i] - static_cast<Word>(x[r.var]);
            else v = base[i] + static_cast<Word>(x[r.var]);
            row[i] = v;
            h += v * weights_[i];
        }
        add<W>(mod.mul(gamma, static_cast<Word>(*t->coeff)), row, h);
    }
}

bool HashReducer::popLead(std::uint32_t& lead) {
    while (!heap_.empty()) {
        const std::uint32_t i = pop();
        if (coeffOf(i) != 0) {
            lead = i;
            return true;
        }
    }
    return false;
}

void HashReducer::writeBack(Poly& P, const std::uint32_t* lead) {
    assert(P.first == nullptr);
    Ring& ring = algebra_.ring();
    CoeffField& field = algebra_.field();
    Term** tail = &P.first;
    auto append = [&](std::uint32_t i) {
        Monom* m = ring.newMonom();
        layout_.decode(monom(i), m->exps);
        Term* t = algebra_.newTerm(field.newCoeff(coeffOf(i)), m);
        *tail = t;
        tail = &t->next;
    };
    if (lead != nullptr) append(*lead);
    std::uint32_t i;
    while (popLead(i)) append(i);
    reset();
}

bool HashReducer::load(const Poly& P) {
    for (const Term* t = P.first; t != nullptr; t = t->next) {
        if (!layout_.encode(t->monom->exps, row_.data())) return false;
        add<0>(static_cast<Word>(*t->coeff), row_.data(), hashOf(row_.data()));
    }
    return true;
}

bool HashReducer::algebraStep(const SyzPoly& g, Word c, const std::int32_t* leadExps) {
    Ring& ring = algebra_.ring();
    const int n = ring.numVars();
    const std::int32_t* b = g.poly->first->monom->exps;
    Monom* q = ring.newMonom();
    for (int i = 0; i < n; ++i) q->exps[i] = leadExps[i] - b[i];
    std::unique_ptr<Term, std::function<void(Term*)>> term(algebra_.newTerm(algebra_.field().newCoeff(c), q),
                                                           [this](Term* x) { algebra_.freeTerm(x); });
    std::unique_ptr<Poly, std::function<void(Poly*)>> product(algebra_.copyPoly(*g.poly),
                                                              [this](Poly* x) { algebra_.deletePoly(x); });
    algebra_.mulTerm(term.get(), *product);
    // Every row first, so that a monomial that does not fit changes nothing.
    std::vector<Word>& rows = rows_;
    rows.clear();
    for (const Term* t = product->first; t != nullptr; t = t->next) {
        const std::size_t at = rows.size();
        rows.resize(at + words_);
        if (!layout_.encode(t->monom->exps, rows.data() + at)) {
            return false;
        }
    }
    // The product's lead is the lead being cancelled: it is left out.
    std::size_t at = words_;
    for (const Term* t = product->first->next; t != nullptr; t = t->next, at += words_)
        add<0>(static_cast<Word>(*t->coeff), rows.data() + at, hashOf(rows.data() + at));
    return true;
}

int HashReducer::topReduce(SyzPoly& p, const DivisorLookup& basis) {
    if (p.count > 0 || !layout_.total()) return classic_.topReduce(p, basis);
    reset();
    if (!load(*p.poly)) {
        reset();
        return classic_.topReduce(p, basis);
    }
    algebra_.clearPoly(*p.poly);

    const FastMod mod(p_);
    const bool commutative = algebra_.kind() == KindCommutative;
    int steps = 0;
    std::uint32_t lead;
    while (true) {
        if (count_ > 2 * heap_.size() + kCompactSlack) compact();
        if (!popLead(lead)) break;
        layout_.decode(monom(lead), exps_.data());
        const int k = basis.firstDivisor(exps_.data());
        if (k < 0) {
            writeBack(*p.poly, &lead);
            return steps;
        }
        // gamma = -lc(p) / lc(g), as Algebra::reduce forms it.
        bool fits;
        if (commutative) {
            const Cached& g = cached(basis, k);
            fits = g.usable;
            if (fits) {
                const Word gamma = p_ - mod.mul(coeffOf(lead), g.inverse);
                const Word* l = monom(lead);
                const Poly& reducer = *basis.element(k).poly;
                layout_.encode(reducer.first->monom->exps, row_.data());
                // Every word is below 2^31 unless the product does not fit;
                // the tail's extreme row answers for the whole step.
                Word high = 0;
                for (std::size_t i = 0; i < words_; ++i) {
                    multiplier_[i] = l[i] - row_[i];
                    high |= multiplier_[i] + g.extreme[i];
                    base_[i] = multiplier_[i] + (layout_.reversed(static_cast<int>(i)) ? MonomLayout::kTop : 0u);
                }
                fits = (high & MonomLayout::kOverflowBit) == 0;
                if (fits) (this->*addProduct_)(reducer, gamma);
            }
        } else {
            const SyzPoly& g = basis.element(k);
            const Coeff lc = static_cast<Coeff>(coeffOf(lead));
            Coeff gamma = 0;
            algebra_.field().div(&lc, g.poly->first->coeff, &gamma);
            algebra_.field().neg(&gamma);
            try {
                fits = algebraStep(g, static_cast<Word>(gamma), exps_.data());
            } catch (...) {
                writeBack(*p.poly, &lead);
                throw;
            }
        }
        if (!fits) {
            // Back to the linked form at this very step; the classic step
            // makes the product or reports the overflow.
            writeBack(*p.poly, &lead);
            return steps + classic_.topReduce(p, basis);
        }
        ++steps;
    }
    writeBack(*p.poly, nullptr);
    return steps;
}

} // namespace velmora
