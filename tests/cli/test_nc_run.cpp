// velmora-run on Weyl and PBW algebras: the example files give reports, and
// a product beyond the rewriting tables or a bad relation line ends the tool
// with the text in perror form and status 255.
#include "support/CliRunner.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using testing::freshTempDir;
using testing::readWholeFile;
using testing::runTool;
using testing::writeWholeFile;

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Each example file is copied from examples/ into a fresh folder and run with three slaves. Its
// report must start with the parameters header, state three slaves, and open its basis with the
// expected first element. The element text must match exactly, including spacing and the
// coefficient form (32001*, 32002*).
TEST(NonCommutativeRun, ExampleFilesGiveReports) {
    const struct {
        const char* name;
        const char* firstElement;
    } cases[] = {
        {"weyl2", " x1 d1  +  x2 d2  + 32001* 1 "},
        {"pbw2", "32002* y S  +  D^2 "},
    };
    const std::string dir = freshTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = std::string(c.name) + ".in";
        writeWholeFile(dir + "/" + in, readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + in));
        auto r = runTool({"-n", "3", in}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string report = readWholeFile(dir + "/" + c.name + ".s3.out");
        EXPECT_EQ(report.rfind("--------------- PARAMETERS ----------------------------\n", 0), 0u);
        EXPECT_NE(report.find("\n3 -- no of slaves\n"), std::string::npos);
        EXPECT_NE(report.find("{--BASIS--\n (\n " + std::string(c.firstElement) + "\n )\n"), std::string::npos)
            << report.substr(0, 900);
        // The report's basis size is the number of elements it prints.
        const std::size_t size = report.find(" -- REDUCED GB SIZE");
        // The size line has the form "N -- REDUCED GB SIZE". A missing marker ends this case here,
        // so the substr arithmetic below never runs with npos.
        ASSERT_NE(size, std::string::npos);
        // The number is read from just after the previous newline up to the marker. For example,
        // "12 -- REDUCED GB SIZE" gives lineStart at the "1" and stoi gives 12.
        const std::size_t lineStart = report.rfind('\n', size) + 1;
        const int elements = std::stoi(report.substr(lineStart, size - lineStart));
        // Elements are counted only between "{--BASIS--" and the first "}" after it. Each element
        // opens with "\n (\n", so the count must equal the stated size.
        const std::string basis = report.substr(report.find("{--BASIS--"));
        EXPECT_EQ(countOf(basis.substr(0, basis.find("}")), "\n (\n"), elements);
    }
}

TEST(NonCommutativeRun, FailuresEndTheToolWithStatus255) {
    const std::string head = "COEFFRING Zp\nCHAR 32003\nNUMVAR 2\nVARNAMES x D\nORDER GLEX\n";
    // The pair of x^2 + 1 and D^55 + x needs D^55 * (x^2 + 1): beyond the tables.
    const std::string overflowPolys = "NUMPOLYS 2\nFORMAT SYMBOLIC\nx^2 + 1\nD^55 + x\n";
    const struct {
        const char* what;
        std::string file;
        std::string err;
    } cases[] = {
        {"Weyl overflow", head + "RING WALGEBRA 1 -1\n" + overflowPolys, "WAlgebra: binomial overflow: "},
        {"PBW overflow", head + "RING PBW_ALGEBRA\n-1 -1\n1 -1\n" + overflowPolys,
         "PBW_Algebra: binomial overflow: "},
        {"short relation line", head + "RING WALGEBRA 1\n" + overflowPolys,
         "velmora-run: bad.in:6:\nrelation list: 2 integers expected, 1 found\n: "},
        {"entry naming no variable", head + "RING PBW_ALGEBRA\n1 -1\n-1 2\n" + overflowPolys,
         "velmora-run: bad.in:8:\nrelation list: entry 2 names no variable (2 variables)\n: "},
    };
    const std::string dir = freshTempDir();
    // All four cases rewrite the same bad.in. Each must end with status 255 and carry its expected
    // text somewhere in stderr.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWholeFile(dir + "/bad.in", c.file);
        auto r = runTool({"-n", "2", "bad.in"}, dir);
        EXPECT_EQ(r.status, 255);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace velmora
