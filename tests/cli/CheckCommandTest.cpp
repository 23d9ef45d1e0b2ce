/*
 * Drives velmora-run's --check mode in a fresh temporary directory for each test and compares what
 * it prints. Covered output includes the ring header, each polynomial echoed in symbolic and dense
 * form, the order and algebra parameters as read, and the relation lists of example Weyl and PBW
 * files. Also covered are the one-line errors, with status 255 or 2, that bad headers, bad
 * polynomials, a missing file and a bare --check give. sampleWith and echoOf derive inputs and
 * expected echoes from the shared kSample text, so each case differs from the sample by a single
 * line.
 */
#include "support/CliRunner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::freshTempDir;
using testing::readWholeFile;
using testing::runTool;
using testing::writeWholeFile;

const std::string kSample = "COEFFRING Zp\nCHAR 32003\nNUMVAR 3\nVARNAMES x y z\nORDER GLEX\nRING COMMUTATIVE\n"
                            "NUMPOLYS 2\nFORMAT SYMBOLIC\nx^2*y - 3*z + 1\ny*z^2 + 2*x\n";

// The sample with line `number` (1-based) replaced, or, with cut set, the
// sample up to and including that replaced line.
std::string sampleWith(int number, const std::string& line, bool cut = false) {
    // The split keeps only text followed by a newline, which kSample's final newline makes cover
    // all ten lines.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = kSample.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(kSample.substr(start, end - start));
    // number must be from 1 to 10, the lines of kSample.
    lines[static_cast<std::size_t>(number - 1)] = line;
    if (cut) lines.resize(static_cast<std::size_t>(number));
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

std::string echoOf(const std::string& name, const std::string& format, const std::string& symbolic1,
                   const std::string& symbolic2) {
    // The dense lines are the same whichever form the input used; -3*z appears as 32000 because
    // coefficients are taken mod 32003 (32003 - 3 = 32000), and exponent triples follow the
    // VARNAMES order x y z.
    return "file " + name +
           "\nCHAR 32003\nNUMVAR 3\nVARNAMES x y z\nORDER GLEX\nRING COMMUTATIVE\n"
           "NUMPOLYS 2\nFORMAT " +
           format +
           "\n"
           "poly 1 symbolic: " +
           symbolic1 +
           "\npoly 1 dense: {({2,1,0},1),({0,0,1},32000),({0,0,0},1)}\n"
           "poly 2 symbolic: " +
           symbolic2 + "\npoly 2 dense: {({0,1,2},1),({1,0,0},2)}\n";
}

TEST(CheckCommand, EchoesRingAndPolynomialsInBothForms) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/sample.in", kSample);
    writeWholeFile(dir + "/dense.in", sampleWith(8, "FORMAT DENSE", true) +
                                          "{({2,1,0},1),({0,0,1},32000),({0,0,0},1)}\n"
                                          "{({0,1,2},1),({1,0,0},2)}\n");
    const auto r = runTool({"--check", "sample.in", "dense.in"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Both files hold the same polynomials, so they must echo the same symbolic text, with -3
    // shown as 32000.
    const std::string s1 = " x^2 y  + 32000* z  +  1 ", s2 = " y z^2  + 2* x ";
    EXPECT_EQ(r.out, echoOf("sample.in", "SYMBOLIC", s1, s2) + echoOf("dense.in", "DENSE", s1, s2));
}

TEST(CheckCommand, OrderParametersAndAlgebraKindAreEchoed) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/e.in", sampleWith(5, "ORDER ELIMINATE 1 7"));
    writeWholeFile(dir + "/p.in", sampleWith(5, "ORDER PRODUCT 2 1 2"));
    writeWholeFile(dir + "/w.in", sampleWith(6, "RING WALGEBRA -1 -1 -1"));
    // PRODUCT 1 1 makes one block of 1 variable; the other 2 form a second block, so it echoes as
    // PRODUCT 2 1 2, the same text as p.in's.
    writeWholeFile(dir + "/short.in", sampleWith(5, "ORDER PRODUCT 1 1"));
    const auto r = runTool({"--check", "e.in", "p.in", "w.in", "short.in"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // Variables no block covers show as the last block.
    EXPECT_NE(r.out.find("file short.in\nCHAR 32003\nNUMVAR 3\nVARNAMES x y z\nORDER PRODUCT 2 1 2\n"),
              std::string::npos)
        << r.out;
    // The 7 after ELIMINATE 1 is not echoed.
    EXPECT_NE(r.out.find("\nORDER ELIMINATE 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nORDER PRODUCT 2 1 2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("file w.in\nCHAR 32003\nNUMVAR 3\nVARNAMES x y z\nORDER GLEX\nRING WALGEBRA -1 -1 -1\n"),
              std::string::npos)
        << r.out;
}

TEST(CheckCommand, EchoesTheRelationListsOfWeylAndPbwAlgebras) {
    const std::string dir = freshTempDir();
    for (const char* name : {"weyl2.in", "pbw2.in"})
        writeWholeFile(dir + "/" + name, readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + name));
    const auto r = runTool({"--check", "weyl2.in", "pbw2.in"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("file weyl2.in\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nORDER DEGREVLEX\nRING WALGEBRA 2 3 -1 -1\nNUMPOLYS 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nORDER GLEX\nRING PBW_ALGEBRA\n2 -1 -1 -1\n-1 3 -1 -1\nNUMPOLYS 2\n"), std::string::npos)
        << r.out;
    // What --check prints of the header reads back as the same algebra.
    const std::size_t pbw = r.out.find("file pbw2.in\n");
    ASSERT_NE(pbw, std::string::npos);
    const std::size_t end = r.out.find("FORMAT", pbw);
    // pbw + 13 skips the 13 characters of "file pbw2.in\n", so the slice runs from CHAR through
    // the relation lines and NUMPOLYS up to FORMAT; COEFFRING is put back because the echo leaves
    // it out.
    const std::string header = "COEFFRING Zp\n" + r.out.substr(pbw + 13, end - pbw - 13);
    writeWholeFile(dir + "/again.in", header + "FORMAT SYMBOLIC\nD^2 - y*S\nx*S + y\n");
    const auto again = runTool({"--check", "again.in"}, dir);
    EXPECT_EQ(again.status, 0) << again.err;
    // Both substrings run to the end of the output, so this needs pbw2.in to be the last file
    // echoed and the two polynomials written here to echo exactly as pbw2.in's do.
    EXPECT_EQ(again.out.substr(again.out.find('\n')), r.out.substr(pbw + 13 - 1)) << again.out;
}

// One bad input: a label for failure messages, the file text, and the exact stdout and stderr
// expected.
struct Failure {
    const char* what;
    std::string file; // contents of bad.in
    std::string out;  // expected standard output
    std::string err;  // expected error stream
};

TEST(CheckCommand, FailuresGiveTheirTextPlaceAndStatus255) {
    // One line each on the error stream, as GNU tools write them.
    auto expected = [](int line, const std::string& text) {
        return "velmora-run: bad.in:" + std::to_string(line) + ": " + text + "\n";
    };
    const Failure cases[] = {
        {"COEFFRING", sampleWith(1, "COEFFICIENTS Zp"), "", expected(1, "COEFFRING expected")},
        {"CHAR", sampleWith(2, "char 7"), "", expected(2, "CHAR expected")},
        {"NUMVAR", sampleWith(3, "NUMVAR"), "", expected(3, "NUMVAR expected")},
        {"VARNAMES (file ends)", sampleWith(3, "NUMVAR 3", true), "", expected(4, "VARNAMES expected")},
        {"ORDER", sampleWith(5, "ORDER ELIMINATE"), "", expected(5, "ORDER expected")},
        {"RING", sampleWith(6, "RINGS COMMUTATIVE"), "", expected(6, "RING expected")},
        {"NUMPOLYS", sampleWith(7, "NUMPOLYS many"), "", expected(7, "NUMPOLYS expected")},
        {"FORMAT", sampleWith(8, "FORMAT"), "", expected(8, "FORMAT expected")},
        {"unknown variable", sampleWith(10, "y*z^2 + 2*w"), "", expected(10, "no such variable 'w'")},
        {"not a prime", sampleWith(2, "CHAR 32004"), "",
         expected(2, "CHAR 32004: the characteristic must be a prime from 2 to 2147483647")},
        {"file ends early", sampleWith(9, "x^2*y - 3*z + 1", true), "",
         expected(10, "the file ends before polynomial 2 of 2")},
        // A division by zero cannot come from any file: the readers drop every
        // coefficient that is 0 mod p, so the leading coefficient reduction
        // divides by is never 0. The reader tests check both halves of that.
    };
    // Each case gets its own fresh directory, so no file from an earlier case is left behind.
    for (const auto& c : cases) {
        const std::string dir = freshTempDir();
        writeWholeFile(dir + "/bad.in", c.file);
        const auto r = runTool({"--check", "bad.in"}, dir);
        EXPECT_EQ(r.status, 255) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST(CheckCommand, MissingFileAndUsage) {
    const std::string dir = freshTempDir();
    const auto missing = runTool({"--check", "nothing.in"}, dir);
    EXPECT_EQ(missing.status, 255);
    EXPECT_EQ(missing.err, "velmora-run: nothing.in: No such file or directory\n");
    EXPECT_EQ(missing.out, "");
    // --check with no file is a usage error, status 2, unlike the 255 of a file that fails.
    const auto usage = runTool({"--check"}, dir);
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "usage: velmora-run --check FILE.in...\n");
}

} // namespace
} // namespace velmora
