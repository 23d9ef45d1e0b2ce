// RelationTables: the rewriting coefficients of the non-commutative algebras
// and the left product t * P they drive. WAlgebra and PBW_Algebra each own one
// (never shared between algebras, never process-wide), built once at
// construction for the algebra's own prime and only read afterwards.
//
// A Weyl-type pair (partner r of variable i) satisfies x_i * x_r = x_r * x_i + 1,
// a shift-type pair x_i * x_r = x_r * x_i + x_r. Standard monomials put x_r to
// the left of x_i, so a power x_i^e * x_r^f is rewritten as
//   Weyl:  sum_j (e choose j) * f!/(f-j)! * x_r^(f-j) * x_i^(e-j)
//   shift: sum_j (e choose j) * f^j       * x_r^f     * x_i^(e-j)
// with the coefficients looked up, never computed, during a product. Exponents
// from 1 to kMaxExponent are covered.
#pragma once

#include "algebra/CoeffField.hpp"
#include "core/PolyTypes.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class Algebra;

class RelationTables {
public:
    static constexpr int kMaxExponent = 50; // largest exponent the tables cover
    static constexpr int kMemoSize = 52;    // factorials and binomials are 52 x 52

    // Fills binomials, factorials and the Weyl-type table, and the shift-type
    // table too when withShiftTable. `overflowText` is the failure a product
    // throws when an exponent lies outside the tables (each algebra names
    // itself in it). Keeps a reference to the field, which must outlive it
    // (the owning algebra holds both).
    RelationTables(const CoeffField& field, bool withShiftTable, std::string overflowText);

    // Refuses a relation or partner array that does not fit a ring of n
    // variables (a size other than n, or an entry of n or more): a product
    // would read outside the monomials. Throws "<owner>: relation array does
    // not fit the ring".
    static void checkArray(const std::vector<int>& array, int n, const std::string& owner);

    // n (n-1) ... (n-i+1) mod p, memoised. Throws "factorial: n>=i>=0 expected"
    // unless n >= i >= 0, and "factorial: n<=51 expected" beyond the memo table.
    std::int32_t factorial(int n, int i);
    // (a choose b) mod p by the addition rule (never by division), memoised.
    // Throws "binom: a>=b>=0 expected" unless a >= b >= 0, and
    // "binom: a<=51 expected" beyond the memo table.
    std::int32_t binom(int a, int b);

    // Table entries for exponents e = k+1 of the left variable and f = j+1 of
    // its partner, term l of the sum. Preconditions: 0 <= k, j < 50, 0 <= l <= 50.
    std::int32_t weylEntry(int k, int j, int l) const { return weyl_[index(k, j, l)]; }
    std::int32_t shiftEntry(int k, int j, int l) const { return shift_[index(k, j, l)]; }
    bool hasShiftTable() const { return !shift_.empty(); }
    const std::string& overflowText() const { return overflowText_; }

    // P := t * P in the algebra `A` (whose field must be the one the tables
    // were built for); t is not changed. weylPartner[i] >= 0 gives variable i
    // a Weyl-type step with that partner; otherwise, when shiftPartner is given
    // and shiftPartner[i] >= 0, a shift-type step. Both arrays hold numVars
    // entries. Variables with a partner are multiplied on one after another in
    // increasing index order, the others last by adding exponents.
    // Throws overflowText() when a step meets an exponent outside 1..50 (on
    // the left variable or on the partner in a term of P); P is then a valid
    // polynomial of unspecified value and nothing leaks.
    void multiply(Algebra& A, const Term* t, Poly& P, const std::vector<int>& weylPartner,
                  const std::vector<int>* shiftPartner) const;

private:
    enum class Step { Weyl, Shift };

    static std::size_t index(int k, int j, int l) {
        return (static_cast<std::size_t>(k) * kMaxExponent + static_cast<std::size_t>(j)) * (kMaxExponent + 1) +
               static_cast<std::size_t>(l);
    }
    std::int32_t& memo(std::vector<std::int32_t>& table, int row, int col) {
        return table[static_cast<std::size_t>(row) * kMemoSize + static_cast<std::size_t>(col)];
    }
    // P := x_i^e * P where x_r is x_i's partner of the given kind.
    void step(Algebra& A, Poly& P, int i, int r, int e, Step kind) const;

    const CoeffField& field_;
    std::string overflowText_;
    std::vector<std::int32_t> factorials_; // 52 x 52, -1 while not computed
    std::vector<std::int32_t> binomials_;  // 52 x 52, -1 while not computed
    std::vector<std::int32_t> weyl_;       // 50 x 50 x 51
    std::vector<std::int32_t> shift_;      // 50 x 50 x 51, empty for Weyl algebras
};

} // namespace velmora
