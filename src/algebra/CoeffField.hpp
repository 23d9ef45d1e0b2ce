// CoeffField: the prime field Z/p. It does all coefficient arithmetic and owns
// the pool of coefficient cells. Residues are kept in 0..p-1; products are
// formed in 64-bit arithmetic, so every prime p < 2^31 gives exact results.
#pragma once

#include "core/FStash.hpp"
#include "core/PolyTypes.hpp"

#include <cstdint>
#include <string>

namespace velmora {

class CoeffField {
public:
    // Precondition (checked by the reader): p is a prime, 2 <= p < 2^31.
    explicit CoeffField(std::int32_t p);

    CoeffField(const CoeffField&) = delete;
    CoeffField& operator=(const CoeffField&) = delete;

    std::int32_t p() const { return p_; }

    // A new cell holding (v + p) rem p: 0..p-1 for v >= -p.
    Coeff* newCoeff(std::int64_t v);
    // A new cell holding v reduced into 0..p-1 whatever its size or sign.
    Coeff* newCoeffReduced(std::int64_t v);
    // out = (a + b) rem p; out may be a or b.
    void add(const Coeff* a, const Coeff* b, Coeff* out) const;
    // x = p - x in place (0 becomes p; only non-zero values are negated).
    void neg(Coeff* x) const;
    // b = (a * b) rem p: the result replaces the second operand.
    void mul(const Coeff* a, Coeff* b) const;
    // a^e mod p by repeated squaring; e < 2 gives a itself.
    std::int32_t power(std::int32_t a, std::int32_t e) const;
    // out = a / b. Throws VelmoraError("division by 0\n") when b holds 0.
    void div(const Coeff* a, const Coeff* b, Coeff* out) const;
    // 1 / b, by div (so a zero b fails the same way).
    Coeff inverse(const Coeff* b) const {
        const Coeff one = 1;
        Coeff out = 0;
        div(&one, b, &out);
        return out;
    }
    // Gives the cell back to the pool.
    void release(Coeff* c);

    FStash& cells() { return cells_; }
    const FStash& cells() const { return cells_; }

private:
    std::int32_t p_;
    FStash cells_;
};

// Cells are 4-byte residues, but a released block must hold the pool's link.
constexpr int kCoeffBlockSize = sizeof(void*) > sizeof(Coeff) ? static_cast<int>(sizeof(void*))
                                                              : static_cast<int>(sizeof(Coeff));

// True for a prime 2 <= p < 2^31.
bool isPrime(std::int64_t p);

} // namespace velmora
