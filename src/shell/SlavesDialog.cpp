#include "shell/SlavesDialog.hpp"

#include "shell/CommandIds.hpp"
#include "shell/UserMessages.hpp"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace velmora::shell {

namespace {

// The accepted ranges, shown beside the fields.
const QString kSlavesRange = QStringLiteral("1–100");
const QString kSecondsRange = QStringLiteral("≥ 0");

QLabel* rangeHint(const QString& text, QWidget* parent) {
    auto* hint = new QLabel(text, parent);
    hint->setEnabled(false);           // drawn greyed: a hint, not a value
    return hint;
}

} // namespace

SlavesDialog::SlavesDialog(int numSlaves, double secondsPerByte, QWidget* parent)
    : QDialog(parent), numSlaves_(numSlaves), secondsPerByte_(secondsPerByte) {
    setWindowTitle(QStringLiteral("Dialog"));
    setObjectName(QStringLiteral("SlavesDialog"));

    // Made in the template's order, which is also the tab order.
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    numSlavesEdit_ = new QLineEdit(this);
    numSlavesEdit_->setObjectName(QString::number(IDC_NUM_SLAVES));
    slavesLabel_ = new QLabel(QStringLiteral("Number of slaves"), this);
    bytesLabel_ = new QLabel(QStringLiteral("Seconds per byte"), this);
    secondsPerByteEdit_ = new QLineEdit(this);
    secondsPerByteEdit_->setObjectName(QString::number(IDC_SECONDS_PER_BYTE));
    slavesLabel_->setBuddy(numSlavesEdit_);
    bytesLabel_->setBuddy(secondsPerByteEdit_);

    // A layout sizes everything to its text in whatever font is in use; the
    // fields keep the template's places: labels left, fields right, buttons below.
    auto* fields = new QGridLayout;
    fields->addWidget(slavesLabel_, 0, 0);
    fields->addWidget(numSlavesEdit_, 0, 1);
    fields->addWidget(rangeHint(kSlavesRange, this), 0, 2);
    fields->addWidget(bytesLabel_, 1, 0);
    fields->addWidget(secondsPerByteEdit_, 1, 1);
    fields->addWidget(rangeHint(kSecondsRange, this), 1, 2);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, numSlavesEdit_);
    setTabOrder(numSlavesEdit_, secondsPerByteEdit_);

    numSlavesEdit_->setText(QString::asprintf("%d", numSlaves));
    secondsPerByteEdit_->setText(formatNumber(secondsPerByte));
    // Room for the longest value "%.15g" writes, so no value starts scrolled.
    const int digits = fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000000000e-000"));
    numSlavesEdit_->setMinimumWidth(digits / 3);
    secondsPerByteEdit_->setMinimumWidth(digits);

    connect(okButton_, &QPushButton::clicked, this, &SlavesDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // Typing starts at once in the first field; OK stays the default for Enter.
    numSlavesEdit_->setFocus();
    numSlavesEdit_->selectAll();
}

std::optional<long long> SlavesDialog::parseInteger(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!integer.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    // Digits beyond 64 bits are still an integer, just far out of any range.
    if (!ok) return text.trimmed().startsWith('-') ? -(1LL << 62) : (1LL << 62);
    return v;
}

std::optional<double> SlavesDialog::parseNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString SlavesDialog::formatNumber(double value) {
    return QString::asprintf("%.15g", value);
}

void SlavesDialog::refuse(QLineEdit* field, const QString& message) {
    // The message's own text stays as it is; the line under it names the field.
    const QLabel* label = field == numSlavesEdit_ ? slavesLabel_ : bytesLabel_;
    UserMessages::warn(this, message, QStringLiteral("Field: %1").arg(label->text()));
    field->setFocus();
    field->selectAll();
}

void SlavesDialog::accept() {
    const auto slaves = parseInteger(numSlavesEdit_->text());
    if (!slaves) {
        refuse(numSlavesEdit_, QStringLiteral("Please enter an integer."));
        return;
    }
    if (*slaves < kMinSlaves || *slaves > kMaxSlaves) {
        refuse(numSlavesEdit_, QStringLiteral("Please enter an integer between %1 and %2.").arg(kMinSlaves).arg(kMaxSlaves));
        return;
    }
    const auto seconds = parseNumber(secondsPerByteEdit_->text());
    if (!seconds) {
        refuse(secondsPerByteEdit_, QStringLiteral("Please enter a number."));
        return;
    }
    numSlaves_ = static_cast<int>(*slaves);
    secondsPerByte_ = *seconds;
    QDialog::accept();
}

} // namespace velmora::shell
