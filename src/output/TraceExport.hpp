// A run as a trace in the Chrome trace event format (the JSON object form),
// which Perfetto's UI and chrome://tracing open: one process for the run, a
// thread per slave ("slave 0", "slave 1", ...) and one for the master; every
// recorded interval as a complete event named after its kind as the chart's
// legend names it, with what it was about in its arguments; the queue length
// and the number of busy slaves as counters; the run's settings and totals in
// the top-level "otherData".
//
// Times are written in microseconds, as the format wants them, whatever the
// run's unit (a millisecond run's times are multiplied by 1000).
#pragma once

#include "groebner/EngineOptions.hpp"
#include "run/RunRecord.hpp"
#include "run/RunSettings.hpp"

#include <cstdio>
#include <string>

namespace velmora {

class Computation;

// What a trace says about the run besides its record.
struct TraceInfo {
    std::string input; // the input file's name, as given
    std::string driver = "simulated";
    RunSettings settings;
    EngineOptions options;
    int basisSize = 0;
};

// The thread numbers the trace gives: slave i is thread i + 1, the master the
// thread after the last slave (no thread 0, which some viewers treat apart).
int traceSlaveThread(int slave);
int traceMasterThread(int slaves);
// The event name of a kind: "reducing", "receiving data", "sending results",
// "receiving updates"; "" for any other kind.
const char* traceEventName(int kind);

// Writes the trace of `record`. The caller keeps the record still (holds the
// computation's mutex while a run may append). Returns false when a write
// failed.
bool writeTrace(std::FILE* out, const RunRecord& record, const TraceInfo& info);
// The same for a computation: takes c.mutex() itself (the caller must not
// hold it); the settings, options and basis size are the computation's.
bool writeTrace(std::FILE* out, const Computation& c, const std::string& input);

} // namespace velmora
