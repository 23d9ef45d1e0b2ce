// The slave's task on one pair, the same in every kind of run: rebuild the
// pair's polynomial from its message, top-reduce it by the slave's basis,
// and write the result's message back into the pair.
#pragma once

#include <cstdint>

namespace velmora {

class BasisList;
struct SPair;

// What one reduction did: its steps, and its work counted as the basis list
// counts it (one per step plus the reducer terms multiplied and merged).
struct SlaveResult {
    int steps = 0;
    std::int64_t work = 0;
};

// Replaces pair.bytes by the result's message and sets pair.state (Reduced
// or ReducedToZero) and pair.resultLead.
SlaveResult reducePair(const BasisList& basis, SPair& pair);

} // namespace velmora
