// The symbolic and dense text forms of monomials, coefficients and
// polynomials: the readers that turn one input line into a polynomial and the
// printers used by the report and by `velmora-run --check`.

#include "text/PolyText.hpp"

#include "algebra/Algebra.hpp"
#include "core/VelmoraError.hpp"
#include "text/LineTokens.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

namespace velmora {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What the symbolic separators would silently turn into another polynomial
// is refused: round and curly brackets ("2*(x + y)" would read as 2x + y), a
// comma or semicolon with more of the line after it ("x + y, z" as x + yz)
// and "^" after a name or number without its exponent ("x^+ + y" as x).
// Square brackets separate nothing and may stand in names; as a term, "[y]"
// is refused for holding no number. A comma or semicolon that ends the line,
// and a line of separators only, still read.
void checkSymbolicLine(const std::string& line, const std::string& where) {
    const auto separator = [](char c) { return LineTokens::isSeparator(c, LineTokens::Separators::Symbolic); };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        switch (c) {
        case '(':
        case ')':
        case '{':
        case '}':
            fail(std::string("\"") + c + "\" in a symbolic line: brackets are not part of the symbolic form\n", where);
        case ',':
        case ';':
            if (std::find_if_not(line.begin() + static_cast<std::ptrdiff_t>(i), line.end(), separator) != line.end())
                fail(std::string("\"") + c + "\" inside a symbolic line: one polynomial per line\n", where);
            break;
        case '^': {
            if (i == 0 || separator(line[i - 1])) break;
            std::size_t j = i + 1;
            while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
            if (j == line.size() || !isDigit(line[j])) fail("exponent expected after \"^\"\n", where);
            break;
        }
        default: break;
        }
    }
}

std::int32_t integerOf(const std::string& token, const LineTokens& tokens) {
    bool overflow = false;
    const long long v = wholeInteger(token, tokens.where(), &overflow);
    if (overflow) fail("number does not fit 32 bits: " + token + "\n", tokens.where());
    return static_cast<std::int32_t>(v);
}

// Turns the terms read from one line into a polynomial. Sorting once and
// merging neighbours gives exactly what inserting the terms one by one would
// give, without a walk of the polynomial per term. Equal exponents always end
// up next to each other (the exponents break ties of the order), and terms
// whose coefficients add up to 0 are dropped, so no zero coefficient leaves
// the reader.
Poly* linkTerms(Algebra& A, std::vector<Term*>& terms) {
    const Ring& ring = A.ring();
    const int n = ring.numVars();
    std::sort(terms.begin(), terms.end(), [&ring, n](const Term* a, const Term* b) {
        const int c = ring.compare(a->monom, b->monom);
        if (c != 0) return c > 0;
        return std::lexicographical_compare(b->monom->exps, b->monom->exps + n, a->monom->exps, a->monom->exps + n);
    });

    Poly* P = A.newPoly();
    Term** tail = &P->first;
    std::size_t i = 0;
    while (i < terms.size()) {
        Term* kept = terms[i++];
        while (i < terms.size() && ring.sameExponents(kept->monom, terms[i]->monom)) {
            A.field().add(kept->coeff, terms[i]->coeff, kept->coeff);
            A.freeTerm(terms[i++]);
        }
        if (*kept->coeff == 0) {
            A.freeTerm(kept);
            continue;
        }
        kept->next = nullptr;
        *tail = kept;
        tail = &kept->next;
    }
    terms.clear();
    return P;
}

// Reads every term of a line with readTerm, releasing what was read when a
// term turns out to be bad.
template <typename ReadTerm>
Poly* readTerms(Algebra& A, LineTokens& tokens, ReadTerm readTerm) {
    std::vector<Term*> terms;
    try {
        while (tokens.peekToken()) terms.push_back(readTerm());
    } catch (...) {
        for (Term* t : terms) A.freeTerm(t);
        throw;
    }
    return linkTerms(A, terms);
}

// The decimal digits of v, without a temporary string: printing a basis
// writes one per exponent and coefficient.
void appendInteger(std::string& out, std::int32_t v) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

} // namespace

// ---- Monomials ----

int printMonom(const Ring& ring, std::string& out, const Monom* m) {
    const std::size_t start = out.size();
    bool any = false;
    for (int i = 0; i < ring.numVars(); ++i) {
        const std::int32_t e = m->exps[i];
        if (e == 0) continue;
        out += ' ';
        out += ring.varName(i);
        if (e != 1) {
            out += '^';
            appendInteger(out, e);
        }
        any = true;
    }
    out += any ? " " : " 1 ";
    return static_cast<int>(out.size() - start);
}

int printMonomDense(const Ring& ring, std::string& out, const Monom* m) {
    const std::size_t start = out.size();
    out += '{';
    for (int i = 0; i < ring.numVars(); ++i) {
        if (i > 0) out += ',';
        appendInteger(out, m->exps[i]);
    }
    out += '}';
    return static_cast<int>(out.size() - start);
}

