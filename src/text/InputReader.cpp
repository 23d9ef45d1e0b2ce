#include "text/InputReader.hpp"
#include "text/PolyText.hpp"

#include "core/VelmoraError.hpp"
#include "text/LineTokens.hpp"
#include "text/RelationLines.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

namespace velmora {

std::atomic<bool> symbolicForm{false};

// ---- LineSource ----

LineSource::LineSource(std::istream& in, std::string fileName) : in_(in), fileName_(std::move(fileName)) {}

bool LineSource::next(std::string& line) {
    if (ended_) return false;
    ++lineNumber_;
    if (!std::getline(in_, line)) {
        // The number now names the line that is missing.
        ended_ = true;
        line.clear();
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::string LineSource::where() const { return fileName_ + ":" + std::to_string(lineNumber_); }

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The first `count` blank-separated words of a line.
std::vector<std::string> firstWords(const std::string& line, std::size_t count) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (words.size() < count) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// An integer with base detection, as on the word lines: optional sign, then
// decimal digits, octal digits after a leading 0, or hexadecimal digits after
// 0x. Reading stops at the first character that is no digit of the base.
// False when the word does not start with a number.
// `rest` is what follows the digits (empty for a whole number).
bool baseInteger(const std::string& word, std::int64_t& value, bool& overflow, std::string_view& rest) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    if (i == word.size() || digitValue(word[i]) > 9) return false;
    int base = 10;
    if (word[i] == '0') {
        base = 8;
        if (i + 2 < word.size() && (word[i + 1] == 'x' || word[i + 1] == 'X') && digitValue(word[i + 2]) < 16) {
            base = 16;
            i += 2;
        }
    }
    std::int64_t v = 0;
    overflow = false;
    for (; i < word.size() && digitValue(word[i]) < base; ++i) {
        v = v * base + digitValue(word[i]);
        if (v > kInt32Max + 1) {
            overflow = true;
            v = kInt32Max + 1;
        }
    }
    value = negative ? -v : v;
    if (i < word.size()) rest = std::string_view(word).substr(i);
    if (value > kInt32Max || value < kInt32Min) overflow = true;
    return true;
}

// Reads a word line "KEYWORD item" and returns its first `count` words:
// fails with `expected` when the line is missing, its keyword differs or
// (when needItem) the item is missing.
std::vector<std::string> readWordLine(LineSource& source, const std::string& keyword, bool needItem,
                                      std::size_t count = 2) {
    const std::string expected = keyword + " expected\n";
    std::string line;
    if (!source.next(line)) fail(expected, source.where());
    std::vector<std::string> words = firstWords(line, count);
    if (words.empty() || words[0] != keyword) fail(expected, source.where());
    if (needItem && words.size() < 2) fail(expected, source.where());
    return words;
}

// A word line whose item is an integer (CHAR, NUMVAR, NUMPOLYS). Nothing may
// follow the number: "NUMPOLYS 1 2" is more likely a mistyped 12 than a 1.
std::int32_t readWordNumber(LineSource& source, const std::string& keyword) {
    const std::vector<std::string> words = readWordLine(source, keyword, true, 3);
    std::int64_t value = 0;
    bool overflow = false;
    std::string_view rest;
    if (!baseInteger(words[1], value, overflow, rest)) fail(keyword + " expected\n", source.where());
    if (!rest.empty()) fail(gluedNumberText(words[1], rest), source.where());
    if (overflow) fail("number does not fit 32 bits: " + words[1] + "\n", source.where());
    if (words.size() > 2)
        fail(keyword + " " + words[1] + ": nothing may follow the number, found \"" + words[2] + "\"\n",
             source.where());
    return static_cast<std::int32_t>(value);
}

// Reads a token line and checks its first token.
LineTokens readTokenLine(LineSource& source, const std::string& keyword) {
    std::string line;
    if (!source.next(line)) fail(keyword + " expected\n", source.where());
    LineTokens tokens(std::move(line), LineTokens::Separators::Header, source.where());
    auto first = tokens.nextToken();
    if (!first || *first != keyword) fail(keyword + " expected\n", source.where());
    return tokens;
}

// The next token of a token line, which must be there.
std::string requiredToken(LineTokens& tokens, const std::string& keyword) {
    auto token = tokens.nextToken();
    if (!token) fail(keyword + " expected\n", tokens.where());
    return *token;
}

// The next token of a token line as a decimal integer.
std::int32_t requiredInteger(LineTokens& tokens, const std::string& keyword) {
    const std::string token = requiredToken(tokens, keyword);
    bool overflow = false;
    const long long value = wholeInteger(token, tokens.where(), &overflow);
    if (overflow) fail("number does not fit 32 bits: " + token + "\n", tokens.where());
    return static_cast<std::int32_t>(value);
}

std::unique_ptr<Ring> readRing(LineSource& source, int n, std::vector<std::string> names) {
    LineTokens tokens = readTokenLine(source, "ORDER");
    const std::string kind = requiredToken(tokens, "ORDER");
    const std::string& where = tokens.where();
    if (kind == "ELIMINATE") {
        const std::int32_t k = requiredInteger(tokens, "ORDER");
        if (k < 0 || k > n)
            fail("ELIMINATE " + std::to_string(k) + ": the first block must have 0 to " + std::to_string(n) +
                     " variables\n",
                 where);
        return std::make_unique<Ring>(n, std::move(names), OrderEliminate, k);
    }
    if (kind == "PRODUCT") {
        const std::int32_t m = requiredInteger(tokens, "ORDER");
        if (m < 0) fail("PRODUCT " + std::to_string(m) + ": the number of blocks is negative\n", where);
        std::vector<int> sizes;
        std::int64_t covered = 0;
        for (std::int32_t j = 0; j < m; ++j) {
            const std::int32_t size = requiredInteger(tokens, "ORDER");
            if (size < 0)
                fail("PRODUCT: block " + std::to_string(j + 1) + " has a negative size " + std::to_string(size) + "\n",
                     where);
            covered += size;
            if (covered > n)
                fail("PRODUCT: the block sizes add up to more than the " + std::to_string(n) + " variables\n", where);
            sizes.push_back(size);
        }
        // Variables no block covers would be ignored by the order, which would
        // then take distinct monomials for equal and merge them: they form one
        // last block of their own, so the order stays total.
        if (covered < n) sizes.push_back(static_cast<int>(n - covered));
        const int blocks = static_cast<int>(sizes.size());
        return std::make_unique<Ring>(n, std::move(names), OrderProduct, blocks, std::move(sizes));
    }
    int order = OrderDegRevLex;
    if (kind == "GLEX") order = OrderGlex;
    else if (kind == "LEX") order = OrderLex;
    return std::make_unique<Ring>(n, std::move(names), order, 0);
}

// Lines with something on them (not only blanks).
bool hasText(const std::string& line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return !isBlank(c); });
}

