/*
 * Runs the main window: a workspace of DocumentWindow frames, each showing one view of a Document,
 * with menus, toolbar, status bar and a dock of per-slave statistics. The commands come from one
 * table of ActionSpec rows and are looked up by number wherever the menus and toolbar place them.
 * updateCommands is the single place that re-reads the active view's document and sets which
 * commands are enabled, which menu set is shown, the status text and the window title. It runs on
 * frame activation, on each document's stateChanged, and every kProgressMs while any document
 * computes. Documents are children of the window, are listed in documents_, and leave it through
 * documentClosed. Closing always passes through confirmClose, with quitting_ and closeConfirmed_
 * letting each frame's close guard through once the user has already answered.
 */
#include "shell/MainWindow.hpp"

#include "run/TimeUnit.hpp"
#include "shell/ChartView.hpp"
#include "shell/AboutDialog.hpp"
#include "shell/DocumentWindow.hpp"
#include "shell/RememberedRunSettings.hpp"
#include "shell/Document.hpp"
#include "shell/CommandIds.hpp"
#include "shell/ShellIcons.hpp"
#include "shell/SlaveStatisticsView.hpp"
#include "shell/SpeedupStudyWindow.hpp"
#include "chart/ChartExport.hpp"
#include "chart/SvgCanvas.hpp"
#include "chart/RecordChartSource.hpp"
#include "core/AtomicFile.hpp"
#include "output/ReportReader.hpp"
#include "output/TraceExport.hpp"
#include "shell/UserMessages.hpp"
#include "shell/Workspace.hpp"
#include "run/Computation.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace velmora::shell {

using chart::ChartOptions;

namespace {

// The program's title, also the prefix of "Velmora - name" when no frame is maximised.
const QString kAppTitle = QStringLiteral("Velmora");
const QString kAllFiles = QStringLiteral("All Files (*)");
// Filter for File Open: input files (.in) and reports (.out) are both accepted by openDocument.
const QString kInputFiles =
    QStringLiteral("Input files and reports (*.in *.out);;Input files (*.in);;Reports (*.out);;All files (*)");
// Settings key under which the palette choice outlives the program; written by the palette
// action's toggled handler.
const QString kColourBlindKey = QStringLiteral("View/ColourBlindPalette");
// Settings key for the labels choice; read with a default of true in createActions.
const QString kLabelsKey = QStringLiteral("View/Labels");
// How long a note stays before the idle text returns.
constexpr int kNoteMs = 10000;
// How often the status bar shows a run's progress.
constexpr int kProgressMs = 500;

// "4.2 s", "3 min 07 s".
QString elapsedText(qint64 ms) {
    // Under a minute the time shows tenths of a second: 4200 ms gives "4.2 s". From a minute on,
    // whole seconds, padded to two digits: 187000 ms gives s = 187, so "3 min 07 s".
    if (ms < 60000) return QStringLiteral("%1 s").arg(static_cast<double>(ms) / 1000.0, 0, 'f', 1);
    const qint64 s = ms / 1000;
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// The recent-file list is built on the same settings store the palette, labels and remembered run
// settings use.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), settings_(QStringLiteral("Velmora"), QStringLiteral("Velmora")),
      recent_(settings_, kRecentFiles) {
    setWindowTitle(kAppTitle);
    setWindowIcon(ShellIcons::application());
    mdiArea_ = new Workspace(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    // The workspace reports every change of active frame, with null once no frame is active, so
    // menus and commands follow at once.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // The keys move the chart at once, without a click into it first.
        if (auto* f = qobject_cast<DocumentWindow*>(w)) f->view()->setFocus(Qt::ActiveWindowFocusReason);
        // The statistics table always describes the chart in front; the null check covers a call
        // before the dock's view exists.
        if (statisticsView_ != nullptr) statisticsView_->setView(activeView());
        updateCommands();
    });

    // The actions must exist before the menus and toolbar, which fetch them by number, and before
    // rebuildFileMenus, which uses the recent-file actions.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    // The timer only calls updateCommands, whose status text then shows the run's new progress;
    // updateCommands itself starts and stops it.
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMs);
    connect(progressTimer_, &QTimer::timeout, this, &MainWindow::updateCommands);

    statisticsView_ = new SlaveStatisticsView(this);
    statisticsDock_ = new QDockWidget(QStringLiteral("Slave statistics"), this);
    statisticsDock_->setObjectName(QStringLiteral("SlaveStatistics"));
    statisticsDock_->setWidget(statisticsView_);
    addDockWidget(Qt::RightDockWidgetArea, statisticsDock_);
    statisticsDock_->hide();
    // The statistics action stays checked while the dock is visible or being shown, so closing the
    // dock by its own button unchecks it.
    connect(statisticsDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        action(ID_VIEW_SLAVE_STATISTICS)->setChecked(statisticsDock_->isVisible() || visible);
        if (!visible) return;
        // Its contents are refreshed only when it comes into view, not while it is hidden.
        statisticsView_->refresh();
        // Wide enough for every column of the table, up to half the window
        // (the charts keep the rest); a dock the user made wider stays so.
        const int wanted = std::min(statisticsView_->sizeHint().width(), width() / 2);
        if (!statisticsDock_->isFloating() && statisticsDock_->widget()->width() < wanted)
            resizeDocks({statisticsDock_}, {wanted}, Qt::Horizontal);
    });
    // The final updateCommands builds the menus for no document and disables every document
    // command before the window first shows.
    resize(1000, 720);
    updateCommands();
}

// The signals are cut first because closing frames and hiding the dock during destruction would
// otherwise call updateCommands and action() on a window partly gone.
MainWindow::~MainWindow() {
    // Windows going away must not reach a half-destroyed frame (nor the
    // dock, hidden as the frame closes, its action table).
    disconnect(mdiArea_, nullptr, this, nullptr);
    disconnect(statisticsDock_, nullptr, this, nullptr);
    // Runs stop before any window goes, so no worker outlives its document.
    // The documents themselves are children of the window and go with it,
    // after its views.
    for (Document* d : documents_) {
        // Each run is stopped and its signals cut, so a document deleted later as a child of the
        // window does not call back into it.
        d->stopRun();
        disconnect(d, nullptr, this, nullptr);
    }
    documents_.clear();
}

