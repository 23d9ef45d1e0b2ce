/*
 * Tests the line tokenizer, which splits one line by a chosen separator set, keeps one token of
 * lookahead and takes a pushed-back token, and also tests the helper that reads a leading signed
 * integer and reports overflow. allTokens drains a tokenizer, so each table case can compare the
 * whole token list.
 */
#include "text/LineTokens.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using Sep = LineTokens::Separators;

std::vector<std::string> allTokens(const std::string& line, Sep set) {
    LineTokens tokens(line, set);
    std::vector<std::string> out;
    while (auto t = tokens.nextToken()) out.push_back(*t);
    return out;
}

struct SplitCase {
    const char* line;
    Sep set;
    std::vector<std::string> tokens;
};

TEST(LineTokens, SplitsBySeparatorSet) {
    // Symbolic splits on blanks, "*", "^", ";" and brackets but keeps "+" and "-" as tokens. Dense
    // also splits on brackets, commas and braces but keeps "^", "*" and ";" inside tokens, so
    // "x^2*y" stays whole. A line made only of separators gives no tokens.
    const SplitCase cases[] = {
        {"x^2*y - 3*z + 1", Sep::Symbolic, {"x", "2", "y", "-", "3", "z", "+", "1"}},
        {"x^2*y - 3*z + 1", Sep::Dense, {"x^2*y", "-", "3*z", "+", "1"}},
        {"{({2,1,0},1),({0,0,1},32000)}", Sep::Dense, {"2", "1", "0", "1", "0", "0", "1", "32000"}},
        {"a;b(c)d", Sep::Symbolic, {"a", "b", "c", "d"}},
        {"a;b(c)d", Sep::Dense, {"a;b", "c", "d"}},
        // Header token lines split only on blanks, braces and commas.
        {"VARNAMES {x,y}\tz\r", Sep::Header, {"VARNAMES", "x", "y", "z"}},
        {"RING (a) b*c", Sep::Header, {"RING", "(a)", "b*c"}},
        {"", Sep::Symbolic, {}},
        {" ,{}(),\t ", Sep::Dense, {}},
        {"*^;", Sep::Symbolic, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(allTokens(c.line, c.set), c.tokens) << '"' << c.line << '"';
}

TEST(LineTokens, PeekDoesNotConsumeAndPushBackReplaces) {
    LineTokens tokens("a b", Sep::Symbolic);
    EXPECT_EQ(tokens.peekToken(), "a");
    EXPECT_EQ(tokens.peekToken(), "a");
    EXPECT_EQ(tokens.nextToken(), "a");
    EXPECT_EQ(tokens.peekToken(), "b");
    tokens.pushBack("c");
    EXPECT_EQ(tokens.nextToken(), "c");
    // The peeked "b" was replaced, not kept behind the pushed-back token.
    EXPECT_EQ(tokens.nextToken(), std::nullopt);
    EXPECT_EQ(tokens.peekToken(), std::nullopt);
}

TEST(LineTokens, LeadingIntegerTakesSignAndLeadingDigits) {
    struct Case {
        const char* token;
        long long value;
        bool overflow;
    };
    // The accepted range is 32 bits even though the result is long long: 2147483647 and
    // -2147483648 pass, and one step beyond either sets the overflow flag.
    const Case cases[] = {
        {"42", 42, false},
        {"-3", -3, false},
        {"+7", 7, false},
        {"010", 10, false},
        {"2x", 2, false},
        {"x2", 0, false},
        {"-", 0, false},
        {"", 0, false},
        {"2147483647", 2147483647, false},
        {"-2147483648", -2147483648LL, false},
        {"2147483648", 0, true},
        {"-2147483649", 0, true},
        {"99999999999999999999999999", 0, true},
    };
    for (const auto& c : cases) {
        // The flag starts at the opposite of the expected value, so a call that never writes it
        // fails the check.
        bool overflow = !c.overflow;
        const long long v = leadingInteger(c.token, &overflow);
        EXPECT_EQ(overflow, c.overflow) << c.token;
        // The returned value is checked only when no overflow is expected.
        if (!c.overflow) {
            EXPECT_EQ(v, c.value) << c.token;
        }
    }
}

} // namespace
} // namespace velmora
