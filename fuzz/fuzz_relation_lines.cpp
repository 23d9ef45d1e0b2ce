// Fuzz target: the relation lines of the non-commutative algebras and the
// products they define. The first byte chooses the number of variables (0 to
// 6); the rest stands where the RING line's kind word begins, so it holds the
// relation lists and then the polynomial section. An accepted file has its
// polynomials multiplied pairwise: the algebra may refuse (VelmoraError), but
// must never crash or leak.
#include "core/VelmoraError.hpp"
#include "text/InputReader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using namespace velmora;

// Keeps one input cheap: products of long polynomials only cost time.
constexpr std::size_t kMaxPolys = 4;
constexpr int kMaxTerms = 12;

int termCount(const Poly& P) {
    int count = 0;
    for (const Term* t = P.first; t != nullptr; t = t->next) ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int n = data[0] % 7;
    std::string text = "COEFFRING Zp\nCHAR 32003\nNUMVAR " + std::to_string(n) + "\nVARNAMES";
    for (int i = 0; i < n; ++i) text += " x" + std::to_string(i);
    text += "\nORDER DEGREVLEX\nRING ";
    text.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::istringstream in(text);
    try {
        InputFile file = readInputStream(in, "fuzz.in");
        Algebra& A = *file.algebra;
        const std::size_t count = std::min(file.polys.size(), kMaxPolys);
        for (std::size_t i = 0; i < count; ++i) {
            if (termCount(*file.polys[i]->poly) > kMaxTerms) continue;
            for (std::size_t j = 0; j < count; ++j) {
                if (termCount(*file.polys[j]->poly) > kMaxTerms) continue;
                Poly* out = A.newPoly();
                try {
                    A.product(*file.polys[i]->poly, *file.polys[j]->poly, *out);
                } catch (...) {
                    A.deletePoly(out);
                    throw;
                }
                A.deletePoly(out);
            }
        }
    } catch (const VelmoraError&) {}
    return 0;
}
