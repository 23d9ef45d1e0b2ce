/*
 * Wraps writeFileAtomically so that a write callback returning false also fails, with one error
 * line naming the program and path.
 */
#include "cli/OutputFile.hpp"

#include "core/AtomicFile.hpp"

#include <cerrno>
#include <cstring>

namespace velmora::cli {

bool writeOutputFile(const char* program, const std::string& path, const std::function<bool(std::FILE*)>& write) {
    bool wrote = true;
    const int error = writeFileAtomically(path, [&](std::FILE* f) { wrote = write(f); });
    if (error != 0 || !wrote) {
        // A callback that returned false leaves no errno behind, so EIO names the reason.
        std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), std::strerror(error != 0 ? error : EIO));
        return false;
    }
    return true;
}

} // namespace velmora::cli
