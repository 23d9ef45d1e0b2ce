// Engine failures that are not failures of the system end their perror form
// like the input texts do, whatever errno happens to hold when they are raised.
#include "support/NcAlgebraBuilder.hpp"
#include "support/PolyBuilder.hpp"

#include "algebra/CoeffField.hpp"
#include "algebra/PolyPtr.hpp"
#include "core/VelmoraError.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <string>

namespace velmora {
namespace {

using testing::makePBW;
using testing::makePoly;
using testing::makeTerm;
using testing::makeWeyl;

void overflowingProduct(Algebra& A) {
    const TermPtr t(A, makeTerm(A, 1, {0, 51}));
    const PolyPtr P(A, makePoly(A, {{1, {1, 0}}}));
    A.mulTerm(t.get(), *P);
}

TEST(FailureTexts, EngineFailuresEndLikeInputTexts) {
    // The tail of a message about bad input, the model for the others.
    std::istringstream badInput("COEFFRING Zp\nchar 7\n");
    std::string inputTail;
    try {
        errno = ENOTTY;
        readInputStream(badInput, "bad.in");
    } catch (const VelmoraError& e) {
        inputTail = e.perrorForm().substr(e.text().size());
    }
    ASSERT_EQ(inputTail, ": Success\n");

    const struct {
        const char* what;
        std::function<void()> raise;
    } cases[] = {
        {"WAlgebra overflow",
         [] {
             auto A = makeWeyl({"x", "D"}, {1, -1}, OrderGlex, 32003);
             overflowingProduct(*A);
         }},
        {"PBW_Algebra overflow",
         [] {
             auto A = makePBW({"x", "D"}, {-1, -1}, {1, -1}, OrderGlex, 32003);
             overflowingProduct(*A);
         }},
        {"division by 0",
         [] {
             CoeffField f(7);
             Coeff a = 3, z = 0, out = 1;
             f.div(&a, &z, &out);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            errno = ENOTTY; // a stale value from an earlier, unrelated call
            c.raise();
            ADD_FAILURE() << "no failure";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.perrorForm(), e.text() + inputTail);
        }
    }
}

} // namespace
} // namespace velmora
