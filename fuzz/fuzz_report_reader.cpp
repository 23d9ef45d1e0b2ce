// Fuzz target: reading a saved report back (File › Open takes any .out the
// user points at). Any bytes may be refused with VelmoraError naming a line;
// none may crash, leak or hang. An accepted report's record must be one the
// chart can draw: every timeline's intervals with end >= start.
#include "core/VelmoraError.hpp"
#include "output/ReportReader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const velmora::ReadReport report = velmora::readReport(in, "fuzz.out");
        const velmora::RunRecord& r = report.record;
        for (int i = 0; i < r.timelineCount(); ++i)
            for (const velmora::RunEvent& e : r.timeline(i).events())
                if (e.end < e.start) std::abort();
    } catch (const velmora::VelmoraError&) {}
    return 0;
}
