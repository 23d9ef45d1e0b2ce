/*
 * Builds the engine's exception from its exact text, optional place, stream and system error
 * number, and derives the what() string, the perror form and located copies from those four stored
 * parts.
 */
#include "core/VelmoraError.hpp"

#include <cstring>

namespace velmora {

VelmoraError::VelmoraError(std::string text, std::string where, Stream stream, int systemError)
    : std::runtime_error(where.empty() ? text : where + ": " + text), text_(std::move(text)), where_(std::move(where)),
      stream_(stream), systemError_(systemError) {}

std::string VelmoraError::perrorForm() const { return text_ + ": " + std::strerror(systemError_) + "\n"; }

VelmoraError VelmoraError::located(const std::string& where) const {
    // A place already set is kept, so the innermost location wins.
    if (!where_.empty()) return *this;
    return VelmoraError(text_, where, stream_, systemError_);
}

void fail(const std::string& text, const std::string& where) {
    // Passes 0 explicitly rather than the errno default.
    throw VelmoraError(text, where, VelmoraError::Stream::Error, 0);
}

void failSystem(const std::string& text, int errnum) {
    throw VelmoraError(text, {}, VelmoraError::Stream::Error, errnum);
}

} // namespace velmora
