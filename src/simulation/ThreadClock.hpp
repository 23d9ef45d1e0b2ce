// The processor time of the calling thread. Used to charge a reduction only
// with the work of the thread that did it.
#pragma once

#include <cstdint>

namespace velmora {

std::int64_t threadCpuNanos();

} // namespace velmora
