#include "run/RunSettings.hpp"

#include "core/VelmoraError.hpp"

#include <cmath>
#include <cstdio>

namespace velmora {

const char* unitName(TimeUnit unit) {
    return unit == TimeUnit::Microseconds ? "us" : "ms";
}

long long unitsPerSecond(TimeUnit unit) {
    return unit == TimeUnit::Microseconds ? 1000000 : 1000;
}

const char* secondsPerByteProblem(double secondsPerByte) {
    // Written so that NaN is refused too.
    if (!(secondsPerByte >= 0)) return "Seconds per byte must not be negative.";
    if (!(secondsPerByte <= RunSettings::kMaxSecondsPerByte))
        return "Seconds per byte must be at most 4000: larger message costs could not be kept exact.";
    return nullptr;
}

void RunSettings::check() const {
    char text[128];
    if (const char* problem = secondsPerByteProblem(secondsPerByte)) fail(problem);
    if (!(nanosPerUnit >= 0.0 && nanosPerUnit <= kMaxNanosPerUnit)) {
        std::snprintf(text, sizeof text, "nanoseconds per unit of work must be a number from 0 to %g",
                      kMaxNanosPerUnit);
        fail(text);
    }
}

std::string RunSettings::parameterLines() const {
    std::string lines;
    if (!realRun.empty()) lines += "-- Real run:    \t" + realRun + "\n";
    if (timeUnit != TimeUnit::Milliseconds) lines += std::string("-- Time unit:   \t") + unitName(timeUnit) + "\n";
    if (costSource == CostSource::Counted) {
        char text[96];
        std::snprintf(text, sizeof text, "-- Cost model:  \tcounted, %g ns per unit\n", nanosPerUnit);
        lines += text;
    }
    return lines;
}

} // namespace velmora
