#include "shell/MainWindow.hpp"

#include "shell/ChartView.hpp"
#include "shell/AboutDialog.hpp"
#include "shell/DocumentWindow.hpp"
#include "shell/Document.hpp"
#include "shell/CommandIds.hpp"
#include "shell/ShellIcons.hpp"
#include "shell/SlaveStatisticsView.hpp"
#include "shell/SpeedupStudyWindow.hpp"
#include "chart/ChartExport.hpp"
#include "chart/SvgCanvas.hpp"
#include "chart/RecordChartSource.hpp"
#include "core/AtomicFile.hpp"
#include "output/TraceExport.hpp"
#include "shell/UserMessages.hpp"
#include "run/Computation.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFontInfo>
#include <QFontMetrics>

#include <mutex>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace velmora::shell {

using chart::ChartOptions;

namespace {

const QString kAppTitle = QStringLiteral("Velmora");
const QString kAllFiles = QStringLiteral("All Files (*)");
const QString kInputFiles =
    QStringLiteral("Input files and reports (*.in *.out);;Input files (*.in);;Reports (*.out);;All files (*)");
const QString kColourBlindKey = QStringLiteral("View/ColourBlindPalette");
// How long the note about a saved report stays before the idle text returns.
constexpr int kNoteMs = 10000;

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      settings_(QStringLiteral("Velmora"), QStringLiteral("Velmora")),
      recent_(settings_, kRecentFiles) {
    setWindowTitle(kAppTitle);
    setWindowIcon(ShellIcons::application());
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // The keys move the chart at once, without a click into it first.
        if (auto* f = qobject_cast<DocumentWindow*>(w)) f->view()->setFocus(Qt::ActiveWindowFocusReason);
        if (statisticsView_ != nullptr) statisticsView_->setView(activeView());
        updateCommands();
    });

    createActions();
    createMenus();
    createToolBar();
    createStatusBar();

    statisticsView_ = new SlaveStatisticsView(this);
    statisticsDock_ = new QDockWidget(QStringLiteral("Slave statistics"), this);
    statisticsDock_->setObjectName(QStringLiteral("SlaveStatistics"));
    statisticsDock_->setWidget(statisticsView_);
    addDockWidget(Qt::RightDockWidgetArea, statisticsDock_);
    statisticsDock_->hide();
    connect(statisticsDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        action(ID_VIEW_SLAVE_STATISTICS)->setChecked(statisticsDock_->isVisible() || visible);
        if (visible) statisticsView_->refresh();
    });
    resize(1000, 720);
    updateCommands();
}

