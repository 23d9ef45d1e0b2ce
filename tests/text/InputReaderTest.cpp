/*
 * Checks the input reader on texts held in memory, built from a ten-line worked example: header
 * variants, the polynomial section in symbolic and dense form, and refusals with their exact
 * message and location. Every text is read through readText under the name "t.in", so each
 * expected location reads "t.in:N". Most tests change one line of the sample through sampleWith,
 * or replace every line from 7 on, and compare polynomials through dump, whose terms follow the
 * ring order. Further tests cover the warning for trailing lines, very long lines, the global
 * symbolicForm flag, files on disk, the line counting of LineSource and moves of InputFile.
 */
#include "core/VelmoraError.hpp"
#include "support/PolyBuilder.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::dump;
using testing::makePoly;

// The worked example, line by line (index 0 is line 1).
std::vector<std::string> sampleLines() {
    return {"COEFFRING Zp",     "CHAR 32003", "NUMVAR 3",        "VARNAMES x y z",  "ORDER GLEX",
            "RING COMMUTATIVE", "NUMPOLYS 2", "FORMAT SYMBOLIC", "x^2*y - 3*z + 1", "y*z^2 + 2*x"};
}

std::string join(const std::vector<std::string>& lines) {
    // Every line, the last one included, ends with '\n'.
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// The sample with line `number` (1-based) replaced.
std::string sampleWith(int number, const std::string& line) {
    auto lines = sampleLines();
    // number is 1-based, the same count as the line numbers in the error locations.
    lines[static_cast<std::size_t>(number - 1)] = line;
    return join(lines);
}

InputFile readText(const std::string& text) {
    std::istringstream in(text);
    // "t.in" is the name every expected where() begins with.
    return readInputStream(in, "t.in");
}

std::string polyDump(const InputFile& f, std::size_t i) { return dump(*f.algebra, *f.polys[i]->poly); }

TEST(InputReader, WorkedExampleInBothForms) {
    auto dense = sampleLines();
    dense[7] = "FORMAT DENSE";
    // The dense line writes -3 as 32000, since -3 mod 32003 = 32000, so both forms describe the
    // same polynomial.
    dense[8] = "{({2,1,0},1),({0,0,1},32000),({0,0,0},1)}";
    dense[9] = "{({0,1,2},1),({1,0,0},2)}";
    // Each pair is a text and whether it must be read as symbolic; both texts must give the same
    // algebra and polynomials.
    for (const auto& [text, symbolic] : {std::pair{join(sampleLines()), true}, std::pair{join(dense), false}}) {
        InputFile f = readText(text);
        const Algebra& A = *f.algebra;
        EXPECT_EQ(A.kind(), KindCommutative);
        EXPECT_EQ(A.field().p(), 32003);
        EXPECT_EQ(A.ring().varNames(), (std::vector<std::string>{"x", "y", "z"}));
        EXPECT_EQ(A.ring().orderKind(), OrderGlex);
        EXPECT_EQ(f.symbolic, symbolic);
        // symbolicForm is global state set by the reader, so here it must match the text just
        // read.
        EXPECT_EQ(symbolicForm.load(), symbolic);
        ASSERT_EQ(f.polys.size(), 2u);
        // Under GLEX the degree-3 term x^2*y comes first, then z, then the constant; -3*z shows as
        // 32000.
        EXPECT_EQ(polyDump(f, 0), "1*[2,1,0] + 32000*[0,0,1] + 1*[0,0,0]");
        EXPECT_EQ(polyDump(f, 1), "1*[0,1,2] + 2*[1,0,0]");
        for (const SyzPolyPtr& s : f.polys) {
            EXPECT_EQ(s->count, 0);
            EXPECT_TRUE(A.isCanonical(*s->poly));
        }
    }
}

TEST(InputReader, HeaderVariants) {
    struct Case {
        std::vector<std::string> header; // lines 1..6
        int p, n, order, count;
        std::vector<int> blocks;
    };
    // Word lines detect the base, so "CHAR 0x1F" is 31 and "NUMVAR 010" is 8, while "ELIMINATE
    // 010" is decimal 10. An unknown ORDER word gives DegRevLex, a lone COEFFRING, spaces, a tab
    // and '+' are accepted, and CR line ends are dropped. PRODUCT ignores numbers past its block
    // sizes, and variables left over form one last block: PRODUCT 2 1 1 over 5 variables gives
    // {1,1,3}, and PRODUCT 0 over 2 variables gives {2}.
    const Case cases[] = {
        // Word lines detect the base, token lines read decimal.
        {{"COEFFRING Zp", "CHAR 0x1F", "NUMVAR 010", "VARNAMES a b c d e f g h", "ORDER LEX", "RING R"},
         31,
         8,
         OrderLex,
         0,
         {}},
        {{"COEFFRING", "CHAR 7", "NUMVAR 12", "VARNAMES a b c d e f g h i j k l", "ORDER ELIMINATE 010", "RING R"},
         7,
         12,
         OrderEliminate,
         10,
         {}},
        {{"COEFFRING Zp", "  CHAR\t+7 ", "NUMVAR 3", "VARNAMES {x,y,z} w v", "ORDER WHATEVER", "RING X"},
         7,
         3,
         OrderDegRevLex,
         0,
         {}},
        {{"COEFFRING Zp", "CHAR 7", "NUMVAR 3", "VARNAMES x,y,z", "ORDER PRODUCT 2 1 2 9 9", "RING Y"},
         7,
         3,
         OrderProduct,
         2,
         {1, 2}},
        {{"COEFFRING Zp\r", "CHAR 2147483647\r", "NUMVAR 3\r", "VARNAMES x y z\r", "ORDER GLEX\r", "RING R\r"},
         2147483647,
         3,
         OrderGlex,
         0,
         {}},
        {{"COEFFRING Zp", "CHAR 2", "NUMVAR 0", "VARNAMES", "ORDER ELIMINATE 0", "RING R"},
         2,
         0,
         OrderEliminate,
         0,
         {}},
        // Variables no block covers form one last block.
        {{"COEFFRING Zp", "CHAR 7", "NUMVAR 5", "VARNAMES a b c d e", "ORDER PRODUCT 2 1 1", "RING R"},
         7,
         5,
         OrderProduct,
         3,
         {1, 1, 3}},
        {{"COEFFRING Zp", "CHAR 7", "NUMVAR 2", "VARNAMES x y", "ORDER PRODUCT 0", "RING R"},
         7,
         2,
         OrderProduct,
         1,
         {2}},
        {{"COEFFRING Zp", "CHAR 7", "NUMVAR 0", "VARNAMES", "ORDER PRODUCT 0", "RING R"}, 7, 0, OrderProduct, 0, {}},
    };
    for (const auto& c : cases) {
        auto lines = c.header;
        lines.insert(lines.end(), {"NUMPOLYS 0", "FORMAT SYMBOLIC"});
        InputFile f = readText(join(lines));
        const Ring& ring = f.algebra->ring();
        // Each failure is labelled with the header line it concerns.
        EXPECT_EQ(f.algebra->field().p(), c.p) << lines[1];
        EXPECT_EQ(ring.numVars(), c.n) << lines[2];
        EXPECT_EQ(ring.orderKind(), c.order) << lines[4];
        EXPECT_EQ(ring.orderCount(), c.count) << lines[4];
        EXPECT_EQ(ring.blockSizes(), c.blocks) << lines[4];
        EXPECT_TRUE(f.polys.empty());
    }
}

struct BadFile {
    std::string text;
    std::string message;
    std::string where;
};

TEST(InputReader, BadFilesAreRefusedWithTheirLineAndText) {
    // Keywords are case-sensitive, and a line with too few parts, such as ORDER PRODUCT 2 1 with
    // one size for two blocks, gets the plain "X expected". "NUMVAR 08" fails because a leading 0
    // reads as octal; NUMPOLYS 3 reports t.in:11, the line past the end of the ten-line file.
    const BadFile cases[] = {
        {"", "COEFFRING expected\n", "t.in:1"},
        {sampleWith(1, "coeffring Zp"), "COEFFRING expected\n", "t.in:1"},
        {sampleWith(2, "char 7"), "CHAR expected\n", "t.in:2"},
        {sampleWith(2, "CHAR"), "CHAR expected\n", "t.in:2"},
        {sampleWith(2, "CHAR seven"), "CHAR expected\n", "t.in:2"},
        {sampleWith(3, "NUMVARS 3"), "NUMVAR expected\n", "t.in:3"},
        {sampleWith(3, "NUMVAR"), "NUMVAR expected\n", "t.in:3"},
        {"COEFFRING Zp\nCHAR 7\nNUMVAR 3\n", "VARNAMES expected\n", "t.in:4"},
        {sampleWith(4, "VARNAMES x y"), "VARNAMES expected\n", "t.in:4"},
        {sampleWith(4, "x y z"), "VARNAMES expected\n", "t.in:4"},
        {sampleWith(5, "ORDER"), "ORDER expected\n", "t.in:5"},
        {sampleWith(5, "GLEX"), "ORDER expected\n", "t.in:5"},
        {sampleWith(5, "ORDER ELIMINATE"), "ORDER expected\n", "t.in:5"},
        {sampleWith(5, "ORDER PRODUCT"), "ORDER expected\n", "t.in:5"},
        {sampleWith(5, "ORDER PRODUCT 2 1"), "ORDER expected\n", "t.in:5"},
        {sampleWith(6, "RING"), "RING expected\n", "t.in:6"},
        {sampleWith(6, "ring COMMUTATIVE"), "RING expected\n", "t.in:6"},
        {sampleWith(7, "NUMPOLYS"), "NUMPOLYS expected\n", "t.in:7"},
        {sampleWith(7, "FORMAT SYMBOLIC"), "NUMPOLYS expected\n", "t.in:7"},
        {sampleWith(8, "FORMAT"), "FORMAT expected\n", "t.in:8"},
        {sampleWith(8, "format SYMBOLIC"), "FORMAT expected\n", "t.in:8"},
        // Values outside the limits.
        {sampleWith(2, "CHAR 12"), "CHAR 12: the characteristic must be a prime from 2 to 2147483647\n", "t.in:2"},
        {sampleWith(2, "CHAR 1"), "CHAR 1: the characteristic must be a prime from 2 to 2147483647\n", "t.in:2"},
        {sampleWith(2, "CHAR -7"), "CHAR -7: the characteristic must be a prime from 2 to 2147483647\n", "t.in:2"},
        {sampleWith(2, "CHAR 0x100000000"), "number does not fit 32 bits: 0x100000000\n", "t.in:2"},
        {sampleWith(3, "NUMVAR 31"), "NUMVAR 31: the number of variables must be 0 to 30\n", "t.in:3"},
        {sampleWith(3, "NUMVAR -1"), "NUMVAR -1: the number of variables must be 0 to 30\n", "t.in:3"},
        {sampleWith(5, "ORDER ELIMINATE 4"), "ELIMINATE 4: the first block must have 0 to 3 variables\n", "t.in:5"},
        {sampleWith(5, "ORDER ELIMINATE -1"), "ELIMINATE -1: the first block must have 0 to 3 variables\n", "t.in:5"},
        {sampleWith(5, "ORDER ELIMINATE 99999999999"), "number does not fit 32 bits: 99999999999\n", "t.in:5"},
        {sampleWith(5, "ORDER PRODUCT -1"), "PRODUCT -1: the number of blocks is negative\n", "t.in:5"},
        {sampleWith(5, "ORDER PRODUCT 2 -1 2"), "PRODUCT: block 1 has a negative size -1\n", "t.in:5"},
        {sampleWith(5, "ORDER PRODUCT 2 2 2"), "PRODUCT: the block sizes add up to more than the 3 variables\n",
         "t.in:5"},
        // A number with letters glued to it (whole numbers in the accepted bases still read).
        {sampleWith(2, "CHAR 7x"), "number followed by \"x\" in \"7x\"\n", "t.in:2"},
        {sampleWith(3, "NUMVAR 08"), "number followed by \"8\" in \"08\"\n", "t.in:3"},
        {sampleWith(3, "NUMVAR 0x3g"), "number followed by \"g\" in \"0x3g\"\n", "t.in:3"},
        {sampleWith(5, "ORDER ELIMINATE 2x"), "number followed by \"x\" in \"2x\"\n", "t.in:5"},
        {sampleWith(5, "ORDER PRODUCT 2 1y 2"), "number followed by \"y\" in \"1y\"\n", "t.in:5"},
        {sampleWith(7, "NUMPOLYS 2polys"), "number followed by \"polys\" in \"2polys\"\n", "t.in:7"},
        {sampleWith(9, "x^2y + 1"), "number followed by \"y\" in \"2y\"\n", "t.in:9"},
        {sampleWith(9, "3y + x"), "number followed by \"y\" in \"3y\"\n", "t.in:9"},
        // The polynomial section.
        {sampleWith(7, "NUMPOLYS 3"), "the file ends before polynomial 3 of 3\n", "t.in:11"},
        {sampleWith(10, "y*z^2 + 2*x +"), "term expected after \"+\"\n", "t.in:10"},
        {sampleWith(10, "y*w"), "error: no such variable: w", "t.in:10"},
        // Counts are whole: a negative one read as 0, a second number was ignored.
        {sampleWith(7, "NUMPOLYS -1"), "NUMPOLYS -1: the number of polynomials must be 0 or more\n", "t.in:7"},
        {sampleWith(7, "NUMPOLYS -2"), "NUMPOLYS -2: the number of polynomials must be 0 or more\n", "t.in:7"},
        {sampleWith(7, "NUMPOLYS 1 2"), "NUMPOLYS 1: nothing may follow the number, found \"2\"\n", "t.in:7"},
        {sampleWith(3, "NUMVAR 3 4"), "NUMVAR 3: nothing may follow the number, found \"4\"\n", "t.in:3"},
        {sampleWith(2, "CHAR 32003 rest"), "CHAR 32003: nothing may follow the number, found \"rest\"\n", "t.in:2"},
        // Numbers of the token lines hold digits (they were read as 0).
        {sampleWith(5, "ORDER ELIMINATE abc"), "number expected, found \"abc\"\n", "t.in:5"},
        {sampleWith(5, "ORDER PRODUCT 2 x 2"), "number expected, found \"x\"\n", "t.in:5"},
        {sampleWith(5, "ORDER PRODUCT - 1 2"), "number expected, found \"-\"\n", "t.in:5"},
        {sampleWith(9, "x^2*y + + z"), "number or variable expected, found \"+\"\n", "t.in:9"},
    };
    for (const auto& c : cases) {
        try {
            // The result is discarded; only whether and how reading throws matters.
            readText(c.text);
            // ADD_FAILURE records the failure and lets the remaining cases run.
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), c.message) << c.text;
            EXPECT_EQ(e.where(), c.where) << c.text;
            // Only the unknown-variable message goes to standard output; rfind(prefix, 0) == 0
            // tests whether the message starts with the prefix.
            EXPECT_EQ(e.onStandardOutput(), c.message.rfind("error: no such variable", 0) == 0);
            // Bad input is no system failure: the perror form is stable.
            if (!e.onStandardOutput()) {
                // With no system error attached, the perror form is the message followed by ":
                // Success" and a newline.
                EXPECT_EQ(e.perrorForm(), c.message + ": Success\n");
            }
        }
    }
}

