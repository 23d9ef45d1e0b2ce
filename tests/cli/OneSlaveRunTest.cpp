// One-slave runs are deterministic (results are accepted in queue order), so
// the basis text, the pairs reduced, the reduction steps and the message
// traffic of each input are fixed: any change to the engine's arithmetic,
// reduction or pair handling that alters the algorithm shows here. The
// expected figures were recorded from the engine before its core was
// rewritten for speed.
#include "support/CliRunner.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace velmora {
namespace {

using testing::freshTempDir;
using testing::readWholeFile;
using testing::runTool;
using testing::writeWholeFile;

// The lines of a report that cannot depend on timing: the result counts, the
// communication total (message sizes only) and the basis section.
std::string timingFreePart(const std::string& report) {
    std::istringstream in(report);
    std::string line, kept;
    bool inBasis = false;
    while (std::getline(in, line)) {
        if (line.rfind("{--BASIS--", 0) == 0) inBasis = true;
        if (inBasis || line.find("REDUCED GB SIZE") != std::string::npos ||
            line.find("s-pairs reduced") != std::string::npos || line.find("reductions made") != std::string::npos ||
            line.find("communication time") != std::string::npos)
            kept += line + "\n";
        if (inBasis && line == "}") break;
    }
    return kept;
}

// The input with its ORDER line replaced (no replacement when order is null).
std::string withOrder(const std::string& input, const char* order) {
    if (order == nullptr) return input;
    const std::size_t at = input.find("\nORDER ");
    const std::size_t end = input.find('\n', at + 1);
    return input.substr(0, at + 1) + "ORDER " + order + input.substr(end);
}

TEST(OneSlaveRun, EveryInputGivesItsRecordedBasisPairsStepsAndTraffic) {
    const struct {
        const char* name;
        const char* example;
        const char* order;
    } cases[] = {
        {"cyclic5", "cyclic5", nullptr},
        {"katsura5", "katsura5", nullptr},
        {"eco6", "eco6", nullptr},
        {"noon4", "noon4", nullptr},
        {"weyl3", "weyl3", nullptr},
        {"pbw3", "pbw3", nullptr},
        {"cyclic4-glex", "cyclic4", "GLEX"},
        {"katsura4-lex", "katsura4", "LEX"},
        {"cyclic5-elim", "cyclic5", "ELIMINATE 3"},
        {"eco5-elim2", "eco5", "ELIMINATE 2"},
        {"noon3-product", "noon3", "PRODUCT 2 1 2"},
    };
    const std::string source = VELMORA_SOURCE_DIR;
    const std::string dir = freshTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = readWholeFile(source + "/examples/" + c.example + ".in");
        ASSERT_FALSE(input.empty());
        writeWholeFile(dir + "/run.in", withOrder(input, c.order));
        const auto r = runTool({"-n", "1", "-o", "run.out", "run.in"}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string expected = readWholeFile(source + "/tests/data/one-slave/" + c.name + ".txt");
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(timingFreePart(readWholeFile(dir + "/run.out")), expected);
    }
}

} // namespace
} // namespace velmora