MainWindow::~MainWindow() {
    // Windows going away must not reach a half-destroyed frame.
    disconnect(mdiArea_, nullptr, this, nullptr);
    // Runs stop before any window goes, so no worker outlives its document.
    // The documents themselves are children of the window and go with it,
    // after its views.
    for (Document* d : documents_) {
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
struct ActionSpec {
    int id;
    const char* name;                  // the action's object name
    const char* text;                  // menu text, with its mnemonic
    const char* prompt;                // status-bar prompt
    const char* tip;                   // tool tip; null: the prompt
    const char* keys;                  // portable key text; null: none
    QIcon (*icon)(const QStyle&);      // null: none
    Check check;
    void (*triggered)(MainWindow&);    // null: none
    void (*toggled)(MainWindow&, bool);
};

QIcon newIcon(const QStyle& s) { return s.standardIcon(QStyle::SP_FileIcon); }
QIcon openIcon(const QStyle& s) { return s.standardIcon(QStyle::SP_DialogOpenButton); }
QIcon saveIcon(const QStyle& s) { return s.standardIcon(QStyle::SP_DialogSaveButton); }
QIcon aboutIcon(const QStyle& s) { return s.standardIcon(QStyle::SP_MessageBoxQuestion); }
QIcon exportChartIcon(const QStyle&) { return ShellIcons::exportChart(); }
QIcon computeIcon(const QStyle&) { return ShellIcons::compute(); }

} // namespace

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
        {ID_FILE_PRINT, "actionExportChart", "&Export chart...", "Save the chart as it is shown into a PNG file",
         "Export chart", nullptr, exportChartIcon, Check::No, [](MainWindow& w) { w.onExportChart(); }, nullptr},
        {ID_FILE_EXPORT_TRACE, "actionExportTrace", "Export &trace...",
         "Save the run as a trace for Perfetto or chrome://tracing", "Export trace", nullptr, nullptr, Check::No,
         [](MainWindow& w) { w.onExportTrace(); }, nullptr},
        {ID_COMPUTE, "actionCompute", "Compute Grobner basis ", "Compute Grobner basis", "Compute Grobner basis",
         "Ctrl+D", computeIcon, Check::No, [](MainWindow& w) { w.computeActive(); }, nullptr},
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
         Check::Off, nullptr, [](MainWindow& w, bool) { w.applyChartOptions(); }},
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
         Check::Off, [](MainWindow& w) { w.statisticsDock_->setVisible(w.action(ID_VIEW_SLAVE_STATISTICS)->isChecked()); },
         nullptr},
        {ID_VIEW_SPEEDUP_STUDY, "actionSpeedupStudy", "Speedup s&tudy...",
         "Compute the file with several numbers of slaves and plot the speedup", "Speedup study", nullptr, nullptr,
         Check::No, [](MainWindow& w) { w.openSpeedupStudy(); }, nullptr},
        {ID_WINDOW_NEW, "actionNewWindow", "&New Window", "Open another window for the active document", "New Window",
         nullptr, nullptr, Check::No, [](MainWindow& w) { w.newWindow(w.activeDocument()); }, nullptr},
        {ID_WINDOW_CASCADE, "actionCascade", "&Cascade", "Arrange windows so they overlap", "Cascade Windows", nullptr,
         nullptr, Check::No, [](MainWindow& w) { w.cascade(); }, nullptr},
        {ID_WINDOW_TILE_HORZ, "actionTile", "&Tile", "Arrange windows as non-overlapping tiles", "Tile Windows", nullptr,
         nullptr, Check::No, [](MainWindow& w) { w.mdiArea_->tileSubWindows(); }, nullptr},
        {ID_WINDOW_ARRANGE, "actionArrangeIcons", "&Arrange Icons", "Arrange icons at the bottom of the window",
         "Arrange Icons", nullptr, nullptr, Check::No, [](MainWindow& w) { w.arrangeIcons(); }, nullptr},
        {ID_APP_ABOUT, "actionAbout", "&About Velmora...", "Display program information, version number and copyright",
         "About", nullptr, aboutIcon, Check::No, [](MainWindow& w) { w.onAbout(); }, nullptr},
    };
    for (const ActionSpec& spec : specs) {
        auto* a = new QAction(QString::fromUtf8(spec.text), this);
        a->setObjectName(QString::fromLatin1(spec.name));
        a->setData(spec.id);
        a->setStatusTip(QString::fromUtf8(spec.prompt));
        a->setToolTip(QString::fromUtf8(spec.tip != nullptr ? spec.tip : spec.prompt));
        if (spec.keys != nullptr) a->setShortcut(QKeySequence(QString::fromLatin1(spec.keys), QKeySequence::PortableText));
        if (spec.icon != nullptr) a->setIcon(spec.icon(*style()));
        if (spec.check != Check::No) {
            a->setCheckable(true);
            a->setChecked(spec.check == Check::On);
        }
        if (spec.triggered != nullptr) connect(a, &QAction::triggered, this, [this, f = spec.triggered] { f(*this); });
        if (spec.toggled != nullptr) connect(a, &QAction::toggled, this, [this, f = spec.toggled](bool on) { f(*this, on); });
        actions_.insert(spec.id, a);
    }
    // The palette is the one choice of the View menu that outlives the window.
    action(ID_VIEW_COLOUR_BLIND)->setChecked(settings_.value(kColourBlindKey, false).toBool());

    recentPlaceholder_ = new QAction(QStringLiteral("Recent File"), this);
    recentPlaceholder_->setEnabled(false);
    recentPlaceholder_->setData(ID_FILE_MRU_FILE1);
    for (int i = 0; i < kRecentFiles; ++i) {
        auto* r = new QAction(this);
        r->setData(ID_FILE_MRU_FILE1 + i);
        r->setStatusTip(QStringLiteral("Open this document"));
        connect(r, &QAction::triggered, this, [this, i] {
            if (i < recent_.files().size()) openRecent(recent_.files()[i]);
        });
        recentActions_.append(r);
    }
}

