// The message byte form of polynomials and the run's envelopes: what travels
// between master and slaves, and whose size sets the cost of a message.

#include "text/MessageCodec.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/VelmoraError.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmora {

namespace {

[[noreturn]] void malformed(const char* why) {
    throw VelmoraError(std::string("malformed message: ") + why + "\n", {}, VelmoraError::Stream::Error, 0);
}

// Header words of the envelopes before their message, with a sugar of one word.
constexpr std::size_t kUpdateHeader = 1;
constexpr std::size_t kPairHeader = 4;
constexpr std::size_t kAnswerHeader = 4;

// A sugar from -1 to 2^31 - 1 takes one word, so that the envelopes of every
// run so far keep their size (a real run records the bytes it sends); a
// larger one takes this mark and then its low and high 32 bits.
constexpr std::int32_t kWideSugar = std::numeric_limits<std::int32_t>::min();
constexpr std::size_t kWideSugarWords = 3;

bool narrowSugar(std::int64_t sugar) { return sugar >= -1 && sugar <= std::numeric_limits<std::int32_t>::max(); }

std::size_t sugarWords(std::int64_t sugar) { return narrowSugar(sugar) ? 1 : kWideSugarWords; }

void appendSugar(ByteForm& out, std::int64_t sugar) {
    if (narrowSugar(sugar)) {
        out.push_back(static_cast<std::int32_t>(sugar));
        return;
    }
    const auto bits = static_cast<std::uint64_t>(sugar);
    out.push_back(kWideSugar);
    out.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
    out.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)));
}

// Reads the sugar at words[at] of an envelope of `count` words and moves
// `at` past it. One value has one form: a wide sugar that would fit in one
// word, or a narrow one below -1, is refused.
std::int64_t readSugar(const std::int32_t* words, std::size_t count, std::size_t& at) {
    if (at >= count) malformed("a sugar is missing");
    const std::int32_t word = words[at];
    if (word != kWideSugar) {
        if (word < -1) malformed("a negative sugar");
        ++at;
        return word;
    }
    if (count - at < kWideSugarWords) malformed("a wide sugar cut short");
    const std::uint64_t bits = static_cast<std::uint32_t>(words[at + 1]) |
                               static_cast<std::uint64_t>(static_cast<std::uint32_t>(words[at + 2])) << 32;
    const auto sugar = static_cast<std::int64_t>(bits);
    if (narrowSugar(sugar) || sugar < -1) malformed("a wide sugar that is not one");
    at += kWideSugarWords;
    return sugar;
}

} // namespace

// Walks the headers of a message and makes sure every polynomial form it
// announces lies inside it and that it ends where its size word says, so that
// reading it touches no word outside the message.
MessageView::MessageView(const std::int32_t* words, std::size_t count, int numVars)
    : words_(words), count_(count), numVars_(numVars) {
    if (count < 3) malformed("shorter than its header");
    if (static_cast<std::int64_t>(words[0]) != 4 * static_cast<std::int64_t>(count))
        malformed("its size word does not match its length");
    const std::int64_t companions = words[1];
    if (companions < 0) malformed("negative number of components");
    const auto size = static_cast<std::int64_t>(count);
    std::int64_t pos = 2;
    for (std::int64_t i = 0; i <= companions; ++i) {
        if (pos >= size) malformed("a polynomial form is missing");
        const std::int64_t t = std::max<std::int64_t>(words[static_cast<std::size_t>(pos)], 0);
        pos += 1 + t * (numVars + 1);
        if (pos > size) malformed("a polynomial form runs past its end");
    }
    if (pos != size) malformed("words left over after its last polynomial form");
}

PolyForm MessageView::form(std::size_t at) const { return {std::max<std::int32_t>(words_[at], 0), words_ + at + 1}; }

PolyForm MessageView::companion(std::int32_t k) const {
    std::size_t at = 2;
    for (std::int32_t i = 0; i <= k; ++i) at += 1 + static_cast<std::size_t>(form(at).terms) * (numVars_ + 1);
    return form(at);
}

MessageWriter::MessageWriter(ByteForm& scratch, std::int32_t companions) : scratch_(scratch) {
    scratch_.clear();
    scratch_.push_back(0);
    scratch_.push_back(companions);
}

void MessageWriter::poly(const Algebra& A, const Poly* P) {
    poly([&](ByteForm& words) { return P != nullptr ? A.appendTerms(*P, words) : 0; });
}

namespace {

// Checks a message's length in words and gives its size in bytes.
std::int32_t sizeOfWords(std::uint64_t words) {
    if (words > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max() / 4))
        throw VelmoraError("message too large: more than 2^31 bytes\n", {}, VelmoraError::Stream::Error, 0);
    return static_cast<std::int32_t>(4 * words);
}

} // namespace

void MessageWriter::stampLength() { scratch_[0] = sizeOfWords(scratch_.size()); }

int polyMessageSize(std::int64_t terms, int numVars) { return formsMessageSize(0, terms, numVars); }

int formsMessageSize(std::int32_t companions, std::int64_t terms, int numVars) {
    // The size word, the companions' count, a term count per form, then the terms.
    const auto width = static_cast<std::uint64_t>(numVars) + 1;
    const auto count = static_cast<std::uint64_t>(std::max<std::int64_t>(terms, 0));
    const auto forms = static_cast<std::uint64_t>(std::max<std::int32_t>(companions, 0)) + 1;
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max() / 4;
    return sizeOfWords(count > most / width ? most : 2 + forms + count * width);
}

