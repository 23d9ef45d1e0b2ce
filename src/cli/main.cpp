/*
 * Runs checkCommand for a first argument of --check, otherwise runCommand.
 */
#include "cli/Commands.hpp"

#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--check") == 0) return velmora::cli::checkCommand(argc, argv);
    return velmora::cli::runCommand(argc, argv);
}
