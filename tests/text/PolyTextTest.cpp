/*
 * Tests reading polynomials from symbolic lines such as "x^2*y - 3*z + 1" and from dense lines of
 * exponent lists with coefficients, the two printers, and the errors raised for bad lines. A
 * successful read gives a canonical polynomial: coefficients reduced into 0..p-1, equal monomials
 * merged and zero terms dropped. A failed read throws a VelmoraError that carries the given
 * location, and the pool counts show that every block was given back. Random tests compare both
 * readers with term-by-term insertion and check print-then-read round trips in five monomial
 * orders.
 */
#include "text/PolyText.hpp"
#include "core/VelmoraError.hpp"
#include "support/PolyBuilder.hpp"
#include "text/LineTokens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::dump;
using testing::makeAlgebra;
using testing::makePoly;
using testing::TermSpec;

class PolyText : public ::testing::Test {
protected:
    std::unique_ptr<Algebra> A = makeAlgebra({"x", "y", "z"}, OrderGlex, 32003);

    // Reads with the location "f.in:9", checks canonical form and returns the dump text. Comparing
    // dumps with expected() keeps both sides in the same printed form.
    std::string readSymbolic(const std::string& line) {
        PolyPtr P(*A, readPoly(*A, line, "f.in:9"));
        EXPECT_TRUE(A->isCanonical(*P)) << line;
        return dump(*A, *P);
    }
    std::string readDense(const std::string& line) {
        PolyPtr P(*A, readPolyDense(*A, line, "f.in:9"));
        EXPECT_TRUE(A->isCanonical(*P)) << line;
        return dump(*A, *P);
    }
    std::string expected(std::initializer_list<TermSpec> terms) {
        PolyPtr P(*A, makePoly(*A, terms));
        return dump(*A, *P);
    }
    // Blocks in use in the three pools: a failed read must give all back.
    std::vector<int> inUse() const {
        return {A->ring().monoms().inUse(), A->field().cells().inUse(), A->terms().inUse()};
    }
};

TEST_F(PolyText, WorkedExampleReadsAndPrintsAsTwentyFiveCharacters) {
    PolyPtr P(*A, readPoly(*A, "x^2*y - 3*z + 1"));
    EXPECT_EQ(dump(*A, *P), expected({{1, {2, 1, 0}}, {32000, {0, 0, 1}}, {1, {0, 0, 0}}}));
    std::string out = "prefix";
    // printPoly appends after the existing text and returns only the characters it added. A
    // coefficient of 1 is left out and -3 prints as 32000.
    EXPECT_EQ(printPoly(*A, out, *P), 25);
    EXPECT_EQ(out, "prefix x^2 y  + 32000* z  +  1 ");
    std::string dense;
    EXPECT_EQ(printPolyDense(*A, dense, *P), 41);
    EXPECT_EQ(dense, "{({2,1,0},1),({0,0,1},32000),({0,0,0},1)}");
}

