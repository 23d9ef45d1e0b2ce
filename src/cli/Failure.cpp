#include "cli/Failure.hpp"

#include <cstdio>

namespace velmora::cli {

int reportFailure(const velmora::VelmoraError& error, const std::string& program, bool machineReadableOutput) {
    std::fflush(stdout);
    if (!error.where().empty()) std::fprintf(stderr, "%s: %s:\n", program.c_str(), error.where().c_str());
    if (error.onStandardOutput() && machineReadableOutput) {
        // CSV or JSON on standard output must stay parseable.
        std::fprintf(stderr, "%s\n", error.text().c_str());
    } else if (error.onStandardOutput()) {
        std::fwrite(error.text().data(), 1, error.text().size(), stdout);
        std::fflush(stdout);
    } else {
        // A failure of the system that names no line (a file that cannot be
        // opened) says which program met it, as GNU tools do.
        const bool system = error.where().empty() && error.systemError() != 0;
        const std::string text = (system ? program + ": " : std::string()) + error.perrorForm();
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    std::fflush(stderr);
    return 255;
}

void reportWarnings(const std::vector<std::string>& warnings, const std::string& program) {
    if (warnings.empty()) return;
    std::fflush(stdout);
    for (const std::string& w : warnings) std::fprintf(stderr, "%s: %s\n", program.c_str(), w.c_str());
    std::fflush(stderr);
}

} // namespace velmora::cli
