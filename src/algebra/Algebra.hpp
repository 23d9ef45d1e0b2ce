// Algebra: every polynomial of one input file is made, combined and released
// through one Algebra. It owns the ring, the coefficient field and the term
// pool. The commutative polynomial ring is Algebra itself; WAlgebra and
// PBW_Algebra derive from it and replace only mulTerm, so the Groebner engine
// runs unchanged over all three. Multiplication is always from the left, so in
// the non-commutative algebras ideals are left ideals.
//
// Operations work in place on their last polynomial argument; only insertTerm
// consumes its term. No operation creates a zero coefficient (a zero sum
// removes its term). An Algebra and its polynomials are used by one thread at
// a time.
#pragma once

#include "algebra/CoeffField.hpp"
#include "core/PolyTypes.hpp"
#include "core/Ring.hpp"

#include <memory>
#include <string>

namespace velmora {

enum AlgebraKind : std::int32_t { KindCommutative = 0, KindWeyl = 1, KindPBW = 2 };

class Algebra {
public:
    static constexpr int kTermBlockSize = static_cast<int>(sizeof(Term));

    // Takes ownership of both.
    Algebra(std::unique_ptr<Ring> ring, std::unique_ptr<CoeffField> field);
    // Destroys the ring, the field and the term pool: every block of this
    // algebra becomes invalid. Poly/SyzPoly objects are deleted by their owners.
    virtual ~Algebra();

    Algebra(const Algebra&) = delete;
    Algebra& operator=(const Algebra&) = delete;

    int kind() const { return kind_; }
    Ring& ring() { return *ring_; }
    const Ring& ring() const { return *ring_; }
    CoeffField& field() { return *field_; }
    const CoeffField& field() const { return *field_; }
    FStash& terms() { return terms_; }
    const FStash& terms() const { return terms_; }
    // "COMMUTATIVE", "WALGEBRA" or "PBW_ALGEBRA".
    const char* kindName() const;

    // ---- The eleven virtual operations (destructor first, above) ----
    // P := P + t; t is consumed (linked into P or released).
    virtual void insertTerm(Term* t, Poly& P);
    // out := b + a (assignPoly(out, b), then addPoly(a, out)).
    virtual void sum(const Poly& a, const Poly& b, Poly& out);
    // P := P + a; one merge pass; a unchanged.
    virtual void addPoly(const Poly& a, Poly& P);
    // every coefficient x of P becomes k * x.
    virtual void scale(const Coeff* k, Poly& P);
    // out := t * P.
    virtual void termProduct(const Term* t, const Poly& P, Poly& out);
    // out := f * g.
    virtual void product(const Poly& f, const Poly& g, Poly& out);
    // out := f*P + g*Q (out zero on entry; a null P or Q counts as zero). In
    // the commutative algebra one merge of the two products, copying neither
    // polynomial; otherwise the algebra's own products and sum.
    void productSum(const Term* f, const Poly* P, const Term* g, const Poly* Q, Poly& out);
    // The terms of f*P + g*Q appended to `words`, each as its coefficient
    // and then its exponents, in order; returns how many. In the commutative
    // algebra no term is made: the merge writes the words as it goes.
    std::int32_t productSumTerms(const Term* f, const Poly* P, const Term* g, const Poly* Q,
                                 std::vector<std::int32_t>& words);
    // Term words, as productSumTerms writes them: appends P's; returns how many.
    std::int32_t appendTerms(const Poly& P, std::vector<std::int32_t>& words) const;
    // A polynomial of `count` terms read from term words. The coefficients
    // are kept as written, not reduced: the words are a copy of a polynomial.
    Poly* polyFromTerms(const std::int32_t* words, std::int32_t count);
    // P := t * P in place; t unchanged. Each algebra has its own.
    virtual void mulTerm(const Term* t, Poly& P);
    // One top-reduction step of a by b (and of a's companions by b's).
    virtual void reduce(SyzPoly& a, const SyzPoly& b);
    // reduce on plain polynomials.
    virtual void reducePoly(Poly& a, const Poly& b);
    // a reduced term by term by b.
    virtual void reduceBy(Poly& a, const Poly& b);

    // ---- Storage ----
    Poly* newPoly();
    void clearPoly(Poly& P);                     // releases every term; P becomes zero
    void deletePoly(Poly* P);                    // clearPoly, then delete (null: nothing)
    void assignPoly(Poly& dst, const Poly& src); // dst := copy of src
    Poly* copyPoly(const Poly& P);
    // A term made of the given cell and monomial (both become owned by it).
    Term* newTerm(Coeff* c, Monom* m);
    // A new term with a copy of t's coefficient and monomial, next null.
    Term* copyTerm(const Term* t);
    // Gives coefficient, monomial and term block back, in that order. Throws
    // "FStash: freeing NULL" before releasing anything if t or a pointer is null.
    void freeTerm(Term* t);
    SyzPoly* newSyzPoly(Poly* poly, int count); // owns poly; count null comps
    SyzPoly* copySyzPoly(const SyzPoly& s);
    void freeSyzPoly(SyzPoly* s); // null: nothing

    // Number of terms of P.
    static int length(const Poly& P);
    // The invariant: terms strictly decreasing, no zero coefficient, every
    // coefficient in 0..p-1, every exps pointer at its own words.
    bool isCanonical(const Poly& P) const;

protected:
    std::int32_t kind_ = KindCommutative;

private:
    std::unique_ptr<Ring> ring_;
    std::unique_ptr<CoeffField> field_;
    FStash terms_;
};

} // namespace velmora
