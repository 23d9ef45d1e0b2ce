// ShellIcons: the program's own pictures — the application icon and the
// toolbar buttons that have no standard image (Compute, Export chart) —
// drawn in code so the program needs no image files.
#pragma once

#include <QIcon>

namespace velmora::shell {

class ShellIcons {
public:
    // A small chart: lanes of coloured intervals under a black curve band.
    static QIcon application();
    // The Compute button: a "G" over three coloured lanes.
    static QIcon compute();
    // The Export chart button: a framed picture of a chart with an arrow.
    static QIcon exportChart();
};

} // namespace velmora::shell
