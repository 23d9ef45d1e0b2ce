// A run that fails inside a reduction step gives every block back: the
// step's multiplier term and its temporary polynomial included.
#include "core/VelmoraError.hpp"
#include "run/Computation.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/InputReader.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace velmora {
namespace {

int blocksInUse(const Algebra& A) { return A.terms().inUse() + A.field().cells().inUse() + A.ring().monoms().inUse(); }

// Weyl and PBW files whose first polynomial carries d2^2147483647: the first
// s-polynomial's product needs a binomial far outside the tables.
std::string overflowingFile(const std::string& ringLine, const std::string& relations) {
    return "COEFFRING Zp\nCHAR 32003\nNUMVAR 4\nVARNAMES x1 x2 d1 d2\nORDER DEGREVLEX\n" + ringLine + "\n" + relations +
           "NUMPOLYS 3\nFORMAT SYMBOLIC\nx1*d1 + x2* ^2147483647 d2 - 2\nd1^2 - d2^2\nx2*d1 - x1*d2\n";
}

TEST(FailedRun, AProductOverflowInsideAReductionLeaksNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* failure;
    };
    const Case cases[] = {
        {"Weyl", overflowingFile("RING WALGEBRA 2 3 -1 -1", ""), "WAlgebra: binomial overflow"},
        {"PBW", overflowingFile("RING PBW_ALGEBRA", "2 3 -1 -1\n-1 -1 -1 -1\n"), "PBW_Algebra: binomial overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        InputFile file = readInputStream(in, "overflow.in");
        BasisList input(file.algebra.get());
        input.adopt(file.polys);
        const int inputBlocks = blocksInUse(*file.algebra);
        {
            RunSettings settings;
            settings.numSlaves = 2;
            Computation computation(input, settings);
            SimulatedRun driver;
            try {
                computation.run(driver, nullptr);
                ADD_FAILURE() << "the run must fail";
            } catch (const VelmoraError& e) {
                EXPECT_EQ(e.text(), c.failure);
            }
            EXPECT_TRUE(computation.finished());
        }
        EXPECT_EQ(blocksInUse(*file.algebra), inputBlocks);
    }
}

} // namespace
} // namespace velmora
