/*
 * Builds the text shown for an opened document before its run. of() records the absolute file path
 * and the number of polynomials, and condenses the ring into one line. lines() adds the current
 * settings, which are passed in each time because they may change until Compute.
 */
#include "shell/DocumentSummary.hpp"

#include "algebra/Algebra.hpp"
#include "output/SummaryTable.hpp"
#include "shell/RunSettingsDialog.hpp"

#include <QDir>
#include <QFileInfo>

namespace velmora::shell {

namespace {

// The order as the ORDER line writes it, with its numbers.
QString orderText(const Ring& ring) {
    QString text = QString::fromStdString(ring.orderName());
    // An elimination order carries one number. A product order carries its block count, then each
    // block's size. Blocks of 2 and 3 append " 2 2 3".
    if (ring.orderKind() == OrderEliminate) text += QStringLiteral(" %1").arg(ring.orderCount());
    if (ring.orderKind() == OrderProduct) {
        text += QStringLiteral(" %1").arg(ring.blockCount());
        for (int size : ring.blockSizes()) text += QStringLiteral(" %1").arg(size);
    }
    return text;
}

} // namespace

DocumentSummary DocumentSummary::of(const Algebra& algebra, int polynomials, const QString& path) {
    const Ring& ring = algebra.ring();
    QStringList names;
    for (const std::string& n : ring.varNames()) names << QString::fromStdString(n);
    DocumentSummary s;
    s.file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Each single-argument arg() fills the lowest remaining marker. With p = 32003 and variables x
    // y z, the line begins "Z/32003, 3 variables (x y z), order ". A single variable takes the
    // singular.
    s.ring = QStringLiteral("Z/%1, %2 %3 (%4), order %5, %6")
                 .arg(algebra.field().p())
                 .arg(ring.numVars())
                 .arg(ring.numVars() == 1 ? QStringLiteral("variable") : QStringLiteral("variables"))
                 .arg(names.join(QLatin1Char(' ')), orderText(ring), QString::fromLatin1(algebra.kindName()));
    s.polynomials = polynomials;
    return s;
}

QStringList DocumentSummary::lines(int numSlaves, double secondsPerByte) const {
    return {QStringLiteral("File: %1").arg(file),
            QStringLiteral("Ring: %1").arg(ring),
            QStringLiteral("Polynomials: %1").arg(polynomials),
            QStringLiteral("Settings: %1, %2 seconds per byte (Edit \u203a Number of slaves...)")
                .arg(QString::fromStdString(slavesText(numSlaves)))
                .arg(RunSettingsDialog::formatNumber(secondsPerByte)),
            QString(),
            QStringLiteral("Ctrl+D computes the Gr\u00f6bner basis (File \u203a Compute Grobner basis).")};
}

} // namespace velmora::shell