namespace {

// What a command is, as data: its number, object name, texts, keys, picture
// and what it does. One row per command; the menus and the toolbar then
// place the actions by number.
enum class Check { No, Off, On };
// One command's description; null text fields and function pointers mean the matching property or
// connection is not set.
struct ActionSpec {
    int id;
    const char* name;             // the action's object name
    const char* text;             // menu text, with its mnemonic
    const char* prompt;           // status-bar prompt
    // When null, the tool tip repeats the status-bar prompt.
    const char* tip;              // tool tip; null: the prompt
    // Parsed as QKeySequence::PortableText, so "Ctrl+N" means the same whatever the user's
    // language.
    const char* keys;             // portable key text; null: none
    // Function pointer rather than QIcon so the picture can be taken from the window's style at
    // run time.
    QIcon (*icon)(const QStyle&); // null: none
    // No: not checkable; Off and On: checkable and starting unchecked or checked.
    Check check;
    // Called on triggered; the lambdas in the table carry no captures, which is what lets them
    // convert to these plain function pointers.
    void (*triggered)(MainWindow&); // null: none
    // Called on toggled with the new checked state; used by the actions whose state must reach
    // settings or widgets.
    void (*toggled)(MainWindow&, bool);
};

// Standard style pictures; the two helpers below ignore the style and use the program's own icons.
QIcon newIcon(const QStyle& s) { return s.standardIcon(QStyle::SP_FileIcon); }
QIcon openIcon(const QStyle& s) { return s.standardIcon(QStyle::SP_DialogOpenButton); }
QIcon saveIcon(const QStyle& s) { return s.standardIcon(QStyle::SP_DialogSaveButton); }
QIcon aboutIcon(const QStyle& s) { return s.standardIcon(QStyle::SP_MessageBoxQuestion); }
QIcon stopIcon(const QStyle& s) { return s.standardIcon(QStyle::SP_BrowserStop); }
QIcon exportChartIcon(const QStyle&) { return ShellIcons::exportChart(); }
QIcon computeIcon(const QStyle&) { return ShellIcons::compute(); }

} // namespace

// Builds every QAction from the static table, connects its handlers, keys it by number in
// actions_, then restores saved view choices and makes the recent-file actions.
void MainWindow::createActions() {
    // Lambdas written here may call the window's private commands.
    static const ActionSpec specs[] = {
        {ID_FILE_NEW, "actionNew", "&New", "Create a new document", "New", "Ctrl+N", newIcon, Check::No,
         [](MainWindow& w) { w.newDocument(); }, nullptr},
        {ID_FILE_OPEN, "actionOpen", "&Open...", "Open an existing document", "Open", "Ctrl+O", openIcon, Check::No,
         [](MainWindow& w) { w.onOpen(); }, nullptr},
        {ID_FILE_CLOSE, "actionClose", "&Close", "Close the active document", "Close", "Ctrl+W", nullptr, Check::No,
         [](MainWindow& w) { w.closeDocument(w.activeDocument()); }, nullptr},
        {ID_FILE_SAVE, "actionSave", "&Save", "Save the active document", "Save", "Ctrl+S", saveIcon, Check::No,
         [](MainWindow& w) { w.saveActive(); }, nullptr},
        {ID_FILE_SAVE_AS, "actionSaveAs", "Save &As...", "Save the active document with a new name", "Save As",
         "Ctrl+Shift+S", nullptr, Check::No, [](MainWindow& w) { w.saveActiveAs(); }, nullptr},
        {ID_FILE_EXPORT_CHART, "actionExportChart", "&Export chart...",
         "Save the chart as it is shown into a PNG or SVG file", "Export chart", nullptr, exportChartIcon, Check::No,
         [](MainWindow& w) { w.onExportChart(); }, nullptr},
        {ID_FILE_EXPORT_TRACE, "actionExportTrace", "Export &trace...",
         "Save the run as a trace for Perfetto or chrome://tracing", "Export trace", nullptr, nullptr, Check::No,
         [](MainWindow& w) { w.onExportTrace(); }, nullptr},
        {ID_COMPUTE, "actionCompute", "Compute Grobner basis ", "Compute Grobner basis", "Compute Grobner basis",
         "Ctrl+D", computeIcon, Check::No, [](MainWindow& w) { w.computeActive(); }, nullptr},
        {ID_STOP, "actionStop", "&Stop", "Stop the run and keep what it has computed so far", "Stop", "Esc", stopIcon,
         Check::No, [](MainWindow& w) { w.stopActive(); }, nullptr},
        {ID_COMPUTE_AGAIN, "actionComputeAgain", "Compute &again with other settings...",
         "Open the file again in a new window, choose the settings and compute", "Compute again", nullptr, nullptr,
         Check::No, [](MainWindow& w) { w.computeAgain(); }, nullptr},
        {ID_APP_EXIT, "actionExit", "E&xit", "Quit the application; prompts to save documents", "Exit", "Ctrl+Q",
         nullptr, Check::No, [](MainWindow& w) { w.close(); }, nullptr},
        {ID_SLAVES, "actionRunSettings", "Number of slaves...", "Set the number of slaves", nullptr, nullptr, nullptr,
         Check::No, [](MainWindow& w) { w.editSettingsActive(); }, nullptr},
        {ID_VIEW_TOOLBAR, "actionToolbar", "&Toolbar", "Show or hide the toolbar", "Toggle ToolBar", nullptr, nullptr,
         Check::On, nullptr, nullptr},
        {ID_VIEW_STATUS_BAR, "actionStatusBar", "&Status Bar", "Show or hide the status bar", "Toggle StatusBar",
         nullptr, nullptr, Check::On, nullptr, [](MainWindow& w, bool on) { w.statusBar()->setVisible(on); }},
        {ID_VIEW_LABELS, "actionLabels", "&Labels",
         "Show the slave numbers, the time unit and on which side the run goes on", "Labels", nullptr, nullptr,
         Check::On, nullptr,
         [](MainWindow& w, bool on) {
             w.settings_.setValue(kLabelsKey, on);
             w.applyChartOptions();
         }},
        {ID_VIEW_WHOLE_RUN, "actionWholeRun", "&Whole run", "Show the whole run", "Whole run", "Ctrl+0", nullptr,
         Check::No,
         [](MainWindow& w) {
             if (ChartView* v = w.activeView()) v->showWholeRun();
         },
         nullptr},
        {ID_VIEW_COLOUR_BLIND, "actionColourBlind", "&Colour-blind palette",
         "Draw the chart in colours told apart without red-green vision", "Colour-blind palette", nullptr, nullptr,
         Check::Off, nullptr,
         [](MainWindow& w, bool on) {
             w.settings_.setValue(kColourBlindKey, on);
             w.applyChartOptions();
         }},
        {ID_VIEW_SLAVE_STATISTICS, "actionSlaveStatistics", "Slave &statistics",
         "Show each slave's pairs, computing, communication and idle time", "Slave statistics", nullptr, nullptr,
         Check::Off,
         [](MainWindow& w) { w.statisticsDock_->setVisible(w.action(ID_VIEW_SLAVE_STATISTICS)->isChecked()); },
         nullptr},
        {ID_VIEW_SPEEDUP_STUDY, "actionSpeedupStudy", "Speedup s&tudy...",
         "Compute the file with several numbers of slaves and plot the speedup", "Speedup study", nullptr, nullptr,
         Check::No, [](MainWindow& w) { w.openSpeedupStudy(); }, nullptr},
        {ID_WINDOW_NEW, "actionNewWindow", "&New Window", "Open another window for the active document", "New Window",
         nullptr, nullptr, Check::No, [](MainWindow& w) { w.newWindow(w.activeDocument()); }, nullptr},
        {ID_WINDOW_CASCADE, "actionCascade", "&Cascade", "Arrange windows so they overlap", "Cascade Windows", nullptr,
         nullptr, Check::No, [](MainWindow& w) { w.cascade(); }, nullptr},
        {ID_WINDOW_TILE_HORZ, "actionTile", "&Tile", "Arrange windows as non-overlapping tiles", "Tile Windows",
         nullptr, nullptr, Check::No, [](MainWindow& w) { w.mdiArea_->tileSubWindows(); }, nullptr},
        {ID_WINDOW_ARRANGE, "actionArrangeIcons", "&Arrange Icons", "Arrange icons at the bottom of the window",
         "Arrange Icons", nullptr, nullptr, Check::No, [](MainWindow& w) { w.arrangeIcons(); }, nullptr},
        {ID_APP_ABOUT, "actionAbout", "&About Velmora...", "Display program information, version number and copyright",
         "About", nullptr, aboutIcon, Check::No, [](MainWindow& w) { w.onAbout(); }, nullptr},
    };
    // Each row turns into one action owned by the window, so it survives menus being cleared and
    // rebuilt.
    for (const ActionSpec& spec : specs) {
        auto* a = new QAction(QString::fromUtf8(spec.text), this);
        a->setObjectName(QString::fromLatin1(spec.name));
        a->setData(spec.id);
        a->setStatusTip(QString::fromUtf8(spec.prompt));
        // For example the slave-count row has a null tip, so its tool tip is "Set the number of
        // slaves".
        a->setToolTip(QString::fromUtf8(spec.tip != nullptr ? spec.tip : spec.prompt));
        if (spec.keys != nullptr)
            a->setShortcut(QKeySequence(QString::fromLatin1(spec.keys), QKeySequence::PortableText));
        // Each icon function gets the style of this window.
        if (spec.icon != nullptr) a->setIcon(spec.icon(*style()));
        if (spec.check != Check::No) {
            a->setCheckable(true);
            // Check::On starts checked, as the toolbar, status bar and labels actions do.
            a->setChecked(spec.check == Check::On);
        }
        // The function pointer is captured by value, so the loop variable may go out of scope.
        if (spec.triggered != nullptr) connect(a, &QAction::triggered, this, [this, f = spec.triggered] { f(*this); });
        if (spec.toggled != nullptr)
            connect(a, &QAction::toggled, this, [this, f = spec.toggled](bool on) { f(*this, on); });
        // action(id) reads this map; every id in the table is distinct, so each number names
        // exactly one action.
        actions_.insert(spec.id, a);
    }
    // The palette and the labels outlive the window. The labels are on until
    // turned off: a newcomer sees the unit and the slave numbers.
    action(ID_VIEW_COLOUR_BLIND)->setChecked(settings_.value(kColourBlindKey, false).toBool());
    action(ID_VIEW_LABELS)->setChecked(settings_.value(kLabelsKey, true).toBool());

    // Disabled entry shown in place of the list when there are no recent files.
    recentPlaceholder_ = new QAction(QStringLiteral("Recent File"), this);
    recentPlaceholder_->setEnabled(false);
    // Carries the first recent-file number, like the first real entry it stands in for.
    recentPlaceholder_->setData(ID_FILE_MRU_FILE1);
    // A fixed set of kRecentFiles actions is made once; rebuildFileMenus only changes their texts
    // and which of them are shown.
    for (int i = 0; i < kRecentFiles; ++i) {
        auto* r = new QAction(this);
        r->setData(ID_FILE_MRU_FILE1 + i);
        r->setStatusTip(QStringLiteral("Open this document"));
        connect(r, &QAction::triggered, this, [this, i] {
            // The list may have shrunk since the menu was built, so an index beyond it does
            // nothing.
            if (i < recent_.files().size()) openRecent(recent_.files()[i]);
        });
        recentActions_.append(r);
    }
}

