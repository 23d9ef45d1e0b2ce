#include "shell/DocumentWindow.hpp"

#include "shell/ChartView.hpp"
#include "shell/Document.hpp"
#include "shell/ShellIcons.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

namespace velmora::shell {

DocumentWindow::DocumentWindow(shell::ChartView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setWindowIcon(ShellIcons::application());
    // The frame's own Close answers Ctrl+W too, which would make the key
    // ambiguous: it belongs to File Close, and the frame keeps Ctrl+F4.
    if (systemMenu() != nullptr) {
        const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
        for (QAction* a : systemMenu()->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            if (keys.removeAll(ctrlW) > 0) a->setShortcuts(keys);
        }
    }
    updateTitle();
}

void DocumentWindow::activateFrame() {
    showMaximized();
    view_->setFocus();
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    if (closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void DocumentWindow::updateTitle() {
    const Document* doc = view_->document();
    if (doc == nullptr) return;
    QString title = doc->title();
    if (doc->viewCount() > 1) title += QStringLiteral(":%1").arg(doc->viewIndex(view_) + 1);
    setWindowTitle(title);
}

} // namespace velmora::shell
