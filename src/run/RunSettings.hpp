// RunSettings: how a master/slaves run is carried out and charged — the
// number of slaves and the message cost (seconds per byte plus a fixed
// latency). Values, passed to a Computation before its run.
#pragma once

namespace velmora {

struct RunSettings {
    static constexpr int kDefaultSlaves = 10;
    static constexpr double kDefaultSecondsPerByte = 3e-07;
    static constexpr double kLatency = 0.0003;
    // The largest seconds per byte whose messages all cost a representable
    // time: a message of 2^31 - 1 bytes then stays under 2^53 ms.
    static constexpr double kMaxSecondsPerByte = 4000.0;

    int numSlaves = kDefaultSlaves;
    double secondsPerByte = kDefaultSecondsPerByte;
    double latency = kLatency;

    // Throws VelmoraError for a seconds per byte that is negative, not a
    // number or too large for the run's times to be exact.
    void check() const;
};

} // namespace velmora