// Builds every menu once; showMenus later puts either the no-document set or the document set on
// the menu bar.
void MainWindow::createMenus() {
    // Two File menus share the same actions: a short one for no document and a full one for an
    // open document.
    fileMenuEmpty_ = new QMenu(QStringLiteral("&File"), this);
    fileMenuDoc_ = new QMenu(QStringLiteral("&File"), this);
    rebuildFileMenus();
    // Files gone since they were opened leave the list before anyone picks them.
    for (QMenu* m : {fileMenuEmpty_, fileMenuDoc_})
        connect(m, &QMenu::aboutToShow, this, &MainWindow::pruneRecentFiles);

    // Settings commands; both stay in this menu whatever is open, while updateCommands enables
    // them.
    editMenu_ = new QMenu(QStringLiteral("&Edit"), this);
    editMenu_->addSeparator();
    editMenu_->addAction(action(ID_SLAVES));
    editMenu_->addAction(action(ID_VIEW_SPEEDUP_STUDY));

    runMenu_ = new QMenu(QStringLiteral("&Run"), this);
    runMenu_->addAction(action(ID_COMPUTE));
    runMenu_->addAction(action(ID_STOP));
    runMenu_->addSeparator();
    runMenu_->addAction(action(ID_COMPUTE_AGAIN));

    // The view menu shows in both menu sets; showMenus adds the statistics entry only with a
    // document.
    viewMenu_ = new QMenu(QStringLiteral("&View"), this);
    viewMenu_->addAction(action(ID_VIEW_TOOLBAR));
    viewMenu_->addAction(action(ID_VIEW_STATUS_BAR));
    viewMenu_->addSeparator();
    viewMenu_->addAction(action(ID_VIEW_LABELS));
    viewMenu_->addAction(action(ID_VIEW_WHOLE_RUN));
    viewMenu_->addAction(action(ID_VIEW_COLOUR_BLIND));

    windowMenu_ = new QMenu(QStringLiteral("&Window"), this);
    windowMenu_->addAction(action(ID_WINDOW_NEW));
    windowMenu_->addAction(action(ID_WINDOW_CASCADE));
    windowMenu_->addAction(action(ID_WINDOW_TILE_HORZ));
    windowMenu_->addAction(action(ID_WINDOW_ARRANGE));
    // The list of frames changes as windows open and close, so it is rebuilt each time the menu
    // opens.
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::rebuildWindowList);

    helpMenu_ = new QMenu(QStringLiteral("&Help"), this);
    helpMenu_->addAction(action(ID_APP_ABOUT));

    // Starts with the no-document menus; later calls come from updateCommands.
    showMenus(false);
}

