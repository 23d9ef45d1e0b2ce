#include "cli/Failure.hpp"

#include "text/PolyText.hpp"

#include <cstdio>
#include <cstring>

namespace velmora::cli {

namespace {

// The error's text on one line: line ends inside become spaces, the last goes.
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

} // namespace

std::string failureLine(const velmora::VelmoraError& error, const std::string& program, const std::string& file) {
    std::string message = oneLine(error.text());
    // The unknown variable of a symbolic line, in the tools' own words.
    if (error.onStandardOutput() && message.rfind(kNoSuchVariable, 0) == 0)
        message = "no such variable '" + message.substr(kNoSuchVariable.size()) + "'";
    // A failure of the system names its reason; the engine's own failures have none.
    if (error.systemError() != 0) message += std::string(": ") + std::strerror(error.systemError());
    std::string place = error.where();
    // A file that cannot be opened is named by the text itself.
    if (place.empty() && error.text() != file) place = file;
    std::string line = program + ": ";
    if (!place.empty()) line += place + ": ";
    return line + message;
}

int reportFailure(const velmora::VelmoraError& error, const std::string& program, const std::string& file) {
    std::fflush(stdout);
    const std::string line = failureLine(error, program, file) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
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
