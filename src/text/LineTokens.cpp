/*
 * Splits one line into tokens with a one-token look-ahead slot, and reads decimal integers from
 * tokens. nextToken skips separators, then takes the longest run of non-separators. peekToken
 * fills the pushed-back slot, so the next nextToken returns the same token, and pushBack
 * overwrites that slot. wholeInteger refuses tokens with no leading digits or with text after the
 * digits through fail, naming `where`.
 */
#include "text/LineTokens.hpp"

#include "core/VelmoraError.hpp"

#include <cstdint>
#include <limits>

namespace velmora {

LineTokens::LineTokens(std::string line, Separators separators, std::string where)
    : line_(std::move(line)), separators_(separators), where_(std::move(where)) {}

// Only Symbolic splits at "*", ";" and "^", and Header keeps parentheses inside tokens: "x^2"
// stays one token in Dense and Header.
bool LineTokens::isSeparator(char c, Separators set) {
    switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '{':
    case '}':
    case ',': return true;
    case '(':
    case ')': return set != Separators::Header;
    case '*':
    case ';':
    case '^': return set == Separators::Symbolic;
    default: return false;
    }
}

std::optional<std::string> LineTokens::nextToken() {
    // A peeked or pushed-back token is returned before the scan goes on, so look-ahead loses
    // nothing; a peek at the end stores nullopt, and the rescan again finds the end.
    if (pushedBack_) {
        std::optional<std::string> token = std::move(pushedBack_);
        pushedBack_.reset();
        return token;
    }
    const std::size_t n = line_.size();
    while (pos_ < n && isSeparator(line_[pos_], separators_)) ++pos_;
    if (pos_ == n) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < n && !isSeparator(line_[pos_], separators_)) ++pos_;
    return line_.substr(start, pos_ - start);
}

std::optional<std::string> LineTokens::peekToken() {
    if (!pushedBack_) pushedBack_ = nextToken();
    return pushedBack_;
}

void LineTokens::pushBack(std::string token) { pushedBack_ = std::move(token); }

long long leadingInteger(std::string_view token, bool* overflow) {
    // Accumulate in 64 bits but stop growing once past the 32-bit range, so
    // that any number of digits is safe and still reported as too large.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1;
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    long long value = 0;
    bool tooLarge = false;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + (token[i] - '0');
        // Pinning at kLimit + 1 keeps the 64-bit value bounded for any number of digits:
        // "99999999999" ends pinned, with tooLarge set.
        if (value > kLimit) {
            tooLarge = true;
            value = kLimit + 1;
        }
    }
    if (negative) value = -value;
    // After the sign, "-2147483648" gives exactly -kLimit and fits, while "2147483648" exceeds
    // kLimit - 1 and sets overflow.
    if (value > kLimit - 1 || value < -kLimit) tooLarge = true;
    if (overflow != nullptr) *overflow = tooLarge;
    return value;
}

bool startsWithNumber(std::string_view token) {
    // A lone "+" or "-" gives i = 1 = size, so it is not a number.
    const std::size_t i = !token.empty() && (token[0] == '+' || token[0] == '-') ? 1 : 0;
    return i < token.size() && token[i] >= '0' && token[i] <= '9';
}

std::string_view afterDigits(std::string_view token) {
    if (!startsWithNumber(token)) return {};
    std::size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return token.substr(i);
}

std::string gluedNumberText(std::string_view token, std::string_view rest) {
    return "number followed by \"" + std::string(rest) + "\" in \"" + std::string(token) + "\"\n";
}

long long wholeInteger(std::string_view token, const std::string& where, bool* overflow) {
    if (!startsWithNumber(token)) fail("number expected, found \"" + std::string(token) + "\"\n", where);
    // "2y" passes the first check, and afterDigits gives "y", which is refused; "x" was already
    // refused above.
    if (const std::string_view rest = afterDigits(token); !rest.empty()) fail(gluedNumberText(token, rest), where);
    return leadingInteger(token, overflow);
}

} // namespace velmora
