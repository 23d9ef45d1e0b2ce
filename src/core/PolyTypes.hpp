// The storage records of polynomials. Every Monom, coefficient cell and Term
// is one block of a pool of its algebra; Poly and SyzPoly are small heap
// objects. Terms of a Poly stand in strictly decreasing order under the ring's
// compare, no two on equal exponents.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// A coefficient cell holds a residue in 0..p-1 (the field keeps it there).
using Coeff = std::int32_t;

// A monomial block: the pointer to its exponents, then numVars exponents in
// the same block. Nothing is cached (no degree).
struct Monom {
    std::int32_t* exps;
};

// Points a fresh monomial block's exps at its own exponent words.
inline Monom* initMonom(void* block) {
    auto* m = static_cast<Monom*>(block);
    m->exps = reinterpret_cast<std::int32_t*>(m + 1);
    return m;
}

struct Term {
    Term* next;
    Coeff* coeff;
    Monom* monom;
};

struct Poly {
    Term* first = nullptr;
    bool isZero() const { return first == nullptr; }
};

// A polynomial with companion polynomials (count is 0 in every run).
struct SyzPoly {
    Poly* poly = nullptr;
    std::int32_t count = 0;
    Poly** comps = nullptr;
};

// The message byte form: a sequence of 32-bit words; its size in bytes is
// 4 * size(). An empty ByteForm stands for "no byte form".
using ByteForm = std::vector<std::int32_t>;

} // namespace velmora
