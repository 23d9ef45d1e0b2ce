// The master's bookkeeping of the pairs its slaves hold, through both
// drivers: the simulated run (its slave seam) and the master of a real run
// (its SlaveLink, here one that runs the slaves' own code in this process).
// The first answer of the run is a result, a zero result, an interrupted
// reduction or never comes (the slave is lost); what the master then holds
// of the pair, and how the run goes on, is the same in both.
#include "mpi/MasterSide.hpp"
#include "mpi/SlaveSide.hpp"

#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "support/BasisBuilder.hpp"
#include "support/GroebnerCheck.hpp"
#include "support/InputSupport.hpp"
#include "text/MessageCodec.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

using namespace velmora;
using namespace velmora::testing;

namespace {

enum class Fault { None, Zero, Interrupt, Lose };

const ByteForm kZeroMessage{12, 0, 0};

// A pair as it went out: to whom, which elements, with which message (empty:
// the slave builds the s-polynomial).
struct Outgoing {
    int slave;
    std::int32_t first, second;
    ByteForm message;
};

// What the master held of the first pair right after its answer (or loss).
struct Seen {
    int slave = -1;
    std::int32_t first = -1, second = -1;
    std::int32_t state = -1;
    ByteForm bytes;
    bool hasLead = false;
    bool slaveIdle = false;
    bool slaveLost = false;
};

// The slave's real answer, then the fault applied to it; false: no answer.
bool applyFault(Fault fault, SlaveAnswer& answer) {
    switch (fault) {
    case Fault::None: return true;
    case Fault::Zero: answer.message = kZeroMessage; return true;
    case Fault::Interrupt:
        answer.interrupted = true;
        answer.message.clear();
        return true;
    case Fault::Lose: return false;
    }
    return true;
}

struct Outcome {
    std::vector<Outgoing> outgoing;
    Seen seen;
    ByteForm realFirstAnswer; // what the first slave really answered
};

Seen see(const Master& m, int slave, const SPair& p) {
    Seen s;
    s.slave = slave;
    s.first = p.first->number;
    s.second = p.second->number;
    s.state = p.state;
    s.bytes = p.bytes;
    s.hasLead = p.resultLead != nullptr;
    s.slaveIdle = m.inFlight().idle(slave);
    s.slaveLost = m.inFlight().lost(slave);
    return s;
}

// The simulated run, its first answer faulted.
Outcome simulate(Computation& c, Fault fault) {
    Outcome out;
    bool first = true;
    SimulatedRun::Seams seams;
    seams.slaveWork = [&](const SPair& p, const ByteForm& message) -> std::optional<SlaveAnswer> {
        out.outgoing.push_back({-1, p.first->number, p.second->number, message});
        const MessageView view(message, c.algebra().ring().numVars());
        SlaveAnswer answer = reducePair(c.gbasis().basis(), p, &view);
        if (!first) return answer;
        first = false;
        out.realFirstAnswer = answer.message;
        if (!applyFault(fault, answer)) return std::nullopt;
        return answer;
    };
    bool seenOnce = false;
    seams.answered = [&](const Master& m, int slave, const SPair& p) {
        if (!seenOnce) out.seen = see(m, slave, p);
        seenOnce = true;
        // The hand-out just answered is this slave's.
        for (auto it = out.outgoing.rbegin(); it != out.outgoing.rend(); ++it)
            if (it->slave < 0) {
                it->slave = slave;
                break;
            }
    };
    SimulatedRun driver(seams);
    c.run(driver, nullptr);
    return out;
}

// A line to slaves that run their own code here, at once: each answer is
// ready when the master looks for one; a lost slave never answers again.
class InProcessLink final : public SlaveLink {
public:
    InProcessLink(Algebra& algebra, int slaves, Fault fault, Outcome& out) : fault_(fault), out_(out) {
        for (int k = 0; k < slaves; ++k)
            sides_.push_back(std::make_unique<SlaveSide>(algebra, [this] { return clock_; }));
        silent_.assign(static_cast<std::size_t>(slaves), false);
    }
    int slaves() const override { return static_cast<int>(sides_.size()); }
    RunTime now() const override { return clock_; }
    void start(const ByteForm& basis, std::int64_t bytes) override {
        for (auto& s : sides_) s->takeBasis(basis.data(), basis.size(), bytes);
    }
    void send(int slave, std::shared_ptr<const ByteForm> envelope) override {
        ++clock_;
        if (silent_[static_cast<std::size_t>(slave)]) return;
        const WorkEnvelope w = readWorkEnvelope(envelope->data(), envelope->size());
        if (w.kind == EnvelopeKind::Pair || w.kind == EnvelopeKind::Result)
            out_.outgoing.push_back({slave, w.first, w.second, ByteForm(w.message, w.message + w.messageWords)});
        bool more = true;
        std::optional<ByteForm> answer =
            sides_[static_cast<std::size_t>(slave)]->handle(envelope->data(), envelope->size(), clock_, more);
        if (!answer) return;
        if (!faulted_) {
            faulted_ = true;
            const AnswerEnvelope a = readAnswerEnvelope(answer->data(), answer->size());
            SlaveAnswer real;
            real.message.assign(a.message, a.message + a.messageWords);
            real.steps = a.steps;
            out_.realFirstAnswer = real.message;
            if (!applyFault(fault_, real)) {
                silent_[static_cast<std::size_t>(slave)] = true;
                return;
            }
            writeAnswerEnvelope(*answer, a.first, a.second, a.sugar, real.interrupted ? -1 : real.steps, real.message);
        }
        sides_[static_cast<std::size_t>(slave)]->sent(clock_, 4 * static_cast<std::int64_t>(answer->size()));
        answers_.push_back({slave, std::move(*answer)});
    }
    bool receiveAnswer(double, int& slave, ByteForm& envelope) override {
        if (answers_.empty()) return false; // only silent slaves hold pairs
        slave = answers_.front().first;
        envelope = std::move(answers_.front().second);
        answers_.pop_front();
        return true;
    }
    bool receiveRecords(int slave, double, std::vector<std::int64_t>& words) override {
        words = recordWords(sides_[static_cast<std::size_t>(slave)]->events());
        return true;
    }
    bool flush(double) override { return true; }

private:
    Fault fault_;
    Outcome& out_;
    RunTime clock_ = 0;
    bool faulted_ = false;
    std::vector<std::unique_ptr<SlaveSide>> sides_;
    std::vector<bool> silent_;
    std::deque<std::pair<int, ByteForm>> answers_;
};

// The master of a real run over the link above, as a run driver.
class InProcessRun final : public RunDriver {
public:
    InProcessRun(Fault fault, Outcome& out) : fault_(fault), out_(out) {}
    void run(Computation& c, ViewNotifier* notifier) override {
        runToTheEnd(c, notifier, [&] {
            InProcessLink link(c.algebra(), c.settings().numSlaves, fault_, out_);
            MasterSideOptions options;
            options.answered = [&](const Master& m, int slave, const SPair& p) {
                // The first pair's own answer (or loss), whenever it comes.
                const Outgoing& went = out_.outgoing.front();
                if (out_.seen.slave < 0 && slave == went.slave && p.first->number == went.first &&
                    p.second->number == went.second)
                    out_.seen = see(m, slave, p);
            };
            MasterSide master(c, notifier, link, options);
            master.run();
            lost = master.lostSlaves();
        });
    }
    std::string_view kind() const override { return "mpi"; }
    std::vector<std::string> lost;

private:
    Fault fault_;
    Outcome& out_;
};

Outcome runMaster(Computation& c, Fault fault, std::vector<std::string>& lost) {
    Outcome out;
    InProcessRun driver(fault, out);
    c.run(driver, nullptr);
    lost = driver.lost;
    return out;
}

struct Row {
    const char* name;
    Fault fault;
};

class PairsInFlightTest : public ::testing::TestWithParam<std::tuple<Row, bool>> {};

TEST_P(PairsInFlightTest, FirstAnswerIsBookedAndTheRunGoesOn) {
    const auto [row, real] = GetParam();
    Input in = fromFile("katsura4.in");
    RunSettings settings;
    settings.numSlaves = 2;
    Computation c(*in.list, settings);
    std::vector<std::string> lost;
    const Outcome out = real ? runMaster(c, row.fault, lost) : simulate(c, row.fault);

    ASSERT_FALSE(out.outgoing.empty());
    const Outgoing& went = out.outgoing.front();
    const Seen& seen = out.seen;
    EXPECT_EQ(seen.slave, went.slave);
    EXPECT_EQ(seen.first, went.first);
    EXPECT_EQ(seen.second, went.second);
    const bool realZero = MessageView(out.realFirstAnswer, c.algebra().ring().numVars()).zero();
    switch (row.fault) {
    case Fault::None:
        EXPECT_EQ(seen.state, realZero ? ReducedToZero : Reduced);
        EXPECT_EQ(seen.bytes, out.realFirstAnswer);
        EXPECT_EQ(seen.hasLead, !realZero);
        EXPECT_TRUE(seen.slaveIdle);
        break;
    case Fault::Zero:
        EXPECT_EQ(seen.state, ReducedToZero);
        EXPECT_EQ(seen.bytes, kZeroMessage);
        EXPECT_FALSE(seen.hasLead);
        EXPECT_TRUE(seen.slaveIdle);
        break;
    case Fault::Interrupt:
    case Fault::Lose:
        // Back to Waiting as it went out.
        EXPECT_EQ(seen.state, Waiting);
        EXPECT_EQ(seen.bytes, went.message);
        EXPECT_FALSE(seen.hasLead);
        EXPECT_EQ(seen.slaveIdle, row.fault == Fault::Interrupt);
        EXPECT_EQ(seen.slaveLost, row.fault == Fault::Lose);
        break;
    }

    // The run goes on to its end: an interrupted or lost pair goes out
    // again, a lost slave gets nothing more.
    EXPECT_TRUE(c.finished());
    EXPECT_TRUE(c.gbasis().queue().empty());
    int again = 0;
    for (std::size_t k = 1; k < out.outgoing.size(); ++k) {
        const Outgoing& o = out.outgoing[k];
        if (o.first == went.first && o.second == went.second) ++again;
        if (row.fault == Fault::Lose) {
            EXPECT_NE(o.slave, went.slave) << "a lost slave got pair " << k;
        }
    }
    if (row.fault == Fault::Interrupt || row.fault == Fault::Lose) {
        EXPECT_GE(again, 1);
    }
    EXPECT_EQ(lost.size(), real && row.fault == Fault::Lose ? 1u : 0u);
    // Pairs reduced count answers with a result, not interruptions nor losses.
    const int lostOrCut = row.fault == Fault::Interrupt || row.fault == Fault::Lose ? 1 : 0;
    EXPECT_EQ(c.record().spairsReduced(), static_cast<int>(out.outgoing.size()) - lostOrCut);
    if (row.fault != Fault::Zero) {
        Algebra& A = c.algebra();
        const std::vector<const Poly*> basis = polysOf(c.gbasis().basis());
        EXPECT_TRUE(isGroebnerBasis(A, basis));
        EXPECT_TRUE(reducesToZero(A, polysOf(*in.list), basis));
    }
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, PairsInFlightTest,
                         ::testing::Combine(::testing::Values(Row{"result", Fault::None}, Row{"zero", Fault::Zero},
                                                              Row{"interruption", Fault::Interrupt},
                                                              Row{"slaveLost", Fault::Lose}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_real" : "_simulated");
                         });

} // namespace
