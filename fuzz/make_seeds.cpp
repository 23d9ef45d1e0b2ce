// Writes the seed corpora of the fuzz targets from the example input files:
//   make_seeds OUTDIR EXAMPLE.in...
// OUTDIR/input_reader gets each file as it is, OUTDIR/byte_form the message
// of each input polynomial (a byte with the number of variables, then the
// words), OUTDIR/relation_lines the part of each non-commutative file from
// its RING line's kind word on (after a byte with the number of variables).
#include "core/VelmoraError.hpp"
#include "text/InputReader.hpp"
#include "text/MessageCodec.hpp"
#include "text/PolyText.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_seeds OUTDIR EXAMPLE.in...\n");
        return 2;
    }
    const fs::path out = argv[1];
    // report_reader's seeds are the saved reports in tests/fuzz/report_reader.
    for (const char* sub : {"input_reader", "byte_form", "relation_lines", "report_reader"})
        fs::create_directories(out / sub);
    for (int i = 2; i < argc; ++i) {
        const fs::path example = argv[i];
        std::ifstream in(example, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        const std::string stem = example.stem().string();
        writeFile(out / "input_reader" / stem, text);
        try {
            InputFile file = readInputFile(example.string());
            const int n = file.algebra->ring().numVars();
            for (std::size_t k = 0; k < file.polys.size(); ++k) {
                ByteForm message;
                writeSyzPoly(*file.algebra, message, *file.polys[k]);
                std::string bytes(1, static_cast<char>(n));
                bytes.append(reinterpret_cast<const char*>(message.data()), message.size() * 4);
                writeFile(out / "byte_form" / (stem + "-" + std::to_string(k + 1)), bytes);
            }
            const std::size_t ring = text.find("\nRING ");
            if (n <= 6 && ring != std::string::npos && text.find("ALGEBRA", ring) != std::string::npos)
                writeFile(out / "relation_lines" / stem, std::string(1, static_cast<char>(n)) + text.substr(ring + 6));
        } catch (const VelmoraError& e) {
            std::fprintf(stderr, "%s: %s", example.c_str(), e.text().c_str());
            return 1;
        }
    }
    return 0;
}
