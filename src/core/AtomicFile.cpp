#include "core/AtomicFile.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinks = 40;

// The mode fopen(path, "w") would give a new file: 0666 less the umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows the chain of symbolic links that starts at `path` to the name it
// ends in, which may not exist yet (a dangling link: the new file is made
// there). Returns 0 or an errno (ELOOP for a chain that does not end).
int followLinks(std::string& path) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        if (hops == kMaxLinks) return ELOOP;
        // Not st_size: links under /proc report a size their text may exceed.
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) == target.size()) return ENAMETOOLONG;
        target.resize(static_cast<std::size_t>(n));
        path = !target.empty() && target.front() == '/' ? target : folderOf(path) + target;
    }
}

// Writes through a stream on fd and closes it, with an fsync first when
// asked. Returns 0 or the errno of the first failure; an exception of write
// closes fd and passes on.
int writeAndClose(int fd, bool sync, const std::function<void(std::FILE*)>& write) {
    std::FILE* out = fdopen(fd, "w");
    if (out == nullptr) {
        const int error = errno;
        close(fd);
        return error;
    }
    errno = 0;
    try {
        write(out);
    } catch (...) {
        std::fclose(out);
        throw;
    }
    // A failed write leaves its errno behind (successful calls never clear it).
    const int written = errno;
    int error = 0;
    if (std::fflush(out) != 0) error = errno;
    else if (std::ferror(out)) error = written != 0 ? written : EIO;
    if (error == 0 && sync && fsync(fd) != 0) error = errno;
    if (std::fclose(out) != 0 && error == 0) error = errno;
    return error;
}

// Ordinary writes to what is there, nothing renamed or removed.
int writeInPlace(const std::string& path, int flags, const std::function<void(std::FILE*)>& write) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
    if (fd < 0) return errno;
    return writeAndClose(fd, false, write);
}

// The temporary file beside `path`, renamed over it at the end.
int replaceAtomically(const std::string& path, const std::function<void(std::FILE*)>& write) {
    const std::string folder = folderOf(path);
    // Hidden, and in the same folder so that the rename stays on one file system.
    std::string temp = folder + "." + path.substr(folder.size()) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return errno;

    struct stat existing {};
    const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    int error = 0;
    try {
        error = writeAndClose(fd, true, write);
    } catch (...) {
        unlink(temp.c_str());
        throw;
    }
    if (error == 0 && chmod(temp.c_str(), mode) != 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) unlink(temp.c_str());
    return error;
}

} // namespace

int writeFileAtomically(const std::string& path, const std::function<void(std::FILE*)>& write) {
    struct stat target {};
    const bool exists = stat(path.c_str(), &target) == 0;
    // A device, FIFO or socket, or a link to one (/dev/stdout); a directory
    // refuses the open with its own error.
    if (exists && !S_ISREG(target.st_mode)) return writeInPlace(path, 0, write);
    std::string file = path;
    if (const int error = followLinks(file); error != 0) return error;
    if (exists && file != path) {
        // The link must lead to the file that stat saw. One that does not (a
        // descriptor under /proc whose file was renamed or deleted) is
        // written in place.
        struct stat followed {};
        if (stat(file.c_str(), &followed) != 0 || followed.st_dev != target.st_dev || followed.st_ino != target.st_ino)
            return writeInPlace(path, O_TRUNC, write);
    }
    return replaceAtomically(file, write);
}

} // namespace velmora
