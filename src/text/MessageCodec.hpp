// The message byte form of polynomials: what travels between master and
// slaves, and whose size sets the cost of a message. A message is a sequence
// of 32-bit words: its size in bytes, the number of companions, then the
// polynomial forms (a term count, then per term its coefficient and exponents).
#pragma once

#include "algebra/Algebra.hpp"

#include <cstdint>

namespace velmora {

// Appends the polynomial form of P; returns the bytes appended.
int writePolyBytes(const Algebra& A, ByteForm& out, const Poly& P);
// Rebuilds a polynomial from the words at `words`; sets bytesRead.
Poly* readPolyBytes(Algebra& A, const std::int32_t* words, int& bytesRead);
// Replaces out by the message form of s; returns its size in bytes, which is
// also its first word. out keeps exactly the message's size.
int writeSyzPoly(const Algebra& A, ByteForm& out, const SyzPoly& s);
// Throws "malformed message" unless every polynomial form the message
// announces lies inside it and it ends where its size word says.
void checkMessageForm(const ByteForm& message, int numVars);
// Ends a message written as the size word, the number of companions and the
// polynomial forms into `scratch`: sets its size word and replaces out by it,
// of exactly its size; returns the size in bytes.
int finishMessage(ByteForm& scratch, ByteForm& out);
// Rebuilds a SyzPoly from a message, refusing a malformed one before building
// anything; bytesRead (optional) gets its size.
SyzPoly* readSyzPoly(Algebra& A, const ByteForm& message, int* bytesRead = nullptr);
// The first word of a message: its size in bytes.
inline int messageSize(const ByteForm& message) { return message.empty() ? 0 : message[0]; }

} // namespace velmora
