// Test helper: runs the built velmora-run (VELMORA_CLI_PATH) with arguments
// and collects its exit status, standard output and error stream; writes
// input files into a fresh temporary directory of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace velmora::testing {

struct ToolResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The directories freshTempDir handed out, removed when the test program
// ends so that test runs leave nothing behind in the temp dir; set
// VELMORA_KEEP_TEST_FILES to keep them for a look after a failure.
class TempDirsOfThisProgram {
public:
    void add(const std::string& dir) { dirs_.push_back(dir); }
    ~TempDirsOfThisProgram() {
        if (std::getenv("VELMORA_KEEP_TEST_FILES") != nullptr) return;
        for (const auto& d : dirs_) {
            std::error_code ignored;
            std::filesystem::remove_all(d, ignored);
        }
    }

private:
    std::vector<std::string> dirs_;
};

inline TempDirsOfThisProgram& tempDirsOfThisProgram() {
    static TempDirsOfThisProgram dirs;
    return dirs;
}

// A temporary directory of its own (mkdtemp under the test's temp dir), so
// that tests running in parallel never share files.
inline std::string freshTempDir() {
    std::string pattern = ::testing::TempDir() + "/velmora-cli-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    else tempDirsOfThisProgram().add(pattern);
    return pattern;
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The arguments a, then b.
inline std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// Runs the tool with `args` in `dir`; standard output and error stream are
// caught in files of that directory.
inline ToolResult runTool(const std::vector<std::string>& args, const std::string& dir) {
    std::string command = "cd " + shellQuoted(dir) + " && " + shellQuoted(VELMORA_CLI_PATH);
    for (const auto& a : args) command += " " + shellQuoted(a);
    command += " >tool.out 2>tool.err";
    const int raw = std::system(command.c_str());
    ToolResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readWholeFile(dir + "/tool.out");
    r.err = readWholeFile(dir + "/tool.err");
    return r;
}

} // namespace velmora::testing
