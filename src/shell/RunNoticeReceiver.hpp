// RunNoticeReceiver: what receives a run's notices on the GUI thread (the
// chart view). finished is false for progress and true for the run's end.
#pragma once

namespace velmora::shell {

class RunNoticeReceiver {
public:
    virtual ~RunNoticeReceiver() = default;
    // Called on the GUI thread while the run's worker waits for it to return.
    virtual void onRunNotify(bool finished) = 0;
};

} // namespace velmora::shell
