#include "mpi/Calibration.hpp"

#include "core/VelmoraError.hpp"
#include "run/RunRecord.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>

namespace velmora {

namespace {

constexpr int kPingTag = 21;
constexpr int kRepeats = 9;
constexpr int kSizes[] = {0, 1024, 4096, 16384, 65536, 262144, 1048576};

} // namespace

LineFit fitLine(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    if (n > 0) {
        mx /= static_cast<double>(n);
        my /= static_cast<double>(n);
    }
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    if (n < 2 || sxx == 0) fail("a line needs points at two different sizes at least");
    LineFit fit;
    fit.slope = sxy / sxx;
    fit.intercept = my - fit.slope * mx;
    return fit;
}

Calibration calibrate(MPI_Comm comm) {
    int rank = 0, size = 1;
    MPI_Comm_rank(comm, &rank);
    MPI_Comm_size(comm, &size);
    Calibration result;
    if (size < 2) return result;
    std::vector<char> buffer(static_cast<std::size_t>(kSizes[std::size(kSizes) - 1]) + 1);
    std::vector<double> x, y;
    for (int slave = 1; slave < size; ++slave) {
        for (int bytes : kSizes) {
            std::vector<double> trips;
            for (int k = 0; k < kRepeats + 1; ++k) {
                if (rank == 0) {
                    const double t = MPI_Wtime();
                    MPI_Send(buffer.data(), bytes, MPI_BYTE, slave, kPingTag, comm);
                    MPI_Recv(buffer.data(), bytes, MPI_BYTE, slave, kPingTag, comm, MPI_STATUS_IGNORE);
                    // The first exchange of each size sets up the path: not counted.
                    if (k > 0) trips.push_back(MPI_Wtime() - t);
                } else if (rank == slave) {
                    MPI_Recv(buffer.data(), bytes, MPI_BYTE, 0, kPingTag, comm, MPI_STATUS_IGNORE);
                    MPI_Send(buffer.data(), bytes, MPI_BYTE, 0, kPingTag, comm);
                }
            }
            if (rank == 0) {
                std::nth_element(trips.begin(), trips.begin() + kRepeats / 2, trips.end());
                x.push_back(bytes);
                y.push_back(trips[kRepeats / 2] / 2);
            }
        }
    }
    if (rank != 0) return result;
    const LineFit fit = fitLine(x, y);
    result.latency = std::max(0.0, fit.intercept);
    result.secondsPerByte = std::max(0.0, fit.slope);
    result.points = static_cast<int>(x.size());
    return result;
}

double handOffSeconds(const RunRecord& record, double latency) {
    const auto& masterWork = record.masterWork().events();
    // The master's work inside [from, to).
    const auto working = [&](RunTime from, RunTime to) {
        RunTime sum = 0;
        for (const RunEvent& m : masterWork) sum += std::max<RunTime>(0, std::min(to, m.end) - std::max(from, m.start));
        return sum;
    };
    std::vector<RunTime> gaps;
    for (int i = 0; i < record.timelineCount(); ++i) {
        const auto& events = record.timeline(i).events();
        for (std::size_t j = 0; j < events.size(); ++j) {
            if (events[j].kind != SendingResults) continue;
            RunTime updates = 0;
            std::size_t k = j + 1;
            for (; k < events.size() && events[k].kind == ReceivingUpdates; ++k)
                updates += events[k].end - events[k].start;
            if (k == events.size() || events[k].kind != ReceivingData) continue;
            const RunTime from = events[j].end, to = events[k].start;
            gaps.push_back(std::max<RunTime>(0, to - from - updates - working(from, to)));
        }
    }
    if (gaps.empty()) return 0;
    // The mean, not the median: most hand-offs are quick, and the few slow
    // ones (a process that waited long enough to sleep deeply, a core taken)
    // are what the run pays for.
    RunTime sum = 0;
    for (RunTime g : gaps) sum += g;
    return std::max(0.0, record.seconds(sum) / static_cast<double>(gaps.size()) - 2 * latency);
}

namespace {

// A run's intervals of one kind on the slaves' lanes, as (bytes, seconds).
void sizesAndTimes(const RunRecord& record, std::int32_t kind, std::vector<double>& bytes,
                   std::vector<double>& seconds) {
    for (int i = 0; i < record.timelineCount(); ++i) {
        const auto& events = record.timeline(i).events();
        // The first event is the broadcast: not a message of the run.
        for (std::size_t j = 1; j < events.size(); ++j) {
            if (events[j].kind != kind) continue;
            bytes.push_back(events[j].bytes);
            seconds.push_back(record.seconds(events[j].end - events[j].start));
        }
    }
}

RunSettings::MessageCost meanCost(const std::vector<double>& seconds) {
    RunSettings::MessageCost m;
    if (seconds.empty()) return m;
    double sum = 0;
    for (double s : seconds) sum += s;
    m.latency = sum / static_cast<double>(seconds.size());
    return m;
}

RunSettings::MessageCost fittedCost(const std::vector<double>& bytes, const std::vector<double>& seconds) {
    if (seconds.empty()) return {};
    if (std::all_of(bytes.begin(), bytes.end(), [&](double b) { return b == bytes.front(); })) return meanCost(seconds);
    const LineFit fit = fitLine(bytes, seconds);
    RunSettings::MessageCost m;
    if (fit.slope < 0) return meanCost(seconds);
    m.secondsPerByte = fit.slope;
    if (fit.intercept >= 0) {
        m.latency = fit.intercept;
        return m;
    }
    // A line through the origin that keeps the total: no message costs less than nothing.
    double sumBytes = 0, sumSeconds = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        sumBytes += bytes[i];
        sumSeconds += seconds[i];
    }
    m.latency = 0;
    m.secondsPerByte = sumBytes > 0 ? sumSeconds / sumBytes : 0;
    return m;
}

// Every interval of a record that takes a core (a reduction, the master's
// work) with the time it is worth at a whole core's speed: on `cores`
// cores shared by the processes that work at each moment, its length at
// min(1, cores / busy) of a core.
struct Worth {
    const RunEvent* event;
    bool master;
    double seconds;
};
std::vector<Worth> fairShareWorth(const RunRecord& record, int cores) {
    std::vector<Worth> worth;
    for (int i = 0; i < record.timelineCount(); ++i)
        for (const RunEvent& e : record.timeline(i).events())
            if (e.kind == Reducing) worth.push_back({&e, false, 0});
    for (const RunEvent& e : record.masterWork().events()) worth.push_back({&e, true, 0});
    if (cores <= 0) {
        for (Worth& w : worth) w.seconds = record.seconds(w.event->end - w.event->start);
        return worth;
    }
    // The moments where the number at work changes, and the share between them.
    std::vector<std::pair<RunTime, int>> edges;
    for (const Worth& w : worth) {
        if (w.event->end <= w.event->start) continue;
        edges.emplace_back(w.event->start, 1);
        edges.emplace_back(w.event->end, -1);
    }
    std::sort(edges.begin(), edges.end());
    std::vector<RunTime> at;
    std::vector<double> share; // share[k]: from at[k] to at[k + 1]
    int busy = 0;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        busy += edges[k].second;
        if (k + 1 < edges.size() && edges[k + 1].first == edges[k].first) continue;
        at.push_back(edges[k].first);
        share.push_back(busy > cores ? static_cast<double>(cores) / busy : 1.0);
    }
    for (Worth& w : worth) {
        double units = 0;
        auto k = static_cast<std::size_t>(std::upper_bound(at.begin(), at.end(), w.event->start) - at.begin());
        k = k == 0 ? 0 : k - 1;
        for (; k + 1 < at.size() && at[k] < w.event->end; ++k) {
            const RunTime from = std::max(at[k], w.event->start), to = std::min(at[k + 1], w.event->end);
            if (to > from) units += static_cast<double>(to - from) * share[k];
        }
        w.seconds = record.seconds(1) * units;
    }
    return worth;
}

