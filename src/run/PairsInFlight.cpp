/*
 * Keeps, per slave index, the pair held and whether the slave is lost; lastHolder_ remembers each
 * pair's last slave even after release, until forget.
 */
#include "run/PairsInFlight.hpp"

#include "core/Assert.hpp"
#include "groebner/SPairs.hpp"

#include <utility>

namespace velmora {

PairsInFlight::PairsInFlight(int slaves)
    : holdings_(static_cast<std::size_t>(slaves > 0 ? slaves : 0)), lost_(holdings_.size(), false) {}

int PairsInFlight::lastHolder(const SPair& pair) const {
    const auto it = lastHolder_.find(&pair);
    return it == lastHolder_.end() ? -1 : it->second;
}

PairsInFlight::Holding& PairsInFlight::give(int slave, SPair& pair, RunTime since, std::int32_t firstNewElement) {
    VELMORA_ASSERT(idle(slave));
    Holding& h = holdings_[index(slave)];
    h.pair = &pair;
    h.since = since;
    h.firstNewElement = firstNewElement;
    h.message.clear();
    // The pair's stored bytes move into the holding, leaving the pair's empty.
    h.message.swap(pair.bytes);
    lastHolder_[&pair] = slave;
    ++held_;
    return h;
}

PairsInFlight::Holding PairsInFlight::release(int slave) {
    Holding out;
    Holding& h = holdings_[index(slave)];
    // An idle slave returns an empty holding and held_ stays unchanged.
    if (h.pair == nullptr) return out;
    out.pair = h.pair;
    out.since = h.since;
    out.firstNewElement = h.firstNewElement;
    out.message.swap(h.message);
    h.pair = nullptr;
    --held_;
    return out;
}

PairsInFlight::Holding PairsInFlight::lose(int slave) {
    Holding out = release(slave);
    // A slave lost twice is counted once.
    if (!lost_[index(slave)]) {
        lost_[index(slave)] = true;
        ++lostCount_;
    }
    return out;
}

} // namespace velmora
