// Test helper: an input list together with what owns its algebra — a file
// that was read, or an algebra built in the test. The list is declared last
// so that it goes first.
#pragma once

#include "groebner/BasisList.hpp"
#include "text/InputReader.hpp"

#include <fstream>
#include <memory>
#include <sstream>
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

// An example of examples/ read whole with its ORDER line replaced by
// "ORDER " + order (the same ideal under another term order).
inline Input fromFile(const std::string& name, const std::string& order) {
    std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/examples/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    std::string s = text.str();
    const std::size_t at = s.find("\nORDER ");
    const std::size_t end = s.find('\n', at + 1);
    if (at != std::string::npos && end != std::string::npos) s = s.substr(0, at + 1) + "ORDER " + order + s.substr(end);
    std::istringstream in(s);
    Input out;
    out.file = readInputStream(in, name);
    out.list = takeInputList(out.file);
    return out;
}

} // namespace velmora::testing
