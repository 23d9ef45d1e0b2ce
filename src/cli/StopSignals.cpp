#include "cli/StopSignals.hpp"

#include <csignal>

namespace velmora::cli {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void onStopSignal(int signal) {
    if (receivedSignal == 0) receivedSignal = signal;
}

struct sigaction previousInt, previousTerm;

} // namespace

StopSignals::StopSignals() {
    receivedSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the first signal asks for a clean stop, a second one ends the tool.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int StopSignals::received() { return receivedSignal; }

} // namespace velmora::cli
