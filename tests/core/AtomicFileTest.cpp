// What the output writer does with each kind of path: a regular or missing
// file is replaced whole through a temporary file; a symbolic link is
// followed and the file it leads to replaced (the link stays); a FIFO (like a
// device) is written through and stays what it was. Everything lives in the
// test's own temporary folder.
#include "core/AtomicFile.hpp"
#include "support/CliRunner.hpp"
#include "support/FifoReader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

using testing::FifoReader;
using testing::freshTempDir;
using testing::readWholeFile;
using testing::writeWholeFile;

int writeText(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, [&text](std::FILE* f) { std::fwrite(text.data(), 1, text.size(), f); });
}

mode_t kindOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & S_IFMT;
}

std::string linkText(const std::string& path) {
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

// The names in a folder (hidden ones too), sorted, one per line.
std::string listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) text += n + "\n";
    return text;
}

TEST(AtomicFile, RegularAndMissingFilesAreReplacedWhole) {
    const std::string dir = freshTempDir();
    EXPECT_EQ(writeText(dir + "/new.txt", "first\n"), 0);
    EXPECT_EQ(readWholeFile(dir + "/new.txt"), "first\n");
    ASSERT_EQ(chmod((dir + "/new.txt").c_str(), 0640), 0);
    EXPECT_EQ(writeText(dir + "/new.txt", "second\n"), 0);
    EXPECT_EQ(readWholeFile(dir + "/new.txt"), "second\n");
    struct stat st {};
    ASSERT_EQ(stat((dir + "/new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A write that throws leaves the file as it was and no temporary behind.
    EXPECT_THROW(writeFileAtomically(dir + "/new.txt",
                                     [](std::FILE* f) {
                                         std::fputs("half", f);
                                         throw std::runtime_error("stop");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(readWholeFile(dir + "/new.txt"), "second\n");
    EXPECT_EQ(listing(dir), "new.txt\n");
}

TEST(AtomicFile, SymbolicLinksAreFollowedAndStay) {
    const std::string dir = freshTempDir();
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    writeWholeFile(dir + "/sub/target.txt", "old\n");
    ASSERT_EQ(chmod((dir + "/sub/target.txt").c_str(), 0600), 0);
    const struct {
        const char* what;
        const char* link; // in dir
        const char* to;   // what the link says
        const char* file; // the file that gets the text, in dir
    } cases[] = {
        {"relative link into a folder", "rel.out", "sub/target.txt", "sub/target.txt"},
        {"absolute link", "abs.out", "", "sub/target.txt"},
        {"link to a link", "twice.out", "rel.out", "sub/target.txt"},
        {"dangling link: the file is made", "dangling.out", "sub/made.txt", "sub/made.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = dir + "/" + c.link;
        const std::string to = *c.to ? std::string(c.to) : dir + "/sub/target.txt";
        ASSERT_EQ(symlink(to.c_str(), link.c_str()), 0);
        const std::string text = std::string("through ") + c.link + "\n";
        EXPECT_EQ(writeText(link, text), 0);
        EXPECT_EQ(kindOf(link), static_cast<mode_t>(S_IFLNK));
        EXPECT_EQ(linkText(link), to);
        EXPECT_EQ(kindOf(dir + "/" + c.file), static_cast<mode_t>(S_IFREG));
        EXPECT_EQ(readWholeFile(dir + "/" + c.file), text);
    }
    // The replaced target kept its permissions; no temporary was left anywhere.
    struct stat st {};
    ASSERT_EQ(stat((dir + "/sub/target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(listing(dir + "/sub"), "made.txt\ntarget.txt\n");

    // A loop of links is refused and creates nothing.
    ASSERT_EQ(symlink("loop-b", (dir + "/loop-a").c_str()), 0);
    ASSERT_EQ(symlink("loop-a", (dir + "/loop-b").c_str()), 0);
    EXPECT_EQ(writeText(dir + "/loop-a", "x"), ELOOP);
    EXPECT_EQ(kindOf(dir + "/loop-a"), static_cast<mode_t>(S_IFLNK));
}

TEST(AtomicFile, AFifoIsWrittenThroughAndStaysAFifo) {
    const std::string dir = freshTempDir();
    std::string big(200000, 'v'); // more than a pipe holds at once
    big += "\n";
    for (const std::string& text : {std::string("a short text\n"), big}) {
        const std::string fifo = dir + "/out.fifo";
        std::remove(fifo.c_str());
        FifoReader reader(fifo);
        EXPECT_EQ(writeText(fifo, text), 0);
        EXPECT_EQ(reader.finish().size(), text.size());
        EXPECT_TRUE(reader.finish() == text);
        EXPECT_EQ(kindOf(fifo), static_cast<mode_t>(S_IFIFO));
    }
    // Through a link too: the link and the FIFO both stay.
    FifoReader reader(dir + "/linked.fifo");
    ASSERT_EQ(symlink("linked.fifo", (dir + "/link.out").c_str()), 0);
    EXPECT_EQ(writeText(dir + "/link.out", "via the link\n"), 0);
    EXPECT_EQ(reader.finish(), "via the link\n");
    EXPECT_EQ(kindOf(dir + "/link.out"), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(kindOf(dir + "/linked.fifo"), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(listing(dir), "link.out\nlinked.fifo\nout.fifo\n");
}

TEST(AtomicFile, AFailedWriteThroughIsReported) {
    // The reader goes away while the text is written: the error comes back
    // (as a full device's would) instead of being lost.
    const std::string dir = freshTempDir();
    FifoReader reader(dir + "/gone.fifo");
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    const int error = writeFileAtomically(dir + "/gone.fifo", [&reader](std::FILE* f) {
        reader.closeNow();
        std::fputs("nobody reads this\n", f);
    });
    sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_EQ(error, EPIPE) << std::strerror(error);
    EXPECT_EQ(kindOf(dir + "/gone.fifo"), static_cast<mode_t>(S_IFIFO));
}

TEST(AtomicFile, AFolderIsRefused) {
    const std::string dir = freshTempDir();
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    EXPECT_EQ(writeText(dir + "/folder", "x"), EISDIR);
    EXPECT_EQ(kindOf(dir + "/folder"), static_cast<mode_t>(S_IFDIR));
}

} // namespace
} // namespace velmora
