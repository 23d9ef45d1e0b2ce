// DocumentWindow: the child window that holds one chart view of a document
// inside the main window's workspace. It is always shown maximised when it
// opens, and its title is the document's name (with ":n" when the document
// has several windows).
#pragma once

#include <QMdiSubWindow>

#include <functional>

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ChartView* view_;
    std::function<bool()> closeGuard_;
};

} // namespace velmora::shell