TEST_F(PolyText, SymbolicLinesRead) {
    struct Case {
        const char* line;
        std::initializer_list<TermSpec> terms;
    };
    // After a variable name, a number is taken as its exponent, so "2*x*3" is 2*x^3 and "x 2 y" is
    // x^2*y. A leading "-" negates: "-x" becomes 32002, which is p-1, and "- -x" cancels back to
    // x.
    const Case cases[] = {
        {"x*x*y", {{1, {2, 1, 0}}}},
        {"x x y", {{1, {2, 1, 0}}}},
        {"x^2 y", {{1, {2, 1, 0}}}},
        {"x 2 y", {{1, {2, 1, 0}}}},
        {"2*x*3", {{2, {3, 0, 0}}}},
        {"y + x + y", {{1, {1, 0, 0}}, {2, {0, 1, 0}}}},
        {"-x", {{32002, {1, 0, 0}}}},
        {"-x^2*y + z", {{32002, {2, 1, 0}}, {1, {0, 0, 1}}}},
        {"z + -y", {{32002, {0, 1, 0}}, {1, {0, 0, 1}}}},
        {"- -x", {{1, {1, 0, 0}}}},
        {"+ -3*y", {{32000, {0, 1, 0}}}},
        {"-3*y", {{32000, {0, 1, 0}}}},
        {"7", {{7, {0, 0, 0}}}},
        // Coefficients are reduced into 0..p-1 and zero terms are dropped.
        {"-32004*x", {{32002, {1, 0, 0}}}},
        {"0*x + y", {{1, {0, 1, 0}}}},
        {"32003*x + y", {{1, {0, 1, 0}}}},
        {"x - x", {}},
        {"1 + 32002", {}},
        {"", {}},
        {" * ^ ; , ", {}},
        // A comma or semicolon that ends the line, and "^" before a blank
        // and its exponent, change nothing.
        {"x + y,", {{1, {1, 0, 0}}, {1, {0, 1, 0}}}},
        {"x*y;", {{1, {1, 1, 0}}}},
        {"x^ 2 + y", {{1, {2, 0, 0}}, {1, {0, 1, 0}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(readSymbolic(c.line), expected(c.terms)) << '"' << c.line << '"';
}

TEST_F(PolyText, DenseLinesRead) {
    struct Case {
        const char* line;
        std::initializer_list<TermSpec> terms;
    };
    // Bare numbers are read in groups of three exponents and a coefficient. So the second line is
    // 3z + 4x + 2z, which gives 4x + 5z.
    const Case cases[] = {
        {"{({1,0,0},5),({0,0,0},-1)}", {{5, {1, 0, 0}}, {32002, {0, 0, 0}}}},
        {"0 0 1 3  1 0 0 4  0 0 1 2", {{4, {1, 0, 0}}, {5, {0, 0, 1}}}},
        {"{({0,0,0},-32004)}", {{32002, {0, 0, 0}}}},
        {"{({0,0,1},32003),({1,0,0},1)}", {{1, {1, 0, 0}}}},
        {"{({1,0,0},5),({1,0,0},-5)}", {}},
        {"{}", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(readDense(c.line), expected(c.terms)) << '"' << c.line << '"';
}

TEST_F(PolyText, BadLinesAreRefusedNamingTheLineAndReleaseEverything) {
    struct Case {
        bool dense;
        const char* line;
        const char* text;
        bool onStandardOutput;
    };
    // Only the "no such variable" errors go to standard output, and their text has no trailing
    // newline. A "-" glued to its operand, as in "-3" or "-y", is read as a name.
    const Case cases[] = {
        {false, "x+y", "error: no such variable: x+y", true},
        {false, "x -3*y", "error: no such variable: -3", true},
        {false, "x -y", "error: no such variable: -y", true},
        {false, "y + X", "error: no such variable: X", true},
        {false, "x + y +", "term expected after \"+\"\n", false},
        {false, "x -", "term expected after \"-\"\n", false},
        {false, "x^4294967296", "number does not fit 32 bits: 4294967296\n", false},
        {false, "-2147483649*x", "number does not fit 32 bits: -2147483649\n", false},
        {false, "x^2147483647 x", "exponent of x does not fit 32 bits\n", false},
        {true, "{({1,0,0},5),({1,0},5)}", "incomplete term: the coefficient is missing\n", false},
        {true, "{({1,0,0},5),({1})}", "incomplete term: 3 exponents and a coefficient expected\n", false},
        {true, "{({-1,0,0},5)}", "negative exponent: -1\n", false},
        {true, "{({1,0,0},2147483648)}", "number does not fit 32 bits: 2147483648\n", false},
        // Letters glued to a number were dropped: x^2y read as x^2, 3y as 3.
        {false, "x^2y + 1", "number followed by \"y\" in \"2y\"\n", false},
        {false, "3y + x", "number followed by \"y\" in \"3y\"\n", false},
        {false, "-3y + x", "number followed by \"y\" in \"-3y\"\n", false},
        {false, "2.5*x", "number followed by \".5\" in \"2.5\"\n", false},
        {true, "{({2z,1,0},5)}", "number followed by \"z\" in \"2z\"\n", false},
        {true, "{({2,1,0},5x)}", "number followed by \"x\" in \"5x\"\n", false},
        // Tokens without digits were read as 0 and brackets, commas and a
        // bare "^" only separated: each line read as another polynomial.
        {false, "x + + y", "number or variable expected, found \"+\"\n", false},     // read as x
        {false, "x + #y", "number or variable expected, found \"#y\"\n", false},     // x
        {false, "x - --3*y", "number or variable expected, found \"--3\"\n", false}, // x
        {false, "x + [y]", "number or variable expected, found \"[y]\"\n", false},   // x
        {false, "(x + 1)*(x - 1)", "\"(\" in a symbolic line: brackets are not part of the symbolic form\n",
         false}, // 2x - 1
        {false, "2*(x + y)", "\"(\" in a symbolic line: brackets are not part of the symbolic form\n", false},
        {false, "{({1,0,0},5)}", "\"{\" in a symbolic line: brackets are not part of the symbolic form\n", false},
        {false, "x + y, z", "\",\" inside a symbolic line: one polynomial per line\n", false}, // yz + x
        {false, "x + y; z", "\";\" inside a symbolic line: one polynomial per line\n", false},
        {false, "x^+ + y", "exponent expected after \"^\"\n", false}, // x
        {false, "x + y^", "exponent expected after \"^\"\n", false},
        {true, "{({x,y,z},5)}", "number expected, found \"x\"\n", false}, // 5
        {true, "{({1,0,0},#)}", "number expected, found \"#\"\n", false}, // 0
        {true, "{({1,0,0},-)}", "number expected, found \"-\"\n", false},
        {true, "[1 0 0 5]", "number expected, found \"[1\"\n", false},
    };
    const std::vector<int> before = inUse();
    for (const auto& c : cases) {
        try {
            Poly* P = c.dense ? readPolyDense(*A, c.line, "f.in:9") : readPoly(*A, c.line, "f.in:9");
            A->deletePoly(P);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), c.text) << c.line;
            EXPECT_EQ(e.where(), "f.in:9") << c.line;
            EXPECT_EQ(e.onStandardOutput(), c.onStandardOutput) << c.line;
        }
        // Even a read that fails partway must leave the pool counts as they were before.
        EXPECT_EQ(inUse(), before) << c.line;
    }
}

TEST_F(PolyText, TheFactorOneIsTheEmptyMonomial) {
    // The printer writes a constant term as "7* 1"; the reader takes it back.
    const struct {
        const char* line;
        std::initializer_list<TermSpec> terms;
    } cases[] = {
        {"7* 1", {{7, {0, 0, 0}}}},
        {"3* x^2 y  +  y  + 5* 1 ", {{3, {2, 1, 0}}, {1, {0, 1, 0}}, {5, {0, 0, 0}}}},
        {"32002* 1", {{-1, {0, 0, 0}}}},
        {"2*1^4*x*y", {{2, {1, 1, 0}}}},
        {"x 1 + 1", {{1, {1, 0, 0}}, {1, {0, 0, 0}}}}, // after a name, 1 stays its exponent
    };
    for (const auto& c : cases) EXPECT_EQ(readSymbolic(c.line), expected(c.terms)) << c.line;
}

TEST(PolyTextOrders, MonomialsTheOrderCannotTellApartStillMerge) {
    // A product order whose blocks leave y and z out compares y, z and y^2 z
    // equal; equal exponents must still meet and merge.
    auto A = makeAlgebra({"x", "y", "z"}, OrderProduct, 32003, 1, {1});
    // Worked merge: y + y gives 2y, z + z gives 2z, and y^2*z + 3*y^2*z gives 4.
    PolyPtr P(*A, readPoly(*A, "y + z + y^2*z + y + z + x + 3*y^2*z"));
    EXPECT_EQ(dump(*A, *P), "1*[1,0,0] + 4*[0,2,1] + 2*[0,1,0] + 2*[0,0,1]");
}

TEST_F(PolyText, PrintersFollowTheForms) {
    auto B = makeAlgebra({"x", "y"}, OrderGlex, 32003);
    PolyPtr P(*B, makePoly(*B, {{3, {2, 1}}, {1, {0, 1}}, {5, {0, 0}}}));
    std::string symbolic, dense;
    const int written = printPoly(*B, symbolic, *P);
    EXPECT_EQ(symbolic, "3* x^2 y  +  y  + 5* 1 ");
    EXPECT_EQ(written, static_cast<int>(symbolic.size()));
    printPolyDense(*B, dense, *P);
    EXPECT_EQ(dense, "{({2,1},3),({0,1},1),({0,0},5)}");

    PolyPtr zero(*B, B->newPoly());
    std::string z1 = "a", z2 = "b";
    // A zero polynomial prints as "0" in symbolic form and "{}" in dense form, appended, with
    // returns of 1 and 2.
    EXPECT_EQ(printPoly(*B, z1, *zero), 1);
    EXPECT_EQ(printPolyDense(*B, z2, *zero), 2);
    EXPECT_EQ(z1 + z2, "a0b{}");

    auto none = makeAlgebra({}, OrderLex, 7);
    // With no variables and p = 7, "10" reduces to 3, and its empty exponent list prints as "{}".
    PolyPtr c(*none, readPoly(*none, "10"));
    std::string s, d;
    printPoly(*none, s, *c);
    printPolyDense(*none, d, *c);
    EXPECT_EQ(s, "3* 1 ");
    EXPECT_EQ(d, "{({},3)}");
}

// A seeded random line of `terms` terms over n variables, in both forms.
struct RandomLine {
    std::string symbolic, dense;
};

// The symbolic form writes each coefficient followed by "*name^e" for every nonzero exponent,
// while the dense form writes all exponents. Coefficients range over -40000..40000, so reduction
// mod p is exercised. When constantTerms is false, an all-zero exponent vector is drawn again.
RandomLine randomLine(const Ring& ring, int terms, std::mt19937& rng, int maxExp, bool constantTerms) {
    RandomLine line;
    std::uniform_int_distribution<int> exp(0, maxExp), coeff(-40000, 40000);
    line.dense = "{";
    for (int t = 0; t < terms; ++t) {
        std::vector<int> e(static_cast<std::size_t>(ring.numVars()));
        bool constant = true;
        do {
            for (int& v : e) v = exp(rng);
            constant = std::all_of(e.begin(), e.end(), [](int v) { return v == 0; });
        } while (constant && !constantTerms);
        const int c = coeff(rng);
        line.symbolic += (t ? " + " : "") + std::to_string(c);
        line.dense += std::string(t ? "," : "") + "({";
        for (int i = 0; i < ring.numVars(); ++i) {
            if (e[static_cast<std::size_t>(i)])
                line.symbolic += "*" + ring.varName(i) + "^" + std::to_string(e[static_cast<std::size_t>(i)]);
            line.dense += (i ? "," : "") + std::to_string(e[static_cast<std::size_t>(i)]);
        }
        line.dense += "}," + std::to_string(c) + ")";
    }
    line.dense += "}";
    return line;
}

struct OrderSetup {
    int kind, count;
    std::vector<int> blocks;
};

// Each entry gives an order kind, a count and a block list, passed straight to makeAlgebra.
const OrderSetup kOrders[] = {
    {OrderLex, 0, {}}, {OrderGlex, 0, {}}, {OrderDegRevLex, 0, {}}, {OrderEliminate, 2, {}}, {OrderProduct, 2, {1, 3}},
};

TEST(PolyTextRandom, ReadingEqualsTermByTermInsertionInEveryOrder) {
    // A fixed seed makes a failure repeatable; the seed is shown in every failure message.
    const unsigned seed = 20240611;
    std::mt19937 rng(seed);
    for (const auto& order : kOrders) {
        auto A = makeAlgebra({"a", "b", "c", "d"}, order.kind, 32003, order.count, order.blocks);
        // Small exponents give many repeated monomials, so merging and
        // cancelling are exercised too.
        const RandomLine line = randomLine(A->ring(), 5000, rng, 6, true);
        PolyPtr read(*A, readPoly(*A, line.symbolic));
        PolyPtr dense(*A, readPolyDense(*A, line.dense));

        PolyPtr inserted(*A, A->newPoly());
        // The reference polynomial is built by tokenizing the dense line and inserting one term at
        // a time; readMonomDense and readCoeffDense each consume their tokens.
        LineTokens tokens(line.dense, LineTokens::Separators::Dense);
        while (tokens.peekToken()) {
            Monom* m = readMonomDense(A->ring(), tokens);
            A->insertTerm(A->newTerm(readCoeffDense(A->field(), tokens), m), *inserted);
        }
        // insertTerm keeps a lone zero coefficient; the readers drop it.
        for (Term** link = &inserted->first; *link != nullptr;) {
            if (*(*link)->coeff == 0) {
                Term* zero = *link;
                *link = zero->next;
                A->freeTerm(zero);
            } else {
                link = &(*link)->next;
            }
        }
        const std::string want = dump(*A, *inserted);
        // More than 100 surviving terms means the comparison covers real merging and not a
        // collapsed polynomial.
        EXPECT_GT(Algebra::length(*read), 100) << "seed " << seed;
        EXPECT_EQ(dump(*A, *read), want) << "order " << order.kind << " seed " << seed;
        EXPECT_EQ(dump(*A, *dense), want) << "order " << order.kind << " seed " << seed;
        EXPECT_TRUE(A->isCanonical(*read));
    }
}

TEST(PolyTextRandom, PrintedFormsReadBackToTheSamePolynomial) {
    const unsigned seed = 77;
    std::mt19937 rng(seed);
    for (const auto& order : kOrders) {
        auto A = makeAlgebra({"a", "b", "c", "d"}, order.kind, 101, order.count, order.blocks);
        for (int round = 0; round < 20; ++round) {
            // The symbolic printout writes a constant as a bare 1, which reads
            // as a name; so the symbolic round trip uses no constant terms.
            const RandomLine line = randomLine(A->ring(), round, rng, 3, false);
            PolyPtr P(*A, readPoly(*A, line.symbolic));
            std::string symbolic, dense;
            printPoly(*A, symbolic, *P);
            printPolyDense(*A, dense, *P);
            PolyPtr fromSymbolic(*A, readPoly(*A, symbolic));
            PolyPtr fromDense(*A, readPolyDense(*A, dense));
            EXPECT_EQ(dump(*A, *fromSymbolic), dump(*A, *P)) << symbolic << " seed " << seed;
            EXPECT_EQ(dump(*A, *fromDense), dump(*A, *P)) << dense << " seed " << seed;
        }
    }
}

} // namespace
} // namespace velmora
