// Ring: the variables of one input file, their names and the term order, and
// the pool every monomial of the file is taken from. Read-only after
// construction except for its pool.
#pragma once

#include "core/FStash.hpp"
#include "core/PolyTypes.hpp"

#include <memory>
#include <string>
#include <vector>

namespace velmora {

enum OrderKind : std::int32_t {
    OrderLex = 0,
    OrderGlex = 1,
    OrderDegRevLex = 2,
    OrderEliminate = 3,
    OrderProduct = 4,
};

class Ring {
public:
    static constexpr int kMaxVars = 30;

    // Copies the names and (for OrderProduct) the block sizes. Preconditions,
    // checked by the reader: 0 <= numVars <= 30, names.size() == numVars,
    // 0 <= orderCount <= numVars for OrderEliminate, block sizes >= 0 adding
    // up to at most numVars for OrderProduct (blockSizes.size() is m).
    Ring(int numVars, std::vector<std::string> names, int orderKind, int orderCount, std::vector<int> blockSizes = {});
    ~Ring();

    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    int numVars() const { return numVars_; }
    const std::string& varName(int i) const { return varNames_[static_cast<std::size_t>(i)]; }
    const std::vector<std::string>& varNames() const { return varNames_; }
    int orderKind() const { return orderKind_; }
    int orderCount() const { return orderCount_; }
    int blockCount() const { return static_cast<int>(blockSizes_.size()); }
    const std::vector<int>& blockSizes() const { return blockSizes_; }
    // Name of the order as on the ORDER line ("LEX", "GLEX", "DEGREVLEX", ...).
    std::string orderName() const;

    // 1 if a > b, -1 if a < b, 0 if equal under the order. Reads exponents only,
    // allocates nothing.
    int compare(const Monom* a, const Monom* b) const;
    // compare() given both total degrees, which a merge of products knows
    // already: GLEX and DEGREVLEX then skip summing the exponents.
    int compare(const Monom* a, std::int64_t degreeA, const Monom* b, std::int64_t degreeB) const;

    // Exponent-wise helpers.
    bool sameExponents(const Monom* a, const Monom* b) const;
    bool divides(const Monom* a, const Monom* b) const; // a | b
    // Total degree, in 64 bits: 30 exponents of up to 2^31 - 1 each add up
    // beyond 32 bits.
    std::int64_t degree(const Monom* m) const;

    // A new monomial of this ring with every exponent 0.
    Monom* newMonom();
    // A new monomial with the exponents of m.
    Monom* copyMonom(const Monom* m);
    void freeMonom(Monom* m);
    FStash& monoms() { return *monoms_; }
    const FStash& monoms() const { return *monoms_; }

private:
    int numVars_;
    std::vector<std::string> varNames_;
    int orderKind_;
    int orderCount_;
    std::vector<int> blockSizes_;
    std::unique_ptr<FStash> monoms_;
};

// The text of the engine error a product throws when an exponent of its
// result would leave the 32-bit range.
inline constexpr const char* kExponentOverflowText = "exponent overflow: a product's exponent does not fit 32 bits\n";

// Throws that error (a failure of the computation, not of the system: the
// perror form ends in "Success").
[[noreturn]] void failExponentOverflow();

// Block size of a monomial of n variables: the exps pointer and n exponents,
// rounded up so that every block stays pointer-aligned.
constexpr int monomBlockSize(int numVars) {
    int raw = static_cast<int>(sizeof(Monom)) + 4 * numVars;
    int align = static_cast<int>(alignof(Monom));
    return (raw + align - 1) / align * align;
}

} // namespace velmora
