// LineTokens: splits one line of text into tokens, with one token of
// look-ahead. Three separator sets exist: the dense one, the symbolic one
// (which adds "*", ";" and "^") and the one of the header's token lines
// (VARNAMES, ORDER, RING and relation lines: blanks, "{", "}" and "," only).
// A reader uses one set throughout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class LineTokens {
public:
    enum class Separators { Dense, Symbolic, Header };

    // Keeps its own copy of the line. `where` names the line in messages
    // ("file.in:12"), may be empty.
    LineTokens(std::string line, Separators separators, std::string where = {});

    // The pushed-back token if any (then cleared), else the next token of the
    // line; nullopt at the end.
    std::optional<std::string> nextToken();
    // nextToken, stored as the pushed-back token: does not consume.
    std::optional<std::string> peekToken();
    // Makes `token` the pushed-back token, replacing any pushed-back one (a
    // reader that consumed part of a peeked token gives the rest back).
    void pushBack(std::string token);

    const std::string& where() const { return where_; }
    Separators separators() const { return separators_; }

    static bool isSeparator(char c, Separators set);

private:
    std::string line_;
    std::size_t pos_ = 0;
    Separators separators_;
    std::string where_;
    std::optional<std::string> pushedBack_;
};

// The decimal integer at the start of a token: optional sign, then digits up
// to the first other character; no leading digits gives 0. Sets overflow when
// the value does not fit 32 bits.
long long leadingInteger(std::string_view token, bool* overflow = nullptr);

// What follows the digits of a token that starts with a number (optional sign,
// then at least one decimal digit); empty when the token is a whole number or
// does not start with one.
std::string_view afterDigits(std::string_view token);

// Whether a token starts with a number: an optional sign, then a decimal digit.
bool startsWithNumber(std::string_view token);

// leadingInteger of a token that must be a whole number: a token without
// digits ("x", "#", a lone "-") and one whose digits go on with other
// characters ("2y", "3.5") are refused with VelmoraError naming `where`, so
// that no token is silently read as 0 and no letter glued to a number dropped.
long long wholeInteger(std::string_view token, const std::string& where, bool* overflow = nullptr);

// The text that refuses such a token: number followed by "REST" in "TOKEN".
std::string gluedNumberText(std::string_view token, std::string_view rest);

} // namespace velmora
