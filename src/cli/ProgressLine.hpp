// ProgressLine: a ViewNotifier that shows a running computation as one line
// on a terminal (pairs done, queue length, basis size, simulated time),
// rewritten in place at most every 200 ms so that printing never slows the
// run down; at the end the line is cleared for the summary that follows.
#pragma once

#include "run/ViewNotifier.hpp"

#include <chrono>
#include <cstdio>
#include <string>

namespace velmora {
class Computation;
}

namespace velmora::cli {

class ProgressLine : public ViewNotifier {
public:
    // Writes to out (not owned), each line starting with label.
    ProgressLine(std::FILE* out, std::string label);

    // The run whose state the line shows; set before the run starts.
    void attach(const Computation* run) { run_ = run; }

    void notifyChanged() override;
    void notifyFinished() override;

private:
    void show();

    std::FILE* out_;
    std::string label_;
    const Computation* run_ = nullptr;
    std::chrono::steady_clock::time_point last_{};
    std::size_t shownWidth_ = 0;
};

} // namespace velmora::cli
