/*
 * Draws one self-overwriting progress line: notifyChanged redraws at most every 200 ms, show
 * copies the run's counters under its mutex, and notifyFinished blanks the widest text shown.
 */
#include "cli/ProgressLine.hpp"

#include "run/Computation.hpp"

#include <algorithm>
#include <mutex>

namespace velmora::cli {

namespace {
constexpr std::chrono::milliseconds kInterval{200};
}

ProgressLine::ProgressLine(std::FILE* out, std::string label) : out_(out), label_(std::move(label)) {}

void ProgressLine::notifyChanged() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval) return;
    last_ = now;
    show();
}

void ProgressLine::notifyFinished() {
    if (shownWidth_ == 0) return;
    std::fprintf(out_, "\r%*s\r", static_cast<int>(shownWidth_), "");
    std::fflush(out_);
    shownWidth_ = 0;
}

void ProgressLine::show() {
    if (run_ == nullptr) return;
    int pairs, queue, basis;
    double simulated;
    {
        std::lock_guard<std::mutex> lock(run_->mutex());
        pairs = run_->record().spairsReduced();
        queue = run_->gbasis().queueCount();
        basis = run_->gbasis().basis().size();
        simulated = run_->record().seconds(run_->record().wallTime());
    }
    char text[256];
    const int n = std::snprintf(text, sizeof text, "%s: %d pairs done, queue %d, basis %d, %.3f s simulated",
                                label_.c_str(), pairs, queue, basis, simulated);
    // snprintf returns the untruncated length, so the width is capped at what the buffer holds; an
    // error counts as zero.
    const std::size_t width = n > 0 ? std::min(static_cast<std::size_t>(n), sizeof text - 1) : 0;
    // Pad over the rest of a longer previous line.
    std::fprintf(out_, "\r%s%*s", text, static_cast<int>(shownWidth_ > width ? shownWidth_ - width : 0), "");
    std::fflush(out_);
    // Keeping the widest width means padding and the final blanking cover every earlier line;
    // after widths 60 then 52, eight spaces pad.
    shownWidth_ = std::max(shownWidth_, width);
}

} // namespace velmora::cli
