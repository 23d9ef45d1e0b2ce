#include "mpi/Calibration.hpp"

#include "core/VelmoraError.hpp"
#include "run/RunRecord.hpp"

#include <algorithm>
#include <cstdint>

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

} // namespace velmora
