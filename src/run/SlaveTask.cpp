#include "run/SlaveTask.hpp"

#include "algebra/PolyPtr.hpp"
#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "text/MessageCodec.hpp"

namespace velmora {

namespace {

// The answer of `reduce(answer, how)`, which reduces with `how` and puts
// the result's message and the steps into the answer.
template <class Reduce>
SlaveAnswer answerWith(const SPair& pair, Reduce reduce) {
    SlaveAnswer answer;
    answer.sugar = pair.sugar;
    // A pair with a sugar degree keeps it up to date through the reduction.
    std::int64_t sugar = pair.sugar;
    ReduceRequest how;
    how.work = &answer.work;
    how.sugar = pair.sugar >= 0 ? &sugar : nullptr;
    reduce(answer, how);
    if (how.sugar != nullptr) answer.sugar = sugar;
    return answer;
}

// The same without companions: `reduce(words, count, how)` appends the
// result's term words and the message is written around them, with no
// polynomial built in between.
template <class Reduce>
SlaveAnswer answerTerms(const SPair& pair, Reduce reduce) {
    return answerWith(pair, [&](SlaveAnswer& answer, const ReduceRequest& how) {
        thread_local ByteForm scratch;
        MessageWriter writer(scratch, 0);
        writer.poly([&](ByteForm& words) {
            std::int32_t count = 0;
            answer.steps = reduce(words, count, how);
            return count;
        });
        writer.finish(answer.message);
    });
}

} // namespace

int loadSPoly(const BasisList& basis, const SPair& pair) {
    const std::int32_t terms = basis.loadSPoly(*pair.first, *pair.second, *pair.lcm);
    if (terms < 0) return 0;
    const int n = basis.algebra()->ring().numVars();
    const std::int32_t companions = basis.loadedCompanions();
    if (companions == 0) return polyMessageSize(terms, n);
    return formsMessageSize(companions, terms + basis.loadedCompanionTerms(), n);
}

SlaveAnswer reduceLoadedSPoly(const BasisList& basis, const SPair& pair) {
    const std::int32_t companions = basis.loadedCompanions();
    if (companions == 0) {
        return answerTerms(pair, [&](ByteForm& words, std::int32_t& count, const ReduceRequest& how) {
            return basis.reduceLoaded(words, count, how);
        });
    }
    // Companions and all, straight into the answer, as reducePair writes
    // the answer to a message with companions.
    return answerWith(pair, [&](SlaveAnswer& answer, const ReduceRequest& how) {
        MessageWriter writer(answer.message, companions);
        writer.forms([&](ByteForm& words) { answer.steps = basis.reduceLoadedForms(words, how); });
        writer.finishInPlace();
    });
}

SlaveAnswer reducePair(const BasisList& basis, const SPair& pair, const MessageView* message) {
    Algebra& algebra = *basis.algebra();
    const int n = algebra.ring().numVars();
    if (message == nullptr) {
        // Formed in the reducer from what it keeps of both elements when it
        // can: the same polynomial as the written one, without its words.
        if (loadSPoly(basis, pair) != 0) return reduceLoadedSPoly(basis, pair);
        thread_local ByteForm built;
        writeSPoly(algebra, pair, built);
        const MessageView spoly(built, n);
        return reducePair(basis, pair, &spoly);
    }
    // Without companions the message is reduced as it stands: its terms go
    // into the reducer and the result's come out as a message.
    if (message->companions() == 0) {
        const PolyForm in = message->poly();
        return answerTerms(pair, [&](ByteForm& words, std::int32_t& count, const ReduceRequest& how) {
            return basis.reduceTerms(in.words, in.terms, words, count, how);
        });
    }
    // With companions likewise: the reducer reads the forms and writes the
    // result's, companions and all, straight into the answer (it asks for
    // all the room at once), which is not copied again.
    return answerWith(pair, [&](SlaveAnswer& answer, const ReduceRequest& how) {
        MessageWriter writer(answer.message, message->companions());
        writer.forms([&](ByteForm& words) {
            answer.steps = basis.reduceForms(message->forms(), message->companions(), words, how);
        });
        writer.finishInPlace();
    });
}

} // namespace velmora
