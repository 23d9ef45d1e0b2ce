// What the tool writes itself reads back as the same polynomials: every
// example's --check echo (in both forms) and the basis section of a report of
// each algebra, put under the example's own header, are read by --check again
// without a complaint and give the polynomials they were printed from.
#include "support/CliRunner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::freshTempDir;
using testing::readWholeFile;
using testing::runTool;
using testing::with;
using testing::writeWholeFile;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// An input file's lines before NUMPOLYS: its ring, with any relation lines.
std::string headerOf(const std::string& input) {
    std::string header;
    for (const std::string& line : linesOf(input)) {
        if (line.rfind("NUMPOLYS", 0) == 0) break;
        header += line + "\n";
    }
    return header;
}

// The texts after "poly N FORM: " in a --check echo, in order.
std::vector<std::string> echoed(const std::string& echo, const std::string& form) {
    std::vector<std::string> texts;
    const std::string tag = " " + form + ": ";
    for (const std::string& line : linesOf(echo)) {
        const std::size_t at = line.find(tag);
        if (line.rfind("poly ", 0) == 0 && at != std::string::npos) texts.push_back(line.substr(at + tag.size()));
    }
    return texts;
}

std::string inputWith(const std::string& header, const std::string& format, const std::vector<std::string>& polys) {
    std::string text = header + "NUMPOLYS " + std::to_string(polys.size()) + "\nFORMAT " + format + "\n";
    for (const std::string& p : polys) text += p + "\n";
    return text;
}

TEST(ReadBack, EveryExamplesCheckEchoReadsBackInBothForms) {
    const std::string dir = freshTempDir();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMORA_SOURCE_DIR) + "/examples"))
        if (entry.path().extension() == ".in") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string input = readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + name);
        writeWholeFile(dir + "/" + name, input);
        const auto original = runTool({"--check", name}, dir);
        ASSERT_EQ(original.status, 0) << original.err;
        const std::vector<std::string> symbolic = echoed(original.out, "symbolic");
        const std::vector<std::string> dense = echoed(original.out, "dense");
        ASSERT_FALSE(symbolic.empty());
        ASSERT_EQ(symbolic.size(), dense.size());
        writeWholeFile(dir + "/s-" + name, inputWith(headerOf(input), "SYMBOLIC", symbolic));
        writeWholeFile(dir + "/d-" + name, inputWith(headerOf(input), "DENSE", dense));
        const auto again = runTool({"--check", "s-" + name, "d-" + name}, dir);
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.err, "");
        // Both read back to what was printed, in both forms.
        EXPECT_EQ(echoed(again.out, "symbolic"), with(symbolic, symbolic));
        EXPECT_EQ(echoed(again.out, "dense"), with(dense, dense));
    }
}

TEST(ReadBack, TheBasisOfAReportOfEachAlgebraReadsBack) {
    const std::string dir = freshTempDir();
    // Commutative in both forms, Weyl and PBW.
    for (const char* name : {"sample.in", "sample-dense.in", "weyl2.in", "pbw2.in"}) {
        SCOPED_TRACE(name);
        const std::string input = readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + name);
        writeWholeFile(dir + "/" + std::string(name), input);
        const auto run = runTool({"-n", "2", "--cost=counted", name}, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string stem = std::string(name).substr(0, std::string(name).size() - 3);
        const std::vector<std::string> report = linesOf(readWholeFile(dir + "/" + stem + ".s2.counted.out"));
        // Each element is the line after " (".
        std::vector<std::string> basis;
        for (std::size_t i = 0; i + 1 < report.size(); ++i)
            if (report[i] == " (") basis.push_back(report[i + 1]);
        ASSERT_FALSE(basis.empty());
        const bool symbolic = input.find("FORMAT SYMBOLIC") != std::string::npos;
        writeWholeFile(dir + "/basis.in", inputWith(headerOf(input), symbolic ? "SYMBOLIC" : "DENSE", basis));
        const auto again = runTool({"--check", "basis.in"}, dir);
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.err, "");
        // The report prints each element after one blank.
        std::vector<std::string> printed;
        for (const std::string& b : basis) printed.push_back(b.substr(1));
        EXPECT_EQ(echoed(again.out, symbolic ? "symbolic" : "dense"), printed);
    }
}

} // namespace
} // namespace velmora
