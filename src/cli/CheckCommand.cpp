#include "cli/Commands.hpp"

#include <cstdio>

namespace velmora::cli {

int checkCommand(int, char**) {
    std::fprintf(stderr, "velmora-run: --check is not built yet\n");
    return 2;
}

} // namespace velmora::cli
