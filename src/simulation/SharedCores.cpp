#include "simulation/SharedCores.hpp"

#include "core/VelmoraError.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// Work left below this (a millionth of a unit) is done: rounding in the
// rates must not leave a sliver that ends a unit later.
constexpr double kDone = 1e-6;

} // namespace

SharedCores::SharedCores(int cores, int processes)
    : cores_(std::max(1, cores)), work_(static_cast<std::size_t>(std::max(0, processes))) {}

void SharedCores::place(int p, RunTime start, RunTime cost) {
    Work& w = work_.at(static_cast<std::size_t>(p));
    if (start < settled_ || w.left > kDone) fail("work placed on a core before the settled time");
    w.start = static_cast<double>(start);
    w.left = static_cast<double>(std::max<RunTime>(0, cost));
    w.end = w.start + w.left;
    run(std::numeric_limits<double>::infinity(), false);
}

RunTime SharedCores::end(int p) const {
    const double e = work_.at(static_cast<std::size_t>(p)).end;
    return static_cast<RunTime>(std::ceil(e - kDone));
}

bool SharedCores::working(int p) const { return work_.at(static_cast<std::size_t>(p)).left > kDone; }

void SharedCores::settle(RunTime t) {
    if (t <= settled_) return;
    run(static_cast<double>(t), true);
    settled_ = t;
}

void SharedCores::run(double until, bool commit) {
    std::vector<double> left(work_.size());
    for (std::size_t i = 0; i < work_.size(); ++i) left[i] = work_[i].left > kDone ? work_[i].left : 0;
    double t = static_cast<double>(settled_);
    while (t < until) {
        // Who works now, and the next moment anyone starts or stops.
        int busy = 0;
        double next = until;
        for (std::size_t i = 0; i < work_.size(); ++i) {
            if (left[i] <= 0) continue;
            if (work_[i].start <= t) ++busy;
            else next = std::min(next, work_[i].start);
        }
        const double rate = busy == 0 ? 0 : std::min(1.0, static_cast<double>(cores_) / busy);
        for (std::size_t i = 0; i < work_.size(); ++i)
            if (left[i] > 0 && work_[i].start <= t) next = std::min(next, t + left[i] / rate);
        if (busy == 0 && next == until) break; // nothing left to do before until
        for (std::size_t i = 0; i < work_.size(); ++i) {
            if (left[i] <= 0 || work_[i].start > t) continue;
            // Ends by next (decided on the times, so that no sliver of work
            // is left over from rounding), or does its share up to it.
            if (t + left[i] / rate <= next || left[i] - (next - t) * rate <= kDone) {
                left[i] = 0;
                work_[i].end = next;
            } else {
                left[i] -= (next - t) * rate;
            }
        }
        t = next;
    }
    if (!commit) return;
    for (std::size_t i = 0; i < work_.size(); ++i) {
        // Work that starts after `until` keeps all of its amount.
        if (work_[i].start >= until) continue;
        work_[i].left = left[i];
    }
}

} // namespace velmora
