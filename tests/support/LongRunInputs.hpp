// Inputs whose runs take far longer than a test waits, each in a different
// place: for the tests of stops (the batch tool's signals and time limit, the
// window's Stop).
#pragma once

#include <string>

namespace velmora::testing {

// x0^1500000000 x1^700000000 reduced by x1 - 1: about 7e8 steps in one pair.
inline std::string hugeReduction() {
    return "COEFFRING Zp\nCHAR 32003\nNUMVAR 2\nVARNAMES x0 x1\nORDER DEGREVLEX\nRING COMMUTATIVE\n"
           "NUMPOLYS 2\nFORMAT SYMBOLIC\nx0^1500000000*x1^700000000 - 1\nx1 - 1\n";
}

// The same 7e8 steps in the master's interreduction: with --interreduce the
// tail x1^1500000000 x2^700000000 of the second input is reduced by x2 - 1
// before any pair exists (without it the run ends at once).
inline std::string hugeInterreduction() {
    return "COEFFRING Zp\nCHAR 32003\nNUMVAR 3\nVARNAMES x0 x1 x2\nORDER LEX\nRING COMMUTATIVE\n"
           "NUMPOLYS 2\nFORMAT SYMBOLIC\nx2 - 1\nx0 + x1^1500000000*x2^700000000\n";
}

// 20,000 inputs x^i y^(20001-i) - 1 with distinct leads, none dividing
// another: the setup alone pairs them for seconds, and a setup that runs to
// its end leaves every input in the basis.
constexpr int kSetupInputs = 20000;
inline std::string longSetup() {
    std::string text = "COEFFRING Zp\nCHAR 32003\nNUMVAR 2\nVARNAMES x y\nORDER DEGREVLEX\nRING COMMUTATIVE\n"
                       "NUMPOLYS " +
                       std::to_string(kSetupInputs) + "\nFORMAT SYMBOLIC\n";
    for (int i = 1; i <= kSetupInputs; ++i)
        text += "x^" + std::to_string(i) + "*y^" + std::to_string(kSetupInputs + 1 - i) + " - 1\n";
    return text;
}

} // namespace velmora::testing