int MessageWriter::finish(ByteForm& out) {
    // The scratch buffer keeps its room for the next message: only out is
    // made to measure.
    stampLength();
    ByteForm(scratch_.begin(), scratch_.end()).swap(out);
    return out[0];
}

int MessageWriter::finishInPlace() {
    stampLength();
    if (scratch_.capacity() != scratch_.size()) ByteForm(scratch_.begin(), scratch_.end()).swap(scratch_);
    return scratch_[0];
}

int MessageWriter::finishWithRoom() {
    stampLength();
    return scratch_[0];
}

void checkMessageForm(const ByteForm& message, int numVars) { MessageView(message, numVars); }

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

Poly* readPolyForm(Algebra& A, PolyForm form) { return A.polyFromTerms(form.words, form.terms); }

int writeSyzPoly(const Algebra& A, ByteForm& out, const SyzPoly& s) {
    // Written once into a scratch buffer of this thread, which keeps its room
    // from message to message, then copied into a buffer of exactly its size:
    // no second walk over the terms, no growth of out.
    thread_local ByteForm scratch;
    MessageWriter writer(scratch, s.count);
    writer.poly(A, s.poly);
    for (std::int32_t i = 0; i < s.count; ++i) writer.poly(A, s.comps[i]);
    return writer.finish(out);
}

SyzPoly* readSyzPoly(Algebra& A, const MessageView& message) {
    PolyPtr poly(A, readPolyForm(A, message.poly()));
    SyzPolyPtr s(A, A.newSyzPoly(poly.get(), message.companions()));
    poly.release();
    // The companions follow one another: each begins where the last ends.
    const std::size_t width = static_cast<std::size_t>(A.ring().numVars()) + 1;
    PolyForm form = message.poly();
    for (std::int32_t i = 0; i < message.companions(); ++i) {
        const std::int32_t* at = form.words + static_cast<std::size_t>(form.terms) * width;
        form = {std::max<std::int32_t>(at[0], 0), at + 1};
        s->comps[i] = readPolyForm(A, form);
    }
    return s.release();
}

SyzPoly* readSyzPoly(Algebra& A, const ByteForm& message, int* bytesRead) {
    const MessageView view(message, A.ring().numVars());
    SyzPoly* s = readSyzPoly(A, view);
    if (bytesRead != nullptr) *bytesRead = view.bytes();
    return s;
}

void writeUpdateEnvelope(ByteForm& out, const ByteForm& message) {
    out.clear();
    out.reserve(kUpdateHeader + message.size());
    out.push_back(static_cast<std::int32_t>(EnvelopeKind::Update));
    out.insert(out.end(), message.begin(), message.end());
}

void writePairEnvelope(ByteForm& out, std::int32_t first, std::int32_t second, std::int64_t sugar,
                       const ByteForm* stored) {
    const bool again = stored != nullptr && !stored->empty();
    out.clear();
    out.reserve(kPairHeader - 1 + sugarWords(sugar) + (again ? stored->size() : 0));
    out.push_back(static_cast<std::int32_t>(again ? EnvelopeKind::Result : EnvelopeKind::Pair));
    out.push_back(first);
    out.push_back(second);
    appendSugar(out, sugar);
    if (again) out.insert(out.end(), stored->begin(), stored->end());
}

void writeStopEnvelope(ByteForm& out) { out.assign(1, static_cast<std::int32_t>(EnvelopeKind::Stop)); }

void writeAnswerEnvelope(ByteForm& out, std::int32_t first, std::int32_t second, std::int64_t sugar, std::int32_t steps,
                         const ByteForm& message) {
    out.clear();
    out.reserve(kAnswerHeader - 1 + sugarWords(sugar) + message.size());
    out.insert(out.end(), {first, second});
    appendSugar(out, sugar);
    out.push_back(steps);
    out.insert(out.end(), message.begin(), message.end());
}

WorkEnvelope readWorkEnvelope(const std::int32_t* words, std::size_t count) {
    if (count == 0) malformed("empty");
    WorkEnvelope w;
    switch (words[0]) {
    case static_cast<std::int32_t>(EnvelopeKind::Stop):
        if (count != 1) malformed("a stop with words after it");
        w.kind = EnvelopeKind::Stop;
        return w;
    case static_cast<std::int32_t>(EnvelopeKind::Update):
        w.kind = EnvelopeKind::Update;
        w.message = words + kUpdateHeader;
        w.messageWords = count - kUpdateHeader;
        return w;
    case static_cast<std::int32_t>(EnvelopeKind::Pair):
    case static_cast<std::int32_t>(EnvelopeKind::Result): {
        w.kind = static_cast<EnvelopeKind>(words[0]);
        if (count < kPairHeader) malformed("a pair without its elements");
        w.first = words[1];
        w.second = words[2];
        std::size_t at = 3;
        w.sugar = readSugar(words, count, at);
        if (w.kind == EnvelopeKind::Pair && count != at) malformed("a pair with words after it");
        if (w.kind == EnvelopeKind::Result) {
            w.message = words + at;
            w.messageWords = count - at;
        }
        return w;
    }
    default: malformed("an envelope of unknown kind");
    }
}

AnswerEnvelope readAnswerEnvelope(const std::int32_t* words, std::size_t count) {
    if (count < kAnswerHeader) malformed("an answer without its pair");
    AnswerEnvelope a;
    a.first = words[0];
    a.second = words[1];
    std::size_t at = 2;
    a.sugar = readSugar(words, count, at);
    if (at >= count) malformed("an answer without its pair");
    a.steps = words[at++];
    a.message = words + at;
    a.messageWords = count - at;
    return a;
}

} // namespace velmora