TEST(InputReader, PolynomialSectionEdges) {
    struct Case {
        std::vector<std::string> section; // lines 7 on
        std::vector<std::string> polys;   // dumps
    };
    // NUMPOLYS 0 leaves the next line unread; 0x2 on a word line is 2; an empty dense line and
    // "{}" both give zero; a blank symbolic line gives zero, and 32003*y vanishes mod p; words
    // after FORMAT SYMBOLIC are ignored; z + y + x comes out in GLEX order x, y, z.
    const Case cases[] = {
        {{"NUMPOLYS 0", "FORMAT SYMBOLIC", "x + y"}, {}},
        {{"NUMPOLYS 0x2", "FORMAT DENSE", "", "{}", "not read"}, {"0", "0"}},
        {{"NUMPOLYS 2", "FORMAT SYMBOLIC", "   ", "0*x + 32003*y"}, {"0", "0"}},
        {{"NUMPOLYS 1", "FORMAT SYMBOLIC extra words", "z + y + x", "!! nothing here is read"},
         {"1*[1,0,0] + 1*[0,1,0] + 1*[0,0,1]"}},
        // A dense line whose coefficients are all multiples of p leaves no
        // zero coefficient behind: reduction never divides by 0.
        {{"NUMPOLYS 1", "FORMAT DENSE", "{({2,0,0},32003),({0,1,0},-64006),({0,0,1},3)}"}, {"3*[0,0,1]"}},
    };
    for (const auto& c : cases) {
        auto lines = sampleLines();
        lines.resize(6);
        lines.insert(lines.end(), c.section.begin(), c.section.end());
        InputFile f = readText(join(lines));
        // The label names the NUMPOLYS line of the failing case.
        ASSERT_EQ(f.polys.size(), c.polys.size()) << c.section[0];
        for (std::size_t i = 0; i < f.polys.size(); ++i) {
            EXPECT_EQ(polyDump(f, i), c.polys[i]);
            EXPECT_TRUE(f.algebra->isCanonical(*f.polys[i]->poly));
        }
    }
    // Beside the reader, the field itself throws a VelmoraError when asked to divide with a zero
    // coefficient, which is the case the dense example above must never reach.
    CoeffField field(7);
    Coeff* one = field.newCoeff(1);
    Coeff* zero = field.newCoeff(0);
    try {
        field.div(one, zero, one);
        ADD_FAILURE() << "division by 0 accepted";
    } catch (const VelmoraError& e) {
        EXPECT_EQ(e.text(), "division by 0\n");
    }
    // Coefficients from newCoeff are released by hand, also after the expected exception.
    field.release(one);
    field.release(zero);
}