void MainWindow::createMenus() {
    fileMenuEmpty_ = new QMenu(QStringLiteral("&File"), this);
    fileMenuDoc_ = new QMenu(QStringLiteral("&File"), this);
    rebuildFileMenus();
    // Files gone since they were opened leave the list before anyone picks them.
    for (QMenu* m : {fileMenuEmpty_, fileMenuDoc_}) connect(m, &QMenu::aboutToShow, this, &MainWindow::pruneRecentFiles);

    editMenu_ = new QMenu(QStringLiteral("&Edit"), this);
    editMenu_->addSeparator();
    editMenu_->addAction(action(ID_SLAVES));
    editMenu_->addAction(action(ID_VIEW_SPEEDUP_STUDY));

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
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::rebuildWindowList);

    helpMenu_ = new QMenu(QStringLiteral("&Help"), this);
    helpMenu_->addAction(action(ID_APP_ABOUT));

    showMenus(false);
}

void MainWindow::rebuildFileMenus() {
    QList<QAction*> recent;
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
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT})
        fileMenuDoc_->addAction(action(id));
    // Only a document with a run has a trace to give.
    if (runCommandsShown_) fileMenuDoc_->addAction(action(ID_FILE_EXPORT_TRACE));
    fileMenuDoc_->addSeparator();
    fileMenuDoc_->addAction(action(ID_COMPUTE));
    fileMenuDoc_->addAction(action(ID_COMPUTE_AGAIN));
    fileMenuDoc_->addSeparator();
    fileMenuDoc_->addActions(recent);
    fileMenuDoc_->addSeparator();
    fileMenuDoc_->addAction(action(ID_APP_EXIT));
}

void MainWindow::pruneRecentFiles() {
    if (recent_.pruneMissing()) rebuildFileMenus();
}

void MainWindow::rebuildWindowList() {
    for (QAction* a : windowListActions_) {
        windowMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
    if (windows.isEmpty()) return;
    windowListActions_.append(windowMenu_->addSeparator());
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows[i];
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdiArea_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdiArea_->setActiveSubWindow(w); });
        windowListActions_.append(a);
    }
}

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
        menuBar()->addMenu(windowMenu_);
    } else {
        menuBar()->addMenu(fileMenuEmpty_);
        menuBar()->addMenu(viewMenu_);
    }
    menuBar()->addMenu(helpMenu_);
}

void MainWindow::createToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("toolBar59392"));
    toolBar_->setIconSize(QSize(26, 15));
    toolBar_->setMovable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->addAction(action(ID_FILE_NEW));
    toolBar_->addAction(action(ID_FILE_OPEN));
    toolBar_->addAction(action(ID_FILE_SAVE));
    toolBar_->addSeparator();
    toolBar_->addAction(action(ID_FILE_PRINT));
    toolBar_->addSeparator();
    toolBar_->addAction(action(ID_COMPUTE));
    toolBar_->addAction(action(ID_APP_ABOUT));
    QAction* toggle = action(ID_VIEW_TOOLBAR);
    connect(toggle, &QAction::toggled, toolBar_, &QToolBar::setVisible);
    connect(toolBar_, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

void MainWindow::createStatusBar() {
    idleLabel_ = new QLabel(QStringLiteral("Ready"));
    statusBar()->addWidget(idleLabel_, 1);
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* l = new QLabel(QString::fromLatin1(indicator));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        statusBar()->addPermanentWidget(l);
    }
}