Monom* readMonomSymbolic(Ring& ring, LineTokens& tokens) {
    const std::vector<std::string>& varNames = ring.varNames();
    Monom* m = ring.newMonom();
    try {
        while (auto token = tokens.peekToken()) {
            if (*token == "+" || *token == "-") break;
            tokens.nextToken();
            const auto found = std::find(varNames.begin(), varNames.end(), *token);
            if (found == varNames.end() && *token == "1") {
                // The factor 1 is the empty monomial: the printer writes a
                // constant term as "7* 1", and what it writes must read back.
                if (auto exponent = tokens.peekToken(); exponent && isDigit(exponent->front())) {
                    tokens.nextToken();
                    integerOf(*exponent, tokens);
                }
                continue;
            }
            if (found == varNames.end())
                throw VelmoraError(std::string(kNoSuchVariable) + *token, tokens.where(), VelmoraError::Stream::Output,
                                   0);
            const auto var = static_cast<std::size_t>(found - varNames.begin());
            std::int64_t e = 1;
            if (auto exponent = tokens.peekToken(); exponent && isDigit(exponent->front())) {
                tokens.nextToken();
                e = integerOf(*exponent, tokens);
            }
            const std::int64_t total = m->exps[var] + e;
            if (total > std::numeric_limits<std::int32_t>::max())
                fail("exponent of " + *token + " does not fit 32 bits\n", tokens.where());
            m->exps[var] = static_cast<std::int32_t>(total);
        }
    } catch (...) {
        ring.freeMonom(m);
        throw;
    }
    return m;
}

Monom* readMonomDense(Ring& ring, LineTokens& tokens) {
    const int numVars = ring.numVars();
    Monom* m = ring.newMonom();
    try {
        for (int i = 0; i < numVars; ++i) {
            auto token = tokens.nextToken();
            if (!token)
                fail("incomplete term: " + std::to_string(numVars) + " exponents and a coefficient expected\n",
                     tokens.where());
            const std::int32_t e = integerOf(*token, tokens);
            if (e < 0) fail("negative exponent: " + *token + "\n", tokens.where());
            m->exps[i] = e;
        }
    } catch (...) {
        ring.freeMonom(m);
        throw;
    }
    return m;
}

// ---- Coefficients ----

int printCoeff(const CoeffField&, std::string& out, const Coeff* c) {
    const std::size_t start = out.size();
    appendInteger(out, *c);
    return static_cast<int>(out.size() - start);
}

Coeff* readCoeffSymbolic(CoeffField& field, LineTokens& tokens) {
    std::int64_t sign = 1;
    const char* signTaken = nullptr;
    auto token = tokens.peekToken();
    if (token && *token == "+") {
        tokens.nextToken();
        signTaken = "+";
        token = tokens.peekToken();
    }
    if (token && *token == "-") {
        tokens.nextToken();
        sign = -1;
        signTaken = "-";
        token = tokens.peekToken();
    }
    if (!token) {
        fail(std::string("term expected after \"") + (signTaken ? signTaken : "") + "\"\n", tokens.where());
    }
    const std::string& t = *token;
    if (isLetter(t[0])) return field.newCoeffReduced(sign);
    if ((t[0] == '+' || t[0] == '-') && t.size() > 1 && isLetter(t[1])) {
        // A sign glued to a variable name: the sign belongs to the term, the
        // name stays for the monomial.
        tokens.nextToken();
        tokens.pushBack(t.substr(1));
        return field.newCoeffReduced(t[0] == '-' ? -sign : sign);
    }
    // Anything else must be a number: a token without digits ("+" after a
    // sign, "#y") would otherwise count as 0 and its term vanish.
    if (!startsWithNumber(t)) fail("number or variable expected, found \"" + t + "\"\n", tokens.where());
    tokens.nextToken();
    return field.newCoeffReduced(sign * integerOf(t, tokens));
}

Coeff* readCoeffDense(CoeffField& field, LineTokens& tokens) {
    auto token = tokens.nextToken();
    if (!token) fail("incomplete term: the coefficient is missing\n", tokens.where());
    return field.newCoeffReduced(integerOf(*token, tokens));
}

// ---- Polynomials ----

Poly* readPoly(Algebra& A, const std::string& line, const std::string& where) {
    checkSymbolicLine(line, where);
    LineTokens tokens(line, LineTokens::Separators::Symbolic, where);
    return readTerms(A, tokens, [&] {
        Coeff* c = readCoeffSymbolic(A.field(), tokens);
        Monom* m = nullptr;
        try {
            m = readMonomSymbolic(A.ring(), tokens);
        } catch (...) {
            A.field().release(c);
            throw;
        }
        return A.newTerm(c, m);
    });
}

Poly* readPolyDense(Algebra& A, const std::string& line, const std::string& where) {
    LineTokens tokens(line, LineTokens::Separators::Dense, where);
    return readTerms(A, tokens, [&] {
        Monom* m = readMonomDense(A.ring(), tokens);
        Coeff* c = nullptr;
        try {
            c = readCoeffDense(A.field(), tokens);
        } catch (...) {
            A.ring().freeMonom(m);
            throw;
        }
        return A.newTerm(c, m);
    });
}

int printPoly(const Algebra& A, std::string& out, const Poly& P) {
    const std::size_t start = out.size();
    if (P.isZero()) {
        out += '0';
        return 1;
    }
    for (const Term* t = P.first; t != nullptr; t = t->next) {
        if (t != P.first) out += " + ";
        if (*t->coeff != 1) {
            printCoeff(A.field(), out, t->coeff);
            out += '*';
        }
        printMonom(A.ring(), out, t->monom);
    }
    return static_cast<int>(out.size() - start);
}

int printPolyDense(const Algebra& A, std::string& out, const Poly& P) {
    const std::size_t start = out.size();
    out += '{';
    for (const Term* t = P.first; t != nullptr; t = t->next) {
        if (t != P.first) out += ',';
        out += '(';
        printMonomDense(A.ring(), out, t->monom);
        out += ',';
        printCoeff(A.field(), out, t->coeff);
        out += ')';
    }
    out += '}';
    return static_cast<int>(out.size() - start);
}

int printPoly(const Algebra& A, std::string& out, const Poly& P, TextForm form) {
    return form == TextForm::Symbolic ? printPoly(A, out, P) : printPolyDense(A, out, P);
}

} // namespace velmora
