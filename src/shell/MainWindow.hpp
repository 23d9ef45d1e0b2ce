// MainWindow: the main window — a workspace of child frames, the menus (one
// set while no document is open, one while a document's frame is active),
// the toolbar, the status bar with its prompts, and the commands that are
// not a document's own (New, Open, Exit, the window commands, About). It
// owns the documents (as their Qt parent) and keeps the recent-file list.
#pragma once

#include "chart/ChartPainter.hpp"
#include "shell/RecentFileList.hpp"
#include "shell/Workspace.hpp"

#include <QHash>
#include <QMainWindow>
#include <QSettings>

#include <memory>
#include <vector>

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

namespace velmora::shell {

class ChartView;
class DocumentWindow;
class Document;
class SlaveStatisticsView;
class SpeedupStudyWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // File New: an empty document "Velmor<k>" in a new maximised frame.
    Document* newDocument();
    // Opens a file into a new document and frame; null when the open fails
    // (the document's open has shown whatever message belongs to it).
    Document* openDocument(const QString& path);
    // Window New Window: another frame and view on `doc`.
    DocumentWindow* newWindow(Document* doc);
    // Closes every frame of `doc`; the document goes with its last frame.
    void closeDocument(Document* doc);

    Document* activeDocument() const;
    shell::ChartView* activeView() const;
    const std::vector<Document*>& documents() const { return documents_; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    Workspace* workspace() const { return mdiArea_; }
    QToolBar* toolBar() const { return toolBar_; }
    // The action of a command number (see CommandIds.hpp); null if none.
    QAction* action(int id) const { return actions_.value(id, nullptr); }
    const RecentFileList& recentFiles() const { return recent_; }
    // The text of the idle status pane ("Ready").
    QString idleText() const;

    // Commands on the active document; each does nothing without one.
    // Save writes nothing before the run has produced something, and asks
    // before it replaces a report that this document did not write.
    bool saveActive();
    bool saveActiveAs();
    // Save As of a new input (File New) once its name is chosen: writes it
    // and opens it as the document's file; false after a message when the
    // name or the text is wrong.
    bool saveNewInput(Document* doc, const QString& path);
    void computeActive();
    // Stop: the active document's run ends and keeps what it computed.
    void stopActive();
    void editSettingsActive();
    // The chart as shown: SVG for a name ending in ".svg", PNG otherwise.
    bool exportChart(const QString& path);
    // The active document's run as a trace for Perfetto or chrome://tracing;
    // false (after a message box) when it cannot be written, or without a run.
    bool exportTrace(const QString& path);
    // View Slave statistics: the dock with the per-slave table of the active view.
    QDockWidget* slaveStatisticsDock() const { return statisticsDock_; }
    SlaveStatisticsView* slaveStatistics() const { return statisticsView_; }
    // Edit Speedup study: a study window on the active document's file, with
    // its settings; null without an opened file.
    SpeedupStudyWindow* openSpeedupStudy();
    // File Compute again: the active document's file in a new document and
    // window, the settings dialog (starting from that document's settings),
    // and on OK its run. The active document stays as it is. Null on Cancel
    // (the new window closes again) or when the file cannot be opened.
    Document* computeAgain();
    // What the View menu asks of every chart.
    chart::ChartOptions chartOptions() const;

    // Re-evaluates enable states, menus, titles and the status text.
    void updateCommands();
    // What the status bar's message pane says when no prompt or note is
    // shown: "Ready", or the active document's run: its progress while it
    // computes, that it was stopped.
    QString stateText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void rebuildFileMenus();
    void rebuildWindowList();
    void showMenus(bool documentOpen);
    void openRecent(const QString& path);
    void cascade();
    void pruneRecentFiles();
    void applyChartOptions();
    // Saves the report of `doc`'s run beside `inputPath` (asking before it
    // replaces a report the document did not write), then says where it
    // went in the status bar.
    bool saveReport(Document* doc, const QString& inputPath);
    // Before `doc` closes with a run under way or results not saved: Save
    // (stops the run and saves what it computed), Discard or Cancel. True
    // when the document may close.
    bool confirmClose(Document* doc);
    // Save As: the report under a chosen input name, or a new input's name.
    bool saveAs(Document* doc);
    // The folder of the file opened last (home before any).
    QString lastFolder() const;
    // A note in the status bar that goes by itself.
    void note(const QString& text);
    // The settings of `doc`'s run become the ones the next file opened starts from.
    void rememberSettings(const Document* doc);
    void arrangeIcons();
    void onOpen();
    void onExportChart();
    void onExportTrace();
    void onAbout();
    void documentClosed(Document* doc);
    DocumentWindow* makeFrame(Document* doc);
    void updateFrameTitles(Document* doc);

    QSettings settings_;
    RecentFileList recent_;
    Workspace* mdiArea_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* idleLabel_ = nullptr;
    QHash<int, QAction*> actions_;
    QList<QAction*> recentActions_;
    QAction* recentPlaceholder_ = nullptr;
    QMenu* fileMenuEmpty_ = nullptr;
    QMenu* fileMenuDoc_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* runMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QList<QAction*> windowListActions_;
    QDockWidget* statisticsDock_ = nullptr;
    SlaveStatisticsView* statisticsView_ = nullptr;
    // Whether the document menus offer the commands that need a run.
    bool runCommandsShown_ = false;
    std::vector<Document*> documents_;
    // Refreshes the progress in the status bar while a run goes on.
    QTimer* progressTimer_ = nullptr;
    // Closing that has been confirmed already: every window of one document
    // (File Close), or all of them (Exit).
    Document* closeConfirmed_ = nullptr;
    bool quitting_ = false;
    int untitledCount_ = 0;
    bool menusForDocument_ = false;
    bool menusBuilt_ = false;
};

} // namespace velmora::shell