QString MainWindow::idleText() const {
    return idleLabel_->text();
}

DocumentWindow* MainWindow::makeFrame(Document* doc) {
    auto* view = new shell::ChartView(doc);
    view->setOptions(chartOptions());
    auto* frame = new DocumentWindow(view);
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
    auto doc = std::make_unique<Document>(this);
    if (!doc->open(path, this)) return nullptr;
    recent_.add(path);
    rebuildFileMenus();
    Document* d = doc.release();
    documents_.push_back(d);
    connect(d, &Document::allViewsClosed, this, &MainWindow::documentClosed);
    connect(d, &Document::stateChanged, this, &MainWindow::updateCommands);
    connect(d, &Document::titleChanged, this, [this, d] {
        updateFrameTitles(d);
        updateCommands();
    });
    makeFrame(d);
    return d;
}

DocumentWindow* MainWindow::newWindow(Document* doc) {
    if (doc == nullptr) return nullptr;
    return makeFrame(doc);
}

void MainWindow::closeDocument(Document* doc) {
    if (doc == nullptr) return;
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        auto* f = qobject_cast<DocumentWindow*>(w);
        if (f != nullptr && f->view()->document() == doc) f->close();
    }
}

void MainWindow::documentClosed(Document* doc) {
    const auto it = std::find(documents_.begin(), documents_.end(), doc);
    if (it == documents_.end()) return;
    documents_.erase(it);
    // Its run stops and its worker is joined when the document is deleted.
    doc->stopRun();
    doc->deleteLater();
    updateCommands();
}

shell::ChartView* MainWindow::activeView() const {
    auto* f = qobject_cast<DocumentWindow*>(mdiArea_->activeSubWindow());
    if (f == nullptr) {
        // While the main window is inactive the workspace names no active frame; use the top one.
        const QList<QMdiSubWindow*> list = mdiArea_->subWindowList(QMdiArea::StackingOrder);
        for (auto it = list.rbegin(); it != list.rend() && f == nullptr; ++it)
            if (!(*it)->isHidden()) f = qobject_cast<DocumentWindow*>(*it);
    }
    return f != nullptr ? f->view() : nullptr;
}

Document* MainWindow::activeDocument() const {
    shell::ChartView* v = activeView();
    return v != nullptr ? v->document() : nullptr;
}

bool MainWindow::saveActive() {
    Document* doc = activeDocument();
    // A document made by File New has no file and no run: nothing to save.
    if (doc == nullptr || doc->path().isEmpty()) return false;
    return reportSaved(doc, doc->path(), doc->save(doc->path()));
}

bool MainWindow::reportSaved(Document* doc, const QString& path, bool saved) {
    // The report goes beside the input under a name of its own: say which.
    if (saved && doc->computation() != nullptr) {
        const QString report = Document::reportPath(path, doc->computation()->settings().numSlaves);
        statusBar()->showMessage(QStringLiteral("Report saved to %1").arg(QFileInfo(report).fileName()), kNoteMs);
    }
    return saved;
}

ChartOptions MainWindow::chartOptions() const {
    ChartOptions o;
    o.labels = action(ID_VIEW_LABELS)->isChecked();
    o.palette = action(ID_VIEW_COLOUR_BLIND)->isChecked() ? chart::ChartPalette::colourBlind()
                                                          : chart::ChartPalette::standard();
    return o;
}

void MainWindow::applyChartOptions() {
    const ChartOptions o = chartOptions();
    for (QMdiSubWindow* w : mdiArea_->subWindowList())
        if (auto* f = qobject_cast<DocumentWindow*>(w)) f->view()->setOptions(o);
}

