// Writing one of a command's output files (report, trace, chart, plot).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace velmora::cli {

// Writes the file whole or not at all (through a temporary renamed into
// place). On failure (write returned false, or the system refused) says
// "PROGRAM: PATH: reason" on the error stream and returns false.
bool writeOutputFile(const char* program, const std::string& path, const std::function<bool(std::FILE*)>& write);

} // namespace velmora::cli