// Refills both File menus: recent entries first get their texts, then each menu is cleared and its
// actions added again in order. Clearing does not delete the actions, which the window owns.
void MainWindow::rebuildFileMenus() {
    QList<QAction*> recent;
    // Bounded by both counts, so a list longer than the actions made shows only the first
    // kRecentFiles entries.
    for (int i = 0; i < recent_.files().size() && i < recentActions_.size(); ++i) {
        recentActions_[i]->setText(RecentFileList::menuText(i, recent_.files()[i]));
        recent.append(recentActions_[i]);
    }
    if (recent.isEmpty()) recent.append(recentPlaceholder_);

    fileMenuEmpty_->clear();
    fileMenuEmpty_->addAction(action(ID_FILE_NEW));
    fileMenuEmpty_->addAction(action(ID_FILE_OPEN));
    fileMenuEmpty_->addSeparator();
    fileMenuEmpty_->addActions(recent);
    fileMenuEmpty_->addSeparator();
    fileMenuEmpty_->addAction(action(ID_APP_EXIT));

    fileMenuDoc_->clear();
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_EXPORT_CHART})
        fileMenuDoc_->addAction(action(id));
    // Only a document with a run (computed or read from a report) has a trace to give.
    if (runCommandsShown_) fileMenuDoc_->addAction(action(ID_FILE_EXPORT_TRACE));
    fileMenuDoc_->addSeparator();
    fileMenuDoc_->addAction(action(ID_COMPUTE));
    fileMenuDoc_->addAction(action(ID_COMPUTE_AGAIN));
    fileMenuDoc_->addSeparator();
    fileMenuDoc_->addActions(recent);
    fileMenuDoc_->addSeparator();
    fileMenuDoc_->addAction(action(ID_APP_EXIT));
}

// The menus are rebuilt only when pruneMissing reports that it removed something.
void MainWindow::pruneRecentFiles() {
    if (recent_.pruneMissing()) rebuildFileMenus();
}

// Removes the previous frame entries (and their separator), deleted later because the menu is
// about to show, then lists each frame numbered from 1: two frames of a.in give "&1 a.in" and "&2
// a.in:2".
void MainWindow::rebuildWindowList() {
    for (QAction* a : windowListActions_) {
        windowMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
    // With no frames the menu keeps only its four commands, with no separator.
    if (windows.isEmpty()) return;
    windowListActions_.append(windowMenu_->addSeparator());
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows[i];
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
        a->setCheckable(true);
        // The check mark marks the frame in front.
        a->setChecked(w == mdiArea_->activeSubWindow());
        // The frame pointer is captured; the entry lives only until the menu next opens and is
        // rebuilt.
        connect(a, &QAction::triggered, this, [this, w] { mdiArea_->setActiveSubWindow(w); });
        windowListActions_.append(a);
    }
}

// Swaps the menu bar between the two menu sets. It returns early when nothing changed, which keeps
// the frequent calls from updateCommands cheap; menusBuilt_ forces the first build.
void MainWindow::showMenus(bool documentOpen) {
    if (menusBuilt_ && documentOpen == menusForDocument_) return;
    menusBuilt_ = true;
    menusForDocument_ = documentOpen;
    menuBar()->clear();
    // The per-slave table belongs to a document's chart: offered with a document.
    viewMenu_->removeAction(action(ID_VIEW_SLAVE_STATISTICS));
    if (documentOpen) viewMenu_->addAction(action(ID_VIEW_SLAVE_STATISTICS));
    if (documentOpen) {
        menuBar()->addMenu(fileMenuDoc_);
        menuBar()->addMenu(editMenu_);
        menuBar()->addMenu(viewMenu_);
        menuBar()->addMenu(runMenu_);
        menuBar()->addMenu(windowMenu_);
    } else {
        menuBar()->addMenu(fileMenuEmpty_);
        menuBar()->addMenu(viewMenu_);
    }
    menuBar()->addMenu(helpMenu_);
}

// Builds the toolbar from the same actions the menus use, so enabling an action updates both.
void MainWindow::createToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    // The object name is what QMainWindow uses to save and restore toolbar state.
    toolBar_->setObjectName(QStringLiteral("toolBar59392"));
    toolBar_->setIconSize(QSize(26, 15));
    toolBar_->setMovable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->addAction(action(ID_FILE_NEW));
    toolBar_->addAction(action(ID_FILE_OPEN));
    toolBar_->addAction(action(ID_FILE_SAVE));
    toolBar_->addSeparator();
    toolBar_->addAction(action(ID_FILE_EXPORT_CHART));
    toolBar_->addSeparator();
    toolBar_->addAction(action(ID_COMPUTE));
    toolBar_->addAction(action(ID_STOP));
    toolBar_->addAction(action(ID_APP_ABOUT));
    QAction* toggle = action(ID_VIEW_TOOLBAR);
    // The two connections keep the action's check mark and the toolbar's visibility in step,
    // whichever of them changes first.
    connect(toggle, &QAction::toggled, toolBar_, &QToolBar::setVisible);
    connect(toolBar_, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

// The idle label takes the stretch; the three indicator panels sit permanently on the right.
void MainWindow::createStatusBar() {
    idleLabel_ = new QLabel(QStringLiteral("Ready"));
    statusBar()->addWidget(idleLabel_, 1);
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* l = new QLabel(QString::fromLatin1(indicator));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        // Every indicator is sized for "SCRL", the widest text, plus 8 px, so the three panels
        // have one width.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        statusBar()->addPermanentWidget(l);
    }
}

// The text updateCommands last put in the idle label.
QString MainWindow::idleText() const { return idleLabel_->text(); }

// Makes a view and frame for a document, adds it to the workspace, shows it maximised and retitles
// every frame of that document so each gets its ":n".
DocumentWindow* MainWindow::makeFrame(Document* doc) {
    auto* view = new shell::ChartView(doc);
    // A new view starts with the palette and labels chosen in the View menu.
    view->setOptions(chartOptions());
    auto* frame = new DocumentWindow(view);
    // The last window of a document with a run under way or not saved asks first.
    frame->setCloseGuard([this, frame] {
        Document* d = frame->view()->document();
        // The guard lets the frame close without asking when: it has no document, the program is
        // quitting (closeEvent already asked), closeDocument already asked for this document, or
        // another view of it stays open. Only the last view asks, through confirmClose.
        return d == nullptr || quitting_ || closeConfirmed_ == d || d->viewCount() > 1 || confirmClose(d);
    });
    mdiArea_->addSubWindow(frame);
    frame->activateFrame();
    updateFrameTitles(doc);
    updateCommands();
    return frame;
}

