// SlaveLink: the master's line to its slaves in a real run — how envelopes
// travel, apart from what the master does with them. MPI is one link; a
// test may run the slaves' own code behind another.
#pragma once

#include "core/PolyTypes.hpp"
#include "run/RunRecord.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

class SlaveLink {
public:
    virtual ~SlaveLink() = default;
    virtual int slaves() const = 0;
    // Microseconds since the run's common start (set by start()).
    virtual RunTime now() const = 0;
    // The common start, then the input basis (the messages of its elements
    // one after the other, `bytes` in all) to every slave.
    virtual void start(const ByteForm& basis, std::int64_t bytes) = 0;
    // Sends an envelope to a slave without waiting for it to be taken.
    virtual void send(int slave, std::shared_ptr<const ByteForm> envelope) = 0;
    // Waits at most `seconds` for some slave's answer: true with the slave
    // and its envelope; false when none came in time.
    virtual bool receiveAnswer(double seconds, int& slave, ByteForm& envelope) = 0;
    // Waits at most `seconds` for the records a slave sends after the stop.
    virtual bool receiveRecords(int slave, double seconds, std::vector<std::int64_t>& words) = 0;
    // Waits at most `seconds` until every envelope sent has been taken.
    virtual bool flush(double seconds) = 0;
};

// The records of a slave as words: 8 per interval (start, end, kind, first,
// second, steps, outcome, bytes).
std::vector<std::int64_t> recordWords(const std::vector<RunEvent>& events);
// Reads them back; false (and `events` unspecified) unless every interval
// is whole, of a slave's kind, ends no earlier than it starts and has a
// known outcome.
bool readRecordWords(const std::vector<std::int64_t>& words, std::vector<RunEvent>& events);

} // namespace velmora
