// The commands of the batch tool. Each returns the process exit status.
#pragma once

namespace velmora::cli {

// velmora-run --check FILE.in: reads the file and echoes ring and polynomials.
int checkCommand(int argc, char** argv);
// velmora-run [-n SLAVES] [-s SECONDS_PER_BYTE] [-o REPORT] [--slaves LIST] FILE.in...
int runCommand(int argc, char** argv);

} // namespace velmora::cli
