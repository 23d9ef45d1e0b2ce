// The slave's task on one pair, the same in every kind of run: a function of
// the pair and the basis alone. It reduces the pair's polynomial (its
// s-polynomial, or the stored result it went out with) by the slave's basis
// and answers with the result's message; the pair itself is left as it was.
#pragma once

#include "core/PolyTypes.hpp"

#include <cstdint>

namespace velmora {

class BasisList;
class MessageView;
struct SPair;

// What a slave sends back for one pair.
struct SlaveAnswer {
    // The result's message (that of the zero polynomial when the pair
    // reduced to zero). Empty when the reduction was interrupted.
    ByteForm message;
    int steps = 0;
    // The work counted as the basis list counts it (one per step plus the
    // reducer terms multiplied and merged).
    std::int64_t work = 0;
    // The result's sugar degree when the queue tracks sugar; -1 otherwise.
    std::int64_t sugar = -1;
    // The reduction stopped before its end (a stop was asked for): no result.
    bool interrupted = false;
};

// Reduces `message` (the pair's s-polynomial or its stored result) by
// `basis`; a null message stands for the s-polynomial of the pair's two
// elements, built here. pair.first, pair.second and pair.lcm must belong to
// `basis`'s algebra; pair.sugar is the polynomial's sugar (-1: not tracked).
SlaveAnswer reducePair(const BasisList& basis, const SPair& pair, const MessageView* message);

// The pair's s-polynomial loaded into `basis`'s reducer, formed there from
// what it keeps of the two elements instead of written out: the size in
// bytes of the message it would have been, or 0 when it is not loaded
// (nothing is then; the message is to be written). Its reduction,
// reduceLoadedSPoly, must come next, with nothing else reduced by `basis`
// in between.
int loadSPoly(const BasisList& basis, const SPair& pair);
// reducePair of the pair's s-polynomial that loadSPoly just loaded.
SlaveAnswer reduceLoadedSPoly(const BasisList& basis, const SPair& pair);

} // namespace velmora
