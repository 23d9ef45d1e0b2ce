// Where a run's report is saved: the one rule for the desktop program,
// velmora-run and velmora-mpi. The name says which run it holds, so that
// runs of one input with other settings do not overwrite each other.
#pragma once

#include "groebner/EngineOptions.hpp"
#include "run/RunSettings.hpp"

#include <string>

namespace velmora {

// A simulated run (".sN") or a run on real processes (".mpiN").
enum class ReportKind { Simulated, Real };

// The input's path without its ".in", then ".s" and the number of slaves,
// then ".out": the name of a simulated run at the default settings. Empty
// when the path does not end in ".in" (compared case-sensitively): the
// input is never overwritten.
std::string reportFileName(const std::string& inputPath, int slaves);

// The name of a run with these settings and options: as above (".mpiN" for
// a real run), with one part for each choice that is not the default, in
// this order: ".us" (time unit), ".counted" (cost model; ".counted20ns" with
// another time per unit of work), ".spb1e-05" (seconds per byte), ".lat0.001"
// (latency), then the engine's switches joined by "+" (".interreduce+sugar+
// syzygies+gm"). A real run always keeps microseconds and measures its own
// costs, so its name has only the engine's part. At the defaults the name is
// exactly reportFileName(inputPath, slaves). Empty as above.
std::string reportFileName(const std::string& inputPath, const RunSettings& settings, const EngineOptions& options,
                           ReportKind kind = ReportKind::Simulated);

} // namespace velmora
