// Clean stops of velmora-run: StopSignals catches SIGINT and SIGTERM while it
// lives. The handler only records the signal (and gives the signal back its
// default action, so a second one ends the tool at once); StopWatch, which
// every run of the tool reports to, acts on the record between pairs.
#pragma once

namespace velmora::cli {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that arrived first, 0 while none has.
    static int received();
};

} // namespace velmora::cli
