// How the command-line tools report an engine failure. Every command of
// velmora-run (the --check mode and the run mode alike) and velmora-mpi
// catches velmora::VelmoraError at its top and returns
// reportFailure(error, program, file) as its exit status, so that all
// failures look the same: one line on the error stream, as GNU tools write
// them,
//     velmora-run: katsura.in:12: no such variable 'z'
//     velmora-run: katsura.in: exponent overflow: ...
//     velmora-run: missing.in: No such file or directory
// that is, the program, the place (the file and line the error names, else
// the file being handled), and the error's text; the system's reason
// follows only for a failure of the system. Exit status 255.
#pragma once

#include "core/VelmoraError.hpp"

#include <string>
#include <vector>

namespace velmora::cli {

// The line described above, without its line end. `file` is the input being
// handled (empty when none).
std::string failureLine(const velmora::VelmoraError& error, const std::string& program, const std::string& file);

// Prints failureLine and a line end on the error stream (flushing standard
// output first, so that the line follows what was printed before) and
// returns 255.
int reportFailure(const velmora::VelmoraError& error, const std::string& program, const std::string& file = {});

// The warnings of reading a file ("f.in:12: warning: ..."), one line each
// after "PROGRAM: " on the error stream; the run goes on.
void reportWarnings(const std::vector<std::string>& warnings, const std::string& program);

} // namespace velmora::cli
