/*
 * Joins a Ring, which holds monomials and their order, with a CoeffField holding coefficients mod
 * p, and adds a pool of Term cells. A polynomial is a singly linked list of terms in strictly
 * descending monomial order with coefficients in 1..p-1, which is what isCanonical checks and what
 * every merge here assumes of its inputs. The storage routines build, deep-copy and free
 * polynomials, terms and SyzPolys; a SyzPoly is a polynomial plus count component polynomials, any
 * of which may be null. Sums and products merge lists in one ordered pass. reduce cancels a's
 * leading term with a multiple of b and applies the same multiple to the components.
 */
#include "algebra/Algebra.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/Assert.hpp"
#include "core/VelmoraError.hpp"

#include <algorithm>
#include <cassert>

namespace velmora {

Algebra::Algebra(std::unique_ptr<Ring> ring, std::unique_ptr<CoeffField> field)
    : ring_(std::move(ring)), field_(std::move(field)), terms_(kTermBlockSize) {}

Algebra::~Algebra() {
    // Ring first, then the field, then (as a member) the term pool: every
    // block of this algebra goes back to the heap with its pool.
    ring_.reset();
    field_.reset();
}

// Any kind other than the two listed names prints as COMMUTATIVE.
const char* Algebra::kindName() const {
    switch (kind_) {
    case KindWeyl: return "WALGEBRA";
    case KindPBW: return "PBW_ALGEBRA";
    default: return "COMMUTATIVE";
    }
}

// ---------------------------------------------------------------- storage

Poly* Algebra::newPoly() { return new Poly; }

// The list is detached before the walk, so P is already empty while its terms go back one by one;
// next is read before freeTerm because the cell returns to the pool.
void Algebra::clearPoly(Poly& P) {
    Term* t = P.first;
    P.first = nullptr;
    while (t != nullptr) {
        Term* next = t->next;
        freeTerm(t);
        t = next;
    }
}

// Null is accepted, which lets freeSyzPoly pass its unset component slots straight in.
void Algebra::deletePoly(Poly* P) {
    if (P == nullptr) return;
    clearPoly(*P);
    delete P;
}

// The cell comes from the term pool, and the term takes over c and m; freeTerm gives all three
// back.
Term* Algebra::newTerm(Coeff* c, Monom* m) {
    auto* t = static_cast<Term*>(terms_.alloc());
    t->next = nullptr;
    t->coeff = c;
    t->monom = m;
    return t;
}

// A deep copy: the new term gets its own monomial and its own coefficient cell.
Term* Algebra::copyTerm(const Term* t) {
    Monom* m = ring_->copyMonom(t->monom);
    Coeff* c = field_->newCoeff(*t->coeff);
    return newTerm(c, m);
}

// The tail pointer appends in source order, so a canonical src gives a canonical dst; whatever dst
// held before is freed first.
void Algebra::assignPoly(Poly& dst, const Poly& src) {
    clearPoly(dst);
    Term** tail = &dst.first;
    for (const Term* s = src.first; s != nullptr; s = s->next) {
        Term* c = copyTerm(s);
        *tail = c;
        tail = &c->next;
    }
}

Poly* Algebra::copyPoly(const Poly& P) {
    Poly* q = newPoly();
    assignPoly(*q, P);
    return q;
}

void Algebra::freeTerm(Term* t) {
    // A term with a missing coefficient or monomial is refused through fail with this message
    // rather than being released.
    if (t == nullptr || t->coeff == nullptr || t->monom == nullptr) fail("FStash: freeing NULL");
    field_->release(t->coeff);
    ring_->freeMonom(t->monom);
    terms_.free(t);
}

// The component array is zero-initialised so every slot starts null; a negative count allocates an
// empty array.
SyzPoly* Algebra::newSyzPoly(Poly* poly, int count) {
    auto* s = new SyzPoly;
    s->poly = poly;
    s->count = count;
    s->comps = new Poly*[static_cast<std::size_t>(count > 0 ? count : 0)]();
    return s;
}

// Null components stay null in the copy.
SyzPoly* Algebra::copySyzPoly(const SyzPoly& s) {
    SyzPoly* r = newSyzPoly(copyPoly(*s.poly), s.count);
    for (int i = 0; i < s.count; ++i)
        if (s.comps[i] != nullptr) r->comps[i] = copyPoly(*s.comps[i]);
    return r;
}

void Algebra::freeSyzPoly(SyzPoly* s) {
    if (s == nullptr) return;
    deletePoly(s->poly);
    for (int i = 0; i < s->count; ++i) deletePoly(s->comps[i]);
    delete[] s->comps;
    delete s;
}

// Counts by walking the whole list.
int Algebra::length(const Poly& P) {
    int n = 0;
    for (const Term* t = P.first; t != nullptr; t = t->next) ++n;
    return n;
}

// Canonical here means every coefficient lies in 1..p-1, so with p = 32003 both 0 and 32003 fail.
// The exponents must sit directly after their Monom header. compare must return 1 for each
// neighbouring pair, so equal monomials fail too.
bool Algebra::isCanonical(const Poly& P) const {
    const int p = field_->p();
    for (const Term* t = P.first; t != nullptr; t = t->next) {
        if (t->coeff == nullptr || t->monom == nullptr) return false;
        if (*t->coeff <= 0 || *t->coeff >= p) return false;
        if (t->monom->exps != reinterpret_cast<std::int32_t*>(t->monom + 1)) return false;
        if (t->next != nullptr && ring_->compare(t->monom, t->next->monom) != 1) return false;
    }
    return true;
}

// ---------------------------------------------------------------- arithmetic

void Algebra::insertTerm(Term* t, Poly& P) {
    // Skips every term greater than t. At the end of the list t is appended; on equal exponents
    // the coefficients are summed into cur, cur is dropped if the sum is 0, and t is always freed;
    // otherwise t goes in before cur.
    Term** link = &P.first;
    while (*link != nullptr && ring_->compare((*link)->monom, t->monom) == 1) link = &(*link)->next;
    Term* cur = *link;
    if (cur == nullptr) {
        t->next = nullptr;
        *link = t;
        return;
    }
    if (ring_->sameExponents(cur->monom, t->monom)) {
        field_->add(cur->coeff, t->coeff, cur->coeff);
        if (*cur->coeff == 0) {
            *link = cur->next;
            freeTerm(cur);
        }
        freeTerm(t);
        return;
    }
    t->next = cur;
    *link = t;
}

// out becomes a copy of b, and then a is merged into it.
void Algebra::sum(const Poly& a, const Poly& b, Poly& out) {
    assignPoly(out, b);
    addPoly(a, out);
}

void Algebra::addPoly(const Poly& a, Poly& P) {
    // One merge pass: `link` is the place where the cursor hangs (prev's next,
    // or P's first), so unlinking and inserting need no special case.
    Term** link = &P.first;
    // Because a descends and link only moves forward, a single pass over P is enough. c starts at
    // 1, so at P's end every remaining term of a is copied in. Example: P = x^2 + 3 and a = 2x;
    // link passes x^2, then x is greater than 3, so a copy goes before 3 and link moves past the
    // copy.
    for (const Term* s = a.first; s != nullptr; s = s->next) {
        int c = 1;
        while (*link != nullptr && (c = ring_->compare(s->monom, (*link)->monom)) == -1) link = &(*link)->next;
        Term* cur = *link;
        if (cur == nullptr || c == 1) {
            Term* copy = copyTerm(s);
            copy->next = cur;
            *link = copy;
            link = &copy->next;
            continue;
        }
        // On equal monomials the sum goes into P's term. A zero sum unlinks and frees that term
        // and leaves link in place, so the next compare sees its follower.
        field_->add(s->coeff, cur->coeff, cur->coeff);
        if (*cur->coeff == 0) {
            *link = cur->next;
            freeTerm(cur);
        } else {
            link = &cur->next;
        }
    }
    VELMORA_ASSERT(isCanonical(P));
}

void Algebra::scale(const Coeff* k, Poly& P) {
    // Coefficients change in place; monomials are untouched, so the order holds.
    for (Term* t = P.first; t != nullptr; t = t->next) field_->mul(k, t->coeff);
}

void Algebra::termProduct(const Term* t, const Poly& P, Poly& out) {
    assignPoly(out, P);
    mulTerm(t, out);
}

// out is cleared first. One scratch polynomial holds each term-by-g product in turn, and the
// PolyPtr frees it on every exit, thrown ones included.
void Algebra::product(const Poly& f, const Poly& g, Poly& out) {
    clearPoly(out);
    const PolyPtr tmp = ownedPoly(*this);
    for (const Term* t = f.first; t != nullptr; t = t->next) {
        termProduct(t, g, *tmp);
        addPoly(*tmp, out);
    }
    VELMORA_ASSERT(isCanonical(out));
}

namespace {

// s times the term m, a new term owned by the handle.
TermPtr multiplied(Algebra& alg, const Term* m, const Term* s) {
    // Coefficients are multiplied, then each exponent sum is checked; on overflow
    // failExponentOverflow is reached while the copy is still held by the handle.
    TermPtr t(alg, alg.copyTerm(s));
    alg.field().mul(m->coeff, t->coeff);
    std::int32_t* e = t->monom->exps;
    const std::int32_t* a = m->monom->exps;
    for (int i = 0; i < alg.ring().numVars(); ++i)
        if (__builtin_add_overflow(e[i], a[i], &e[i])) failExponentOverflow();
    return t;
}

} // namespace

void Algebra::productSum(const Term* f, const Poly* P, const Term* g, const Poly* Q, Poly& out) {
    // Other kinds build f·P and g·Q through mulTerm and addPoly. When P is null, out is not
    // cleared, and g·Q is added to the terms it already has.
    if (kind_ != KindCommutative) {
        if (P != nullptr) {
            assignPoly(out, *P);
            mulTerm(f, out);
        }
        if (Q != nullptr) {
            const PolyPtr T(*this, copyPoly(*Q));
            mulTerm(g, *T);
            addPoly(*T, out);
        }
        return;
    }
    // Products keep the order of their factors' terms: merge them as they
    // are made; equal monomials sum, zero sums go.
    Term** tail = &out.first;
    const Term* a = P != nullptr ? P->first : nullptr;
    const Term* b = Q != nullptr ? Q->first : nullptr;
    // Each side keeps exactly one product term ready, and the next one is made only after it is
    // used.
    TermPtr fa = a != nullptr ? multiplied(*this, f, a) : TermPtr();
    TermPtr gb = b != nullptr ? multiplied(*this, g, b) : TermPtr();
    auto append = [&](TermPtr& t) {
        *tail = t.release();
        tail = &(*tail)->next;
    };
    while (fa || gb) {
        // An exhausted side counts as smaller, so the other side drains. Example: fa at x^3
        // against gb at x^2 gives c = 1, so fa goes first.
        const int c = !gb ? 1 : !fa ? -1 : ring_->compare(fa->monom, gb->monom);
        if (c == 1) {
            append(fa);
            a = a->next;
            if (a != nullptr) fa = multiplied(*this, f, a);
        } else if (c == -1) {
            append(gb);
            b = b->next;
            if (b != nullptr) gb = multiplied(*this, g, b);
        } else {
            // Equal monomials: the coefficients are summed into fa, and a zero sum drops both
            // terms.
            field_->add(gb->coeff, fa->coeff, fa->coeff);
            if (*fa->coeff != 0) append(fa);
            else fa.reset();
            gb.reset();
            a = a->next;
            b = b->next;
            if (a != nullptr) fa = multiplied(*this, f, a);
            if (b != nullptr) gb = multiplied(*this, g, b);
        }
    }
    VELMORA_ASSERT(isCanonical(out));
}

// Each term takes n+1 words: its coefficient, then its n exponents. Example with n = 2: 5·x0^2·x1
// gives 5, 2, 1. The return value is the term count.
std::int32_t Algebra::appendTerms(const Poly& P, std::vector<std::int32_t>& words) const {
    const int n = ring_->numVars();
    std::int32_t count = 0;
    for (const Term* s = P.first; s != nullptr; s = s->next, ++count) {
        words.push_back(*s->coeff);
        words.insert(words.end(), s->monom->exps, s->monom->exps + n);
    }
    return count;
}

// Reads count·(n+1) words in the layout appendTerms writes and links the terms in the order given.
// If allocating the monomial or the term throws, the coefficient and any monomial are released,
// and the PolyPtr frees the terms already linked.
Poly* Algebra::polyFromTerms(const std::int32_t* words, std::int32_t count) {
    const int n = ring_->numVars();
    PolyPtr P = ownedPoly(*this);
    Term** tail = &P->first;
    const std::int32_t* w = words;
    for (std::int32_t k = 0; k < count; ++k, w += n + 1) {
        auto* c = static_cast<Coeff*>(field_->cells().alloc());
        *c = w[0];
        Monom* m = nullptr;
        try {
            m = initMonom(ring_->monoms().alloc());
            std::copy(w + 1, w + 1 + n, m->exps);
            *tail = newTerm(c, m);
        } catch (...) {
            field_->release(c);
            if (m != nullptr) ring_->freeMonom(m);
            throw;
        }
        tail = &(*tail)->next;
    }
    return P.release();
}

// Gives the same result as productSum, appended as words in appendTerms's layout; in the
// commutative case no term is allocated.
std::int32_t Algebra::productSumTerms(const Term* f, const Poly* P, const Term* g, const Poly* Q,
                                      std::vector<std::int32_t>& words) {
    const int n = ring_->numVars();
    std::int32_t count = 0;
    auto put = [&](Coeff c, const std::int32_t* e) {
        words.push_back(c);
        words.insert(words.end(), e, e + n);
        ++count;
    };
    if (kind_ != KindCommutative) {
        const PolyPtr sum(*this, newPoly());
        productSum(f, P, g, Q, *sum);
        for (const Term* t = sum->first; t != nullptr; t = t->next) put(*t->coeff, t->monom->exps);
        return count;
    }
    // As productSum, with each product in two scratch words instead of a term.
    std::int32_t fe[Ring::kMaxVars];
    std::int32_t ge[Ring::kMaxVars];
    Monom fm{fe};
    Monom gm{ge};
    Coeff fc = 0;
    Coeff gc = 0;
    std::int64_t fd = 0;
    std::int64_t gd = 0;
    // The degree is summed in 64 bits, so n exponents of 32 bits cannot overflow it.
    auto product = [&](const Term* m, const Term* s, std::int32_t* e, Coeff& c, std::int64_t& degree) {
        degree = 0;
        for (int i = 0; i < n; ++i) {
            if (__builtin_add_overflow(s->monom->exps[i], m->monom->exps[i], &e[i])) failExponentOverflow();
            degree += e[i];
        }
        c = *s->coeff;
        field_->mul(m->coeff, &c);
    };
    const Term* a = P != nullptr ? P->first : nullptr;
    const Term* b = Q != nullptr ? Q->first : nullptr;
    if (a != nullptr) product(f, a, fe, fc, fd);
    if (b != nullptr) product(g, b, ge, gc, gd);
    while (a != nullptr || b != nullptr) {
        const int c = b == nullptr ? 1 : a == nullptr ? -1 : ring_->compare(&fm, fd, &gm, gd);
        if (c == 1) {
            put(fc, fe);
            a = a->next;
            if (a != nullptr) product(f, a, fe, fc, fd);
        } else if (c == -1) {
            put(gc, ge);
            b = b->next;
            if (b != nullptr) product(g, b, ge, gc, gd);
        } else {
            field_->add(&gc, &fc, &fc);
            if (fc != 0) put(fc, fe);
            a = a->next;
            b = b->next;
            if (a != nullptr) product(f, a, fe, fc, fd);
            if (b != nullptr) product(g, b, ge, gc, gd);
        }
    }
    return count;
}

void Algebra::mulTerm(const Term* t, Poly& P) {
    const int n = ring_->numVars();
    const std::int32_t* a = t->monom->exps;
    // Every sum is checked before the first exponent changes, so a product
    // that would wrap leaves P as it was.
    std::int32_t highest[Ring::kMaxVars] = {};
    // Finds the largest exponent of each variable in P; with exponents that are not negative, only
    // that sum can wrap.
    for (const Term* s = P.first; s != nullptr; s = s->next)
        for (int i = 0; i < n; ++i) highest[i] = std::max(highest[i], s->monom->exps[i]);
    for (int i = 0; i < n; ++i) {
        std::int32_t sum;
        if (__builtin_add_overflow(highest[i], a[i], &sum)) failExponentOverflow();
    }
    // Coefficients and exponents are updated in place and the terms are not reordered; addPoly
    // later relies on the result still descending.
    for (Term* s = P.first; s != nullptr; s = s->next) {
        field_->mul(t->coeff, s->coeff);
        std::int32_t* e = s->monom->exps;
        for (int i = 0; i < n; ++i) e[i] += a[i];
    }
}

// ---------------------------------------------------------------- reduction

void Algebra::reduce(SyzPoly& a, const SyzPoly& b) {
    // An empty a or b, or a leading monomial of b that does not divide a's, leaves a unchanged.
    if (b.poly->first == nullptr || a.poly->first == nullptr) return;
    const Monom* A = a.poly->first->monom;
    const Monom* B = b.poly->first->monom;
    if (!ring_->divides(B, A)) return;

    const int n = ring_->numVars();
    Monom* Q = ring_->newMonom();
    // Q is A/B taken exponent by exponent, and gamma is −lc(a)/lc(b). Example with p = 7, lc(a) =
    // 3 and lc(b) = 2: 3/2 = 5 and its negation is 2, so 3 + 2·2 = 7 ≡ 0 cancels the lead.
    for (int i = 0; i < n; ++i) Q->exps[i] = A->exps[i] - B->exps[i];
    Coeff* gamma = field_->newCoeff(0);
    field_->div(a.poly->first->coeff, b.poly->first->coeff, gamma);
    field_->neg(gamma);
    // Both go back to the pools also when a product fails half-way.
    const TermPtr T(*this, newTerm(gamma, Q));
    const PolyPtr tmp = ownedPoly(*this);

    // Adds gamma·Q·b to a, then the same multiple of each of b's components that is present to
    // a's, creating an empty one in a where needed.
    assignPoly(*tmp, *b.poly);
    mulTerm(T.get(), *tmp);
    addPoly(*tmp, *a.poly);
    for (int k = 0; k < a.count; ++k) {
        if (b.comps[k] == nullptr) continue;
        if (a.comps[k] == nullptr) a.comps[k] = newPoly();
        assignPoly(*tmp, *b.comps[k]);
        mulTerm(T.get(), *tmp);
        addPoly(*tmp, *a.comps[k]);
    }
    VELMORA_ASSERT(isCanonical(*a.poly));
}

void Algebra::reducePoly(Poly& a, const Poly& b) {
    // Borrowed shells without components; they own nothing.
    SyzPoly sa{&a, 0, nullptr};
    // reduce only reads its second argument, so dropping const here leaves b unchanged.
    SyzPoly sb{const_cast<Poly*>(&b), 0, nullptr};
    reduce(sa, sb);
}

// q's leading term is cancelled while b's lead divides it; otherwise it moves into a. Reduction
// only adds smaller terms, so a receives terms in descending order.
void Algebra::reduceBy(Poly& a, const Poly& b) {
    if (b.first == nullptr) return;
    const PolyPtr q(*this, copyPoly(a));
    clearPoly(a);
    while (q->first != nullptr) {
        reducePoly(*q, b);
        if (q->first != nullptr) {
            Term* lead = q->first;
            q->first = lead->next;
            lead->next = nullptr;
            insertTerm(lead, a);
        }
    }
    VELMORA_ASSERT(isCanonical(a));
}

} // namespace velmora
