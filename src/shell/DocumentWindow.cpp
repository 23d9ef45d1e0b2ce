/*
 * Frames one ChartView in the MDI area. While its document is a new input, a text editor pane is
 * laid over the view and kept in step with the document's input text both ways. When the document
 * stops being a new input after Save As, the pane is removed and the chart shows. The frame also
 * removes Ctrl+W from its system menu and lets a close guard refuse a close. When its document has
 * several views, it is titled "name:N".
 */
#include "shell/DocumentWindow.hpp"

#include "shell/ChartView.hpp"
#include "shell/Document.hpp"
#include "shell/ShellIcons.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace velmora::shell {

DocumentWindow::DocumentWindow(shell::ChartView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    // Closing the frame destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setWindowIcon(ShellIcons::application());
    // The frame's own Close answers Ctrl+W too, which would make the key
    // ambiguous: it belongs to File Close, and the frame keeps Ctrl+F4.
    if (systemMenu() != nullptr) {
        const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
        for (QAction* a : systemMenu()->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            // removeAll returns how many it removed, so the shortcuts are reset only where Ctrl+W
            // was among them; other keys stay.
            if (keys.removeAll(ctrlW) > 0) a->setShortcuts(keys);
        }
    }
    updateTitle();
    if (Document* doc = view->document()) {
        connect(doc, &Document::stateChanged, this, &DocumentWindow::followNewInput);
        connect(doc, &Document::inputTextChanged, this, [this] {
            // Another window of the same input was edited.
            const Document* d = view_->document();
            // The comparison skips the window whose own typing caused the signal, so its cursor
            // and undo history stay put.
            if (editor_ != nullptr && d != nullptr && editor_->toPlainText() != d->inputText())
                editor_->setPlainText(d->inputText());
        });
    }
    followNewInput();
}

void DocumentWindow::followNewInput() {
    Document* doc = view_->document();
    const bool wanted = doc != nullptr && doc->isNewInput();
    // Nothing to do when the pane's presence already matches, so repeated stateChanged signals are
    // harmless.
    if (wanted == (editorPane_ != nullptr)) return;
    if (!wanted) {
        view_->setFocusProxy(nullptr);
        view_->removeEventFilter(this);
        // Deleting the pane deletes editor_ with it as a child, so editor_ is only nulled.
        delete editorPane_;
        editorPane_ = nullptr;
        editor_ = nullptr;
        view_->update();
        return;
    }
    // Over the view, which has nothing to draw before there is a run.
    editorPane_ = new QWidget(view_);
    auto* hint = new QLabel(QStringLiteral("A new input file: edit it, name it with File \u203a Save As... "
                                           "(a name ending in .in), then Compute."),
                            editorPane_);
    hint->setWordWrap(true);
    editor_ = new QPlainTextEdit(editorPane_);
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setPlainText(doc->inputText());
    auto* layout = new QVBoxLayout(editorPane_);
    layout->addWidget(hint);
    layout->addWidget(editor_, 1);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (Document* d = view_->document()) d->setInputText(editor_->toPlainText());
    });
    // Sized to the view now, and on every later resize through the event filter installed below.
    editorPane_->setGeometry(view_->rect());
    editorPane_->show();
    // With the editor as focus proxy, giving the view focus (as activateFrame does) puts the
    // cursor in the editor.
    view_->setFocusProxy(editor_);
    view_->installEventFilter(this);
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Resize && editorPane_ != nullptr)
        editorPane_->setGeometry(view_->rect());
    return QMdiSubWindow::eventFilter(watched, event);
}

void DocumentWindow::activateFrame() {
    showMaximized();
    view_->setFocus();
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    // A guard returning false keeps the window open; without a guard the close goes ahead.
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
    // viewIndex() counts from 0, so the second view of "a.in" is titled "a.in:2"; a single view
    // gets no suffix.
    if (doc->viewCount() > 1) title += QStringLiteral(":%1").arg(doc->viewIndex(view_) + 1);
    setWindowTitle(title);
}

} // namespace velmora::shell