TEST(InputReader, LinesAfterTheLastPolynomialAreNamedInOneWarning) {
    const struct {
        std::vector<std::string> after; // lines after the last polynomial
        std::vector<std::string> warnings;
    } cases[] = {
        {{}, {}},
        {{"", "  \t", ""}, {}},
        {{"x + z"}, {"t.in:11: warning: 1 line after the last polynomial (NUMPOLYS 2) not read"}},
        {{"", "x + z", "", "y - 1", "z"},
         {"t.in:12: warning: 3 lines after the last polynomial (NUMPOLYS 2) not read"}},
    };
    for (const auto& c : cases) {
        auto lines = sampleLines();
        lines.insert(lines.end(), c.after.begin(), c.after.end());
        InputFile f = readText(join(lines));
        // The two polynomials are still read in full.
        EXPECT_EQ(f.polys.size(), 2u);
        EXPECT_EQ(f.warnings, c.warnings) << join(c.after);
    }
}

TEST(InputReader, LongLinesAreReadWhole) {
    // 300,000 terms "x + " make a line of 1.2 million characters.
    std::string line;
    // 300000 mod 32003 = 11973, so the coefficient of x is 11973 while that of y stays 1.
    for (int i = 0; i < 300000; ++i) line += "x + ";
    line += "y";
    auto lines = sampleLines();
    lines[6] = "NUMPOLYS 1";
    lines[8] = line;
    lines.resize(9);
    InputFile f = readText(join(lines));
    ASSERT_EQ(f.polys.size(), 1u);
    EXPECT_EQ(polyDump(f, 0), std::to_string(300000 % 32003) + "*[1,0,0] + 1*[0,1,0]");
}

