// PairsInFlight: the master's table of the pairs its slaves hold — which
// slave holds which pair, since when, how large the basis was when the pair
// went out, and the message it went out with — and of the slaves it has
// lost. A pair whose answer never comes (the reduction was interrupted, or
// the slave was lost) goes back to Waiting as it went out.
#pragma once

#include "core/PolyTypes.hpp"
#include "run/RunRecord.hpp"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velmora {

struct SPair;

class PairsInFlight {
public:
    // What one slave holds.
    struct Holding {
        SPair* pair = nullptr;
        RunTime since = 0;
        // The number the next element to join the basis had when the pair
        // went out: elements from it on joined while the slave worked.
        std::int32_t firstNewElement = 0;
        // The stored result the pair went out with; empty: its s-polynomial
        // (which a driver may write here, as the message it sends).
        ByteForm message;
    };

    explicit PairsInFlight(int slaves);

    int slaves() const { return static_cast<int>(holdings_.size()); }
    // Neither holding a pair nor lost.
    bool idle(int slave) const { return holdings_[index(slave)].pair == nullptr && !lost_[index(slave)]; }
    bool lost(int slave) const { return lost_[index(slave)]; }
    bool anyHeld() const { return held_ > 0; }
    // Slaves not lost.
    int working() const { return slaves() - lostCount_; }
    // The pair the slave holds, or null.
    SPair* heldBy(int slave) const { return holdings_[index(slave)].pair; }
    Holding& holding(int slave) { return holdings_[index(slave)]; }
    const Holding& holding(int slave) const { return holdings_[index(slave)]; }
    // The slave that was last given `pair` (it may have answered since), or -1.
    int lastHolder(const SPair& pair) const;

    // Gives `pair` to `slave`, which must be idle; the pair's stored message
    // moves into the holding.
    Holding& give(int slave, SPair& pair, RunTime since, std::int32_t firstNewElement);
    // Ends the slave's holding and returns it.
    Holding release(int slave);
    // The slave is gone: it holds nothing and gets nothing from now on. Its
    // holding is returned (pair null if it held none).
    Holding lose(int slave);
    // The pair leaves the master for good: it is forgotten.
    void forget(const SPair& pair) { lastHolder_.erase(&pair); }

private:
    std::size_t index(int slave) const { return static_cast<std::size_t>(slave); }

    std::vector<Holding> holdings_;
    std::vector<bool> lost_;
    std::unordered_map<const SPair*, int> lastHolder_;
    int held_ = 0;
    int lostCount_ = 0;
};

} // namespace velmora
