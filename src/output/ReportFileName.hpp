// Where a run's report is saved, by both front ends.
#pragma once

#include <string>

namespace velmora {

// The input's path without its ".in", then ".s", the number of slaves and
// ".out". Empty when the path does not end in ".in" (compared
// case-sensitively): the input is never overwritten.
std::string reportFileName(const std::string& inputPath, int slaves);

} // namespace velmora
