// The plain-text report of a GBasis run: parameters, results, the slaves'
// statistics, the basis and every recorded event.
#include "groebner/GBasis.hpp"

#include <cstdint>

namespace velmora {

namespace {

const char* yesNo(bool on) {
    return on ? "yes" : "no";
}

} // namespace

// The factor is the single-precision value nearest to 0.001, so 12,345 ms
// shows as 12.345001 seconds, as it always has.
std::string reportFileName(const std::string& inputPath, int slaves) {
    // Only a name ending in ".in" gets a report name; shorter names or other endings give an empty
    // string. For example, "k6.in" with 4 slaves becomes "k6.s4.out".
    static const std::string suffix = ".in";
    if (inputPath.size() < suffix.size() ||
        inputPath.compare(inputPath.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    return inputPath.substr(0, inputPath.size() - suffix.size()) + ".s" + std::to_string(slaves) + ".out";
}

double GBasis::seconds(int ms) {
    return ms * static_cast<double>(0.001f);
}

int GBasis::reportedSlaves() const {
    // A negative runSlaves_ falls back to the current numSlaves setting.
    return runSlaves_ >= 0 ? runSlaves_ : numSlaves.load();
}

int GBasis::idlingTime() const {
    // 32-bit wrap-around instead of undefined overflow.
    const auto u = static_cast<std::uint32_t>(wallTime()) * static_cast<std::uint32_t>(reportedSlaves()) -
                   static_cast<std::uint32_t>(communicationTime_) - static_cast<std::uint32_t>(computingTime_);
    return static_cast<std::int32_t>(u);
}

double GBasis::estimatedSpeedup() const {
    // Both times are narrowed to float before the division, so the ratio carries single-precision
    // rounding: 2,000 ms of computing over 1,000 ms of wall time gives 2.
    const float w = static_cast<float>(seconds(wallTime()));
    const float b = static_cast<float>(seconds(computingTime_));
    return static_cast<double>(b) / static_cast<double>(w);
}

void GBasis::writeReport(std::FILE* out) const {
    // mutex_ is held for the whole write so every section comes from one snapshot. For the same
    // reason, events are printed through printEventsLocked rather than printEvents, which would
    // take the lock a second time.
    std::lock_guard<std::mutex> lock(mutex_);
    const std::int32_t wall = wallTime();
    const std::int32_t computing = computingTime_;
    const std::int32_t communication = communicationTime_;
    const int n = reportedSlaves();
    // The options exist only as report lines; nothing switches them on.
    const bool interreduce = false, sugar = false, syzygies = false;

    std::fprintf(out, "--------------- PARAMETERS ----------------------------\n");
    std::fprintf(out, "-- Interreduce: \t%s\n", yesNo(interreduce));
    std::fprintf(out, "-- Sugar:       \t%s\n", yesNo(sugar));
    std::fprintf(out, "-- Syzygies:    \t%s\n", yesNo(syzygies));
    std::fprintf(out, "--------------- MAIN RESULTS --------------------------\n");
    std::fprintf(out,
                 "%i -- REDUCED GB SIZE    \n-- %i s-pairs reduced    \n-- %i reductions made    \n"
                 "-- %lf sec of walltime to compute GB    \n",
                 basis_.size(), static_cast<int>(spairsReduced_), static_cast<int>(reductionsMade_),
                 seconds(wall));
    std::fprintf(out, "--------------- SLAVES STATISTICS ---------------------\n");
    std::fprintf(out, "-- %lf sec. -- \tcomputing time \n", seconds(computing));
    std::fprintf(out, "-- %lf sec. -- \tcommunication time \n", seconds(communication));
    std::fprintf(out, "-- %lf sec. -- \tidling time \n", seconds(idlingTime()));
    std::fprintf(out, "-- %lf -- \testimated speedup \n", estimatedSpeedup());
    std::fprintf(out, "%i -- no of slaves\n", n);
    std::fprintf(out, "--------------- BASIS ELEMENTS ------------------------\n");
    basis_.print(out);
    std::fprintf(out, "--------------- PARALLEL COMPUTATION EVENTS -----------\n");
    // With no slaves, the events section stays empty, the master's timeline included.
    if (n > 0) printEventsLocked(out);
}

void GBasis::printEvents(std::FILE* out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    printEventsLocked(out);
}

void GBasis::printEventsLocked(std::FILE* out) const {
    // Each master event is one tab-separated line of time, queue length and kind.
    std::fprintf(out, "%i -- number of events for MASTER\n", static_cast<int>(masterTimeline_.size()));
    for (const MasterEvent& m : masterTimeline_)
        std::fprintf(out, "%li\t%i\t%i\n", static_cast<long>(m.time), static_cast<int>(m.queueLength),
                     static_cast<int>(m.kind));
    // Before the run every slave the setting names is shown without events;
    // afterwards exactly the run's timelines.
    const int n = reportedSlaves();
    for (int i = 0; i < n; ++i) {
        // Slaves beyond the recorded timelines print a count of zero, so the list always follows
        // reportedSlaves.
        const SlaveTimeline* t = i < timelineCount() ? &slaves_[static_cast<std::size_t>(i)] : nullptr;
        std::fprintf(out, "%i -- number of events for slave #%i\n", t != nullptr ? t->size() : 0, i);
        if (t == nullptr) continue;
        // Each slave event is one line of start, end and kind.
        for (const RunEvent& e : t->events())
            std::fprintf(out, "%li\t%li\t%i\n", static_cast<long>(e.start), static_cast<long>(e.end),
                         static_cast<int>(e.kind));
    }
}

} // namespace velmora
