// The interface through which a run reports progress to whoever shows it.
// Both notices are synchronous: they return once the receiver has handled them.
#pragma once

namespace velmora {

class ViewNotifier {
public:
    virtual ~ViewNotifier() = default;
    // After every record the run makes.
    virtual void notifyChanged() = 0;
    // Once, when the run has ended (also when it was stopped or failed).
    virtual void notifyFinished() = 0;
};

} // namespace velmora
