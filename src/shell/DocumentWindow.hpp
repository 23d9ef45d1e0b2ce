// DocumentWindow: the child window that holds one chart view of a document
// inside the main window's workspace. It is always shown maximised when it
// opens, and its title is the document's name (with ":n" when the document
// has several windows). For a new input (File New) it shows an editor of
// the input's text over the view, with a line saying how to go on, until
// the input is saved and opened.
#pragma once

#include <QMdiSubWindow>

#include <functional>

class QPlainTextEdit;

namespace velmora::shell {

class ChartView;

class DocumentWindow : public QMdiSubWindow {
    Q_OBJECT

public:
    // Takes the view; the frame deletes itself (and the view) when closed.
    explicit DocumentWindow(ChartView* view, QWidget* parent = nullptr);

    ChartView* view() const { return view_; }
    // Shows the frame maximised, whatever state was asked for, and gives the view the focus.
    void activateFrame();
    // Title from the document's name and this view's place among its views.
    void updateTitle();
    // Asked before the window closes (its close box, Ctrl+F4, File Close,
    // Exit); false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }
    // The editor of a new input's text; null for any other document.
    QPlainTextEdit* inputEditor() const { return editor_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the editor exactly while the document is a new input.
    void followNewInput();

    ChartView* view_;
    QWidget* editorPane_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    std::function<bool()> closeGuard_;
};

} // namespace velmora::shell
