// SlaveSide: what a slave of a real run does with each envelope the master
// sends, apart from how envelopes travel. It keeps its own copy of the basis
// (the broadcast, then every update), reduces the pairs it is given with the
// slave's task and records its intervals on its own clock.
#pragma once

#include "groebner/BasisList.hpp"
#include "run/RunRecord.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class SlaveSide {
public:
    // `clock` gives the time since the run's common start, in the run's unit.
    SlaveSide(Algebra& algebra, std::function<RunTime()> clock);

    // Takes in the broadcast of the input basis (the messages of its
    // elements one after the other, `bytes` in all) that arrived at `start`.
    // Throws VelmoraError ("the master sent a message that cannot be decoded (...)").
    void takeBasis(const std::int32_t* words, std::size_t count, std::int64_t bytes);
    // Handles one envelope that was there at `start` (`bytes` long): an
    // update is added, a pair or a result reduced. Returns the answer's
    // envelope for a pair or a result, nothing for an update; false in `more`
    // after the stop. Throws VelmoraError naming the master for an envelope
    // it cannot read.
    std::optional<ByteForm> handle(const std::int32_t* words, std::size_t count, RunTime start, bool& more);
    // Records the answer's sending [start, end).
    void sent(RunTime start, std::int64_t bytes);

    const std::vector<RunEvent>& events() const { return events_; }
    int basisSize() const { return basis_.size(); }

private:
    void addElement(const std::int32_t* words, std::size_t count);

    Algebra& algebra_;
    std::function<RunTime()> clock_;
    BasisList basis_;
    std::vector<RunEvent> events_;
};

} // namespace velmora
