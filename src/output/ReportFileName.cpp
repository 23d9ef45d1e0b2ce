#include "output/ReportFileName.hpp"

namespace velmora {

std::string reportFileName(const std::string& inputPath, int slaves) {
    static const std::string suffix = ".in";
    if (inputPath.size() < suffix.size() ||
        inputPath.compare(inputPath.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    return inputPath.substr(0, inputPath.size() - suffix.size()) + ".s" + std::to_string(slaves) + ".out";
}

} // namespace velmora
