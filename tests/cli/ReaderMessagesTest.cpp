// What velmora-run says about a file it reads: a line it would once have
// read as another polynomial ends the file's run with FILE:LINE and what was
// expected (status 255); lines after the last polynomial get a one-line
// warning and the run goes on.
#include "support/CliRunner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::freshTempDir;
using testing::runTool;
using testing::writeWholeFile;

const std::string kHeader = "COEFFRING Zp\nCHAR 32003\nNUMVAR 3\nVARNAMES x y z\nORDER GLEX\nRING COMMUTATIVE\n";

TEST(ReaderMessages, MisreadLinesAreRefusedAndExtraLinesWarned) {
    const std::string dir = freshTempDir();
    const struct {
        const char* what;
        std::string text;
        int status;
        std::string err;
    } cases[] = {
        {"a term read as 0", kHeader + "NUMPOLYS 1\nFORMAT SYMBOLIC\nx + + y\n", 255,
         "velmora-run: f.in:9: number or variable expected, found \"+\"\n"},
        {"a product in brackets", kHeader + "NUMPOLYS 1\nFORMAT SYMBOLIC\n2*(x + y)\n", 255,
         "velmora-run: f.in:9: \"(\" in a symbolic line: brackets are not part of the symbolic form\n"},
        {"a dense exponent without digits", kHeader + "NUMPOLYS 1\nFORMAT DENSE\n{({x,y,z},5)}\n", 255,
         "velmora-run: f.in:9: number expected, found \"x\"\n"},
        {"a negative count", kHeader + "NUMPOLYS -1\nFORMAT SYMBOLIC\n", 255,
         "velmora-run: f.in:7: NUMPOLYS -1: the number of polynomials must be 0 or more\n"},
        {"a second count", kHeader + "NUMPOLYS 1 2\nFORMAT SYMBOLIC\nx\n", 255,
         "velmora-run: f.in:7: NUMPOLYS 1: nothing may follow the number, found \"2\"\n"},
        {"lines after the last polynomial", kHeader + "NUMPOLYS 1\nFORMAT SYMBOLIC\nx - 1\ny - 1\n\nz - 1\n", 0,
         "velmora-run: f.in:10: warning: 2 lines after the last polynomial (NUMPOLYS 1) not read\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWholeFile(dir + "/f.in", c.text);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--check", "f.in"}, std::vector<std::string>{"-n", "2", "f.in"}}) {
            const auto r = runTool(args, dir);
            EXPECT_EQ(r.status, c.status) << args[0];
            EXPECT_EQ(r.err, c.err) << args[0];
        }
    }
}

} // namespace
} // namespace velmora