void MainWindow::updateFrameTitles(Document* doc) {
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        auto* f = qobject_cast<DocumentWindow*>(w);
        if (f != nullptr && f->view()->document() == doc) f->updateTitle();
    }
}

// A File New document is named "Velmor1", "Velmor2", ... from a counter that never goes back, so
// two new inputs never share a name.
Document* MainWindow::newDocument() {
    auto* doc = new Document(this);
    doc->newDocument(QStringLiteral("Velmor%1").arg(++untitledCount_));
    documents_.push_back(doc);
    connect(doc, &Document::allViewsClosed, this, &MainWindow::documentClosed);
    connect(doc, &Document::stateChanged, this, &MainWindow::updateCommands);
    makeFrame(doc);
    return doc;
}

Document* MainWindow::openDocument(const QString& path) {
    // Held in a unique_ptr so a failed open deletes the document at once; ownership passes to the
    // window's list only after success.
    auto doc = std::make_unique<Document>(this);
    if (!doc->open(path, this)) {
        // The message box has shown a problem; a wrong ending has none of
        // its own. The workspace keeps saying what went wrong.
        QString problem = doc->openError();
        // An empty error means the document found no problem of its own, which here is a name
        // ending neither in .in nor .out.
        if (problem.isEmpty()) {
            problem = QStringLiteral("%1 is neither an input file (.in) nor a report (.out).")
                          .arg(QDir::toNativeSeparators(path));
            note(problem);
        }
        // The workspace keeps showing the problem after the status note fades.
        mdiArea_->setProblem(problem);
        return nullptr;
    }
    // A successful open clears any problem an earlier failed open left in the workspace.
    mdiArea_->setProblem(QString());
    // A file opened starts from the settings chosen last; from then on the
    // document keeps its own.
    const RememberedRunSettings remembered = RememberedRunSettings::load(settings_);
    doc->applySettings(remembered.settings, remembered.options);
    // The path goes into the recent list only after a successful open.
    recent_.add(path);
    rebuildFileMenus();
    Document* d = doc.release();
    documents_.push_back(d);
    connect(d, &Document::allViewsClosed, this, &MainWindow::documentClosed);
    connect(d, &Document::stateChanged, this, &MainWindow::updateCommands);
    // A title change renames every frame of the document and, through updateCommands, the main
    // window's title.
    connect(d, &Document::titleChanged, this, [this, d] {
        updateFrameTitles(d);
        updateCommands();
    });
    makeFrame(d);
    return d;
}

// A null document (no active frame) makes no window.
DocumentWindow* MainWindow::newWindow(Document* doc) {
    if (doc == nullptr) return nullptr;
    return makeFrame(doc);
}

// Asks once for the whole document, then closes every frame of it. closeConfirmed_ lets each
// frame's guard pass without asking again and is cleared afterwards.
void MainWindow::closeDocument(Document* doc) {
    if (doc == nullptr || !confirmClose(doc)) return;
    closeConfirmed_ = doc;
    // subWindowList returns a list taken before any frame closes, which the loop walks.
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        auto* f = qobject_cast<DocumentWindow*>(w);
        if (f != nullptr && f->view()->document() == doc) f->close();
    }
    closeConfirmed_ = nullptr;
}

