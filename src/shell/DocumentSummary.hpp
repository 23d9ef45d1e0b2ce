// DocumentSummary: what an opened document holds, shown in its window until
// the run starts — the file, the ring (characteristic, variables, order,
// algebra), the number of polynomials, the settings, and how to compute.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {
class Algebra;
}

namespace velmora::shell {

struct DocumentSummary {
    QString file;
    QString ring;
    int polynomials = 0;

    // Read from the algebra of a file just opened and its number of input polynomials.
    static DocumentSummary of(const Algebra& algebra, int polynomials, const QString& path);
    // The lines shown: the settings are passed in, since they change until Compute.
    QStringList lines(int numSlaves, double secondsPerByte) const;
};

} // namespace velmora::shell
