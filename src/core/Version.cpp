/*
 * Turns the build-supplied VELMORA_VERSION macro into the version string and the --version line.
 */
#include "core/Version.hpp"

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace velmora {

const char* version() { return VELMORA_VERSION; }

const char* versionLine() { return "Velmora " VELMORA_VERSION; }

} // namespace velmora