Document* MainWindow::computeAgain() {
    Document* finished = activeDocument();
    if (finished == nullptr || finished->computation() == nullptr || finished->path().isEmpty()) return nullptr;
    // A new document on the same file; the run it is compared with stays as it is.
    Document* doc = openDocument(finished->path());
    if (doc == nullptr) return nullptr;
    doc->copySettings(*finished);
    if (!doc->editSettings(this)) {
        closeDocument(doc);            // Cancel: as if nothing had been chosen
        return nullptr;
    }
    doc->compute();
    return doc;
}

bool MainWindow::saveActiveAs() {
    Document* doc = activeDocument();
    if (doc == nullptr || doc->computation() == nullptr) return false;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), doc->path(), kAllFiles, nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return false;
    return reportSaved(doc, path, doc->save(path));
}

void MainWindow::computeActive() {
    shell::ChartView* v = activeView();
    // The enable query: a keyboard command is refused like a disabled menu item.
    if (v == nullptr || !v->computeEnabled()) return;
    v->document()->compute();
}

void MainWindow::editSettingsActive() {
    Document* doc = activeDocument();
    if (doc != nullptr) doc->editSettings(this);
}

bool MainWindow::exportChart(const QString& path) {
    shell::ChartView* v = activeView();
    if (v == nullptr || path.isEmpty()) return false;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        // The same chart drawn by the same painter into SVG, at the view's size.
        const Computation* run = v->document()->computation();
        std::string svg;
        if (run != nullptr) {
            std::lock_guard lock(run->mutex());
            if (run->record().started()) {
                chart::ChartOptions options = v->options();
                options.timeUnit = run->record().unit() == TimeUnit::Microseconds ? "\u00b5s" : "ms";
                // Measured with the view's font: the SVG is laid out as the window draws.
                const QFontMetrics metrics(v->font());
                chart::SvgCanvas canvas(
                    v->width(), v->height(),
                    [&metrics](const std::string& text) {
                        return chart::TextExtent{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
                    },
                    v->font().family().toStdString(), QFontInfo(v->font()).pixelSize());
                chart::ChartPainter(chart::RecordChartSource(run->record()), v->range(), canvas, options).paint();
                svg = canvas.document();
            }
        }
        if (svg.empty()) svg = chart::SvgCanvas(v->width(), v->height()).document();
        if (writeFileAtomically(path.toStdString(),
                                [&svg](std::FILE* f) { std::fwrite(svg.data(), 1, svg.size(), f); }) == 0)
            return true;
        UserMessages::warn(this, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (v->grab().save(path, "PNG")) return true;
    UserMessages::warn(this, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
    return false;
}

void MainWindow::onExportChart() {
    Document* doc = activeDocument();
    if (doc == nullptr) return;
    QString suggestion = doc->path().isEmpty() ? doc->title() : doc->path();
    if (suggestion.endsWith(QStringLiteral(".in"))) suggestion.chop(3);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export chart"), suggestion + QStringLiteral(".png"),
                                                      QStringLiteral("PNG images (*.png);;SVG images (*.svg)"));
    exportChart(path);
}

bool MainWindow::exportTrace(const QString& path) {
    Document* doc = activeDocument();
    const Computation* run = doc != nullptr ? doc->computation() : nullptr;
    if (run == nullptr || path.isEmpty()) return false;
    const std::string input = QFileInfo(doc->path()).fileName().toStdString();
    bool written = false;
    const int error = writeFileAtomically(path.toStdString(),
                                          [&](std::FILE* f) { written = writeTrace(f, *run, input); });
    if (error == 0 && written) {
        statusBar()->showMessage(QStringLiteral("Trace saved to %1").arg(QFileInfo(path).fileName()), kNoteMs);
        return true;
    }
    UserMessages::warn(this, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
    return false;
}

void MainWindow::onExportTrace() {
    Document* doc = activeDocument();
    if (doc == nullptr || doc->computation() == nullptr) return;
    QString suggestion = doc->path();
    if (suggestion.endsWith(QStringLiteral(".in"))) suggestion.chop(3);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export trace"), suggestion + QStringLiteral(".trace.json"),
                                                      QStringLiteral("Trace files (*.json)"));
    exportTrace(path);
}

SpeedupStudyWindow* MainWindow::openSpeedupStudy() {
    Document* doc = activeDocument();
    if (doc == nullptr || doc->computation() == nullptr || doc->path().isEmpty()) return nullptr;
    auto* study = new SpeedupStudyWindow(doc->path(), doc->computation()->settings(), doc->computation()->options(), this);
    study->setAttribute(Qt::WA_DeleteOnClose);
    study->show();
    return study;
}

void MainWindow::onOpen() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), kInputFiles);
    if (!path.isEmpty()) openDocument(path);
}

