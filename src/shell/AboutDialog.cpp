/*
 * Builds the About box as a fixed-size dialog: the application icon at the top left, a column with
 * the version line and the description, and a column with OK at the right, all in one horizontal
 * layout. OK is the default button, holds the focus and accepts the dialog, so Enter closes it.
 */
#include "shell/AboutDialog.hpp"

#include "core/Version.hpp"
#include "shell/ShellIcons.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velmora::shell {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Velmora"));
    setObjectName(QStringLiteral("AboutDialog"));

    auto* icon = new QLabel(this);
    icon->setPixmap(ShellIcons::application().pixmap(32, 32));
    // The version text is read as Latin-1 and shown as plain text, so nothing in it is taken as
    // markup.
    auto* version = new QLabel(QStringLiteral("Velmora Version %1").arg(QString::fromLatin1(velmora::version())), this);
    version->setTextFormat(Qt::PlainText);
    auto* about = new QLabel(QStringLiteral("Buchberger on a simulated master and slaves"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The template's places — icon, the two lines, OK at the top right — in
    // a layout, so the box grows with its texts in any font.
    auto* lines = new QVBoxLayout;
    lines->addWidget(version);
    lines->addWidget(about);
    // The stretch keeps both lines at the top when the icon or button column is taller.
    lines->addStretch(1);
    auto* button = new QVBoxLayout;
    button->addWidget(ok);
    button->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    // The gap is two average character widths, so it scales with the font.
    layout->addSpacing(fontMetrics().averageCharWidth() * 2);
    layout->addLayout(lines, 1);
    layout->addSpacing(fontMetrics().averageCharWidth() * 2);
    layout->addLayout(button);
    // SetFixedSize gives the dialog its layout's size hint and keeps it there, so the box fits its
    // texts and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

} // namespace velmora::shell
