/*
 * A fixed-size dialog edits the number of slaves and the seconds per byte, with its controls
 * placed in dialog units. accept checks the slave field first and then the seconds field. At the
 * first bad field it warns, focuses that field and keeps the dialog open. Only when both fields
 * pass does it store the two values and close with Accepted, so a cancelled dialog keeps the
 * values it was opened with.
 */
#include "shell/SlavesDialog.hpp"

#include "shell/CommandIds.hpp"
#include "shell/UserMessages.hpp"
#include "simulation/RunSettings.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace velmora::shell {

namespace {

// Dialog units of the template's 8-point font: a quarter of the average
// character width across, an eighth of the line height down.
QRect dialogUnits(int x, int y, int w, int h) {
    // Integer division truncates: the width 133 gives 133 * 6 / 4 = 199 px.
    const auto px = [](int u) { return u * 6 / 4; };
    // The height 71 gives 71 * 13 / 8 = 115 px.
    const auto py = [](int u) { return u * 13 / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}

} // namespace

SlavesDialog::SlavesDialog(int numSlaves, double secondsPerByte, QWidget* parent)
    : QDialog(parent), numSlaves_(numSlaves), secondsPerByte_(secondsPerByte) {
    setWindowTitle(QStringLiteral("Dialog"));
    setObjectName(QStringLiteral("SlavesDialog"));
    // Fixed at 199 by 115 px, so the dialog cannot be resized.
    setFixedSize(dialogUnits(0, 0, 133, 71).size());

    // Made in the template's order, which is also the tab order.
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setGeometry(dialogUnits(7, 50, 50, 14));
    // As the default button, OK is pressed by Enter from either field.
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setGeometry(dialogUnits(76, 50, 50, 14));
    numSlavesEdit_ = new QLineEdit(this);
    // The field's object name is its control id as a decimal string.
    numSlavesEdit_->setObjectName(QString::number(IDC_NUM_SLAVES));
    numSlavesEdit_->setGeometry(dialogUnits(75, 7, 49, 12));
    auto* slavesLabel = new QLabel(QStringLiteral("Number of slaves"), this);
    slavesLabel->setGeometry(dialogUnits(7, 7, 62, 12));
    auto* bytesLabel = new QLabel(QStringLiteral("Seconds per byte"), this);
    bytesLabel->setGeometry(dialogUnits(7, 27, 65, 13));
    secondsPerByteEdit_ = new QLineEdit(this);
    secondsPerByteEdit_->setObjectName(QString::number(IDC_SECONDS_PER_BYTE));
    secondsPerByteEdit_->setGeometry(dialogUnits(75, 27, 50, 12));

    // The tab order is set explicitly and matches the creation order: OK, Cancel, slaves, seconds.
    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, numSlavesEdit_);
    setTabOrder(numSlavesEdit_, secondsPerByteEdit_);

    numSlavesEdit_->setText(QString::asprintf("%d", numSlaves));
    // %.15g prints up to 15 significant digits without trailing zeros, e.g. 1e-06 for one
    // microsecond.
    secondsPerByteEdit_->setText(formatNumber(secondsPerByte));

    connect(okButton_, &QPushButton::clicked, this, &SlavesDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    okButton_->setFocus();
}

std::optional<long long> SlavesDialog::parseInteger(const QString& text) {
    // Allows surrounding spaces and one sign, then digits only, so "1.5", "3x" and an empty field
    // are not integers.
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!integer.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    // toLongLong fails only on overflow here, because the pattern has already matched.
    const long long v = text.trimmed().toLongLong(&ok);
    // Digits beyond 64 bits are still an integer, just far out of any range.
    if (!ok) return text.trimmed().startsWith('-') ? -(1LL << 62) : (1LL << 62);
    return v;
}

std::optional<double> SlavesDialog::parseNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Text that parses as infinity or NaN is refused like text that does not parse.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString SlavesDialog::formatNumber(double value) {
    return QString::asprintf("%.15g", value);
}

void SlavesDialog::refuse(QLineEdit* field, const QString& message) {
    UserMessages::warn(this, message);
    // Focusing and selecting the bad field lets the user retype it straight away after the
    // warning.
    field->setFocus();
    field->selectAll();
}

void SlavesDialog::accept() {
    const auto slaves = parseInteger(numSlavesEdit_->text());
    if (!slaves) {
        refuse(numSlavesEdit_, QStringLiteral("Please enter an integer."));
        return;
    }
    // The range check runs only after the text is known to be an integer, so each problem gets its
    // own message.
    if (*slaves < kMinSlaves || *slaves > kMaxSlaves) {
        refuse(numSlavesEdit_, QStringLiteral("Please enter an integer between %1 and %2.").arg(kMinSlaves).arg(kMaxSlaves));
        return;
    }
    const auto seconds = parseNumber(secondsPerByteEdit_->text());
    if (!seconds) {
        refuse(secondsPerByteEdit_, QStringLiteral("Please enter a number."));
        return;
    }
    // A non-null message means the value is refused; the message is shown as the warning.
    if (const char* problem = secondsPerByteProblem(*seconds)) {
        refuse(secondsPerByteEdit_, QString::fromUtf8(problem));
        return;
    }
    // The count has passed the range check before it is narrowed to int.
    numSlaves_ = static_cast<int>(*slaves);
    secondsPerByte_ = *seconds;
    QDialog::accept();
}

} // namespace velmora::shell