void MainWindow::openRecent(const QString& path) {
    if (openDocument(path) == nullptr && !QFileInfo::exists(path)) {
        recent_.remove(path);
        rebuildFileMenus();
    }
}

void MainWindow::onAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::cascade() {
    // The workspace cascades each frame at its size hint, and a chart has
    // none to give: the frames would shrink to their title bars. It places
    // them; each then gets two thirds of the workspace, enough to read.
    mdiArea_->cascadeSubWindows();
    const QSize area = mdiArea_->viewport()->size();
    const QSize size(std::max(area.width() * 2 / 3, 200), std::max(area.height() * 2 / 3, 150));
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        if (w->isMinimized() || w->isHidden()) continue;
        w->resize(size.expandedTo(w->minimumSizeHint()));
    }
    if (QMdiSubWindow* active = mdiArea_->activeSubWindow()) {
        if (auto* f = qobject_cast<DocumentWindow*>(active)) f->view()->setFocus();
    }
}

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

void MainWindow::updateCommands() {
    shell::ChartView* view = activeView();
    Document* doc = view != nullptr ? view->document() : nullptr;
    const bool hasDoc = doc != nullptr;
    showMenus(hasDoc);
    action(ID_COMPUTE)->setEnabled(view != nullptr && view->computeEnabled());
    action(ID_SLAVES)->setEnabled(hasDoc && doc->settingsEnabled());
    action(ID_COMPUTE_AGAIN)->setEnabled(hasDoc && doc->computation() != nullptr && !doc->path().isEmpty());
    action(ID_VIEW_WHOLE_RUN)->setEnabled(hasDoc && doc->record() != nullptr);
    const bool hasRun = hasDoc && doc->computation() != nullptr;
    action(ID_FILE_EXPORT_TRACE)->setEnabled(hasRun);
    action(ID_VIEW_SPEEDUP_STUDY)->setEnabled(hasRun && !doc->path().isEmpty());
    if (hasRun != runCommandsShown_) {
        runCommandsShown_ = hasRun;
        rebuildFileMenus();
    }
    if (statisticsView_ != nullptr) statisticsView_->setView(view);
    for (int id : {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_WINDOW_NEW, ID_WINDOW_CASCADE,
                   ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE})
        action(id)->setEnabled(hasDoc);
    // A report opened is shown as it is: there is nothing to save.
    if (hasDoc && doc->report() != nullptr) {
        action(ID_FILE_SAVE)->setEnabled(false);
        action(ID_FILE_SAVE_AS)->setEnabled(false);
    }
    // A maximised frame puts its own title in brackets after the program's ("Velmora - [name]").
    QMdiSubWindow* sub = mdiArea_->activeSubWindow();
    if (sub == nullptr || !sub->isMaximized())
        setWindowTitle(hasDoc ? kAppTitle + QStringLiteral(" - ") + doc->title() : kAppTitle);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Stop every run first (a worker may wait inside a notice), then the
    // windows go, and each document with its last window.
    for (Document* d : documents_) d->stopRun();
    mdiArea_->closeAllSubWindows();
    event->accept();
}

} // namespace velmora::shell
