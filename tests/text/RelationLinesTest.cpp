// The relation lines of RING WALGEBRA and RING PBW_ALGEBRA: the lists as
// read from token lines, their partner arrays, and whole headers that build
// the two non-commutative algebras (or are refused, naming file and line).
#include "algebra/PBW_Algebra.hpp"
#include "algebra/WAlgebra.hpp"
#include "core/VelmoraError.hpp"
#include "text/InputReader.hpp"
#include "text/LineTokens.hpp"
#include "text/RelationLines.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Each entry j >= 0 at index i sets partners[j] = i, and a negative entry sets nothing. For {2, 2,
// -1, -1}, index 0 writes partners[2] = 0, index 1 overwrites it with 1, and partners[3] stays -1.
// The output is as long as the input.
TEST(PartnerArray, InvertsTheListAndTheLaterEntryWins) {
    const struct {
        std::vector<int> list;
        std::vector<int> partners;
    } cases[] = {
        {{2, 3, -1, -1}, {-1, -1, 0, 1}},
        {{2, 2, -1, -1}, {-1, -1, 1, -1}},
        {{-1, -7, -1}, {-1, -1, -1}},
        {{1, 0}, {1, 0}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(partnerArray(c.list), c.partners);
}

// Braces, commas, tabs and carriage returns all separate, and tokens after the fourth are left
// unread. A leading '+' or leading zeros are accepted, "-0" gives 0, and a large negative such as
// -99999 passes because only entries at or above the variable count are refused.
TEST(ReadRelationList, TakesTheFirstNIntegersOfATokenLine) {
    const struct {
        const char* line;
        std::vector<int> list;
    } cases[] = {
        {"2 3 -1 -1", {2, 3, -1, -1}},
        {"{2,3,-1,-1}", {2, 3, -1, -1}},
        {" 2,\t3 ,-1\r-1 7 8 extra", {2, 3, -1, -1}},
        {"+2 3 -1 -1", {2, 3, -1, -1}},
        {"02 -0 -99999 -1", {2, 0, -99999, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The location given here is the one a refusal carries, which the next test checks through
        // e.where().
        LineTokens tokens(c.line, LineTokens::Separators::Header, "w.in:6");
        EXPECT_EQ(readRelationList(tokens, 4, tokens.where()), c.list);
    }
}

// Refusals cover too few integers (with the count found), an entry at or past the number of
// variables, a value beyond int range, and a token whose text does not start with a digit after an
// optional sign.
TEST(ReadRelationList, RefusesShortListsAndEntriesNamingNoVariable) {
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"2 3 -1", "relation list: 4 integers expected, 3 found\n"},
        {"", "relation list: 4 integers expected, 0 found\n"},
        {"{ , }", "relation list: 4 integers expected, 0 found\n"},
        {"2 4 -1 -1", "relation list: entry 4 names no variable (4 variables)\n"},
        {"2 3 -1 99999999999", "relation list: number out of range: 99999999999\n"},
        {"-99999999999 3 -1 -1", "relation list: number out of range: -99999999999\n"},
        // Entries without digits were read as 0: variable 0 then acted on another.
        {"+2 3 -1 -", "number expected, found \"-\"\n"},
        {"x 3 -1 -1", "number expected, found \"x\"\n"},
        // Parentheses separate nothing on token lines: "(2" starts with no digit.
        {"(2 3 -1 -1", "number expected, found \"(2\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // "{ , }" yields no integers at all, since braces and commas are both separators.
        LineTokens tokens(c.line, LineTokens::Separators::Header, "w.in:6");
        try {
            readRelationList(tokens, 4, tokens.where());
            // ADD_FAILURE marks the test failed but lets the loop go on to the remaining cases.
            ADD_FAILURE() << "accepted";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), c.text);
            EXPECT_EQ(e.where(), "w.in:6");
        }
    }
}

// The header of the Weyl algebra in x1, x2, d1, d2 with lines 6 to 8 given.
std::string fileWith(const std::string& ringLines, const std::string& polys = "NUMPOLYS 1\nFORMAT SYMBOLIC\nd1*x1\n") {
    return "COEFFRING Zp\nCHAR 32003\nNUMVAR 4\nVARNAMES x1 x2 d1 d2\nORDER PRODUCT 2 2 2\n" + ringLines + polys;
}

InputFile read(const std::string& text) {
    // The stream is named "nc.in", so error locations read "nc.in:<line>".
    std::istringstream in(text);
    return readInputStream(in, "nc.in");
}

// With the list {2, 3, -1, -1} x1 pairs with d1 and x2 with d2, so the partner array is {-1, -1,
// 0, 1}.
TEST(NonCommutativeHeader, WalgebraTakesItsListFromTheRingLine) {
    InputFile file = read(fileWith("RING WALGEBRA 2 3 -1 -1\n"));
    ASSERT_EQ(file.algebra->kind(), KindWeyl);
    auto& W = dynamic_cast<WAlgebra&>(*file.algebra);
    EXPECT_EQ(W.weylList(), (std::vector<int>{2, 3, -1, -1}));
    EXPECT_EQ(W.weylPartner(), (std::vector<int>{-1, -1, 0, 1}));
    ASSERT_EQ(file.polys.size(), 1u);
    // The polynomial line reads through insertTerm: d1*x1 is the monomial x1 d1.
    EXPECT_EQ(Algebra::length(*file.polys[0]->poly), 1);
}

TEST(NonCommutativeHeader, PbwAlgebraReadsTheNextTwoLinesAndIgnoresTheRestOfTheRingLine) {
    InputFile file = read(fileWith("RING PBW_ALGEBRA 9 9 9 9 junk\n{2, 3, -1, -1}\n-1 -1 -1 0 trailing\n"));
    ASSERT_EQ(file.algebra->kind(), KindPBW);
    auto& P = dynamic_cast<PBW_Algebra&>(*file.algebra);
    EXPECT_EQ(P.weylList(), (std::vector<int>{2, 3, -1, -1}));
    EXPECT_EQ(P.weylPartner(), (std::vector<int>{-1, -1, 0, 1}));
    EXPECT_EQ(P.shiftList(), (std::vector<int>{-1, -1, -1, 0}));
    EXPECT_EQ(P.shiftPartner(), (std::vector<int>{3, -1, -1, -1}));
    // NUMPOLYS is the line after 6b.
    ASSERT_EQ(file.polys.size(), 1u);
}

TEST(NonCommutativeHeader, TheAlgebraReadMultipliesFromTheLeft) {
    // x1*d1 + 1 = d1 * x1 in the Weyl algebra, so one left reduction step by
    // x1 leaves nothing; the same file read as a commutative ring leaves 1.
    const std::string polys = "NUMPOLYS 2\nFORMAT SYMBOLIC\nx1*d1 + 1\nx1\n";
    const struct {
        const char* ring;
        bool leavesOne;
    } cases[] = {
        {"RING WALGEBRA 2 3 -1 -1\n", false},
        {"RING PBW_ALGEBRA\n2 3 -1 -1\n-1 -1 -1 -1\n", false},
        {"RING COMMUTATIVE\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ring);
        InputFile file = read(fileWith(c.ring, polys));
        ASSERT_EQ(file.polys.size(), 2u);
        Poly& a = *file.polys[0]->poly;
        // One reduction of the first polynomial by the second, x1; what remains depends on the
        // multiplication the ring line chose.
        file.algebra->reducePoly(a, *file.polys[1]->poly);
        // Both non-commutative rings must cancel everything; continue skips the checks for the
        // constant 1 that only the commutative case leaves.
        if (!c.leavesOne) {
            EXPECT_TRUE(a.isZero());
            continue;
        }
        ASSERT_EQ(Algebra::length(a), 1);
        EXPECT_EQ(*a.first->coeff, 1);
        EXPECT_EQ(file.algebra->ring().degree(a.first->monom), 0);
    }
}

TEST(NonCommutativeHeader, BadRelationLinesAreRefusedNamingFileAndLine) {
    const struct {
        const char* ring;
        const char* where;
        const char* text;
    } cases[] = {
        {"RING WALGEBRA 2 3 -1\nNUMPOLYS 0\nFORMAT SYMBOLIC\n", "nc.in:6",
         "relation list: 4 integers expected, 3 found\n"},
        {"RING WALGEBRA 2 3 -1 4\nNUMPOLYS 0\nFORMAT SYMBOLIC\n", "nc.in:6",
         "relation list: entry 4 names no variable (4 variables)\n"},
        {"RING PBW_ALGEBRA\n2 3 -1 -1\n-1 -1 -1\nNUMPOLYS 0\nFORMAT SYMBOLIC\n", "nc.in:8",
         "relation list: 4 integers expected, 3 found\n"},
        {"RING PBW_ALGEBRA\n2 3 7 -1\n-1 -1 -1 -1\nNUMPOLYS 0\nFORMAT SYMBOLIC\n", "nc.in:7",
         "relation list: entry 7 names no variable (4 variables)\n"},
        {"RING PBW_ALGEBRA\n2 3 -1 -1\n", "nc.in:8", "relation list: 4 integers expected, 0 found\n"},
        {"RING PBW_ALGEBRA\n", "nc.in:7", "relation list: 4 integers expected, 0 found\n"},
        {"RING WALGEBRA 2 3x -1 -1\nNUMPOLYS 0\nFORMAT SYMBOLIC\n", "nc.in:6", "number followed by \"x\" in \"3x\"\n"},
        {"RING PBW_ALGEBRA\n2 3 -1 -1\n-1 -1 -1 -1d\nNUMPOLYS 0\nFORMAT SYMBOLIC\n", "nc.in:8",
         "number followed by \"d\" in \"-1d\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ring);
        try {
            // The polynomial part is empty, so each case supplies its own NUMPOLYS 0 and FORMAT
            // lines after the relation lines.
            read(fileWith(c.ring, ""));
            ADD_FAILURE() << "accepted";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), c.text);
            EXPECT_EQ(e.where(), c.where);
            EXPECT_FALSE(e.onStandardOutput());
        }
    }
}

} // namespace
} // namespace velmora
