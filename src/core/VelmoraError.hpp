// The one exception type of the engine: every fatal condition of a run or of
// reading a file travels in it, carrying the system's exact text.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace velmora {

class VelmoraError : public std::runtime_error {
public:
    // Where the text belongs: the error stream (in perror form) or, for the
    // unknown variable of a symbolic line, standard output without a line end.
    enum class Stream { Error, Output };

    // text: the exact message (e.g. "CHAR expected\n"); where: "file:line" or
    // empty; systemError: errno at the moment of failure, for the perror form.
    explicit VelmoraError(std::string text, std::string where = {}, Stream stream = Stream::Error,
                          int systemError = errno);

    const std::string& text() const { return text_; }
    const std::string& where() const { return where_; }
    bool onStandardOutput() const { return stream_ == Stream::Output; }
    int systemError() const { return systemError_; }

    // The text in perror form: text, ": ", the system's error text, line end.
    std::string perrorForm() const;

    // A copy of this error that names a place (keeps an existing place).
    VelmoraError located(const std::string& where) const;

private:
    std::string text_;
    std::string where_;
    Stream stream_;
    int systemError_;
};

// Throws VelmoraError with the text on the error stream. The failure is the
// engine's own, not the system's: its perror form ends in the text of error 0,
// like every message about bad input, whatever errno holds by then.
[[noreturn]] void fail(const std::string& text, const std::string& where = {});
// The same for a failure of the system, which names its cause: errnum.
[[noreturn]] void failSystem(const std::string& text, int errnum);

} // namespace velmora
