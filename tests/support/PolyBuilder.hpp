// Test helpers: a small commutative algebra and polynomials built from
// (coefficient, exponents) lists through insertTerm, plus a readable dump.
#pragma once

#include "algebra/Algebra.hpp"
#include "algebra/PolyPtr.hpp"

#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

inline std::unique_ptr<Algebra> makeAlgebra(std::vector<std::string> names, int order = OrderGlex,
                                            std::int32_t p = 32003, int orderCount = 0, std::vector<int> blocks = {}) {
    const int n = static_cast<int>(names.size());
    auto ring = std::make_unique<Ring>(n, std::move(names), order, orderCount, std::move(blocks));
    auto field = std::make_unique<CoeffField>(p);
    return std::make_unique<Algebra>(std::move(ring), std::move(field));
}

using TermSpec = std::pair<long long, std::vector<int>>;

inline Monom* makeMonom(Algebra& A, const std::vector<int>& exps) {
    Monom* m = A.ring().newMonom();
    for (std::size_t i = 0; i < exps.size(); ++i) m->exps[i] = exps[i];
    return m;
}

inline Term* makeTerm(Algebra& A, long long c, const std::vector<int>& exps) {
    return A.newTerm(A.field().newCoeffReduced(c), makeMonom(A, exps));
}

inline Poly* makePoly(Algebra& A, std::initializer_list<TermSpec> terms) {
    Poly* P = A.newPoly();
    for (const auto& [c, e] : terms) A.insertTerm(makeTerm(A, c, e), *P);
    return P;
}

// terms random terms (some may merge or cancel) with exponents in 0..maxExp and
// nonzero coefficients, drawn from rng: exponents first, then the coefficient.
inline Poly* randomPoly(Algebra& A, std::mt19937& rng, int terms, int maxExp) {
    Poly* P = A.newPoly();
    std::uniform_int_distribution<int> e(0, maxExp);
    std::uniform_int_distribution<long long> c(1, A.field().p() - 1);
    for (int i = 0; i < terms; ++i) {
        std::vector<int> exps(static_cast<std::size_t>(A.ring().numVars()));
        for (int& x : exps) x = e(rng);
        A.insertTerm(makeTerm(A, c(rng), exps), *P);
    }
    return P;
}

// "c*[e0,e1,..] + ..." in the polynomial's own order; "0" for zero.
inline std::string dump(const Algebra& A, const Poly& P) {
    if (P.first == nullptr) return "0";
    std::string s;
    for (const Term* t = P.first; t != nullptr; t = t->next) {
        if (!s.empty()) s += " + ";
        s += std::to_string(*t->coeff) + "*[";
        for (int i = 0; i < A.ring().numVars(); ++i) {
            if (i) s += ",";
            s += std::to_string(t->monom->exps[i]);
        }
        s += "]";
    }
    return s;
}

} // namespace velmora::testing
