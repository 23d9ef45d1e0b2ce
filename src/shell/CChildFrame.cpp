/*
 * Wraps one chart view in an MDI subwindow that deletes itself when closed and is titled after the
 * view's document.
 */
#include "shell/CChildFrame.hpp"

#include "chart/CVelmoraView.hpp"
#include "shell/CVelmoraDoc.hpp"
#include "shell/ShellIcons.hpp"

namespace velmora::shell {

CChildFrame::CChildFrame(chart::CVelmoraView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setWindowIcon(ShellIcons::application());
    updateTitle();
}

void CChildFrame::activateFrame() {
    showMaximized();
    view_->setFocus();
}

void CChildFrame::updateTitle() {
    const CVelmoraDoc* doc = view_->document();
    // A view without a document keeps its current title.
    if (doc == nullptr) return;
    QString title = doc->title();
    // With several views of one document each title gets the view's 1-based index, so the second
    // view of "a" reads "a:2".
    if (doc->viewCount() > 1) title += QStringLiteral(":%1").arg(doc->viewIndex(view_) + 1);
    setWindowTitle(title);
}

} // namespace velmora::shell
