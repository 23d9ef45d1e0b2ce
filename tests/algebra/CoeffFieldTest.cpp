/*
 * Checks CoeffField arithmetic mod a prime p, the isPrime test, and FastMod's remainders of
 * products, each against plain modular arithmetic. Values live in Coeff cells that are drawn from
 * a field and released back to it. Residues are expected in [0, p). mul writes into its second
 * operand, while add and div write into a third cell that may alias an operand.
 */
#include "algebra/CoeffField.hpp"
#include "algebra/FastMod.hpp"
#include "core/VelmoraError.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace velmora;

namespace {

// Holds one field cell for a scope and returns it to the same field when destroyed; operator*
// reads the stored residue.
struct Cell {
    CoeffField& f;
    Coeff* c;
    Cell(CoeffField& field, long long v) : f(field), c(field.newCoeff(v)) {}
    ~Cell() { f.release(c); }
    int operator*() const { return *c; }
};

TEST(CoeffField, NewCoeffStoresTheResidue) {
    CoeffField f(7);
    struct Row {
        long long v;
        int expected;
    };
    // Negatives map into [0, p): -3 + 7 = 4, and -7 and 7 both become 0.
    for (Row r : {Row{-3, 4}, Row{7, 0}, Row{0, 0}, Row{6, 6}, Row{-7, 0}}) {
        Cell c(f, r.v);
        EXPECT_EQ(*c, r.expected) << r.v;
    }
    // -100 + 15*7 = 5.
    Coeff* big = f.newCoeffReduced(-100);
    EXPECT_EQ(*big, 5);
    f.release(big);
}

TEST(CoeffField, ArithmeticModSeven) {
    CoeffField f(7);
    Cell a(f, 3), b(f, 5), out(f, 0);
    f.neg(a.c);
    EXPECT_EQ(*a, 4);
    f.neg(a.c);
    // mul writes the product into its second argument: 3*5 = 15 = 1 mod 7, while a stays 3.
    f.mul(a.c, b.c);
    EXPECT_EQ(*b, 1);
    EXPECT_EQ(*a, 3);
    // 3^4 = 81 = 11*7 + 4.
    EXPECT_EQ(f.power(3, 4), 4);
    *b.c = 5;
    // 5*3 = 15 = 1 mod 7, so 1/5 is 3 and 3/5 = 3*3 = 9 = 2.
    f.div(a.c, b.c, out.c);
    EXPECT_EQ(*out, 2);
}

TEST(CoeffField, AddMayWriteIntoAnOperand) {
    CoeffField f(7);
    Cell a(f, 5), b(f, 4), out(f, 0);
    f.add(a.c, b.c, out.c);
    // 5 + 4 = 9 = 2 mod 7 both times, so an output that aliases an input still gets the full sum.
    f.add(a.c, b.c, a.c);
    EXPECT_EQ(*a, *out);
    EXPECT_EQ(*out, 2);
}

TEST(CoeffField, CharacteristicTwo) {
    CoeffField f(2);
    Cell a(f, 1), b(f, 1), out(f, 0);
    f.div(a.c, b.c, out.c);
    EXPECT_EQ(*out, 1);
    f.add(a.c, b.c, out.c);
    EXPECT_EQ(*out, 0);
}

TEST(CoeffField, DivisionByZeroFails) {
    CoeffField f(7);
    Cell a(f, 3), z(f, 0), out(f, 1);
    try {
        // The call throws VelmoraError without writing out, which keeps its 1. perrorForm begins
        // with the text followed by ": ".
        f.div(a.c, z.c, out.c);
        FAIL() << "expected a failure";
    } catch (const VelmoraError& e) {
        EXPECT_EQ(e.text(), "division by 0\n");
        EXPECT_EQ(e.perrorForm().rfind("division by 0\n: ", 0), 0u);
    }
    EXPECT_EQ(*out, 1);
}

TEST(CoeffField, LargePrimeProductsAreExact) {
    // (p-1)^2 overflows 32 bits; the field must still give 1.
    const std::int32_t p = 2147483647;
    CoeffField f(p);
    // p - 1 is -1 mod p, so its square is 1 even though the integer product exceeds 32 bits.
    Cell a(f, p - 1), b(f, p - 1), inv(f, 0);
    f.mul(a.c, b.c);
    EXPECT_EQ(*b, 1);
    Cell x(f, 123456789), one(f, 1);
    // div writes 1/x into inv, then mul writes x * inv back into inv, which must be 1.
    f.div(one.c, x.c, inv.c);
    f.mul(x.c, inv.c);
    EXPECT_EQ(*inv, 1);
}

TEST(CoeffField, InversesExistForEveryNonZeroResidue) {
    for (std::int32_t p : {2, 3, 7, 101}) {
        CoeffField f(p);
        // Every residue 1..p-1 must have an inverse with v * inv = 1.
        for (int v = 1; v < p; ++v) {
            Cell a(f, v), one(f, 1), inv(f, 0);
            f.div(one.c, a.c, inv.c);
            f.mul(a.c, inv.c);
            EXPECT_EQ(*inv, 1) << "p=" << p << " v=" << v;
        }
    }
}

TEST(CoeffField, IsPrimeBounds) {
    struct Row {
        long long p;
        bool prime;
    };
    for (Row r : {Row{1, false}, Row{2, true}, Row{4, false}, Row{32003, true}, Row{46341, false},
                  Row{2147483647, true}, Row{2147483659LL, false}, Row{-7, false}, Row{0, false}})
        EXPECT_EQ(isPrime(r.p), r.prime) << r.p;
}

} // namespace

// Both remainder paths (the 32-bit one below 2^16, the double estimate
// above) against the division they replace, at the edges and at random.
TEST(FastMod, ProductsMatchTheRemainderOfDivision) {
    // The primes lie on both sides of 2^16 and go up to 2^31 - 1, so both remainder paths run.
    const std::uint32_t primes[] = {2, 3, 7, 251, 32003, 65521, 65537, 1000003, 2147483647};
    std::mt19937 random(7);
    for (std::uint32_t p : primes) {
        const FastMod mod(p);
        // Edge operands come first, then 200 random residues. When p is 2, p - 2 is replaced by 0.
        std::vector<std::uint32_t> operands = {0, 1, p - 1, p / 2, p > 2 ? p - 2 : 0};
        for (int i = 0; i < 200; ++i) operands.push_back(static_cast<std::uint32_t>(random() % p));
        // The reference product is taken in 64 bits, so it cannot wrap before the remainder.
        for (std::uint32_t a : operands)
            for (std::uint32_t b : operands)
                ASSERT_EQ(mod.mul(a, b), static_cast<std::uint32_t>(std::uint64_t{a} * b % p))
                    << a << " * " << b << " mod " << p;
        // Any 32-bit word, for the primes whose products fit one.
        ASSERT_EQ(mod.reducesWords(), p < (1u << 16)) << p;
        // reduce of a whole word is checked only where reducesWords holds, which the assertion
        // above ties to p < 2^16.
        if (!mod.reducesWords()) continue;
        // The words include p and its neighbours, the largest 32-bit word and two values around
        // 0xc0000000, followed by 2000 random words.
        std::vector<std::uint32_t> words = {0, 1, p, p - 1, p + 1, 0xffffffffu, 0xc0000000u, 0xbfffffffu};
        for (int i = 0; i < 2000; ++i) words.push_back(static_cast<std::uint32_t>(random()));
        for (std::uint32_t x : words) ASSERT_EQ(mod.reduce(x), x % p) << x << " mod " << p;
    }
}
