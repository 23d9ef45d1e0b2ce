// TimeUnit: the unit a run keeps its times in, and every rule that turns
// those times into text or seconds — the names files and command lines use,
// the labels windows and charts show, and the conversion to seconds the
// report, the summaries and the chart share.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// A time of a run: whole units from the run's start, in 64 bits so that no
// total or query can overflow.
using RunTime = std::int64_t;

// The unit of every time a run records.
enum class TimeUnit { Milliseconds, Microseconds };

// "ms" or "us": the command line, the settings store and the files.
const char* unitName(TimeUnit unit);
// Reads a name unitName gives; false for any other text.
bool parseUnitName(const char* text, TimeUnit& out);
// "ms" or "µs" (UTF-8), as windows, charts and plots label times.
const char* unitLabel(TimeUnit unit);
// Units per second: 1000 or 1000000.
long long unitsPerSecond(TimeUnit unit);

// Whole milliseconds to seconds with the single-precision factor 0.001f, in
// double, as every figure of the report and the summaries shows them.
double reportSeconds(RunTime ms);
// Whole units to seconds: milliseconds as above, microseconds exactly.
double reportSeconds(RunTime t, TimeUnit unit);
// The whole units whose reportSeconds prints as `seconds` (six decimals);
// false when no time of a run could print so (not finite, or beyond 2^53
// units).
bool unitsOfReportSeconds(double seconds, TimeUnit unit, RunTime& out);
// A time in seconds exactly as its unit holds it, for summaries and tables
// (not the report): three decimals for ms, six for us, "10.612" never
// "10.612001".
std::string exactSecondsText(RunTime t, TimeUnit unit);

} // namespace velmora
