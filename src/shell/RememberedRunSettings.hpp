// RememberedRunSettings: the run settings and engine options the user chose
// last in the settings dialog, kept in the program's QSettings so that the
// next file opened (also after a restart) starts from them. A document keeps
// its own settings once opened. Values that could not be a run's settings
// (edited by hand, or from another version) read as the defaults.
#pragma once

#include "groebner/EngineOptions.hpp"
#include "run/RunSettings.hpp"

class QSettings;

namespace velmora::shell {

struct RememberedRunSettings {
    RunSettings settings;
    EngineOptions options;

    // What `store` kept last; the defaults when nothing was kept.
    static RememberedRunSettings load(const QSettings& store);
    // Keeps the number of slaves, seconds per byte, time unit, cost model,
    // time per unit of work, the master's cost, the shared cores and the
    // engine's switches (not the latency, which no dialog sets).
    void save(QSettings& store) const;
};

} // namespace velmora::shell
