// Fuzz target: the text of a whole input file. Reading may refuse the text
// (VelmoraError) but must never crash, leak or misbehave; what it accepts must
// print and read back to the same polynomials in both text forms.
#include "core/VelmoraError.hpp"
#include "text/InputReader.hpp"
#include "text/MessageCodec.hpp"
#include "text/PolyText.hpp"
#include "text/LineTokens.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace velmora;

// Names the symbolic reader can take back: a letter first, no separator.
bool readableNames(const Ring& ring) {
    for (const std::string& name : ring.varNames()) {
        const char c = name.empty() ? '\0' : name[0];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
        for (char d : name)
            if (LineTokens::isSeparator(d, LineTokens::Separators::Symbolic) || d == '+' || d == '-') return false;
        for (const std::string& other : ring.varNames())
            if (&other != &name && other == name) return false; // the first of equal names wins
    }
    return true;
}

bool samePoly(const Algebra& A, const Poly& a, const Poly& b) {
    std::string ta, tb;
    printPolyDense(A, ta, a);
    printPolyDense(A, tb, b);
    return ta == tb;
}

void roundTrip(Algebra& A, const Poly& P, bool symbolic) {
    std::string text;
    if (symbolic) printPoly(A, text, P);
    else printPolyDense(A, text, P);
    Poly* back = symbolic ? readPoly(A, text) : readPolyDense(A, text);
    const bool same = samePoly(A, P, *back);
    A.deletePoly(back);
    if (!same) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        InputFile file = readInputStream(in, "fuzz.in");
        Algebra& A = *file.algebra;
        const bool names = readableNames(A.ring());
        for (const SyzPolyPtr& s : file.polys) {
            roundTrip(A, *s->poly, false);
            if (names) roundTrip(A, *s->poly, true);
        }
    } catch (const VelmoraError&) {}
    return 0;
}
