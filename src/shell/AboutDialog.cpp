#include "shell/AboutDialog.hpp"

#include "shell/ShellIcons.hpp"

#include <QLabel>
#include <QPushButton>

namespace velmora::shell {

namespace {

// Dialog units of the template's 8-point font.
QRect dialogUnits(int x, int y, int w, int h) {
    return QRect(x * 6 / 4, y * 13 / 8, w * 6 / 4, h * 13 / 8);
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Velmora"));
    setObjectName(QStringLiteral("AboutDialog"));
    setFixedSize(dialogUnits(0, 0, 235, 55).size());

    auto* icon = new QLabel(this);
    icon->setPixmap(ShellIcons::application().pixmap(32, 32));
    icon->setGeometry(dialogUnits(11, 17, 20, 20));
    auto* version = new QLabel(QStringLiteral("Velmora Version 1.0"), this);
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(dialogUnits(40, 10, 119, 8));
    auto* about = new QLabel(QStringLiteral("Buchberger on a simulated master and slaves"), this);
    about->setGeometry(dialogUnits(40, 25, 135, 8));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(dialogUnits(178, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
}

} // namespace velmora::shell
