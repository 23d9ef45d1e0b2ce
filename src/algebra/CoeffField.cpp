/*
 * Coefficient arithmetic in Z/p on residues kept in cells drawn from a pool: sums and products are
 * reduced with % in 64-bit arithmetic, and division multiplies by b^(p-2), which for a prime p is
 * 1/b by Fermat's little theorem.
 */
#include "algebra/CoeffField.hpp"

#include "core/VelmoraError.hpp"

#include <cassert>

namespace velmora {

CoeffField::CoeffField(std::int32_t p) : p_(p), cells_(kCoeffBlockSize) {}

Coeff* CoeffField::newCoeff(std::int64_t v) {
    auto* c = static_cast<Coeff*>(cells_.alloc());
    *c = static_cast<Coeff>((v + p_) % p_);
    return c;
}

Coeff* CoeffField::newCoeffReduced(std::int64_t v) {
    auto* c = static_cast<Coeff*>(cells_.alloc());
    // In C++ % keeps the sign of the dividend, so -3 % 7 is -3, and adding p gives 4.
    std::int64_t r = v % p_;
    if (r < 0) r += p_;
    *c = static_cast<Coeff>(r);
    return c;
}

void CoeffField::add(const Coeff* a, const Coeff* b, Coeff* out) const {
    *out = static_cast<Coeff>((static_cast<std::int64_t>(*a) + *b) % p_);
}

void CoeffField::neg(Coeff* x) const { *x = p_ - *x; }

void CoeffField::mul(const Coeff* a, Coeff* b) const {
    *b = static_cast<Coeff>((static_cast<std::int64_t>(*a) * *b) % p_);
}

std::int32_t CoeffField::power(std::int32_t a, std::int32_t e) const {
    // Iterative square-and-multiply; gives the same values as the recursion
    // power(a, e) = power(a*a, e/2) (times a when e is odd), with a itself for e < 2.
    if (e < 2) return a;
    std::int64_t base = a, result = 1;
    while (e > 0) {
        // Each set bit of e multiplies in the current square: a^5 = a^4 * a^1.
        if (e & 1) result = result * base % p_;
        base = base * base % p_;
        e >>= 1;
    }
    return static_cast<std::int32_t>(result);
}

void CoeffField::div(const Coeff* a, const Coeff* b, Coeff* out) const {
    if (*b == 0) fail("division by 0\n");
    // For p = 7 and b = 3: 3^5 = 243, which is 5 mod 7, and 3 * 5 = 15, which is 1 mod 7.
    std::int64_t inv = power(*b, p_ - 2);
    *out = static_cast<Coeff>(inv * *a % p_);
}

void CoeffField::release(Coeff* c) { cells_.free(c); }

bool isPrime(std::int64_t p) {
    if (p < 2 || p >= (std::int64_t{1} << 31)) return false;
    if (p < 4) return true;
    if (p % 2 == 0) return false;
    // Only odd divisors up to the square root are tried, since even p were handled above.
    for (std::int64_t d = 3; d * d <= p; d += 2)
        if (p % d == 0) return false;
    return true;
}

} // namespace velmora