TEST(InputReader, TheFileReadLastDecidesTheForm) {
    InputFile first = readText(join(sampleLines()));
    EXPECT_TRUE(symbolicForm.load());
    auto dense = sampleLines();
    dense[7] = "FORMAT DENSE";
    // One dense polynomial, x, and one zero polynomial.
    dense[8] = "{({1,0,0},1)}";
    dense[9] = "{}";
    InputFile second = readText(join(dense));
    // The global flag follows the last file read, while each InputFile keeps its own form.
    EXPECT_FALSE(symbolicForm.load());
    EXPECT_TRUE(first.symbolic);
    EXPECT_FALSE(second.symbolic);
}

TEST(InputReader, FilesOnDisk) {
    InputFile sample = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/sample.in");
    EXPECT_EQ(sample.polys.size(), 2u);

    const std::string missing = ::testing::TempDir() + "/velmora-no-such-file.in";
    try {
        readInputFile(missing);
        ADD_FAILURE() << "opened a missing file";
    } catch (const VelmoraError& e) {
        // For a missing file the error text is the path alone, with ENOENT as the system error.
        EXPECT_EQ(e.text(), missing);
        EXPECT_EQ(e.systemError(), ENOENT);
    }
    try {
        // A directory is refused with EISDIR.
        readInputFile(::testing::TempDir());
        ADD_FAILURE() << "read a directory";
    } catch (const VelmoraError& e) {
        EXPECT_EQ(e.systemError(), EISDIR);
    }
}

