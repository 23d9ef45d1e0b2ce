// Fuzz target: the byte form decoder. The first byte chooses the number of
// variables (0 to 30), the rest is the message as 32-bit words. The decoder
// may refuse the message (VelmoraError) but must never read outside it; what
// it accepts must write back to a message it reads again unchanged.
#include "algebra/Algebra.hpp"
#include "algebra/PolyPtr.hpp"
#include "text/MessageCodec.hpp"
#include "text/PolyText.hpp"
#include "core/VelmoraError.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velmora;

std::unique_ptr<Algebra> algebraWith(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("x" + std::to_string(i));
    return std::make_unique<Algebra>(std::make_unique<Ring>(n, std::move(names), OrderDegRevLex, 0),
                                     std::make_unique<CoeffField>(32003));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static std::unique_ptr<Algebra> algebras[31];
    const int n = data[0] % 31;
    if (!algebras[n]) algebras[n] = algebraWith(n);
    Algebra& A = *algebras[n];

    ByteForm message((size - 1) / 4);
    if (!message.empty()) std::memcpy(message.data(), data + 1, message.size() * 4);
    SyzPoly* s = nullptr;
    try {
        int read = 0;
        s = readSyzPoly(A, message, &read);
        if (read != messageSize(message)) std::abort();
    } catch (const VelmoraError&) {
        return 0;
    }
    ByteForm first, second;
    writeSyzPoly(A, first, *s);
    A.freeSyzPoly(s);
    SyzPoly* again = readSyzPoly(A, first);
    writeSyzPoly(A, second, *again);
    A.freeSyzPoly(again);
    if (first != second) std::abort();
    return 0;
}
