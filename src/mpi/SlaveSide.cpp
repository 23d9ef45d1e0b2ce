/*
 * Carries out a slave's share of a real run one envelope at a time. takeBasis fills the slave's
 * own basis from the broadcast; then each handle call adds an update, reduces a pair or a stored
 * result against that basis, or reports the stop. Each step appends an interval, timed by the
 * injected clock, to events_. sent, called after handle returns an answer, records that answer's
 * transmission.
 */
#include "mpi/SlaveSide.hpp"

#include "algebra/PolyPtr.hpp"
#include "core/VelmoraError.hpp"
#include "groebner/SPairs.hpp"
#include "run/SlaveTask.hpp"
#include "text/MessageCodec.hpp"

#include <algorithm>

namespace velmora {

namespace {

[[noreturn]] void undecodable(const std::string& why) {
    fail("the master sent a message that cannot be decoded (" + why + ")");
}

// The text of a refusal, without its line end.
std::string reason(const VelmoraError& e) {
    // Trailing line ends are dropped so the reason fits inside the parentheses of the one-line
    // message that undecodable builds.
    std::string why = e.text();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return why;
}

} // namespace

SlaveSide::SlaveSide(Algebra& algebra, std::function<RunTime()> clock)
    : algebra_(algebra), clock_(std::move(clock)), basis_(&algebra) {}

void SlaveSide::addElement(const std::int32_t* words, std::size_t count) {
    SyzPolyPtr syz(algebra_, nullptr);
    try {
        const MessageView message(words, count, algebra_.ring().numVars());
        syz.reset(readSyzPoly(algebra_, message));
    } catch (const VelmoraError& e) {
        undecodable(reason(e));
    }
    if (syz->poly->isZero()) undecodable("a zero basis element");
    auto* e = new BasisElem;
    e->syz = syz.release();
    e->number = basis_.size();
    basis_.add(e);
}

void SlaveSide::takeBasis(const std::int32_t* words, std::size_t count, std::int64_t bytes) {
    for (std::size_t at = 0; at < count;) {
        const std::int32_t size = words[at];
        // The first word of each message is its length in bytes: at least 12, a whole number of
        // words, and not past the end. For example, with count 7, a first length of 16 takes words
        // 0..3, a second of 12 takes words 4..6, and the loop ends at 7.
        if (size < 12 || size % 4 != 0 || at + static_cast<std::size_t>(size / 4) > count) undecodable("the basis");
        addElement(words + at, static_cast<std::size_t>(size / 4));
        at += static_cast<std::size_t>(size / 4);
    }
    // The opening interval runs from the common start (0) to now. Its byte count is clamped to
    // what the 32-bit field holds.
    RunEvent opening{0, clock_(), ReceivingUpdates};
    opening.bytes = static_cast<std::int32_t>(std::min<std::int64_t>(bytes, INT32_MAX));
    events_.push_back(opening);
}

std::optional<ByteForm> SlaveSide::handle(const std::int32_t* words, std::size_t count, RunTime start, bool& more) {
    more = true;
    const std::int64_t bytes = 4 * static_cast<std::int64_t>(count);
    WorkEnvelope w;
    try {
        w = readWorkEnvelope(words, count);
    } catch (const VelmoraError& e) {
        undecodable(reason(e));
    }
    if (w.kind == EnvelopeKind::Stop) {
        more = false;
        return std::nullopt;
    }
    if (w.kind == EnvelopeKind::Update) {
        addElement(w.message, w.messageWords);
        RunEvent e{start, clock_(), ReceivingUpdates};
        e.first = basis_.size() - 1;
        e.bytes = static_cast<std::int32_t>(bytes);
        events_.push_back(e);
        return std::nullopt;
    }
    // Both indices must name elements this slave already holds, so a pair that arrives ahead of
    // its update is refused here.
    if (w.first < 0 || w.second < 0 || w.first >= basis_.size() || w.second >= basis_.size()) undecodable("a pair");
    // A stored result is checked, naming its sender, before it is reduced.
    std::optional<MessageView> stored;
    if (w.kind == EnvelopeKind::Result) {
        try {
            stored.emplace(w.message, w.messageWords, algebra_.ring().numVars());
        } catch (const VelmoraError& e) {
            undecodable(reason(e));
        }
    }
    // The receiving interval ends here, and the reducing interval reuses e with this time as its
    // start, so the two abut.
    const RunTime received = clock_();
    RunEvent e{start, received, ReceivingData};
    e.first = w.first;
    e.second = w.second;
    e.bytes = static_cast<std::int32_t>(std::min<std::int64_t>(bytes, INT32_MAX));
    events_.push_back(e);

    SPair pair;
    pair.first = basis_.elems()[static_cast<std::size_t>(w.first)];
    pair.second = basis_.elems()[static_cast<std::size_t>(w.second)];
    pair.sugar = w.sugar;
    Ring& ring = algebra_.ring();
    // The s-polynomial is built here, from this slave's own basis.
    pair.lcm = ring.newMonom();
    const Monom* a = pair.first->lead();
    const Monom* b = pair.second->lead();
    // The lcm of the two leading monomials is the componentwise maximum of their exponents; for
    // example, x^2y and xy^3 give x^2y^3.
    for (int i = 0; i < ring.numVars(); ++i) pair.lcm->exps[i] = std::max(a->exps[i], b->exps[i]);
    SlaveAnswer answer;
    try {
        answer = reducePair(basis_, pair, stored ? &*stored : nullptr);
    } catch (...) {
        ring.freeMonom(pair.lcm);
        throw;
    }
    ring.freeMonom(pair.lcm);
    pair.lcm = nullptr;
    e.start = received;
    e.end = clock_();
    e.kind = Reducing;
    e.steps = answer.steps;
    e.bytes = 0;
    // An interrupted reduction has no outcome and goes out with -1 steps; otherwise the answer's
    // message decides between zero and nonzero.
    e.outcome = answer.interrupted                                   ? ReductionOutcome::None
                : MessageView(answer.message, ring.numVars()).zero() ? ReductionOutcome::Zero
                                                                     : ReductionOutcome::Nonzero;
    events_.push_back(e);
    ByteForm out;
    writeAnswerEnvelope(out, w.first, w.second, answer.sugar, answer.interrupted ? -1 : answer.steps, answer.message);
    return out;
}

void SlaveSide::sent(RunTime start, std::int64_t bytes) {
    // Relies on the reducing interval of the answer just sent being the last event, so this must
    // directly follow the handle call that returned it.
    const RunEvent& reducing = events_.back();
    RunEvent e{start, clock_(), SendingResults};
    e.first = reducing.first;
    e.second = reducing.second;
    e.outcome = reducing.outcome;
    e.bytes = static_cast<std::int32_t>(std::min<std::int64_t>(bytes, INT32_MAX));
    events_.push_back(e);
}

} // namespace velmora
