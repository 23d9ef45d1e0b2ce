// Reading an input file: the header (COEFFRING, CHAR, NUMVAR, VARNAMES, ORDER,
// RING and, for PBW algebras, two relation lines) builds the field, the ring
// and the algebra; the polynomial section (NUMPOLYS, FORMAT, the lines) gives
// the input polynomials. Every failure throws VelmoraError naming the file and
// line; the "... expected" texts are kept exactly.
#pragma once

#include "algebra/Algebra.hpp"
#include "algebra/PolyPtr.hpp"

#include <atomic>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

// Reads an input file line by line, whole lines of any length, counting lines
// so that messages can name them.
class LineSource {
public:
    LineSource(std::istream& in, std::string fileName);

    // The next line without its line end (a trailing "\r" is dropped too);
    // false at the end of the file.
    bool next(std::string& line);
    // "file:line" of the line read last (or of the line that was missing).
    std::string where() const;
    const std::string& fileName() const { return fileName_; }
    int lineNumber() const { return lineNumber_; }

private:
    std::istream& in_;
    std::string fileName_;
    int lineNumber_ = 0;
    bool ended_ = false; // the missing line has been counted once
};

// Which text form the file opened last chose: set by every FORMAT line read,
// and used by the report to print the basis. Process-wide on purpose: the file
// opened last decides for all documents.
extern std::atomic<bool> symbolicForm;

// Reads the header lines and returns the algebra (which owns ring and field).
std::unique_ptr<Algebra> readAlgebra(LineSource& source);

// A whole input file: its algebra and its polynomials as SyzPolys with count 0.
struct InputFile {
    // Declared before the algebra, so that a move assignment gives the old
    // polynomials back before their algebra goes.
    std::vector<SyzPolyPtr> polys;
    std::unique_ptr<Algebra> algebra;
    bool symbolic = false; // what this file's FORMAT line said
    // What was read but not used, one line each ("f.in:12: warning: ..."),
    // for the front ends to show; the file is read all the same.
    std::vector<std::string> warnings;

    InputFile() = default;
    InputFile(InputFile&&) noexcept = default;
    InputFile& operator=(InputFile&&) noexcept = default;
    // The polynomials live in the algebra's pools: they go first.
    ~InputFile() { polys.clear(); }
};

// Opens and reads a whole file. Throws VelmoraError (a file that cannot be
// opened gives the system's text with the file name).
InputFile readInputFile(const std::string& path);
// The same from a stream, `fileName` used in messages.
InputFile readInputStream(std::istream& in, const std::string& fileName);

} // namespace velmora
