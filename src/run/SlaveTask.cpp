#include "run/SlaveTask.hpp"

#include "algebra/PolyPtr.hpp"
#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "text/MessageCodec.hpp"

namespace velmora {

SlaveAnswer reducePair(const BasisList& basis, const SPair& pair, const MessageView* message) {
    Algebra& algebra = *basis.algebra();
    const int n = algebra.ring().numVars();
    thread_local ByteForm built;
    if (message == nullptr) {
        writeSPoly(algebra, pair, built);
        const MessageView spoly(built, n);
        return reducePair(basis, pair, &spoly);
    }
    SlaveAnswer answer;
    answer.sugar = pair.sugar;
    // A pair with a sugar degree keeps it up to date through the reduction.
    std::int64_t sugar = pair.sugar;
    ReduceRequest how;
    how.work = &answer.work;
    how.sugar = pair.sugar >= 0 ? &sugar : nullptr;
    // Without companions the message is reduced as it stands: its terms go
    // into the reducer and the result's come out as a message, with no
    // polynomial built in between.
    if (message->companions() == 0) {
        thread_local ByteForm scratch;
        MessageWriter writer(scratch, 0);
        const PolyForm in = message->poly();
        writer.poly([&](ByteForm& words) {
            std::int32_t count = 0;
            answer.steps = basis.reduceTerms(in.words, in.terms, words, count, how);
            return count;
        });
        writer.finish(answer.message);
        if (how.sugar != nullptr) answer.sugar = sugar;
        return answer;
    }
    // With companions likewise: the reducer reads the forms and writes the
    // result's, companions and all, straight into the answer (it asks for
    // all the room at once), which is not copied again.
    MessageWriter writer(answer.message, message->companions());
    writer.forms([&](ByteForm& words) {
        answer.steps = basis.reduceForms(message->forms(), message->companions(), words, how);
    });
    writer.finishInPlace();
    if (how.sugar != nullptr) answer.sugar = sugar;
    return answer;
}

} // namespace velmora
