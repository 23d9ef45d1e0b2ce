/*
 * Reads the calling thread's processor clock through POSIX and returns it as whole nanoseconds.
 */
#include "simulation/ThreadClock.hpp"

#include <ctime>

namespace velmora {

std::int64_t threadCpuNanos() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

} // namespace velmora
