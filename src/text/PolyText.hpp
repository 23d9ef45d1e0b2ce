// The symbolic and dense text forms of monomials, coefficients and
// polynomials: the readers that turn one input line into a polynomial and
// the printers used by the report and by `velmora-run --check`. Printers
// append to `out` and return the number of characters appended.
#pragma once

#include "algebra/Algebra.hpp"

#include <string>
#include <string_view>

namespace velmora {

class LineTokens;

// The start of the text of the error for a name in a symbolic line that is
// no variable of the ring; the name follows.
inline constexpr std::string_view kNoSuchVariable = "error: no such variable: ";

// Which of the two text forms to print in.
enum class TextForm { Dense, Symbolic };

int printMonom(const Ring& ring, std::string& out, const Monom* m);
int printMonomDense(const Ring& ring, std::string& out, const Monom* m);
// Throw VelmoraError for an unknown name (symbolic) or a line that ends
// inside the exponents (dense).
Monom* readMonomSymbolic(Ring& ring, LineTokens& tokens);
Monom* readMonomDense(Ring& ring, LineTokens& tokens);

int printCoeff(const CoeffField& field, std::string& out, const Coeff* c);
// A sign, then digits (or a letter, for a coefficient of +-1); reduced into 0..p-1.
Coeff* readCoeffSymbolic(CoeffField& field, LineTokens& tokens);
Coeff* readCoeffDense(CoeffField& field, LineTokens& tokens);

// One input line as a polynomial; throw VelmoraError naming `where` (e.g.
// "file.in:9") on bad lines.
Poly* readPoly(Algebra& A, const std::string& line, const std::string& where = {});
Poly* readPolyDense(Algebra& A, const std::string& line, const std::string& where = {});
int printPoly(const Algebra& A, std::string& out, const Poly& P);
int printPolyDense(const Algebra& A, std::string& out, const Poly& P);
int printPoly(const Algebra& A, std::string& out, const Poly& P, TextForm form);

} // namespace velmora