std::vector<PolyPtr> readSection(LineSource& source, Algebra& algebra, InputFile& file) {
    const std::int32_t m = readWordNumber(source, "NUMPOLYS");
    if (m < 0)
        fail("NUMPOLYS " + std::to_string(m) + ": the number of polynomials must be 0 or more\n", source.where());
    const std::vector<std::string> format = readWordLine(source, "FORMAT", true);
    file.symbolic = format[1] == "SYMBOLIC";
    symbolicForm.store(file.symbolic);

    std::vector<PolyPtr> polys;
    for (std::int32_t i = 1; i <= m; ++i) {
        std::string line;
        if (!source.next(line))
            fail("the file ends before polynomial " + std::to_string(i) + " of " + std::to_string(m) + "\n",
                 source.where());
        polys.emplace_back(algebra, file.symbolic ? readPoly(algebra, line, source.where())
                                                  : readPolyDense(algebra, line, source.where()));
    }

    // Lines after the last polynomial are not read; a NUMPOLYS smaller than
    // the list is easily missed, so they are counted for a warning.
    std::string line, first;
    int unread = 0;
    while (source.next(line)) {
        if (!hasText(line)) continue;
        if (unread++ == 0) first = source.where();
    }
    if (unread > 0)
        file.warnings.push_back(first + ": warning: " + std::to_string(unread) + (unread == 1 ? " line" : " lines") +
                                " after the last polynomial (NUMPOLYS " + std::to_string(m) + ") not read");
    return polys;
}

} // namespace

// ---- The header ----

std::unique_ptr<Algebra> readAlgebra(LineSource& source) {
    // The name of the coefficient ring is free text: the field is always Z/p.
    readWordLine(source, "COEFFRING", false);

    const std::int32_t p = readWordNumber(source, "CHAR");
    if (!isPrime(p))
        fail("CHAR " + std::to_string(p) + ": the characteristic must be a prime from 2 to 2147483647\n",
             source.where());
    auto field = std::make_unique<CoeffField>(p);

    const std::int32_t n = readWordNumber(source, "NUMVAR");
    if (n < 0 || n > Ring::kMaxVars)
        fail("NUMVAR " + std::to_string(n) + ": the number of variables must be 0 to " +
                 std::to_string(Ring::kMaxVars) + "\n",
             source.where());

    LineTokens varLine = readTokenLine(source, "VARNAMES");
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < n; ++i) names.push_back(requiredToken(varLine, "VARNAMES"));

    std::unique_ptr<Ring> ring = readRing(source, n, std::move(names));

    LineTokens ringLine = readTokenLine(source, "RING");
    const std::string kind = requiredToken(ringLine, "RING");
    if (kind == "WALGEBRA" || kind == "PBW_ALGEBRA")
        return readNonCommutativeAlgebra(kind, ringLine, source, std::move(ring), std::move(field));
    return std::make_unique<Algebra>(std::move(ring), std::move(field));
}

// ---- Whole files ----

InputFile readInputStream(std::istream& in, const std::string& fileName) {
    LineSource source(in, fileName);
    InputFile file;
    file.algebra = readAlgebra(source);
    std::vector<PolyPtr> polys = readSection(source, *file.algebra, file);
    file.polys.reserve(polys.size());
    for (PolyPtr& p : polys) {
        SyzPolyPtr s(*file.algebra, file.algebra->newSyzPoly(p.get(), 0));
        p.release();
        file.polys.push_back(std::move(s));
    }
    return file;
}

InputFile readInputFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw VelmoraError(path, {}, VelmoraError::Stream::Error, EISDIR);
    errno = 0;
    std::ifstream in(path);
    if (!in) throw VelmoraError(path, {}, VelmoraError::Stream::Error, errno != 0 ? errno : ENOENT);
    return readInputStream(in, path);
}

} // namespace velmora
