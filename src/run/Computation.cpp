/*
 * Builds and drives one computation: the constructors keep or read the input, makeBasis builds the
 * engine over it, and run checks the settings, stamps the start time and hands control to the
 * driver. requestStop only records the first cause asked for and raises the stop; noteStopped and
 * noteFailure later turn that into the reported RunStop, once the driver knows how far the run
 * got. The cause, the stop noted and the start time are shared under stopMutex_.
 */
#include "run/Computation.hpp"

#include "run/RunDriver.hpp"
#include "run/ViewNotifier.hpp"
#include "text/InputReader.hpp"

namespace velmora {

struct Computation::OwnedInput {
    InputFile file;
    BasisList list;
    // The list is built over the file's algebra, so file must be initialised first, as the member
    // order ensures.
    explicit OwnedInput(InputFile f) : file(std::move(f)), list(file.algebra.get()) { list.adopt(file.polys); }
};

Computation::Computation(const BasisList& input, RunSettings settings, EngineOptions options, StopCheck stopCheck,
                         GBasis::SetUp when)
    : input_(&input), stopCheck_(std::move(stopCheck)), settings_(settings), setUpWhen_(when) {
    // Installed before makeBasis, so a setup done now can already be cut short when stopCheck_
    // turns true.
    if (stopCheck_)
        stop_.setWatcher([this] {
            if (stopCheck_()) stop_.request();
        });
    gbasis_ = makeBasis(options);
}

Computation::Computation(std::unique_ptr<OwnedInput> owned, RunSettings settings, EngineOptions options,
                         GBasis::SetUp when)
    : owned_(std::move(owned)), input_(&owned_->list), settings_(settings), setUpWhen_(when),
      inputSymbolic_(owned_->file.symbolic) {
    gbasis_ = makeBasis(options);
}

std::unique_ptr<GBasis> Computation::makeBasis(const EngineOptions& options) {
    return std::make_unique<GBasis>(*input_, &mutex_, options, &stop_, setUpWhen_);
}

int Computation::inputPolynomials() const {
    int count = 0;
    // Zero polynomials are skipped: three input polynomials, one of them zero, count 2.
    for (const BasisElem* e : input_->elems()) count += e->syz->poly->isZero() ? 0 : 1;
    return count;
}

Computation::~Computation() {
    // The basis and its pairs go back to the algebra's pools before the
    // algebra itself goes with owned_.
    gbasis_.reset();
}

std::unique_ptr<Computation> Computation::fromFile(const std::string& path, RunSettings settings, EngineOptions options,
                                                   GBasis::SetUp when) {
    auto owned = std::make_unique<OwnedInput>(readInputFile(path));
    return std::unique_ptr<Computation>(new Computation(std::move(owned), settings, options, when));
}

void Computation::setOptions(const EngineOptions& options) {
    // Equal options keep the engine; after the run it stays as the run used it.
    if (ran_ || options == gbasis_->options()) return;
    // Built outside the lock, since a setup done now may take long; only the swap holds mutex_,
    // and the old engine is destroyed after the lock is released.
    auto fresh = makeBasis(options);
    std::unique_ptr<GBasis> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old = std::move(gbasis_);
        gbasis_ = std::move(fresh);
    }
}

void Computation::run(RunDriver& driver, ViewNotifier* notifier) {
    if (ran_) return;
    // Set before the check, so a run whose settings fail is never retried.
    ran_ = true;
    try {
        settings_.check();
    } catch (...) {
        // A failed check still ends the run and sends the final notice before the exception
        // leaves.
        markFinished();
        if (notifier != nullptr) notifier->notifyFinished();
        throw;
    }
    driverKind_ = std::string(driver.kind());
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        started_ = std::chrono::steady_clock::now();
    }
    driver.run(*this, notifier);
}

void Computation::requestStop(StopCause cause, double limit) {
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        if (requestedCause_ == StopCause::None) {
            // Only the first request counts; a None cause becomes Request, so a stop never lacks a
            // cause.
            requestedCause_ = cause == StopCause::None ? StopCause::Request : cause;
            requestedLimit_ = limit;
        }
    }
    stop_.request();
}

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    // A default time point means run() never started: elapsed time 0.
    if (start == std::chrono::steady_clock::time_point{}) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

void Computation::noteStopped(int pairsDone, int pairsQueued, bool cutShort) {
    // With no pair left a stop came after the work, unless it cut the work
    // short elsewhere (the setup, the interreduction).
    if (pairsQueued <= 0 && !cutShort) return;
    std::lock_guard<std::mutex> lock(stopMutex_);
    // The first stop noted wins.
    if (runStop_.stopped()) return;
    runStop_.cause = requestedCause_ == StopCause::None ? StopCause::Request : requestedCause_;
    runStop_.limit = requestedLimit_;
    runStop_.pairsDone = pairsDone;
    runStop_.pairsQueued = pairsQueued;
    runStop_.elapsedSeconds = secondsSince(started_);
}

void Computation::noteFailure(const std::string& message) {
    int done, queued;
    {
        // Counts are read under mutex_, the stop written under stopMutex_, never both held; pairs
        // done is the master timeline's length.
        std::lock_guard<std::mutex> lock(mutex_);
        done = static_cast<int>(record_.masterTimeline().size());
        queued = gbasis_->queue().count();
    }
    std::lock_guard<std::mutex> lock(stopMutex_);
    runStop_.cause = StopCause::Failure;
    runStop_.limit = 0;
    // Only the message's first line is kept.
    runStop_.detail = message.substr(0, message.find('\n'));
    runStop_.pairsDone = done;
    runStop_.pairsQueued = queued;
    runStop_.elapsedSeconds = secondsSince(started_);
}

RunStop Computation::stop() const {
    std::lock_guard<std::mutex> lock(stopMutex_);
    return runStop_;
}

} // namespace velmora
