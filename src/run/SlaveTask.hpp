// The slave's task on one pair, the same in every kind of run: rebuild the
// pair's polynomial from its message, top-reduce it by the slave's basis,
// and write the result's message back into the pair.
#pragma once

namespace velmora {

class BasisList;
struct SPair;

// Replaces pair.bytes by the result's message and sets pair.state (Reduced
// or ReducedToZero) and pair.resultLead. Returns the reduction steps taken.
int reducePair(const BasisList& basis, SPair& pair);

} // namespace velmora
