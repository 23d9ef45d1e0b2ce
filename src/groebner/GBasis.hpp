// GBasis: the engine object of one document. It holds the growing Groebner
// basis, the elements waiting to enter it, the s-pair queue, and everything
// the simulated master/slaves run records: timelines, totals and counters.
//
// Threads: the worker running simulate() is the only writer during a run.
// Other threads (view, report) take mutex() for every read of the timelines,
// the master timeline, the totals, the basis and the counters; the worker
// takes it for every change of them and never holds it while it reduces or
// while a notice is being handled.
#pragma once

#include "groebner/BasisList.hpp"
#include "groebner/SPairs.hpp"
#include "simulation/Timeline.hpp"
#include "simulation/ViewNotifier.hpp"

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class VelmoraError;

// The name under which a run's report is saved: the input's path without its
// ".in", then ".s", the number of slaves and ".out". Empty when the path does
// not end in ".in" (compared case-sensitively): the input is never overwritten.
std::string reportFileName(const std::string& inputPath, int slaves);

// Seams of the run that tests replace; the defaults are the real ones.
struct RunHooks {
    // Processor time of the calling thread, in nanoseconds. Default: the
    // thread's own CPU clock (other threads of the process are not charged).
    std::function<std::int64_t()> cpuClockNanos;
    // The slave's work on one pair. Default: GBasis::reducePair.
    std::function<void(SPair&)> slaveWork;
};

class GBasis {
public:
    static constexpr double kDefaultSecondsPerByte = 3e-07;
    static constexpr double kLatency = 0.0003;

    // Copies the input list into pending (zero polynomials are dropped) and runs
    // newBasis. The notifier may be null; it is not owned.
    GBasis(const BasisList& input, ViewNotifier* notifier);
    virtual ~GBasis();
    GBasis(const GBasis&) = delete;
    GBasis& operator=(const GBasis&) = delete;

    Algebra* algebra() const { return algebra_; }

    // Moves every pending element into the basis, forming pairs with every
    // element already there, dropping pairs by the product criterion
    // (commutative only) and the lcm criterion.
    void newBasis();
    // No variable has a positive exponent in both leading monomials.
    bool leadsCoprime(const BasisElem& a, const BasisElem& b) const;

    // ---- Settings (GUI thread before the run; read once at the run's start) ----
    std::atomic<int> numSlaves{0};
    std::atomic<double> secondsPerByte{kDefaultSecondsPerByte};
    double latency = kLatency;

    // trunc((bytes * secondsPerByte + latency) * 1000) ms.
    int messageTime(int bytes) const;

    // ---- The run ----
    // Runs the whole simulation on the calling thread and returns wallTime().
    // At most once. Honours requestStop() between pairs: a stopped run keeps
    // what it recorded. notifyFinished is sent at the end in every case; an
    // engine failure is then rethrown (after the run's pairs are released).
    int simulate();
    // Asks a running simulate() to stop before its next pair. Any thread.
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }
    // The slave's work on one pair: rebuild, topReduce by the basis, write the result.
    void reducePair(SPair& pair);
    RunHooks hooks;

    // ---- Records (worker thread) ----
    void record(int slave, const RunEvent& e);
    void recordMaster(const MasterEvent& m);

    // ---- Queries: callers other than the worker hold mutex() ----
    std::mutex& mutex() const { return mutex_; }
    bool started() const { return !slaves_.empty(); }
    bool finished() const { return finished_; }
    int timelineCount() const { return static_cast<int>(slaves_.size()); }
    const SlaveTimeline& timeline(int i) const { return slaves_[static_cast<std::size_t>(i)]; }
    const std::vector<MasterEvent>& masterTimeline() const { return masterTimeline_; }
    int lastEnd(int i) const { return timeline(i).lastEnd(); }
    int wallTime() const;
    int computingTime() const { return computingTime_; }
    int communicationTime() const { return communicationTime_; }
    int maxQueueLength() const;
    int spairsReduced() const { return spairsReduced_; }
    int reductionsMade() const { return reductionsMade_; }
    int now() const { return now_; }
    const BasisList& basis() const { return basis_; }
    const SPairs& queue() const { return queue_; }
    SPairs& queue() { return queue_; }
    BasisList& pending() { return pending_; }
    // Number of pairs waiting in the queue (for progress displays).
    int queueCount() const { return queueCount_; }

    // ---- Statistics as the report shows them (callers other than the worker hold mutex()) ----
    // Milliseconds to seconds with the single-precision factor 0.001f, in double.
    static double seconds(int ms);
    // The slave count the statistics use: the run's own once it has started,
    // the numSlaves setting before.
    int reportedSlaves() const;
    // wallTime * reportedSlaves - communication - computing, in ms (32-bit wrap-around).
    int idlingTime() const;
    // Computing time over wall time, both in seconds taken to single precision
    // first; a wall time of 0 gives the NaN of 0/0.
    double estimatedSpeedup() const;

    // ---- Report (takes mutex() itself; the caller must not hold it) ----
    // Writes the whole report of the state reached so far. Once the run has
    // started, the slave count shown (line, idling time, sections) is the run's
    // own, whatever the setting says now; before it, the setting's, each slave
    // with 0 events.
    void writeReport(std::FILE* out) const;
    // The events section alone: the master's records, then each slave's events.
    void printEvents(std::FILE* out) const;

private:
    // trunc((bytes * secondsPerByte + latency) * 1000) ms, kept within 32 bits.
    static int messageCost(int bytes, double secondsPerByte, double latency);
    void setNow(int t);
    // One hand-out: the pair's message to the slave, its reduction, the result back.
    void handOut(int slave, SPair& pair, const std::function<int(std::int64_t)>& cost,
                 const std::function<std::int64_t()>& clock);
    // The master accepts the head's non-zero result as a new basis element.
    void acceptResult(SPair& pair, int slaves, const std::function<int(std::int64_t)>& cost);
    void freePairs(std::vector<SPair*>& pairs);
    // Pops and frees every pair left in the queue (a stopped run).
    void discardQueue();
    // printEvents for a caller that holds mutex_.
    void printEventsLocked(std::FILE* out) const;

    Algebra* algebra_;
    BasisList pending_;
    SPairs queue_;
    std::int32_t computingTime_ = 0;
    std::int32_t communicationTime_ = 0;
    BasisList basis_;
    std::int32_t spairsReduced_ = 0;
    std::int32_t reductionsMade_ = 0;
    std::vector<SlaveTimeline> slaves_;
    std::vector<MasterEvent> masterTimeline_;
    ViewNotifier* notifier_;
    std::int32_t now_ = 0;
    std::atomic<int> queueCount_{0};

    mutable std::mutex mutex_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> finished_{false};
    bool simulated_ = false;
    int runSlaves_ = -1;                 // numSlaves as read by the run; -1 before it
};

} // namespace velmora
