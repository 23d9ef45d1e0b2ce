// Where velmora-run writes: every output (report, trace, chart, plot) through
// a symbolic link lands in the file the link leads to and the link stays; to
// a FIFO (as to a device such as /dev/null) it is written through and the
// FIFO stays. Each output must be the very text a regular file gets.
#include "support/CliRunner.hpp"
#include "support/FifoReader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

using testing::FifoReader;
using testing::freshTempDir;
using testing::readWholeFile;
using testing::runTool;
using testing::writeWholeFile;

mode_t kindOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & S_IFMT;
}

TEST(OutputPaths, LinksAreFollowedAndFifosWrittenThrough) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/k.in", readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/katsura4.in"));
    ASSERT_EQ(mkdir((dir + "/kept").c_str(), 0755), 0);
    // Counted runs repeat exactly: each way of writing must give the same bytes.
    const std::vector<std::string> counted = {"--cost=counted", "--unit=us"};
    const struct {
        const char* what;
        std::vector<std::string> args; // the output's option comes last, its value follows
        const char* option;
        const char* starts;
    } cases[] = {
        {"report", {"-n", "2"}, "-o", "--------------- PARAMETERS"},
        {"trace", {"-n", "2"}, "--trace", "{"},
        {"chart", {"-n", "2"}, "--chart", "<?xml"},
        {"plot", {"--slaves", "1,2"}, "--plot", "<?xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), counted.begin(), counted.end());
        const auto run = [&](const std::string& target) {
            std::vector<std::string> a = args;
            a.insert(a.end(), {c.option, target, "k.in"});
            return runTool(a, dir);
        };
        const std::string name = std::string(c.what) + ".out";

        const auto plain = run("plain-" + name);
        ASSERT_EQ(plain.status, 0) << plain.err;
        const std::string expected = readWholeFile(dir + "/plain-" + name);
        ASSERT_EQ(expected.rfind(c.starts, 0), 0u) << expected.substr(0, 80);

        // A link into another folder: the file there gets the output.
        writeWholeFile(dir + "/kept/" + name, "an older " + name + "\n");
        ASSERT_EQ(symlink(("kept/" + name).c_str(), (dir + "/link-" + name).c_str()), 0);
        const auto linked = run("link-" + name);
        EXPECT_EQ(linked.status, 0) << linked.err;
        EXPECT_EQ(kindOf(dir + "/link-" + name), static_cast<mode_t>(S_IFLNK));
        EXPECT_TRUE(readWholeFile(dir + "/kept/" + name) == expected);

        FifoReader reader(dir + "/fifo-" + name);
        const auto piped = run("fifo-" + name);
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.err, "");
        EXPECT_TRUE(reader.finish() == expected) << reader.finish().substr(0, 80);
        EXPECT_EQ(kindOf(dir + "/fifo-" + name), static_cast<mode_t>(S_IFIFO));
    }
}

} // namespace
} // namespace velmora
