#include "shell/DocumentWindow.hpp"

#include "shell/ChartView.hpp"
#include "shell/Document.hpp"
#include "shell/ShellIcons.hpp"

namespace velmora::shell {

DocumentWindow::DocumentWindow(shell::ChartView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setWindowIcon(ShellIcons::application());
    updateTitle();
}

void DocumentWindow::activateFrame() {
    showMaximized();
    view_->setFocus();
}

void DocumentWindow::updateTitle() {
    const Document* doc = view_->document();
    if (doc == nullptr) return;
    QString title = doc->title();
    if (doc->viewCount() > 1) title += QStringLiteral(":%1").arg(doc->viewIndex(view_) + 1);
    setWindowTitle(title);
}

} // namespace velmora::shell
