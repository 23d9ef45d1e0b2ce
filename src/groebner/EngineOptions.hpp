// EngineOptions: the switches of the basis engine that the report names.
// All off: the classic algorithm.
#pragma once

namespace velmora {

struct EngineOptions {
    bool interreduce = false;
    bool sugar = false;
    bool syzygies = false;
};

} // namespace velmora
