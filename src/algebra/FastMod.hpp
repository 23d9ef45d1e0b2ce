// FastMod: products modulo the field's prime p < 2^31 without a division
// instruction. For p < 2^16 a product fits 32 bits and its remainder is two
// multiplications by a precomputed 64-bit inverse (Lemire, Kaser and Kurz,
// "Faster remainder by direct computation", 2019). Larger primes estimate
// the quotient in double precision, which is off by at most one for
// operands below p; the remainder's range check repairs it.
#pragma once

#include <cstdint>

namespace velmora {

class FastMod {
public:
    explicit FastMod(std::uint32_t p)
        : p_(p), inverse_(1.0 / static_cast<double>(p)),
          magic_(p < (std::uint32_t{1} << 16) ? ~std::uint64_t{0} / p + 1 : 0) {}

    std::uint32_t p() const { return p_; }
    // a * b mod p. Precondition: a, b < p.
    std::uint32_t mul(std::uint32_t a, std::uint32_t b) const {
        if (magic_ != 0) {
            __extension__ using Wide = unsigned __int128;
            const std::uint64_t fraction = magic_ * (a * b);
            return static_cast<std::uint32_t>((static_cast<Wide>(fraction) * p_) >> 64);
        }
        const std::uint64_t x = std::uint64_t{a} * b;
        // Below 2^62, so the signed conversion (one instruction) is exact enough.
        const auto q = static_cast<std::uint64_t>(
            static_cast<std::int64_t>(static_cast<double>(a) * static_cast<double>(b) * inverse_));
        auto r = static_cast<std::int64_t>(x - q * p_);
        if (r < 0) r += p_;
        else if (r >= static_cast<std::int64_t>(p_)) r -= p_;
        return static_cast<std::uint32_t>(r);
    }
    // Whether reduce() may be used: p < 2^16.
    bool reducesWords() const { return magic_ != 0; }
    // x mod p for any 32-bit x. Precondition: reducesWords().
    std::uint32_t reduce(std::uint32_t x) const {
        __extension__ using Wide = unsigned __int128;
        return static_cast<std::uint32_t>((static_cast<Wide>(magic_ * x) * p_) >> 64);
    }
    // a + b mod p. Precondition: a, b < p.
    std::uint32_t add(std::uint32_t a, std::uint32_t b) const {
        const std::uint32_t s = a + b;
        return s >= p_ ? s - p_ : s;
    }

private:
    std::uint32_t p_;
    double inverse_;
    std::uint64_t magic_; // 2^64 / p rounded up, for p < 2^16; else 0
};

} // namespace velmora
