// Test helper: a FIFO in a test's own folder with a reader that drains it on
// a thread of its own, so that a writer never blocks on a full pipe and a
// test that expects text through the FIFO fails (instead of hanging) when
// nothing is written there.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace velmora::testing {

class FifoReader {
public:
    // Makes the FIFO at `path` and opens its reading end at once (without
    // waiting for a writer), so that a writer's open never blocks. Without
    // `drainNow` nothing is read until startDraining: a writer of more than
    // the pipe holds then waits in the middle of its text.
    explicit FifoReader(std::string path, bool drainNow = true) : path_(std::move(path)) {
        if (mkfifo(path_.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << path_ << ": " << errno;
        fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd_ < 0) ADD_FAILURE() << "open " << path_ << ": " << errno;
        if (drainNow) startDraining();
    }
    void startDraining() {
        if (!thread_.joinable()) thread_ = std::thread([this] { drain(); });
    }
    // The pipe's capacity in bytes (set to at least `bytes`; a page is the least).
    int setCapacity(int bytes) { return fcntl(fd_, F_SETPIPE_SZ, bytes); }
    // Bytes written and not yet read.
    int pending() const {
        int n = 0;
        return ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
    }
    ~FifoReader() { finish(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // Call once the writer is done: stops the reader, takes what is still in
    // the pipe, closes the reading end and returns everything read.
    const std::string& finish() {
        stop();
        if (fd_ >= 0) {
            readSome();
            close(fd_);
            fd_ = -1;
        }
        return text_;
    }
    // Closes the reading end now: a writer then meets a broken pipe.
    void closeNow() {
        stop();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Reads what the pipe holds; false when it holds nothing now.
    bool readSome() {
        char buffer[4096];
        bool any = false;
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0; any = true)
            text_.append(buffer, static_cast<std::size_t>(n));
        return any;
    }
    // Keeps the pipe from filling up while a writer writes.
    void drain() {
        while (!done_) {
            pollfd p{fd_, POLLIN, 0};
            poll(&p, 1, 20);
            // Without a writer the FIFO reads as at its end at once: no busy loop.
            if (!readSome()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string path_;
    int fd_ = -1;
    std::string text_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace velmora::testing
