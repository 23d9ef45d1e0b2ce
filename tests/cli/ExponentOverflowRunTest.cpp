// velmora-run on a product whose exponent would leave 32 bits: the engine
// error in perror form and status 255, in every algebra, never a basis with
// a wrapped exponent.
#include "support/CliRunner.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using testing::freshTempDir;
using testing::runTool;
using testing::writeWholeFile;

TEST(ExponentOverflowRun, EndsTheToolWithStatus255InEveryAlgebra) {
    // The pair's s-polynomial needs y^2000000000 * y^2000000000.
    const std::string head = "COEFFRING Zp\nCHAR 32003\nNUMVAR 3\nVARNAMES x y D\nORDER LEX\n";
    const std::string polys = "NUMPOLYS 2\nFORMAT SYMBOLIC\nx + y^2000000000\nx*y^2000000000 + 1\n";
    const struct {
        const char* what;
        std::string ring;
    } cases[] = {
        {"commutative", "RING COMMUTATIVE\n"},
        {"Weyl", "RING WALGEBRA 2 -1 -1\n"},
        {"PBW", "RING PBW_ALGEBRA\n-1 -1 -1\n2 -1 -1\n"},
    };
    const std::string dir = freshTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWholeFile(dir + "/wrap.in", head + c.ring + polys);
        auto r = runTool({"-n", "1", "wrap.in"}, dir);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err, "velmora-run: wrap.in: exponent overflow: a product's exponent does not fit 32 bits\n");
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
} // namespace velmora