// Returns true when the document may close. A changed new input asks first; otherwise only a run
// under way or results not saved ask. Cancel, and any other answer, returns false.
bool MainWindow::confirmClose(Document* doc) {
    if (doc->inputModified()) {
        switch (UserMessages::ask(this, QStringLiteral("%1 has changes that are not saved.").arg(doc->title()),
                                  QStringLiteral("Save the new input?"),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
        // Save gives the result of Save As, so cancelling its file dialog keeps the document open.
        case QMessageBox::Save: return saveAs(doc);
        case QMessageBox::Discard: return true;
        default: return false;
        }
    }
    const bool running = doc->state() == Document::State::Computing;
    // A document neither computing nor holding unsaved results closes without a question.
    if (!running && !doc->unsavedResults()) return true;
    // The question is about the window in front.
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        auto* f = qobject_cast<DocumentWindow*>(w);
        if (f != nullptr && f->view()->document() == doc) {
            // Only the first frame of the document is brought forward.
            mdiArea_->setActiveSubWindow(f);
            break;
        }
    }
    const QString text = running ? QStringLiteral("%1 is still computing.").arg(doc->title())
                                 : QStringLiteral("The run of %1 has not been saved.").arg(doc->title());
    const QString detail = running ? QStringLiteral("Save the report of what it has computed so far?")
                                   : QStringLiteral("Save its report?");
    switch (UserMessages::ask(this, text, detail, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                              QMessageBox::Save)) {
    case QMessageBox::Save:
        // The run ends where it is, its report marked partial, and is saved whole.
        if (running) doc->stopRun();
        // If saveReport refuses or fails, the document stays open.
        return saveReport(doc, doc->path());
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

// Status-bar message that disappears after kNoteMs, leaving the idle label.
void MainWindow::note(const QString& text) { statusBar()->showMessage(text, kNoteMs); }

// Called when the last view of a document closes. A document not in the list (for example after
// the destructor cleared it) is ignored. It is deleted later because the signal comes from the
// document itself.
void MainWindow::documentClosed(Document* doc) {
    const auto it = std::find(documents_.begin(), documents_.end(), doc);
    if (it == documents_.end()) return;
    documents_.erase(it);
    // Its run stops and its worker is joined when the document is deleted.
    doc->stopRun();
    doc->deleteLater();
    updateCommands();
}

// Finds the view to act on: the workspace's active frame, or else the topmost visible frame.
shell::ChartView* MainWindow::activeView() const {
    auto* f = qobject_cast<DocumentWindow*>(mdiArea_->activeSubWindow());
    if (f == nullptr) {
        // While the main window is inactive the workspace names no active frame; use the top one.
        const QList<QMdiSubWindow*> list = mdiArea_->subWindowList(QMdiArea::StackingOrder);
        // Stacking order runs bottom to top, so the reverse walk meets the topmost frame first and
        // stops at the first visible DocumentWindow.
        for (auto it = list.rbegin(); it != list.rend() && f == nullptr; ++it)
            if (!(*it)->isHidden()) f = qobject_cast<DocumentWindow*>(*it);
    }
    return f != nullptr ? f->view() : nullptr;
}

Document* MainWindow::activeDocument() const {
    shell::ChartView* v = activeView();
    return v != nullptr ? v->document() : nullptr;
}

// Returns false for no document or one without a file.
bool MainWindow::saveActive() {
    Document* doc = activeDocument();
    // A document made by File New has no file and no run: nothing to save.
    if (doc == nullptr || doc->path().isEmpty()) return false;
    return saveReport(doc, doc->path());
}

// Writes the document's report for the input at inputPath, asking before it replaces another file.
// Returns true only once the report is written.
bool MainWindow::saveReport(Document* doc, const QString& inputPath) {
    // Before the run has started there is nothing to save: an empty report
    // must not replace one computed earlier.
    if (!doc->hasResults()) return false;
    // An empty report path means the input's name does not end in ".in", as the note below says.
    const QString report = doc->reportPathFor(inputPath);
    if (report.isEmpty()) {
        note(QStringLiteral("Not saved: the report goes beside an input file, whose name ends in \".in\"."));
        return false;
    }
    const QString name = QFileInfo(report).fileName();
    // The question is skipped when the existing file is the report this document last wrote:
    // saving again simply overwrites it.
    if (QFileInfo::exists(report) && report != doc->lastReport() &&
        UserMessages::ask(this, QStringLiteral("%1 already exists.").arg(name),
                          QStringLiteral("Do you want to replace it?"), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No) != QMessageBox::Yes) {
        note(QStringLiteral("Not saved: %1 kept as it was.").arg(name));
        return false;
    }
    if (!doc->save(inputPath)) {
        UserMessages::warn(this, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(report)));
        return false;
    }
    // The report goes beside the input under a name of its own: say which.
    note(QStringLiteral("Report saved to %1").arg(name));
    return true;
}

// Read from the two checkable View actions, so the menus are the single source of these choices.
ChartOptions MainWindow::chartOptions() const {
    ChartOptions o;
    o.labels = action(ID_VIEW_LABELS)->isChecked();
    o.palette = action(ID_VIEW_COLOUR_BLIND)->isChecked() ? chart::ChartPalette::colourBlind()
                                                          : chart::ChartPalette::standard();
    return o;
}

// Every open frame gets the new options at once.
void MainWindow::applyChartOptions() {
    const ChartOptions o = chartOptions();
    for (QMdiSubWindow* w : mdiArea_->subWindowList())
        if (auto* f = qobject_cast<DocumentWindow*>(w)) f->view()->setOptions(o);
}

// Opens the finished document's file again as a new document with the same settings, lets the user
// change them and starts the run. It returns the new document, or null when there is no run to
// copy, no file, or the user cancels.
Document* MainWindow::computeAgain() {
    Document* finished = activeDocument();
    if (finished == nullptr || finished->computation() == nullptr || finished->path().isEmpty()) return nullptr;
    // A new document on the same file; the run it is compared with stays as it is.
    Document* doc = openDocument(finished->path());
    if (doc == nullptr) return nullptr;
    // openDocument applied the remembered settings; copying from the finished run replaces them,
    // so the dialog starts from what that run used.
    doc->copySettings(*finished);
    if (!doc->editSettings(this)) {
        closeDocument(doc); // Cancel: as if nothing had been chosen
        return nullptr;
    }
    // Saved before the run starts, so the next file opened starts from these settings.
    rememberSettings(doc);
    doc->compute();
    return doc;
}

bool MainWindow::saveActiveAs() {
    Document* doc = activeDocument();
    return doc != nullptr && saveAs(doc);
}

// Two cases: a new input is saved under a name the user picks and becomes a file like any other; a
// document with results saves its report beside a chosen input path.
bool MainWindow::saveAs(Document* doc) {
    if (doc->isNewInput()) {
        // The new input gets its name; the dialog asks before it replaces a file.
        const QString suggestion = QDir(lastFolder()).filePath(doc->title() + QStringLiteral(".in"));
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), suggestion,
                                                          QStringLiteral("Input files (*.in)"));
        return !path.isEmpty() && saveNewInput(doc, path);
    }
    // Without a run or without results there is no report to save.
    if (doc->computation() == nullptr || !doc->hasResults()) return false;
    // The name chosen is the input's; the question about replacing concerns the report.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), doc->path(), kAllFiles, nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return false;
    return saveReport(doc, path);
}

// Starts the active document's run when its view allows it; a new input is refused with a note
// until it has a file name.
void MainWindow::computeActive() {
    shell::ChartView* v = activeView();
    // The enable query: a keyboard command is refused like a disabled menu item.
    if (v == nullptr || !v->computeEnabled()) return;
    if (v->document()->isNewInput()) {
        note(QStringLiteral("Name the new input with File \u203a Save As... first; then Compute computes it."));
        return;
    }
    v->document()->compute();
}

// Saves a new input's text to path. On success the document takes the remembered run settings and
// enters the recent list, as openDocument does for a file opened.
bool MainWindow::saveNewInput(Document* doc, const QString& path) {
    if (doc == nullptr || !doc->isNewInput() || !doc->saveInput(path, this)) return false;
    // From here on it is a file opened like any other.
    const RememberedRunSettings remembered = RememberedRunSettings::load(settings_);
    doc->applySettings(remembered.settings, remembered.options);
    recent_.add(path);
    rebuildFileMenus();
    updateCommands();
    note(QStringLiteral("Saved %1: Compute computes it.").arg(QFileInfo(path).fileName()));
    return true;
}

// The folder of the first recent file, or the home folder when the list is empty.
QString MainWindow::lastFolder() const {
    return recent_.files().isEmpty() ? QDir::homePath() : QFileInfo(recent_.files().front()).absolutePath();
}

// Asks the active run to stop; a document not computing, or already stopping, is left alone, so
// the note appears only once.
void MainWindow::stopActive() {
    Document* doc = activeDocument();
    if (doc == nullptr || doc->state() != Document::State::Computing || doc->stopping()) return;
    doc->stop();
    note(QStringLiteral("Stopping %1: the run keeps what it has computed.").arg(doc->title()));
}

// Settings changed through the dialog are remembered for later files; a cancelled dialog remembers
// nothing.
void MainWindow::editSettingsActive() {
    Document* doc = activeDocument();
    if (doc != nullptr && doc->editSettings(this)) rememberSettings(doc);
}

// Only a document with a computation has settings and options to remember.
void MainWindow::rememberSettings(const Document* doc) {
    if (doc->computation() == nullptr) return;
    RememberedRunSettings{doc->computation()->settings(), doc->computation()->options()}.save(settings_);
}