// What the same step of two runs is known by: a reduction by its pair, the
// master's work by what it did and to what.
using StepKey = std::tuple<bool, int, std::int32_t, std::int32_t>;
StepKey keyOf(const Worth& w) {
    const RunEvent& e = *w.event;
    if (!w.master) return {false, 0, e.first, e.second};
    const int what = e.outcome != ReductionOutcome::None ? 1 : e.second >= 0 ? 2 : 3;
    return {true, what, e.first, e.second};
}

// Each step's first occurrence, in seconds at a core's speed.
std::map<StepKey, double> firstSteps(const RunRecord& record, int cores) {
    std::map<StepKey, double> steps;
    for (const Worth& w : fairShareWorth(record, cores)) steps.emplace(keyOf(w), w.seconds);
    return steps;
}

} // namespace

MessageCosts messageCostsOf(const RunRecord& record) {
    MessageCosts costs;
    std::vector<double> bytes, seconds;
    sizesAndTimes(record, ReceivingData, bytes, seconds);
    costs.pair = meanCost(seconds);
    bytes.clear();
    seconds.clear();
    sizesAndTimes(record, SendingResults, bytes, seconds);
    costs.result = fittedCost(bytes, seconds);
    bytes.clear();
    seconds.clear();
    sizesAndTimes(record, ReceivingUpdates, bytes, seconds);
    costs.update = fittedCost(bytes, seconds);
    return costs;
}

TimeScales timeScalesOf(const RunRecord& real, const RunRecord& simulated, int cores) {
    const std::map<StepKey, double> a = firstSteps(real, cores), b = firstSteps(simulated, cores);
    double sums[2][2] = {}; // [master][real or simulated]
    for (const auto& [key, seconds] : b) {
        const auto it = a.find(key);
        if (it == a.end()) continue;
        const int m = std::get<0>(key) ? 1 : 0;
        sums[m][0] += it->second;
        sums[m][1] += seconds;
    }
    TimeScales scales;
    const auto ratio = [](const double* s) { return s[0] > 0 && s[1] > 0 ? std::clamp(s[0] / s[1], 1e-3, 1e3) : 1.0; };
    scales.reduction = ratio(sums[0]);
    scales.master = ratio(sums[1]);
    return scales;
}

} // namespace velmora
