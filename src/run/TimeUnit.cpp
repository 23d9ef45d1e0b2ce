#include "run/TimeUnit.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace velmora {

const char* unitName(TimeUnit unit) { return unit == TimeUnit::Microseconds ? "us" : "ms"; }

bool parseUnitName(const char* text, TimeUnit& out) {
    for (TimeUnit u : {TimeUnit::Milliseconds, TimeUnit::Microseconds})
        if (std::strcmp(text, unitName(u)) == 0) {
            out = u;
            return true;
        }
    return false;
}

const char* unitLabel(TimeUnit unit) { return unit == TimeUnit::Microseconds ? "\u00b5s" : "ms"; }

long long unitsPerSecond(TimeUnit unit) { return unit == TimeUnit::Microseconds ? 1000000 : 1000; }

// The factor is the single-precision value nearest to 0.001, so 12,345 ms
// shows as 12.345001 seconds, as it always has.
double reportSeconds(RunTime ms) { return static_cast<double>(ms) * static_cast<double>(0.001f); }

double reportSeconds(RunTime t, TimeUnit unit) {
    return unit == TimeUnit::Microseconds ? static_cast<double>(t) / 1e6 : reportSeconds(t);
}

bool unitsOfReportSeconds(double seconds, TimeUnit unit, RunTime& out) {
    const double units = unit == TimeUnit::Microseconds ? seconds * 1e6 : seconds / static_cast<double>(0.001f);
    if (!(std::fabs(units) <= 9007199254740992.0)) return false;
    out = std::llround(units);
    return true;
}

// A time in seconds as exactly as its unit holds it, three decimals for
// milliseconds and six for microseconds, without the noise of a float
// conversion (10.612, never 10.612001).
std::string exactSecondsText(RunTime t, TimeUnit unit) {
    const bool micro = unit == TimeUnit::Microseconds;
    const auto perSecond = static_cast<std::uint64_t>(unitsPerSecond(unit));
    const std::uint64_t magnitude = t < 0 ? 0 - static_cast<std::uint64_t>(t) : static_cast<std::uint64_t>(t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%llu.%0*llu", t < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / perSecond), micro ? 6 : 3,
                  static_cast<unsigned long long>(magnitude % perSecond));
    return buf;
}

} // namespace velmora
