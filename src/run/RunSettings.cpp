#include "run/RunSettings.hpp"

#include "core/VelmoraError.hpp"

#include <cmath>
#include <cstdio>

namespace velmora {

void RunSettings::check() const {
    if (!(secondsPerByte >= 0.0 && secondsPerByte <= kMaxSecondsPerByte)) {
        char text[128];
        std::snprintf(text, sizeof text, "seconds per byte must be a number from 0 to %g", kMaxSecondsPerByte);
        fail(text);
    }
}

} // namespace velmora
