// Computation: one Groebner basis computation from input to record — what a
// document or a batch job holds. It owns the algebra (when it read the file
// itself), the basis engine, the run's record, the mutex guarding them, and
// the settings and options the run uses.
//
// Threads: the run driver is the only writer of gbasis() and record() during
// run(); any other thread takes mutex() to read them. Settings change only
// before the run.
#pragma once

#include "algebra/Algebra.hpp"
#include "core/StopRequest.hpp"
#include "groebner/EngineOptions.hpp"
#include "groebner/GBasis.hpp"
#include "run/RunRecord.hpp"
#include "run/RunSettings.hpp"
#include "run/RunStop.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <functional>
#include <mutex>
#include <string>

namespace velmora {

class RunDriver;
class ViewNotifier;

class Computation {
public:
    // Asked now and then from the setup of the basis on, before a watcher is
    // set on stopRequest(): true stops the computation as requestStop does.
    using StopCheck = std::function<bool()>;

    // A computation of the input list (zero polynomials are dropped), whose
    // algebra stays owned by the caller and must outlive it. The setup of
    // the basis (its pairs, and with Interreduce the first reductions) is
    // done here, or with SetUp::Later when the run starts; `stopCheck` (may
    // be empty) can end it early.
    explicit Computation(const BasisList& input, RunSettings settings = {}, EngineOptions options = {},
                         StopCheck stopCheck = {}, GBasis::SetUp when = GBasis::SetUp::Now);
    ~Computation();
    Computation(const Computation&) = delete;
    Computation& operator=(const Computation&) = delete;

    // Reads a whole input file and makes its computation, which then owns the
    // algebra. Throws VelmoraError naming the file and line. With
    // SetUp::Later the setup of the basis waits for the run (and for its
    // thread), here and whenever setOptions builds the engine afresh.
    static std::unique_ptr<Computation> fromFile(const std::string& path, RunSettings settings = {},
                                                 EngineOptions options = {}, GBasis::SetUp when = GBasis::SetUp::Now);
    // The input's non-zero polynomials: what the basis starts from.
    int inputPolynomials() const;
    // Whether the file read by fromFile chose the symbolic form.
    bool inputSymbolic() const { return inputSymbolic_; }

    Algebra& algebra() const { return *gbasis_->algebra(); }
    GBasis& gbasis() { return *gbasis_; }
    const GBasis& gbasis() const { return *gbasis_; }
    RunRecord& record() { return record_; }
    const RunRecord& record() const { return record_; }
    std::mutex& mutex() const { return mutex_; }

    const RunSettings& settings() const { return settings_; }
    // Before the run only (later calls change nothing): a run reads the
    // settings once, when it starts, and its report shows those.
    void setSettings(const RunSettings& settings) {
        if (!ran_) settings_ = settings;
    }
    const EngineOptions& options() const { return gbasis_->options(); }
    // Before the run only (later calls change nothing): the engine is built
    // afresh from the input with these options, since they shape even the
    // initial basis and queue. Callers other than the driver hold no lock;
    // the swap itself takes mutex().
    void setOptions(const EngineOptions& options);

    // Runs the computation with `driver` on the calling thread, at most once
    // (later calls do nothing). The notifier may be null; it is not owned.
    // Checks the settings first; an engine failure is rethrown after the
    // driver's final notice.
    void run(RunDriver& driver, ViewNotifier* notifier);
    // Asks a run to stop; any thread, also before run(). The run stops
    // before its next pair, or inside a long reduction, which is then undone
    // (see StopRequest). The first cause asked for is the one a partial run
    // reports; `limit` is the limit reached, for the causes that have one
    // (see StopCause).
    void requestStop() { requestStop(StopCause::Request); }
    void requestStop(StopCause cause, double limit = 0);
    bool stopRequested() const { return stop_.requested(); }
    // What the run's reductions poll; a watcher set on it (on the run's
    // thread, before the run) is run at each poll.
    StopRequest& stopRequest() { return stop_; }
    bool finished() const { return finished_; }
    // Drivers: the run has ended (before the final notice is sent).
    void markFinished() { finished_ = true; }
    // Drivers: the run stopped on request with `pairsQueued` pairs left in
    // the queue after `pairsDone` taken off it. With none left the run is
    // complete and nothing is noted, unless the stop cut the engine short
    // outside the pairs (`cutShort`: the setup or the interreduction).
    void noteStopped(int pairsDone, int pairsQueued, bool cutShort = false);
    // The run failed with `message`; how far it got is read from the record
    // and the queue. Called by runToTheEnd.
    void noteFailure(const std::string& message);
    // Why the run ended early and how far it got; no cause while it runs or
    // when it ended by itself. Any thread.
    RunStop stop() const;
    // The kind of driver that ran, or "" before the run.
    const std::string& driverKind() const { return driverKind_; }

    // The slave count the statistics use: the run's own once it has started,
    // the setting's before. Callers other than the driver hold mutex().
    int reportedSlaves() const { return record_.started() ? record_.timelineCount() : settings_.numSlaves; }

private:
    struct OwnedInput;
    Computation(std::unique_ptr<OwnedInput> owned, RunSettings settings, EngineOptions options, GBasis::SetUp when);
    std::unique_ptr<GBasis> makeBasis(const EngineOptions& options);

    // Destroyed last: everything below lives in its pools.
    std::unique_ptr<OwnedInput> owned_;
    // The input list the engine was built from (owned_'s, or the caller's).
    const BasisList* input_;
    mutable std::mutex mutex_;
    // Before the engine, which polls the stop from its setup on.
    StopCheck stopCheck_;
    StopRequest stop_;
    RunSettings settings_;
    GBasis::SetUp setUpWhen_ = GBasis::SetUp::Now;
    std::unique_ptr<GBasis> gbasis_;
    RunRecord record_;
    bool inputSymbolic_ = false;
    bool ran_ = false;
    std::string driverKind_;
    std::atomic<bool> finished_{false};
    // Guards the cause asked for and the stop noted (not the record).
    mutable std::mutex stopMutex_;
    StopCause requestedCause_ = StopCause::None;
    double requestedLimit_ = 0;
    RunStop runStop_;
    std::chrono::steady_clock::time_point started_{};
};

} // namespace velmora
