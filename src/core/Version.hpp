// The version of every Velmora program: one string, the project's version
// in CMake, so that the desktop program, the batch tool and the MPI tool
// always say the same.
#pragma once

namespace velmora {

// The version, such as "1.0.0".
const char* version();
// The first line every program's --version prints: "Velmora 1.0.0".
const char* versionLine();

} // namespace velmora
