// The message byte form of polynomials: what travels between master and
// slaves in a simulated run, and whose size sets the cost of the message.

#include "text/MessageCodec.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/VelmoraError.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmora {

namespace {

[[noreturn]] void malformed(const char* why) {
    throw VelmoraError(std::string("malformed message: ") + why + "\n", {},
                       VelmoraError::Stream::Error, 0);
}

} // namespace

// Walks the headers of a message and makes sure every polynomial form it
// announces lies inside it and that it ends where its size word says, so that
// reading it touches no word outside the message.
void checkMessageForm(const ByteForm& message, int numVars) {
    if (message.size() < 3) malformed("shorter than its header");
    if (static_cast<std::int64_t>(message[0]) != 4 * static_cast<std::int64_t>(message.size()))
        malformed("its size word does not match its length");
    const std::int64_t count = message[1];
    if (count < 0) malformed("negative number of components");
    const auto size = static_cast<std::int64_t>(message.size());
    std::int64_t pos = 2;
    for (std::int64_t i = 0; i <= count; ++i) {
        if (pos >= size) malformed("a polynomial form is missing");
        const std::int64_t t = std::max<std::int64_t>(message[static_cast<std::size_t>(pos)], 0);
        pos += 1 + t * (numVars + 1);
        if (pos > size) malformed("a polynomial form runs past its end");
    }
    if (pos != size) malformed("words left over after its last polynomial form");
}

int writePolyBytes(const Algebra& A, ByteForm& out, const Poly& P) {
    const std::size_t start = out.size();
    out.push_back(0);
    out[start] = A.appendTerms(P, out);
    return static_cast<int>(4 * (out.size() - start));
}

Poly* readPolyBytes(Algebra& A, const std::int32_t* words, int& bytesRead) {
    const int n = A.ring().numVars();
    const std::int32_t t = words[0];
    Poly* P = A.polyFromTerms(words + 1, std::max(t, 0));
    bytesRead = t <= 0 ? 4 : static_cast<int>(4 * (1 + static_cast<std::int64_t>(t) * (n + 1)));
    return P;
}

int writeSyzPoly(const Algebra& A, ByteForm& out, const SyzPoly& s) {
    // The message is written once into a scratch buffer of this thread, which
    // keeps its room from message to message, and then copied into a buffer
    // of exactly its size: no second walk over the terms, no growth of out.
    thread_local ByteForm scratch;
    scratch.clear();
    scratch.push_back(0);
    scratch.push_back(s.count);
    auto writeOne = [&](const Poly* P) {
        if (P != nullptr) writePolyBytes(A, scratch, *P);
        else scratch.push_back(0);
    };
    writeOne(s.poly);
    for (std::int32_t i = 0; i < s.count; ++i) writeOne(s.comps[i]);
    return finishMessage(scratch, out);
}

int finishMessage(ByteForm& scratch, ByteForm& out) {
    if (scratch.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 4))
        throw VelmoraError("message too large: more than 2^31 bytes\n", {},
                           VelmoraError::Stream::Error, 0);
    scratch[0] = static_cast<std::int32_t>(4 * scratch.size());
    ByteForm(scratch.begin(), scratch.end()).swap(out);
    return out[0];
}

SyzPoly* readSyzPoly(Algebra& A, const ByteForm& message, int* bytesRead) {
    const int n = A.ring().numVars();
    checkMessageForm(message, n);
    const std::int32_t count = message[1];
    int read = 0;
    PolyPtr poly(A, readPolyBytes(A, message.data() + 2, read));
    std::size_t pos = 2 + static_cast<std::size_t>(read / 4);
    SyzPolyPtr s(A, A.newSyzPoly(poly.get(), count));
    poly.release();
    for (std::int32_t i = 0; i < count; ++i) {
        s->comps[i] = readPolyBytes(A, message.data() + pos, read);
        pos += static_cast<std::size_t>(read / 4);
    }
    if (bytesRead != nullptr) *bytesRead = static_cast<int>(4 * pos);
    return s.release();
}

} // namespace velmora