TEST(InputReader, LineSourceCountsLinesAndNamesTheMissingOne) {
    // A CRLF line end, an empty line, and a last line with no newline.
    std::istringstream in("a\r\n\nb");
    LineSource source(in, "f.in");
    std::string line;
    std::vector<std::string> got;
    while (source.next(line)) got.push_back(line + "@" + source.where());
    EXPECT_EQ(got, (std::vector<std::string>{"a@f.in:1", "@f.in:2", "b@f.in:3"}));
    // After the last line, where() names the line that would come next, and a failed next() leaves
    // it there.
    EXPECT_EQ(source.where(), "f.in:4");
    EXPECT_FALSE(source.next(line));
    EXPECT_EQ(source.where(), "f.in:4");
}

TEST(InputReader, MovedInputFileOwnsItsPolynomialsOnce) {
    InputFile a = readText(join(sampleLines()));
    InputFile b = std::move(a);
    // The moved-from file holds no polynomials, so destroying it releases nothing that b now owns.
    EXPECT_TRUE(a.polys.empty());
    ASSERT_EQ(b.polys.size(), 2u);
    InputFile c = readText(join(sampleLines()));
    // Move assignment replaces the polynomials of c with those of b; all three files are destroyed
    // at the end of the test.
    c = std::move(b);
    EXPECT_EQ(polyDump(c, 1), "1*[0,1,2] + 2*[1,0,0]");
}

} // namespace
} // namespace velmora
