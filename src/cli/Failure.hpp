// How velmora-run reports an engine failure. Every command of the tool (the
// --check mode and the run mode alike) catches velmora::VelmoraError at its top
// and returns reportFailure(error, "velmora-run") as its exit status, so that
// all failures look the same:
//   - on the error stream, the line "velmora-run: FILE:LINE:" when the error
//     names a place;
//   - the text in perror form (text, ": ", the system's error text, line end)
//     on the error stream, after "velmora-run: " for a failure of the system
//     that names no line (velmora-run: FILE: No such file or directory),
//     or, for an unknown variable of a symbolic line, the
//     bare text without a line end on standard output (on the error stream,
//     with a line end, when standard output carries CSV or JSON);
//   - exit status 255.
#pragma once

#include "core/VelmoraError.hpp"

#include <string>
#include <vector>

namespace velmora::cli {

// Prints the failure as above (flushing standard output first, so that it
// follows what was printed before) and returns 255.
int reportFailure(const velmora::VelmoraError& error, const std::string& program,
                  bool machineReadableOutput = false);

// The warnings of reading a file ("f.in:12: warning: ..."), one line each
// after "PROGRAM: " on the error stream; the run goes on.
void reportWarnings(const std::vector<std::string>& warnings, const std::string& program);

} // namespace velmora::cli
