// Reducer: top-reduction of a polynomial by a list of polynomials. Every
// implementation takes exactly the same steps, the earliest listed element
// whose lead divides the current lead each time, and leaves the same
// polynomial; they differ only in how they represent it on the way.
#pragma once

#include "algebra/Algebra.hpp"
#include "algebra/DivisorLookup.hpp"

#include <memory>

namespace velmora {

class Reducer {
public:
    virtual ~Reducer() = default;

    // Reduces p's leading term again and again by the earliest element of
    // `basis` whose leading monomial divides it, until p is zero or its lead
    // is irreducible; returns the number of steps. Companions are reduced
    // along with p. Throws the algebra's errors (exponent overflow, binomial
    // overflow); p is then a valid polynomial of unspecified value. When
    // `work` is given, adds the work done to it: per step one, plus the terms
    // of the reducer that were multiplied and merged (the same in every
    // implementation).
    virtual int topReduce(SyzPoly& p, const DivisorLookup& basis, std::int64_t* work) = 0;
    // topReduce of a polynomial without companions given as `count` term
    // words (each its coefficient, then its exponents, as
    // Algebra::appendTerms writes them): the result's term words are appended
    // to `out` and their number is put in `outCount`. The same steps, work
    // and result as topReduce.
    virtual int topReduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                               std::int32_t& outCount, const DivisorLookup& basis, std::int64_t* work) = 0;
};

// topReduceTerms by way of a linked polynomial and the reducer's topReduce.
int topReduceTermsLinked(Reducer& reducer, Algebra& algebra, const std::int32_t* words, std::int32_t count,
                         std::vector<std::int32_t>& out, std::int32_t& outCount, const DivisorLookup& basis,
                         std::int64_t* work);

// One Algebra::reduce per step on the linked terms: the reference that every
// faster reducer is held against.
class ClassicReducer : public Reducer {
public:
    explicit ClassicReducer(Algebra& algebra) : algebra_(algebra) {}
    int topReduce(SyzPoly& p, const DivisorLookup& basis, std::int64_t* work) override;
    int topReduceTerms(const std::int32_t* words, std::int32_t count, std::vector<std::int32_t>& out,
                       std::int32_t& outCount, const DivisorLookup& basis, std::int64_t* work) override {
        return topReduceTermsLinked(*this, algebra_, words, count, out, outCount, basis, work);
    }

private:
    Algebra& algebra_;
};

// The reducer a basis uses unless told otherwise: the fast one.
std::unique_ptr<Reducer> makeDefaultReducer(Algebra& algebra);

} // namespace velmora
