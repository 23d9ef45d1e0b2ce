#include "simulation/RunSettings.hpp"

namespace velmora {

const char* secondsPerByteProblem(double secondsPerByte) {
    // Written so that NaN is refused too.
    if (!(secondsPerByte >= 0)) return "Seconds per byte must not be negative.";
    return nullptr;
}

} // namespace velmora
