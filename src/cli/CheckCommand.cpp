// velmora-run --check FILE.in...: reads each file as the desktop program opens
// it and echoes what was understood: the ring (with the relation lists of a
// Weyl or PBW algebra, as the file gives them) and every input polynomial in
// both text forms. A quick way to see how a file is read before computing.

#include "cli/Commands.hpp"
#include "algebra/PBW_Algebra.hpp"
#include "algebra/WAlgebra.hpp"
#include "cli/Failure.hpp"
#include "text/InputReader.hpp"
#include "text/PolyText.hpp"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace velmora::cli {

namespace {

constexpr const char* kProgram = "velmora-run";

std::string orderLine(const Ring& ring) {
    std::string line = "ORDER " + ring.orderName();
    if (ring.orderKind() == OrderEliminate) line += " " + std::to_string(ring.orderCount());
    if (ring.orderKind() == OrderProduct) {
        line += " " + std::to_string(ring.blockCount());
        for (int size : ring.blockSizes()) line += " " + std::to_string(size);
    }
    return line;
}

// A relation list as the file writes it: the entries separated by spaces.
std::string relationList(const std::vector<int>& list) {
    std::string out;
    for (int entry : list) out += (out.empty() ? "" : " ") + std::to_string(entry);
    return out;
}

// The RING line, and for a PBW algebra the two relation lines after it.
std::string ringLines(const Algebra& A) {
    std::string out = std::string("RING ") + A.kindName();
    if (const auto* weyl = dynamic_cast<const WAlgebra*>(&A)) out += " " + relationList(weyl->weylList());
    if (const auto* pbw = dynamic_cast<const PBW_Algebra*>(&A))
        out += "\n" + relationList(pbw->weylList()) + "\n" + relationList(pbw->shiftList());
    return out + "\n";
}

void echo(const std::string& path, const InputFile& file) {
    const Algebra& A = *file.algebra;
    const Ring& ring = A.ring();
    std::string out = "file " + path + "\n";
    out += "CHAR " + std::to_string(A.field().p()) + "\n";
    out += "NUMVAR " + std::to_string(ring.numVars()) + "\n";
    out += "VARNAMES";
    for (const std::string& name : ring.varNames()) out += " " + name;
    out += "\n" + orderLine(ring) + "\n";
    out += ringLines(A);
    out += "NUMPOLYS " + std::to_string(file.polys.size()) + "\n";
    out += std::string("FORMAT ") + (file.symbolic ? "SYMBOLIC" : "DENSE") + "\n";
    for (std::size_t i = 0; i < file.polys.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        out += "poly " + number + " symbolic: ";
        printPoly(A, out, *file.polys[i]->poly);
        out += "\npoly " + number + " dense: ";
        printPolyDense(A, out, *file.polys[i]->poly);
        out += "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

} // namespace

int checkCommand(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s --check FILE.in...\n", kProgram);
        return 2;
    }
    // A file that fails is reported and the others are still read.
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        try {
            const InputFile file = readInputFile(argv[i]);
            reportWarnings(file.warnings, kProgram);
            echo(argv[i], file);
        } catch (const VelmoraError& error) {
            status = reportFailure(error, kProgram, argv[i]);
        } catch (const std::bad_alloc&) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: %s: out of memory\n", kProgram, argv[i]);
            status = 255;
        }
    }
    return status;
}

} // namespace velmora::cli
