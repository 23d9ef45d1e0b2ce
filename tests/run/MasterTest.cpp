// The master's rules driven by hand, one pair at a time, as a driver with a
// single slave drives them.
#include "groebner/GBasis.hpp"
#include "run/Master.hpp"
#include "run/SlaveTask.hpp"
#include "support/BasisBuilder.hpp"
#include "text/MessageCodec.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::testing;

// cyclic4 in a, b, c, d: many pairs reduce to zero, each leaving a syzygy.
void fillCyclic4(BasisList& input) {
    fill(input, {{{1, {1, 0, 0, 0}}, {1, {0, 1, 0, 0}}, {1, {0, 0, 1, 0}}, {1, {0, 0, 0, 1}}},
                 {{1, {1, 1, 0, 0}}, {1, {0, 1, 1, 0}}, {1, {0, 0, 1, 1}}, {1, {1, 0, 0, 1}}},
                 {{1, {1, 1, 1, 0}}, {1, {0, 1, 1, 1}}, {1, {1, 0, 1, 1}}, {1, {1, 1, 0, 1}}},
                 {{1, {1, 1, 1, 1}}, {-1, {0, 0, 0, 0}}}});
}

// A pair taken off the queue keeps nothing of its message: with companions a
// syzygy's message can be the largest thing a run holds, and nothing reads it
// once the master has taken the result.
TEST(Master, RetiredPairsLetTheirMessagesGo) {
    auto A = makeAlgebra({"a", "b", "c", "d"});
    BasisList input(A.get());
    fillCyclic4(input);
    for (const bool syzygies : {false, true}) {
        SCOPED_TRACE(syzygies ? "with syzygies" : "without");
        EngineOptions options;
        options.syzygies = syzygies;
        GBasis g(input, nullptr, options);
        Master master(g, 1);
        int zeros = 0;
        int accepted = 0;
        while (!master.done()) {
            if (!master.headReady()) {
                PairsInFlight::Holding* h = master.handOut(0, 0);
                ASSERT_NE(h, nullptr);
                if (h->message.empty()) g.queue().writeSPoly(*h->pair, h->message);
                const MessageView message(h->message, A->ring().numVars());
                master.resultArrived(0, reducePair(g.basis(), *h->pair, &message));
                continue;
            }
            SPair& head = master.head();
            ASSERT_FALSE(head.bytes.empty()) << "a reduced pair holds its result's message";
            if (master.acceptHead() != nullptr) {
                ++accepted;
                g.newBasis();
            } else {
                ++zeros;
            }
            master.retire(head);
            EXPECT_TRUE(head.bytes.empty());
            EXPECT_EQ(head.bytes.capacity(), 0u);
        }
        EXPECT_GT(zeros, 0);
        EXPECT_GT(accepted, 0);
    }
}

// A result reduced to zero keeps only the size of the message it arrived
// in: its companions (a syzygy) are never read again. A nonzero result keeps
// its message whole, companions and all, for the element it becomes.
TEST(Master, ZeroResultsKeepTheirSizeButNotTheirCompanions) {
    auto A = makeAlgebra({"a", "b", "c", "d"});
    BasisList input(A.get());
    fillCyclic4(input);
    const int n = A->ring().numVars();
    for (const bool syzygies : {false, true}) {
        SCOPED_TRACE(syzygies ? "with syzygies" : "without");
        EngineOptions options;
        options.syzygies = syzygies;
        GBasis g(input, nullptr, options);
        Master master(g, 1);
        int zeros = 0;
        int accepted = 0;
        while (!master.done()) {
            if (master.headReady()) {
                SPair& head = master.head();
                if (master.acceptHead() != nullptr) {
                    ++accepted;
                    g.newBasis();
                } else {
                    ++zeros;
                }
                master.retire(head);
                continue;
            }
            PairsInFlight::Holding* h = master.handOut(0, 0);
            ASSERT_NE(h, nullptr);
            if (h->message.empty()) g.queue().writeSPoly(*h->pair, h->message);
            const MessageView message(h->message, n);
            SlaveAnswer answer = reducePair(g.basis(), *h->pair, &message);
            const ByteForm sent = answer.message;
            const MessageView view(sent, n);
            SPair* p = master.resultArrived(0, std::move(answer));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(resultBytes(*p), view.bytes());
            if (view.zero() && view.companions() > 0) {
                const MessageView kept(p->bytes, n);
                EXPECT_TRUE(kept.zero());
                EXPECT_EQ(kept.companions(), 0);
                EXPECT_LT(kept.bytes(), view.bytes());
            } else {
                EXPECT_EQ(p->bytes, sent);
            }
        }
        EXPECT_GT(zeros, 0);
        EXPECT_GT(accepted, 0);
    }
}

} // namespace
} // namespace velmora
