// The message byte form of polynomials: what travels between master and
// slaves, and whose size sets the cost of a message. A message is a sequence
// of 32-bit words: its size in bytes, the number of companions, then the
// polynomial forms (a term count, then per term its coefficient and exponents).
//
// This file is the only code that knows that layout. Senders write with a
// MessageWriter (or writeSyzPoly); receivers read through a MessageView,
// which checks a message once and then hands out its polynomial forms
// without copying them. The run's envelopes (a pair handed to a slave, the
// slave's answer) are laid out here too: a driver that sends them over a
// wire never indexes a message by hand.
#pragma once

#include "algebra/Algebra.hpp"

#include <cstddef>
#include <cstdint>

namespace velmora {

// One polynomial form inside a message: its terms as words (per term the
// coefficient, then the exponents).
struct PolyForm {
    std::int32_t terms = 0;              // never negative
    const std::int32_t* words = nullptr; // terms * (numVars + 1) words
};

// A checked, read-only view of one message held elsewhere (which must
// outlive the view).
class MessageView {
public:
    // Throws "malformed message: ..." unless every polynomial form the words
    // announce lies inside them and they end where the size word says.
    MessageView(const std::int32_t* words, std::size_t count, int numVars);
    MessageView(const ByteForm& message, int numVars) : MessageView(message.data(), message.size(), numVars) {}

    // The size word: the whole message in bytes.
    int bytes() const { return words_[0]; }
    std::size_t wordCount() const { return count_; }
    const std::int32_t* data() const { return words_; }
    std::int32_t companions() const { return words_[1]; }
    // The main polynomial.
    PolyForm poly() const { return form(2); }
    // Companion k, 0 <= k < companions().
    PolyForm companion(std::int32_t k) const;
    // Every polynomial form one after another, the main one first: each its
    // term count, then its term words (as Reducer::reduceForms reads them).
    const std::int32_t* forms() const { return words_ + 2; }
    bool zero() const { return poly().terms == 0; }
    // The exponents of the main polynomial's first term. Precondition: !zero().
    const std::int32_t* leadExponents() const { return words_ + 4; }

private:
    PolyForm form(std::size_t at) const;

    const std::int32_t* words_;
    std::size_t count_;
    int numVars_;
};

// Writes one message into a buffer of the caller's (which keeps its room
// from message to message): start, one poly() per polynomial form (the main
// one, then each companion), finish.
class MessageWriter {
public:
    // Clears `scratch` and writes the header of a message with `companions`
    // companion polynomials.
    MessageWriter(ByteForm& scratch, std::int32_t companions);

    // Appends one polynomial form whose term words `fill(words)` appends,
    // returning how many terms it wrote.
    template <class Fill>
    void poly(Fill fill) {
        const std::size_t at = scratch_.size();
        scratch_.push_back(0);
        scratch_[at] = fill(scratch_);
    }
    // Appends P's polynomial form (a null P as the zero polynomial).
    void poly(const Algebra& A, const Poly* P);
    // Appends every polynomial form at once, as `fill(words)` appends them:
    // the main one first, each its term count and then its term words (as
    // Reducer::reduceForms writes them).
    template <class Fill>
    void forms(Fill fill) {
        fill(scratch_);
    }
    // Sets the size word and replaces out by the message, of exactly its
    // size; returns the size in bytes. Throws "message too large" beyond 2^31 bytes.
    int finish(ByteForm& out);
    // As finish, leaving the message in the buffer given to the constructor,
    // which is then of exactly its size: a writer that asked for the room
    // it needed at once (a syzygy answer is megabytes) makes no copy.
    int finishInPlace();
    // As finishInPlace, leaving the buffer's room as it is: for a writer
    // that asked at once for more room than the message may need.
    int finishWithRoom();

private:
    // Checks the size and writes it into the first word.
    void stampLength();

