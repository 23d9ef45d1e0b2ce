/*
 * Drives the master of a real run. It broadcasts the input basis through the SlaveLink, then loops
 * until Master is done or a stop is asked: it accepts ready results, hands pairs to idle slaves
 * and waits for answers. With no slaves it reduces each pair itself on lane 0. Along the way it
 * gathers its own work events, queue lengths and step counts. After the loop it sends each slave a
 * stop, decodes each slave's 64-bit record words with readRecordWords, and fillRecord writes
 * everything into the Computation's RunRecord.
 */
#include "mpi/MasterSide.hpp"

#include "core/StopRequest.hpp"
#include "core/VelmoraError.hpp"
#include "run/Computation.hpp"
#include "run/SlaveTask.hpp"
#include "run/ViewNotifier.hpp"
#include "text/MessageCodec.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace velmora {

namespace {

// The text of a refusal, without its line end.
std::string reason(const VelmoraError& e) {
    std::string why = e.text();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return why;
}

std::string seconds(double s) {
    char text[64];
    // %g keeps the text short: 600 prints as "600", 0.5 as "0.5".
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

} // namespace

std::string slaveName(int slave) {
    // Rank 0 is the master, so slave k is rank k+1: 0 gives "slave #0 (rank 1)".
    return "slave #" + std::to_string(slave) + " (rank " + std::to_string(slave + 1) + ")";
}

// Eight words per event, in the fixed order readRecordWords expects; the outcome travels as its
// integer value.
std::vector<std::int64_t> recordWords(const std::vector<RunEvent>& events) {
    std::vector<std::int64_t> w;
    w.reserve(events.size() * 8);
    for (const RunEvent& e : events) {
        const std::int64_t fields[8] = {
            e.start, e.end, e.kind, e.first, e.second, e.steps, static_cast<std::int64_t>(e.outcome), e.bytes};
        w.insert(w.end(), fields, fields + 8);
    }
    return w;
}

bool readRecordWords(const std::vector<std::int64_t>& w, std::vector<RunEvent>& events) {
    // Empty input is refused as well, so an accepted lane always has at least one event, which
    // fillRecord's front() depends on.
    if (w.empty() || w.size() % 8 != 0) return false;
    events.clear();
    for (std::size_t i = 0; i < w.size(); i += 8) {
        // Only the four slave kinds are accepted (MasterWork is not), and each event must have end
        // >= start and an outcome from 0 to 2.
        const bool kindKnown = w[i + 2] == Reducing || w[i + 2] == ReceivingData || w[i + 2] == SendingResults ||
                               w[i + 2] == ReceivingUpdates;
        if (!kindKnown || w[i + 1] < w[i] || w[i + 6] < 0 || w[i + 6] > 2) return false;
        // The fields that are 32 bits in RunEvent must fit that range before the narrowing casts
        // below.
        for (std::size_t k : {i + 3, i + 4, i + 5, i + 7})
            if (w[k] < INT32_MIN || w[k] > INT32_MAX) return false;
        // On a false return, events may still hold the events decoded before the bad one.
        RunEvent e{w[i], w[i + 1], static_cast<std::int32_t>(w[i + 2])};
        e.first = static_cast<std::int32_t>(w[i + 3]);
        e.second = static_cast<std::int32_t>(w[i + 4]);
        e.steps = static_cast<std::int32_t>(w[i + 5]);
        e.outcome = static_cast<ReductionOutcome>(w[i + 6]);
        e.bytes = static_cast<std::int32_t>(w[i + 7]);
        events.push_back(e);
    }
    return true;
}

MasterSide::MasterSide(Computation& c, ViewNotifier* notifier, SlaveLink& link, MasterSideOptions options)
    : c_(c), notifier_(notifier), gbasis_(c.gbasis()), link_(link), options_(options), slaves_(link.slaves()),
      master_(gbasis_, std::max(link.slaves(), 1)) {}

void MasterSide::run() {
    // The input basis, every element's message one after the other.
    ByteForm basis;
    {
        ByteForm one;
        for (const BasisElem* e : gbasis_.basis().elems()) {
            // broadcastBytes_ sums the byte counts writeSyzPoly returns, one per element.
            broadcastBytes_ += writeSyzPoly(*gbasis_.algebra(), one, *e->syz);
            basis.insert(basis.end(), one.begin(), one.end());
        }
    }
    // With MpiLink this is collective: every slave must reach joinStart.
    link_.start(basis, broadcastBytes_);
    if (slaves_ == 0) {
        // One process: the master is its own slave, on the one lane.
        timelines_.assign(1, {});
        RunEvent opening{0, 0, ReceivingUpdates};
        // Clamped because the event's bytes field is 32 bits while the sum is 64.
        opening.bytes = static_cast<std::int32_t>(std::min<std::int64_t>(broadcastBytes_, INT32_MAX));
        timelines_[0].push_back(opening);
    }
    try {
        while (!master_.done() && !c_.stopRequested()) {
            // Every result that can be accepted is, before more pairs go out:
            // they then go out against the newest basis.
            if (master_.headReady()) {
                acceptHead();
                continue;
            }
            handOutAll();
            if (master_.headReady()) continue;
            // Nothing held and nothing ready: with slaves and none working, the break leads to the
            // failure after the loop that names the given-up slaves.
            if (!master_.inFlight().anyHeld()) {
                if (slaves_ > 0 && master_.inFlight().working() == 0) break; // reported below
                fail("ZERO OR REDUCED expected");
            }
            // Waits up to the timeout; on silence it gives up the busy slaves.
            receiveAnswer();
        }
    } catch (const Interrupted&) {
        // A stop inside a reduction made here: the run ends as stopped and
        // the pair under way counts for nothing.
    }
    if (slaves_ > 0 && master_.inFlight().working() == 0) {
        std::string names;
        // Joins names with ", ", for example "slave #0 (rank 1), slave #2 (rank 3)".
        for (const std::string& n : lost_) names += (names.empty() ? "" : ", ") + n;
        fail("no answer for " + seconds(options_.timeoutSeconds) + " s while waiting for a slave's result (busy: " +
             names + "); a slave may have died (--timeout sets the wait)");
    }
    if (c_.stopRequested()) c_.noteStopped(master_.retiredCount(), master_.discardQueue(), gbasis_.interrupted());
    if (slaves_ > 0) stopAndGather();
    fillRecord();
}

void MasterSide::handOutAll() {
    // Without slaves the master holds the pairs itself, as "slave 0" of the one lane.
    const int hands = std::max(slaves_, 1);
    for (int i = 0; i < hands; ++i) {
        if (!master_.inFlight().idle(i)) continue;
        PairsInFlight::Holding* h = master_.handOut(i, link_.now());
        // No pair to hand out, so later idle slaves would get none either.
        if (h == nullptr) break;
        if (slaves_ == 0) {
            reduceHere(*h);
            continue;
        }
        const SPair& p = *h->pair;
        auto envelope = std::make_shared<ByteForm>();
        writePairEnvelope(*envelope, p.first->number, p.second->number, p.sugar, &h->message);
        RunEvent e{h->since, 0, MasterWork};
        e.first = p.first->number;
        e.second = p.second->number;
        // Envelope words are 32 bits: 25 words count as 100 bytes.
        e.bytes = static_cast<std::int32_t>(4 * envelope->size());
        link_.send(i, std::move(envelope));
        // The event spans from the hand-out time to after the send was queued.
        e.end = link_.now();
        work_.push_back(e);
    }
}

void MasterSide::reduceHere(PairsInFlight::Holding& h) {
    const SPair& p = *h.pair;
    const int n = gbasis_.algebra()->ring().numVars();
    RunEvent e{link_.now(), 0, Reducing};
    std::optional<MessageView> stored;
    // A pair handed out with a stored message is reduced from it.
    if (!h.message.empty()) stored.emplace(h.message, n);
    SlaveAnswer answer = reducePair(gbasis_.basis(), p, stored ? &*stored : nullptr);
    e.end = link_.now();
    e.first = p.first->number;
    e.second = p.second->number;
    e.steps = answer.steps;
    e.outcome = MessageView(answer.message, n).zero() ? ReductionOutcome::Zero : ReductionOutcome::Nonzero;
    timelines_[0].push_back(e);
    steps_.push_back(answer.steps);
    // Treated exactly like a slave's answer on lane 0.
    SPair* pair = master_.resultArrived(0, std::move(answer));
    if (options_.answered) options_.answered(master_, 0, *pair);
}

void MasterSide::acceptHead() {
    SPair& head = master_.head();
    // Read before acceptHead, which may change the head.
    RunEvent taking{link_.now(), 0, MasterWork};
    taking.first = head.first->number;
    taking.second = head.second->number;
    taking.bytes = resultBytes(head);
    BasisElem* e = master_.acceptHead();
    // A null element means the result reduced to zero.
    taking.outcome = e != nullptr ? ReductionOutcome::Nonzero : ReductionOutcome::Zero;
    if (e != nullptr) {
        if (slaves_ > 0) {
            // One shared envelope serves the sends to all slaves not given up.
            auto envelope = std::make_shared<ByteForm>();
            writeUpdateEnvelope(*envelope, e->bytes);
            for (int k = 0; k < slaves_; ++k)
                if (!master_.inFlight().lost(k)) link_.send(k, envelope);
        }
        taking.end = link_.now();
        work_.push_back(taking);
        // The new element's pairs, while the update travels.
        RunEvent forming{taking.end, 0, MasterWork};
        // Read before newBasis forms the new element's pairs.
        forming.first = gbasis_.nextNumber();
        forming.bytes = messageSize(e->bytes);
        gbasis_.newBasis();
        forming.end = link_.now();
        work_.push_back(forming);
    } else {
        taking.end = link_.now();
        work_.push_back(taking);
    }
    master_.retire(head);
    // Samples the queue length after each accepted result.
    masterEvents_.push_back({link_.now(), gbasis_.queue().count(), QueueLength});
    // The record is filled at the end; a progress display reads the queue
    // and the basis meanwhile.
    if (notifier_ != nullptr) notifier_->notifyChanged();
}

void MasterSide::receiveAnswer() {
    int slave = -1;
    ByteForm words;
    // A false return means no slave answered within the timeout.
    if (!link_.receiveAnswer(options_.timeoutSeconds, slave, words)) {
        giveUpSilentSlaves();
        return;
    }
    const std::string who = slaveName(slave);
    // An answer from a slave already given up is dropped without failing.
    if (slave >= 0 && slave < slaves_ && master_.inFlight().lost(slave)) return; // too late: given up
    if (slave < 0 || slave >= slaves_ || master_.inFlight().heldBy(slave) == nullptr)
        fail(who + " sent a result it was not asked for");
    // Bound only after the checks above guarantee the slave holds a pair.
    const SPair& p = *master_.inFlight().heldBy(slave);
    AnswerEnvelope a;
    try {
        a = readAnswerEnvelope(words.data(), words.size());
    } catch (const VelmoraError& e) {
        fail(who + " sent a result that cannot be decoded (" + reason(e) + ")");
    }
    // The answer must name the very pair this slave holds.
    if (a.first != p.first->number || a.second != p.second->number)
        fail(who + " sent a result that cannot be decoded (not the pair it was given)");
    SlaveAnswer answer;
    // A negative step count marks an interrupted reduction: -1 gives interrupted, steps 0, and
    // nothing added to steps_.
    answer.interrupted = a.steps < 0;
    answer.steps = std::max(a.steps, 0);
    answer.sugar = a.sugar;
    answer.message.assign(a.message, a.message + a.messageWords);
    SPair* pair = nullptr;
    try {
        pair = master_.resultArrived(slave, std::move(answer));
    } catch (const VelmoraError& e) {
        fail(who + " sent a message that cannot be decoded (" + reason(e) + ")");
    }
    if (a.steps >= 0) steps_.push_back(a.steps);
    if (options_.answered) options_.answered(master_, slave, *pair);
}

void MasterSide::giveUpSilentSlaves() {
    // The wait was for any slave, so every slave still holding a pair is given up together, and
    // its pair goes back to Master through slaveLost.
    for (int k = 0; k < slaves_; ++k) {
        if (master_.inFlight().heldBy(k) == nullptr) continue;
        SPair* pair = master_.slaveLost(k);
        lost_.push_back(slaveName(k));
        if (options_.answered) options_.answered(master_, k, *pair);
    }
}

void MasterSide::stopAndGather() {
    auto stop = std::make_shared<ByteForm>();
    writeStopEnvelope(*stop);
    // One shared stop envelope goes to every slave, lost ones included.
    for (int k = 0; k < slaves_; ++k) link_.send(k, stop);
    // Replaces the lanes with one per slave, in slave order.
    timelines_.assign(static_cast<std::size_t>(slaves_), {});
    for (int k = 0; k < slaves_; ++k) {
        auto& t = timelines_[static_cast<std::size_t>(k)];
        if (master_.inFlight().lost(k)) {
            // Its records went with it: the lane keeps only its start.
            RunEvent opening{0, 0, ReceivingUpdates};
            opening.bytes = static_cast<std::int32_t>(std::min<std::int64_t>(broadcastBytes_, INT32_MAX));
            t.push_back(opening);
            continue;
        }
        const std::string who = slaveName(k);
        std::vector<std::int64_t> words;
        if (!link_.receiveRecords(k, options_.timeoutSeconds, words))
            fail("no answer for " + seconds(options_.timeoutSeconds) + " s while waiting for the records of " + who +
                 "; a slave may have died (--timeout sets the wait)");
        // Decodes straight into the slave's lane.
        if (!readRecordWords(words, t)) fail(who + " sent records that cannot be decoded");
    }
    // Waits until every queued send has completed.
    if (!link_.flush(options_.timeoutSeconds)) fail("the last messages to the slaves were not taken");
}

void MasterSide::fillRecord() {
    // Held while the record is filled.
    std::lock_guard<std::mutex> lock(c_.mutex());
    RunRecord& record = c_.record();
    std::vector<RunEvent> openings;
    // front() is safe because every lane holds at least its opening event.
    for (const auto& t : timelines_) openings.push_back(t.front());
    record.startWith(openings, TimeUnit::Microseconds);
    for (std::size_t i = 0; i < timelines_.size(); ++i)
        for (std::size_t k = 1; k < timelines_[i].size(); ++k) record.record(static_cast<int>(i), timelines_[i][k]);
    for (const MasterEvent& m : masterEvents_) record.recordMaster(m);
    for (const RunEvent& e : work_) record.recordMasterWork(e);
    for (int s : steps_) record.countPair(s);
}

} // namespace velmora