// Exports the active chart: a name ending in ".svg", in any case, is drawn again as SVG; any other
// name is saved as a PNG grab of the view. Returns false with no view or an empty path.
bool MainWindow::exportChart(const QString& path) {
    shell::ChartView* v = activeView();
    if (v == nullptr || path.isEmpty()) return false;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        // The same chart drawn by the same painter into SVG, at the view's size.
        const Computation* run = v->document()->computation();
        std::string svg;
        if (run != nullptr) {
            // The record is read under the run's mutex while the painter draws it.
            std::lock_guard lock(run->mutex());
            // A run not yet started draws nothing here; the blank canvas below is written instead.
            if (run->record().started()) {
                chart::ChartOptions options = v->options();
                // The time unit label comes from the run's record.
                options.timeUnit = unitLabel(run->record().unit());
                // Measured with the view's font: the SVG is laid out as the window draws.
                const QFontMetrics metrics(v->font());
                chart::SvgCanvas canvas(
                    v->width(), v->height(),
                    [&metrics](const std::string& text) {
                        return chart::TextExtent{metrics.horizontalAdvance(QString::fromStdString(text)),
                                                 metrics.height()};
                    },
                    v->font().family().toStdString(), QFontInfo(v->font()).pixelSize());
                chart::ChartPainter(chart::RecordChartSource(run->record()), v->range(), canvas, options).paint();
                svg = canvas.document();
            }
        }
        // With no run or a run not started, the file is an empty SVG of the view's size.
        if (svg.empty()) svg = chart::SvgCanvas(v->width(), v->height()).document();
        // writeFileAtomically returns 0 on success.
        if (writeFileAtomically(path.toStdString(),
                                [&svg](std::FILE* f) { std::fwrite(svg.data(), 1, svg.size(), f); }) == 0)
            return true;
        UserMessages::warn(this, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Any other name, for example "chart.jpg", still gets PNG data from the view as it is shown.
    if (v->grab().save(path, "PNG")) return true;
    UserMessages::warn(this, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
    return false;
}

// Suggests a name from the file path or, for a new input, from its title: "/d/run.in" becomes
// "/d/run.png", "Velmor1" becomes "Velmor1.png".
void MainWindow::onExportChart() {
    Document* doc = activeDocument();
    if (doc == nullptr) return;
    QString suggestion = doc->path().isEmpty() ? doc->title() : doc->path();
    if (suggestion.endsWith(QStringLiteral(".in"))) suggestion.chop(3);
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export chart"), suggestion + QStringLiteral(".png"),
                                     QStringLiteral("PNG images (*.png);;SVG images (*.svg)"));
    // A cancelled dialog gives an empty path, which exportChart turns away without a message.
    exportChart(path);
}

// Writes the active document's run as a trace. A live computation writes itself; a report read
// back is described from its record and its parameter lines. Success needs both the file write and
// the trace writer to report success.
bool MainWindow::exportTrace(const QString& path) {
    Document* doc = activeDocument();
    if (doc == nullptr || doc->record() == nullptr || path.isEmpty()) return false;
    const Computation* run = doc->computation();
    // The trace names only the input's file name, not its folder.
    const std::string input = QFileInfo(doc->path()).fileName().toStdString();
    bool written = false;
    const int error = writeFileAtomically(path.toStdString(), [&](std::FILE* f) {
        if (run != nullptr) {
            written = writeTrace(f, *run, input);
            return;
        }
        // A report read back: its record and what its lines say of the run.
        const ReadReport& report = *doc->report();
        TraceInfo info;
        info.input = input;
        // A report whose realRun is empty is labelled "simulated", any other "mpi".
        info.driver = report.realRun.empty() ? "simulated" : "mpi";
        info.settings.numSlaves = report.slaves;
        info.settings.timeUnit = report.unit;
        info.settings.realRun = report.realRun;
        info.basisSize = report.basisSize;
        for (const std::string& line : report.parameters) {
            const auto on = [&line](const char* name) {
                // A parameter line counts as on when it starts with the name and contains "yes"
                // anywhere: "Sugar: yes" turns sugar on.
                return line.rfind(name, 0) == 0 && line.find("yes") != std::string::npos;
            };
            // Each option is ORed, so a later line cannot turn one off.
            info.options.interreduce = info.options.interreduce || on("Interreduce:");
            info.options.sugar = info.options.sugar || on("Sugar:");
            info.options.syzygies = info.options.syzygies || on("Syzygies:");
            // A "Criteria:" line containing "gm" selects Gebauer-Moeller; otherwise the criteria
            // keep TraceInfo's default.
            if (line.rfind("Criteria:", 0) == 0 && line.find("gm") != std::string::npos)
                info.options.criteria = PairCriteria::GebauerMoeller;
        }
        written = writeTrace(f, report.record, info);
    });
    if (error == 0 && written) {
        statusBar()->showMessage(QStringLiteral("Trace saved to %1").arg(QFileInfo(path).fileName()), kNoteMs);
        return true;
    }
    UserMessages::warn(this, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
    return false;
}

// Strips ".in" or ".out" from the path before adding ".trace.json": "/d/run.out" gives
// "/d/run.trace.json".
void MainWindow::onExportTrace() {
    Document* doc = activeDocument();
    if (doc == nullptr || doc->record() == nullptr) return;
    QString suggestion = doc->path();
    for (const char* suffix : {".in", ".out"})
        if (suggestion.endsWith(QLatin1String(suffix))) suggestion.chop(static_cast<int>(std::strlen(suffix)));
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export trace"), suggestion + QStringLiteral(".trace.json"),
                                     QStringLiteral("Trace files (*.json)"));
    exportTrace(path);
}

// Opens a speedup study on the active document's file, starting from its run's settings and
// options. The study is a separate window that deletes itself when closed; without a run or a file
// nothing opens.
SpeedupStudyWindow* MainWindow::openSpeedupStudy() {
    Document* doc = activeDocument();
    if (doc == nullptr || doc->computation() == nullptr || doc->path().isEmpty()) return nullptr;
    auto* study =
        new SpeedupStudyWindow(doc->path(), doc->computation()->settings(), doc->computation()->options(), this);
    study->setAttribute(Qt::WA_DeleteOnClose);
    study->show();
    return study;
}

// A cancelled dialog opens nothing.
void MainWindow::onOpen() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), kInputFiles);
    if (!path.isEmpty()) openDocument(path);
}

