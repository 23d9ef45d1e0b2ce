// Test helper: an input list together with what owns its algebra — a file
// that was read, or an algebra built in the test. The list is declared last
// so that it goes first.
#pragma once

#include "groebner/BasisList.hpp"
#include "text/InputReader.hpp"

#include <memory>
#include <string>

namespace velmora::testing {

struct Input {
    InputFile file;
    std::unique_ptr<Algebra> algebra;
    std::unique_ptr<BasisList> list;
};

// An example of examples/ read whole.
inline Input fromFile(const std::string& name) {
    Input in;
    in.file = readInputFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + name);
    in.list = takeInputList(in.file);
    return in;
}

} // namespace velmora::testing
