#include "core/AtomicFile.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// The mode fopen(path, "w") would give a new file: 0666 less the umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

int writeFileAtomically(const std::string& path, const std::function<void(std::FILE*)>& write) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Hidden, and in the same folder so that the rename stays on one file system.
    std::string temp = folder + "." + name + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return errno;

    struct stat existing {};
    const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    std::FILE* out = fdopen(fd, "w");
    if (out == nullptr) {
        const int error = errno;
        close(fd);
        unlink(temp.c_str());
        return error;
    }
    int error = 0;
    errno = 0;
    try {
        write(out);
    } catch (...) {
        std::fclose(out);
        unlink(temp.c_str());
        throw;
    }
    // A failed write leaves its errno behind (successful calls never clear it).
    const int written = errno;
    if (std::fflush(out) != 0) error = errno;
    else if (std::ferror(out)) error = written != 0 ? written : EIO;
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (std::fclose(out) != 0 && error == 0) error = errno;
    if (error == 0 && chmod(temp.c_str(), mode) != 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) unlink(temp.c_str());
    return error;
}

} // namespace velmora