// Opens a recent file, or drops a file that has gone from the list and menus with a note instead
// of an error.
void MainWindow::openRecent(const QString& path) {
    // A file gone since is no error of the moment: a note says so.
    if (!QFileInfo::exists(path)) {
        recent_.remove(path);
        rebuildFileMenus();
        note(
            QStringLiteral("%1 is no longer there; it has left the recent files.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    openDocument(path);
}

// Shown modally; the dialog lives only for the call.
void MainWindow::onAbout() {
    AboutDialog about(this);
    about.exec();
}

// Example: a 900 x 600 workspace gives 600 x 400; a frame placed at (400, 250) bounds it to 500 x
// 350, which every frame then takes. The size never falls below 200 x 150, nor below a frame's
// minimum size hint.
void MainWindow::cascade() {
    // The workspace cascades each frame at its size hint, and a chart has
    // none to give: the frames would shrink to their title bars. It places
    // them; each then gets two thirds of the workspace, enough to read, or
    // less where the frames reach further down or right: every frame ends
    // inside the workspace, so no chart's legend is cut by its edge.
    mdiArea_->cascadeSubWindows();
    const QSize area = mdiArea_->viewport()->size();
    QSize size(area.width() * 2 / 3, area.height() * 2 / 3);
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        if (w->isMinimized() || w->isHidden()) continue;
        size = size.boundedTo(QSize(area.width() - w->x(), area.height() - w->y()));
    }
    size = size.expandedTo(QSize(200, 150));
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        if (w->isMinimized() || w->isHidden()) continue;
        w->resize(size.expandedTo(w->minimumSizeHint()));
    }
    if (QMdiSubWindow* active = mdiArea_->activeSubWindow()) {
        // Focus returns to the chart in front, so its keys work at once.
        if (auto* f = qobject_cast<DocumentWindow*>(active)) f->view()->setFocus();
    }
}

// Example: three minimised frames 160 px wide sit at x = 0, 160 and 320, each with its bottom on
// the workspace's bottom edge.
void MainWindow::arrangeIcons() {
    // Minimised frames line up along the bottom edge of the workspace.
    int x = 0;
    const int bottom = mdiArea_->viewport()->height();
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        if (!w->isMinimized()) continue;
        w->move(x, bottom - w->height());
        x += w->width();
    }
}

// Re-reads the active view and its document and sets every dependent piece: menu set, enabled
// commands, File menu trace entry, statistics view, progress timer, idle text and window title.
void MainWindow::updateCommands() {
    shell::ChartView* view = activeView();
    Document* doc = view != nullptr ? view->document() : nullptr;
    const bool hasDoc = doc != nullptr;
    showMenus(hasDoc);
    action(ID_COMPUTE)->setEnabled(view != nullptr && view->computeEnabled());
    action(ID_STOP)->setEnabled(hasDoc && doc->state() == Document::State::Computing && !doc->stopping());
    action(ID_SLAVES)->setEnabled(hasDoc && doc->settingsEnabled());
    // Compute again needs a finished computation to copy and a file to open again.
    action(ID_COMPUTE_AGAIN)->setEnabled(hasDoc && doc->computation() != nullptr && !doc->path().isEmpty());
    action(ID_VIEW_WHOLE_RUN)->setEnabled(hasDoc && doc->record() != nullptr);
    const bool hasRun = hasDoc && doc->computation() != nullptr;
    const bool hasRecord = hasDoc && doc->record() != nullptr;
    action(ID_FILE_EXPORT_TRACE)->setEnabled(hasRecord);
    action(ID_VIEW_SPEEDUP_STUDY)->setEnabled(hasRun && !doc->path().isEmpty());
    // The File menus are rebuilt only when the active document gains or loses a record, since this
    // runs every progress tick.
    if (hasRecord != runCommandsShown_) {
        runCommandsShown_ = hasRecord;
        rebuildFileMenus();
    }
    if (statisticsView_ != nullptr) statisticsView_->setView(view);
    for (int id : {ID_FILE_CLOSE, ID_FILE_EXPORT_CHART, ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ,
                   ID_WINDOW_ARRANGE})
        action(id)->setEnabled(hasDoc);
    // Only a run that has produced something has a report to save (a report
    // opened is shown as it is).
    const bool canSave = hasDoc && !doc->path().isEmpty() && doc->hasResults();
    action(ID_FILE_SAVE)->setEnabled(canSave);
    // A new input gets its name with Save As.
    action(ID_FILE_SAVE_AS)->setEnabled(canSave || (hasDoc && doc->isNewInput()));
    // The progress is refreshed while any run goes on.
    const bool anyRunning = std::any_of(documents_.begin(), documents_.end(),
                                        [](const Document* d) { return d->state() == Document::State::Computing; });
    // The timer runs exactly while some document, active or not, is computing.
    if (anyRunning != progressTimer_->isActive()) {
        if (anyRunning) progressTimer_->start();
        else progressTimer_->stop();
    }
    idleLabel_->setText(stateText());
    // A maximised frame puts its own title in brackets after the program's ("Velmora - [name]").
    QMdiSubWindow* sub = mdiArea_->activeSubWindow();
    // When the active frame is maximised the title bar already shows its name in brackets, so the
    // title is set only otherwise.
    if (sub == nullptr || !sub->isMaximized())
        setWindowTitle(hasDoc ? kAppTitle + QStringLiteral(" - ") + doc->title() : kAppTitle);
}

// Builds the idle text from the active document. With no computation it shows the document's
// status, or "Ready". While computing it shows, for example, "Computing: 120 pairs done, 35
// queued, 4.2 s". A finished run that was stopped states why and that it is partial.
QString MainWindow::stateText() const {
    const Document* doc = activeDocument();
    const QString ready = QStringLiteral("Ready");
    if (doc == nullptr) return ready;
    // A report opened, or a run ended: whether it is partial, or why it
    // shows no computing time.
    const QString status = doc->statusText();
    // A report opened, or a new input, has no computation: only its status, if any, is shown.
    if (doc->computation() == nullptr) return status.isEmpty() ? ready : status;
    const Document::Progress p = doc->progress();
    if (doc->state() == Document::State::Computing) {
        if (doc->stopping()) return QStringLiteral("Stopping: %1 pairs done").arg(p.pairsDone);
        return QStringLiteral("Computing: %1 pairs done, %2 queued, %3")
            .arg(p.pairsDone)
            .arg(p.pairsQueued)
            .arg(elapsedText(p.elapsedMs));
    }
    if (doc->state() == Document::State::Finished) {
        // A finished run not stopped early falls through to the document's own status.
        if (const RunStop stop = doc->computation()->stop(); stop.stopped())
            return QStringLiteral("Stopped after %1 pairs, %2 (%3): the run is partial")
                .arg(p.pairsDone)
                .arg(elapsedText(p.elapsedMs),
                     QString::fromStdString(stopCauseText(stop.cause, stop.limit, stop.detail)));
    }
    return status.isEmpty() ? ready : status;
}

// Asks every document in turn; the first Cancel keeps the program open. Once all agree, quitting_
// lets each frame's guard pass, and a later close does not ask again.
void MainWindow::closeEvent(QCloseEvent* event) {
    // Every document with a run under way or not saved asks first; Cancel
    // keeps the program open.
    if (!quitting_) {
        // The list is copied because answering a question can save or change documents while the
        // loop runs.
        const auto docs = documents_;
        for (Document* d : docs) {
            if (!confirmClose(d)) {
                event->ignore();
                return;
            }
        }
        quitting_ = true;
    }
    // Stop every run first (a worker may wait inside a notice), then the
    // windows go, and each document with its last window.
    for (Document* d : documents_) d->stopRun();
    // Closing the frames closes the documents with their last views, through allViewsClosed and
    // documentClosed.
    mdiArea_->closeAllSubWindows();
    event->accept();
}

} // namespace velmora::shell
