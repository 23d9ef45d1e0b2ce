#include "cli/Commands.hpp"

#include <cstdio>

namespace velmora::cli {

int runCommand(int, char**) {
    std::fprintf(stderr, "velmora-run: computing is not built yet\n");
    return 2;
}

} // namespace velmora::cli