    ByteForm& scratch_;
};

// Appends the polynomial form of P; returns the bytes appended.
int writePolyBytes(const Algebra& A, ByteForm& out, const Poly& P);
// Rebuilds a polynomial from the words at `words`; sets bytesRead.
Poly* readPolyBytes(Algebra& A, const std::int32_t* words, int& bytesRead);
// Rebuilds a polynomial from its form in a checked message.
Poly* readPolyForm(Algebra& A, PolyForm form);
// Replaces out by the message form of s; returns its size in bytes, which is
// also its first word. out keeps exactly the message's size.
int writeSyzPoly(const Algebra& A, ByteForm& out, const SyzPoly& s);
// Throws "malformed message" unless every polynomial form the message
// announces lies inside it and it ends where its size word says.
void checkMessageForm(const ByteForm& message, int numVars);
// Rebuilds a SyzPoly from a message, refusing a malformed one before building
// anything; bytesRead (optional) gets its size.
SyzPoly* readSyzPoly(Algebra& A, const ByteForm& message, int* bytesRead = nullptr);
SyzPoly* readSyzPoly(Algebra& A, const MessageView& message);
// The size in bytes of the message of one polynomial of `terms` terms
// without companions, as a MessageWriter writes it (and throws "message too
// large" as it does).
int polyMessageSize(std::int64_t terms, int numVars);
// The same for a polynomial and `companions` companions of `terms` terms
// all together.
int formsMessageSize(std::int32_t companions, std::int64_t terms, int numVars);
// The first word of a message: its size in bytes (0 for no message).
inline int messageSize(const ByteForm& message) { return message.empty() ? 0 : message[0]; }

// The envelopes of a run over a wire, all 32-bit words. Master to slave, in
// the order sent (an update always before the next pair):
//   update  [1, message]                   a new basis element
//   pair    [2, first, second, sugar]      build the s-polynomial and reduce it
//   result  [3, first, second, sugar, message]   reduce this stored result again
//   stop    [4]                            send your records and end
// Slave to master, the answer to a pair or a result:
//   [first, second, sugar, steps, message]
// A sugar is one word from -1 to 2^31 - 1; a larger one is three words: the
// mark -2^31, then its low and its high 32 bits.
enum class EnvelopeKind : std::int32_t { Update = 1, Pair = 2, Result = 3, Stop = 4 };

// What a slave is asked to do, read from its envelope.
struct WorkEnvelope {
    EnvelopeKind kind = EnvelopeKind::Stop;
    std::int32_t first = -1;
    std::int32_t second = -1;
    std::int64_t sugar = -1;
    // The message of an update or a stored result (null otherwise), and its words.
    const std::int32_t* message = nullptr;
    std::size_t messageWords = 0;
};

// The answer to a pair, read from its envelope.
struct AnswerEnvelope {
    std::int32_t first = -1;
    std::int32_t second = -1;
    std::int64_t sugar = -1;
    std::int32_t steps = 0;
    const std::int32_t* message = nullptr;
    std::size_t messageWords = 0;
};

// Each replaces `out` by the envelope.
void writeUpdateEnvelope(ByteForm& out, const ByteForm& message);
void writePairEnvelope(ByteForm& out, std::int32_t first, std::int32_t second, std::int64_t sugar,
                       const ByteForm* stored);
void writeStopEnvelope(ByteForm& out);
void writeAnswerEnvelope(ByteForm& out, std::int32_t first, std::int32_t second, std::int64_t sugar, std::int32_t steps,
                         const ByteForm& message);
// Read an envelope of `count` words; throw "malformed message: ..." when its
// kind is unknown, its fixed words are missing or its sugar is not of the
// form above. The message inside is not checked here: read it through a
// MessageView.
WorkEnvelope readWorkEnvelope(const std::int32_t* words, std::size_t count);
AnswerEnvelope readAnswerEnvelope(const std::int32_t* words, std::size_t count);

} // namespace velmora
