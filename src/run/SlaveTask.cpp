#include "run/SlaveTask.hpp"

#include "algebra/PolyPtr.hpp"
#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "text/MessageCodec.hpp"

#include <algorithm>

namespace velmora {

SlaveResult reducePair(const BasisList& basis, SPair& pair) {
    Algebra& algebra = *basis.algebra();
    Ring& ring = algebra.ring();
    const int n = ring.numVars();
    SlaveResult result;
    // A pair with a sugar degree keeps it up to date through the reduction.
    std::int64_t sugar = pair.sugar;
    ReduceRequest how;
    how.work = &result.work;
    how.sugar = pair.sugar >= 0 ? &sugar : nullptr;
    // Without companions the message is reduced as it stands: its terms go
    // into the reducer and the result's come out as a message, with no
    // polynomial built in between.
    if (pair.bytes.size() >= 2 && pair.bytes[1] == 0) {
        checkMessageForm(pair.bytes, n);
        if (pair.resultLead != nullptr) {
            ring.freeMonom(pair.resultLead);
            pair.resultLead = nullptr;
        }
        ByteForm in;
        in.swap(pair.bytes);
        thread_local ByteForm out;
        out.assign({0, 0, 0});
        std::int32_t count = 0;
        result.steps = basis.reduceTerms(in.data() + 3, std::max(in[2], 0), out, count, how);
        if (how.sugar != nullptr) pair.sugar = static_cast<std::int32_t>(sugar);
        out[2] = count;
        finishMessage(out, pair.bytes);
        if (count == 0) {
            pair.state = ReducedToZero;
        } else {
            pair.state = Reduced;
            pair.resultLead = ring.newMonom();
            std::copy(pair.bytes.begin() + 4, pair.bytes.begin() + 4 + n, pair.resultLead->exps);
        }
        return result;
    }
    SyzPolyPtr p(algebra, readSyzPoly(algebra, pair.bytes));
    ByteForm().swap(pair.bytes);
    if (pair.resultLead != nullptr) {
        ring.freeMonom(pair.resultLead);
        pair.resultLead = nullptr;
    }
    result.steps = basis.reduce(*p, how);
    if (how.sugar != nullptr) pair.sugar = static_cast<std::int32_t>(sugar);
    writeSyzPoly(algebra, pair.bytes, *p);
    if (p->poly->isZero()) {
        pair.state = ReducedToZero;
    } else {
        pair.state = Reduced;
        pair.resultLead = ring.copyMonom(p->poly->first->monom);
    }
    return result;
}

} // namespace velmora
