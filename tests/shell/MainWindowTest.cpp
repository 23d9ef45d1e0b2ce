/*
 * Tests the desktop main window end to end through a fixture that supplies the window as `frame`,
 * a scratch directory `dir` and helpers that copy example inputs, pump events until a condition
 * holds and answer message boxes. Each test drives commands by triggering the window's actions by
 * id, waits for the worker with `waitUntil`, and reads a run's record only while holding the
 * computation's mutex, because the worker writes it. Reports are checked against the batch tool's
 * output after the lines that depend on timing are filtered out. The last test starts the built
 * programs with no display variables set.
 */
#include "shell/ChartView.hpp"
#include "groebner/GBasis.hpp"
#include "shell/DocumentWindow.hpp"
#include "shell/MainWindow.hpp"
#include "shell/Document.hpp"
#include "shell/CommandIds.hpp"
#include "shell/CommandLine.hpp"
#include "shell/RunSettingsDialog.hpp"
#include "shell/SlaveStatisticsView.hpp"
#include "support/MainWindowFixture.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QPointer>
#include <QProcess>
#include <QTextStream>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

using namespace velmora::shell;
using velmora::shell::ChartView;
using namespace velmora::testing;

namespace {

// Adds readers for the menu bar, so tests can compare the whole menu layout as one string list.
class MainWindowTest : public MainWindowFixture {
protected:
    // Menu titles in menu bar order; the list changes with the window's state: three menus with no
    // document, six once one is open.
    QStringList menuTitles() const {
        QStringList t;
        for (QAction* a : frame->menuBar()->actions()) t << a->text();
        return t;
    }
    // Takes the first menu in the bar, so it is the File menu only while File stays first;
    // separators read as "-" so their positions can be compared too.
    QStringList fileMenu() const {
        QStringList t;
        for (QAction* a : frame->menuBar()->actions().first()->menu()->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    }
};

// Checks menus, toolbar, shortcuts and tips both before and after a document exists.
TEST_F(MainWindowTest, MenusToolbarAndStatusBar) {
    EXPECT_EQ(menuTitles(), (QStringList{"&File", "&View", "&Help"}));
    // With no document there is nothing to close, save or compute, so File holds only New, Open,
    // the recent files and Exit.
    EXPECT_EQ(fileMenu(), (QStringList{"&New", "&Open...", "-", "Recent File", "-", "E&xit"}));
    EXPECT_EQ(frame->idleText(), "Ready");
    EXPECT_EQ(frame->windowTitle(), "Velmora");

    // Documents made by File New are numbered in order of creation: Velmor1, then Velmor2.
    Document* doc = frame->newDocument();
    EXPECT_EQ(doc->title(), "Velmor1");
    EXPECT_EQ(frame->newDocument()->title(), "Velmor2");
    EXPECT_TRUE(frame->windowTitle().startsWith("Velmora - ")) << frame->windowTitle().toStdString();
    EXPECT_TRUE(frame->windowTitle().contains("Velmor2"));
    // Edit, Run and Window appear only once a document is open.
    EXPECT_EQ(menuTitles(), (QStringList{"&File", "&Edit", "&View", "&Run", "&Window", "&Help"}));
    EXPECT_EQ(fileMenu(), (QStringList{"&New", "&Open...", "&Close", "&Save", "Save &As...", "&Export chart...", "-",
                                       "Compute Grobner basis ", "Compute &again with other settings...", "-",
                                       "Recent File", "-", "E&xit"}));
    // Either no sub-window is active or the active one fills the workspace.
    EXPECT_TRUE(frame->mdiArea()->activeSubWindow() == nullptr || frame->mdiArea()->activeSubWindow()->isMaximized());

    QList<int> toolbar;
    // A separator is recorded as 0; any other toolbar action carries its command id in `data()`,
    // so the toolbar is compared as a list of ids.
    for (QAction* a : frame->toolBar()->actions()) toolbar << (a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(toolbar, (QList<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_EXPORT_CHART, 0, ID_COMPUTE,
                                   ID_STOP, ID_APP_ABOUT}));

    // One row per command: its id, its shortcut text ("" for none), its status-bar prompt and its
    // tooltip.
    struct Cmd {
        int id;
        const char* shortcut;
        const char* prompt;
        const char* tip;
    };
    const Cmd cmds[] = {
        {ID_FILE_NEW, "Ctrl+N", "Create a new document", "New"},
        {ID_FILE_OPEN, "Ctrl+O", "Open an existing document", "Open"},
        {ID_FILE_SAVE, "Ctrl+S", "Save the active document", "Save"},
        {ID_COMPUTE, "Ctrl+D", "Compute Grobner basis", "Compute Grobner basis"},
        {ID_SLAVES, "", "Set the number of slaves", "Set the number of slaves"},
        {ID_WINDOW_NEW, "", "Open another window for the active document", "New Window"},
        {ID_VIEW_STATUS_BAR, "", "Show or hide the status bar", "Toggle StatusBar"},
        {ID_APP_EXIT, "Ctrl+Q", "Quit the application; prompts to save documents", "Exit"},
        {ID_FILE_CLOSE, "Ctrl+W", "Close the active document", "Close"},
        {ID_FILE_SAVE_AS, "Ctrl+Shift+S", "Save the active document with a new name", "Save As"},
        {ID_VIEW_WHOLE_RUN, "Ctrl+0", "Show the whole run", "Whole run"},
    };
    // The id is streamed into each failure message, so a mismatch names the command it belongs to.
    for (const Cmd& c : cmds) {
        QAction* a = frame->action(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(a->shortcut().toString(), c.shortcut) << c.id;
        EXPECT_EQ(a->statusTip(), c.prompt) << c.id;
        EXPECT_EQ(a->toolTip(), c.tip) << c.id;
    }
    // Every key is bound once in the window, frames included: an ambiguous key does nothing.
    frame->newWindow(frame->activeDocument());
    // Counts each key over every QAction under the window, including the actions of the second
    // document window opened just above, so a key bound both in the frame and in a window would
    // count 2.
    QHash<QString, int> bound;
    for (QAction* a : frame->findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts()) ++bound[k.toString()];
    for (const char* key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+W", "Ctrl+Shift+S", "Ctrl+Q", "Ctrl+D", "Ctrl+0"})
        EXPECT_EQ(bound.value(key), 1) << key;
    // A document made by File New: Compute is offered but does nothing; nothing to set or save.
    EXPECT_TRUE(frame->action(ID_COMPUTE)->isEnabled());
    // A File New document has nothing to compute, so triggering Compute leaves it Empty.
    frame->action(ID_COMPUTE)->trigger();
    EXPECT_EQ(frame->activeDocument()->state(), Document::State::Empty);
    EXPECT_FALSE(frame->action(ID_SLAVES)->isEnabled());
    // Nothing has been computed, so Save returns false.
    EXPECT_FALSE(frame->saveActive());
}

// Opens five files and expects only the four most recent to survive a restart.
TEST_F(MainWindowTest, RecentFilesKeepTheLastFourAcrossRestarts) {
    QStringList opened;
    // `opened.prepend` keeps the newest first; after five opens the list is f4..f0, and
    // `removeLast` drops f0, giving the four entries the window keeps.
    for (int i = 0; i < 5; ++i) {
        const QString p = copyExample(dir, "sample.in", QStringLiteral("f%1.in").arg(i));
        ASSERT_NE(frame->openDocument(p), nullptr);
        opened.prepend(QFileInfo(p).absoluteFilePath());
    }
    opened.removeLast();
    EXPECT_EQ(frame->recentFiles().files(), opened);
    // The newest file gets the menu accelerator 1.
    EXPECT_TRUE(fileMenu().contains("&1 f4.in"));
    // The window is destroyed and a new one built; the list must come back, so it is stored
    // outside the window object.
    frame.reset();
    frame = std::make_unique<MainWindow>();
    EXPECT_EQ(frame->recentFiles().files(), opened);
}

// Lines of a report that cannot depend on timing: parameters, sizes and
// counts, the number of slaves, the basis, and the shape of the events.
QStringList stableLines(const QString& path) {
    // The result of `open` is not checked; the caller's `gui.size() > 15` check is what notices a
    // report that could not be read.
    QFile f(path);
    f.open(QIODevice::ReadOnly | QIODevice::Text);
    QStringList out;
    bool inEvents = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        // Any line mentioning "sec" or "speedup" carries a timing, so it is dropped wherever it
        // occurs.
        if (line.contains("sec") || line.contains("speedup")) continue;
        // Once the PARALLEL header is seen, `inEvents` stays true to the end of the file.
        if (line.startsWith("--------------- PARALLEL")) inEvents = true;
        // Inside the events section only the "number of events" lines and the "---" rule lines
        // survive; the PARALLEL header itself starts with "---" and is kept.
        if (inEvents && !line.contains("number of events") && !line.startsWith("---")) continue;
        // An event line containing "slave #" loses whatever precedes that text, so only the slave
        // number and its count are compared.
        out << (inEvents && line.contains("slave #") ? line.mid(line.indexOf("slave #")) : line);
    }
    return out;
}

// Runs the same input through the window and through the command-line tool, and compares the
// timing-free lines of both reports.
TEST_F(MainWindowTest, ComputedReportMatchesTheBatchTool) {
    for (const char* name : {"sample.in", "cyclic4.in"}) {
        // The "gui-" and "cli-" prefixes keep the two inputs and their reports apart in the one
        // directory.
        const QString input = copyExample(dir, name, QStringLiteral("gui-") + name);
        Document* doc = frame->openDocument(input);
        ASSERT_NE(doc, nullptr);
        ChartView* view = frame->activeView();
        ASSERT_EQ(view->document(), doc);
        EXPECT_TRUE(frame->action(ID_COMPUTE)->isEnabled());
        frame->action(ID_COMPUTE)->trigger();
        // Compute and the slave settings are disabled as soon as a run starts, and Compute stays
        // disabled after the run finishes.
        EXPECT_FALSE(frame->action(ID_COMPUTE)->isEnabled());
        EXPECT_FALSE(frame->action(ID_SLAVES)->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return finished(doc); })) << name;
        // At least one notice is accepted even for a short run, because the final notice always
        // repaints.
        EXPECT_GE(view->acceptedNotices(), 1); // the final notice always repaints
        EXPECT_FALSE(frame->action(ID_COMPUTE)->isEnabled());
        ASSERT_TRUE(frame->saveActive());

        const QString cliInput = copyExample(dir, name, QStringLiteral("cli-") + name);
        const QString cliReport = dir.filePath(QStringLiteral("cli-%1.out").arg(name));
        QProcess cli;
        // `-n 10` matches the window's default of 10 slaves, which is the count in the report name
        // the window uses.
        cli.start(VELMORA_CLI_PATH, {"-n", "10", "-o", cliReport, cliInput});
        // The tool gets up to 60 seconds; stderr is printed if it fails, to show why.
        ASSERT_TRUE(cli.waitForFinished(60000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

        // The window's report sits beside its input, named for 10 slaves; for katsura6.in the name
        // is katsura6.s10.out, as the Save test further down shows.
        const QStringList gui = stableLines(Document::reportPath(input, 10));
        // Requiring more than 15 lines stops two empty or unreadable reports from comparing equal.
        EXPECT_GT(gui.size(), 15);
        EXPECT_EQ(gui, stableLines(cliReport)) << name;
    }
}

// Opening a file that fails to load must not disturb a run already under way in another document.
TEST_F(MainWindowTest, ABadFileLeavesARunningDocumentAlone) {
    Document* running = frame->openDocument(copyExample(dir, "cyclic4.in", "cyclic4.in"));
    ASSERT_NE(running, nullptr);
    // No events are processed between here and the first check, so the worker is still held at its
    // first notice.
    frame->computeActive();
    // Without events handled, the worker waits inside its first notice: still running.
    ASSERT_EQ(running->state(), Document::State::Computing);
    {
        MessageCapture messages;
        // The bad file is rejected with one message and no document.
        EXPECT_EQ(frame->openDocument(writeFile(dir, "bad.in", "COEFFRING Zp\nCHAR 4\n")), nullptr);
        ASSERT_EQ(messages.texts.size(), 1);
    }
    // The failed open adds no document; only the running one remains.
    EXPECT_EQ(frame->documents().size(), 1u);
    EXPECT_EQ(running->state(), Document::State::Computing);
    // `waitUntil` processes events, which lets the worker go past its notices and finish.
    ASSERT_TRUE(waitUntil([&] { return finished(running); }));
    EXPECT_EQ(frame->activeDocument(), running);
    ASSERT_TRUE(frame->saveActive());
}

// Closes a running document, then quits the whole window mid-run, and expects the document to be
// deleted each time.
TEST_F(MainWindowTest, ClosingDuringARunStopsItWithoutDeadlock) {
    // Long enough that the close lands while the worker is busy. Each close
    // asks first, and Discard lets it go.
    QuestionCapture questions({QMessageBox::Discard});
    // The example is opened in place, not copied; Discard answers every question, so no report is
    // saved.
    const QString input = examplePath("katsura6.in");
    for (bool quit : {false, true}) {
        Document* doc = frame->openDocument(input);
        ASSERT_NE(doc, nullptr);
        frame->computeActive();
        QPointer<Document> watch(doc);
        // The predicate is never true, so this only pumps events for 200 ms while the worker runs;
        // the return value is ignored.
        waitUntil([] { return false; }, 200); // let it run and notify a while
        if (quit) {
            // Quitting closes the window and then destroys it, so `frame` is null after this
            // branch.
            frame->close();
            frame.reset();
        } else {
            frame->closeDocument(doc);
        }
        // The QPointer turns null once the Document is deleted; 20 seconds leaves time for the
        // worker to stop.
        EXPECT_TRUE(waitUntil([&] { return watch.isNull(); }, 20000));
        // `frame` is null after the quit, so the loop ends before `frame->documents()` would be
        // called on it.
        if (quit) break;
        EXPECT_TRUE(frame->documents().empty());
    }
}

// A second window on a document gets no notices, and closing the first view while the run is going
// must not break it.
TEST_F(MainWindowTest, NewWindowGetsNoNoticesAndClosingTheFirstViewIsSafe) {
    Document* doc = frame->openDocument(copyExample(dir, "cyclic4.in", "cyclic4.in"));
    ASSERT_NE(doc, nullptr);
    QPointer<ChartView> first = frame->activeView();
    DocumentWindow* second = frame->newWindow(doc);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isMaximized());
    // The second window on a document gets the ":2" suffix.
    EXPECT_EQ(second->windowTitle(), "cyclic4.in:2");
    changeSettings(*doc, [](velmora::RunSettings& s) { s.secondsPerByte = 1e-3; }); // messages that take visible time
    doc->compute();
    // The view's parent is its MDI sub-window; closing that removes the first view while the run
    // is going.
    first->parentWidget()->close(); // the first view goes during the run
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return finished(doc); }));
    // Even after the first view is gone, the second view has counted no received notices.
    EXPECT_EQ(second->view()->receivedNotices(), 0);
    EXPECT_EQ(frame->documents().size(), 1u);
}

// Checks that the view shows the whole run at the end, and how keys and double-clicks move and
// zoom the visible range.
TEST_F(MainWindowTest, ViewFollowsTheRunAndAnswersKeysAndDoubleClicks) {
    Document* doc = frame->openDocument(copyExample(dir, "cyclic4.in", "cyclic4.in"));
    ASSERT_NE(doc, nullptr);
    changeSettings(*doc, [](velmora::RunSettings& s) { s.secondsPerByte = 1e-3; });
    ChartView* view = frame->activeView();
    // A fixed size makes the key steps and double-click points give the same numbers on every run.
    view->resize(1000, 600);
    doc->compute();
    ASSERT_TRUE(waitUntil([&] { return finished(doc); }));
    int wall = 0;
    {
        std::lock_guard lock(doc->computation()->mutex());
        wall = doc->computation()->record().wallTime();
    }
    // A run longer than 200 leaves the range 100..180 inside it.
    ASSERT_GT(wall, 200);
    EXPECT_EQ(view->range().start(), 0); // the final notice shows the whole run
    EXPECT_EQ(view->range().end(), wall);

    // The range 100..180 is 80 wide; Right moves it by 16, a fifth of the width, so the start
    // becomes 116; two Lefts then move it back by 32, to 84.
    view->setRange(100, 180);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &right);
    EXPECT_EQ(view->range().start(), 116); // Right shows later times
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &left);
    QCoreApplication::sendEvent(view, &left);
    EXPECT_EQ(view->range().start(), 84); // Left earlier ones
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &home);
    // Home brings back the whole run, 0..wall.
    EXPECT_EQ(view->range().start(), 0); // Home the whole run
    EXPECT_EQ(view->range().end(), wall);
    view->setRange(0, 80);

    const int w = view->width();
    // A left double-click at the horizontal centre zooms in: width 80 becomes 40.
    QMouseEvent in(QEvent::MouseButtonDblClick, QPointF(w / 2, 10), QPointF(w / 2, 10), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(view, &in);
    EXPECT_EQ(view->range().width(), 40);
    // A right double-click zooms back out: width 40 becomes 80.
    QMouseEvent out(QEvent::MouseButtonDblClick, QPointF(0, 10), QPointF(0, 10), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(view, &out);
    EXPECT_EQ(view->range().width(), 80);

    // The picture of the chart as shown.
    const QString png = dir.filePath("chart.png");
    // Writes the chart as currently shown to a PNG, which must load as an image.
    ASSERT_TRUE(frame->exportChart(png));
    EXPECT_FALSE(QImage(png).isNull());
}

// Until it is computed, an opened document's view lists the file, ring, polynomial count and
// settings, and the lines are really painted.
TEST_F(MainWindowTest, AnOpenedFileShowsWhatItHoldsUntilCompute) {
    const QString input = copyExample(dir, "sample.in", "sample.in");
    Document* doc = frame->openDocument(input);
    ASSERT_NE(doc, nullptr);
    ChartView* view = frame->activeView();
    // The file path is expected in native separators; the settings line shows the default 10
    // slaves and 3e-07 seconds per byte.
    const QStringList expected = {
        "File: " + QDir::toNativeSeparators(input),
        "Ring: Z/32003, 3 variables (x y z), order GLEX, COMMUTATIVE",
        "Polynomials: 2",
        "Settings: 10 slaves, 3e-07 seconds per byte (Edit \u203a Number of slaves...)",
        "",
        "Ctrl+D computes the Gr\u00f6bner basis (File \u203a Compute Grobner basis).",
    };
    EXPECT_EQ(view->summaryLines(), expected);
    // The lines are drawn: dark pixels on the white window.
    const auto darkPixels = [&] {
        const QImage image = view->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    // More than 200 dark pixels means the summary text was drawn.
    EXPECT_GT(darkPixels(), 200);

    // The summary follows the settings dialog.
    QTimer::singleShot(0, [] {
        // `trigger` blocks in the dialog's own event loop, so the zero-delay timer runs inside it
        // and finds the dialog as the active modal widget.
        auto* d = qobject_cast<RunSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->numSlavesEdit()->setText("4");
        d->okButton()->click();
    });
    frame->action(ID_SLAVES)->trigger();
    EXPECT_TRUE(view->summaryLines()[3].startsWith("Settings: 4 slaves, 3e-07 seconds per byte"));

    frame->action(ID_COMPUTE)->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished(doc); }));
    // A computed document shows its chart, and the summary lines are gone.
    EXPECT_TRUE(view->summaryLines().isEmpty());
    frame->newDocument();
    EXPECT_TRUE(frame->activeView()->summaryLines().isEmpty());
    EXPECT_EQ(darkPixels(), 0) << "File New still shows an empty window";
}

// Whichever chart window opens or is activated takes keyboard focus.
TEST_F(MainWindowTest, TheChartHasTheKeysWhenItsWindowOpensOrIsActivated) {
    frame->activateWindow();
    // Focus moves only inside the active top-level window, so the test waits up to 5 seconds for
    // it.
    ASSERT_TRUE(waitUntil([&] { return frame->isActiveWindow(); }, 5000));
    Document* a = frame->openDocument(copyExample(dir, "sample.in", "a.in"));
    ASSERT_NE(a, nullptr);
    ChartView* viewA = frame->activeView();
    EXPECT_EQ(QApplication::focusWidget(), viewA);
    Document* b = frame->openDocument(copyExample(dir, "sample.in", "b.in"));
    ASSERT_NE(b, nullptr);
    ChartView* viewB = frame->activeView();
    ASSERT_NE(viewA, viewB);
    EXPECT_EQ(QApplication::focusWidget(), viewB);
    // The view's parent is its sub-window; activating that must hand focus back to view A.
    frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(viewA->parentWidget()));
    EXPECT_EQ(QApplication::focusWidget(), viewA);
    frame->action(ID_WINDOW_CASCADE)->trigger();
    // After Cascade, either view may be the active one, but a chart still has the focus.
    EXPECT_TRUE(QApplication::focusWidget() == viewA || QApplication::focusWidget() == viewB);
}

// After Cascade and after Tile, no window is maximised, each has at least a third of the workspace
// in both directions and its own position; a window opened afterwards is maximised again.
TEST_F(MainWindowTest, CascadeAndTileLeaveWindowsToReadAndNewOnesOpenMaximised) {
    for (const char* name : {"a.in", "b.in", "c.in"})
        ASSERT_NE(frame->openDocument(copyExample(dir, "sample.in", name)), nullptr);
    const QSize area = frame->mdiArea()->viewport()->size();
    for (int id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ}) {
        frame->action(id)->trigger();
        // Lets the new arrangement lay out before sizes and positions are read.
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow*> windows = frame->mdiArea()->subWindowList();
        ASSERT_EQ(windows.size(), 3);
        QSet<int> lefts;
        for (QMdiSubWindow* w : windows) {
            EXPECT_FALSE(w->isMaximized()) << id;
            // A third of the workspace at least, in both directions.
            EXPECT_GE(w->widget()->height(), area.height() / 3) << id;
            EXPECT_GE(w->widget()->width(), area.width() / 3) << id;
            // Folds x and y into one int so the set counts distinct places; this holds while y
            // stays below 10000.
            lefts.insert(w->x() * 10000 + w->y());
        }
        EXPECT_EQ(lefts.size(), 3) << "each window in a place of its own";
    }
    // A window opened after the arrangement still opens maximised.
    DocumentWindow* more = frame->newWindow(frame->activeDocument());
    EXPECT_TRUE(more->isMaximized());
}

// Checks that each chart's statistics box fits wholly inside its view and inside the workspace,
// beside the dock, tiled and cascaded.
TEST_F(MainWindowTest, TheStatisticsBoxIsWholeWithTheDockOpenTiledAndCascaded) {
    frame->resize(1400, 1000);
    for (const char* name : {"a.in", "b.in", "c.in"}) {
        Document* doc = frame->openDocument(copyExample(dir, "cyclic4.in", name));
        ASSERT_NE(doc, nullptr);
        // Three slaves with counted cost give each document a statistics table of 3 rows.
        changeSettings(*doc, [](velmora::RunSettings& s) {
            s.numSlaves = 3;
            s.costSource = velmora::CostSource::Counted;
        });
        doc->compute();
        ASSERT_TRUE(waitUntil([&] { return finished(doc); }));
    }
    // Opens the slave statistics dock, which narrows the workspace.
    frame->action(ID_VIEW_SLAVE_STATISTICS)->trigger();
    QWidget* workspace = frame->mdiArea()->viewport();
    const auto check = [&](const char* arrangement) {
        QCoreApplication::processEvents();
        int shown = 0;
        for (QMdiSubWindow* w : frame->mdiArea()->subWindowList()) {
            ChartView* v = qobject_cast<DocumentWindow*>(w)->view();
            // A view of zero size sits behind the maximised window and is skipped.
            if (v->width() == 0 || v->height() == 0) continue; // behind the maximised window
            v->grab();                                         // one paint at the size the window has
            const velmora::chart::ChartRect b = v->statisticsBox();
            // An empty box means no legend was drawn for that view, so it is not counted.
            if (b.right <= b.left) continue; // a window too low for a legend has none
            ++shown;
            // The chart rectangle's right and bottom are exclusive while QRect's corner form is
            // inclusive, hence the -1 on both.
            const QRect box(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
            EXPECT_TRUE(v->rect().contains(box)) << arrangement;
            // Nor does the workspace's edge cut it.
            const QRect inWorkspace(v->mapTo(workspace, box.topLeft()), box.size());
            // Maps the box into workspace coordinates, so a box cut off by the workspace edge
            // fails even when it fits inside its own view.
            EXPECT_TRUE(workspace->rect().contains(inWorkspace))
                << arrangement << ": " << inWorkspace.right() << "," << inWorkspace.bottom() << " in "
                << workspace->width() << "x" << workspace->height();
        }
        // At least one legend must have been checked in each arrangement.
        EXPECT_GT(shown, 0) << arrangement;
    };
    check("maximised beside the dock");
    frame->action(ID_WINDOW_TILE_HORZ)->trigger();
    check("tiled");
    frame->action(ID_WINDOW_CASCADE)->trigger();
    check("cascaded");

    // The dock shows every column of its table without scrolling.
    auto* statistics = qobject_cast<SlaveStatisticsView*>(frame->slaveStatisticsDock()->widget());
    ASSERT_NE(statistics, nullptr);
    QCoreApplication::processEvents();
    // One row per slave: 3, as set above.
    ASSERT_EQ(statistics->table()->rowCount(), 3);
    // The header's total width fits the viewport, so every column shows without a horizontal
    // scroll.
    EXPECT_LE(statistics->table()->horizontalHeader()->length(), statistics->table()->viewport()->width());
}

// Answers the settings dialog that `trigger` opens: the slaves given, or Cancel.
void answerSettings(const char* slaves) {
    // Must be called before the trigger that opens the dialog: the zero-delay timer fires once the
    // dialog's modal loop is running; a null `slaves` cancels it.
    QTimer::singleShot(0, [slaves] {
        auto* d = qobject_cast<RunSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        if (slaves == nullptr) {
            d->reject();
            return;
        }
        d->numSlavesEdit()->setText(slaves);
        d->okButton()->click();
    });
}

// Compute Again with new settings opens a second document on the same file and leaves the finished
// one untouched; Cancel opens nothing that stays.
TEST_F(MainWindowTest, ComputeAgainOpensANewRunAndLeavesTheFinishedOne) {
    const QString input = copyExample(dir, "cyclic4.in", "cyclic4.in");
    Document* first = frame->openDocument(input);
    ASSERT_NE(first, nullptr);
    // 1e-06 seconds per byte is checked again below as the value the second run starts from.
    changeSettings(*first, [](velmora::RunSettings& st) { st.secondsPerByte = 1e-06; });
    frame->computeActive();
    ASSERT_TRUE(waitUntil([&] { return finished(first); }));
    ASSERT_TRUE(frame->action(ID_COMPUTE_AGAIN)->isEnabled());
    int firstWall = 0;
    {
        std::lock_guard lock(first->computation()->mutex());
        firstWall = first->computation()->record().wallTime();
    }

    // Cancel: the new window goes again, nothing else changes.
    answerSettings(nullptr);
    // Cancelling the dialog removes the new document, so the count returns to 1 within 5 seconds
    // and only one sub-window is left.
    frame->action(ID_COMPUTE_AGAIN)->trigger();
    EXPECT_TRUE(waitUntil([&] { return frame->documents().size() == 1u; }, 5000));
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);

    answerSettings("3");
    frame->action(ID_COMPUTE_AGAIN)->trigger();
    ASSERT_EQ(frame->documents().size(), 2u);
    // The new document is appended after the first one and becomes the active one.
    Document* second = frame->documents()[1];
    EXPECT_EQ(frame->activeDocument(), second);
    EXPECT_EQ(second->path(), input);
    EXPECT_EQ(second->computation()->settings().numSlaves, 3);
    // Only the slave count comes from the dialog; the other settings are taken over from the first
    // document.
    EXPECT_DOUBLE_EQ(second->computation()->settings().secondsPerByte, 1e-06)
        << "starts from the settings compared with";
    // Not Loaded: the new run starts at once, without a separate Compute.
    EXPECT_NE(second->state(), Document::State::Loaded) << "computed at once";
    ASSERT_TRUE(waitUntil([&] { return finished(second); }));
    {
        std::lock_guard lock(second->computation()->mutex());
        // One timeline per slave: 3 for the new run, 10 for the first, which used the default.
        EXPECT_EQ(second->computation()->record().timelineCount(), 3);
    }
    // This lock is held to the end of the test while the first run's record is read.
    std::lock_guard lock(first->computation()->mutex());
    EXPECT_EQ(first->computation()->record().timelineCount(), 10);
    // The first run's wall time is unchanged, so its record was not touched.
    EXPECT_EQ(first->computation()->record().wallTime(), firstWall);
    EXPECT_EQ(first->state(), Document::State::Finished);
}

TEST_F(MainWindowTest, SaveTellsWhereTheReportWent) {
    // Sample content copied under the name katsura6.in; the report name follows the file name,
    // giving katsura6.s10.out.
    ASSERT_NE(computed("sample.in", "katsura6.in"), nullptr);
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    ASSERT_TRUE(frame->saveActive());
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Report saved to katsura6.s10.out");
    EXPECT_TRUE(QFile::exists(dir.filePath("katsura6.s10.out")));
    frame->statusBar()->clearMessage();
    frame->newDocument();
    // A File New document has nothing to save, so Save fails and puts no message on the status
    // bar.
    EXPECT_FALSE(frame->saveActive());
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty()) << "nothing saved, nothing said";
    EXPECT_EQ(frame->idleText(), "Ready");
}

// Checks the View menu items, that Whole Run resets the range, that Labels and the palette reach
// the views, and that both choices outlive the window.
TEST_F(MainWindowTest, ViewMenuLabelsWholeRunAndAPaletteThatIsRemembered) {
    EXPECT_EQ(menuTitles().size(), 3);
    QStringList view;
    // With no document there are three menus, and View is the second, at index 1.
    for (QAction* a : frame->menuBar()->actions()[1]->menu()->actions()) view << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(view, (QStringList{"&Toolbar", "&Status Bar", "-", "&Labels", "&Whole run", "&Colour-blind palette"}));
    EXPECT_TRUE(frame->action(ID_VIEW_LABELS)->isChecked()); // a newcomer sees the unit
    EXPECT_FALSE(frame->action(ID_VIEW_COLOUR_BLIND)->isChecked());
    // Whole Run has nothing to show without a document.
    EXPECT_FALSE(frame->action(ID_VIEW_WHOLE_RUN)->isEnabled());

    Document* doc = frame->openDocument(copyExample(dir, "cyclic4.in", "cyclic4.in"));
    ASSERT_NE(doc, nullptr);
    changeSettings(*doc, [](velmora::RunSettings& st) { st.secondsPerByte = 1e-3; });
    ChartView* view1 = frame->activeView();
    EXPECT_TRUE(view1->options().labels);
    EXPECT_EQ(view1->options().palette, velmora::chart::ChartPalette::standard());
    frame->computeActive();
    ASSERT_TRUE(waitUntil([&] { return finished(doc); }));
    int wall = 0;
    {
        std::lock_guard lock(doc->computation()->mutex());
        wall = doc->computation()->record().wallTime();
    }
    // A run longer than 80 makes the range 0..80 narrower than the whole run, so the Whole Run
    // check means something.
    ASSERT_GT(wall, 80);
    EXPECT_EQ(view1->range().start(), 0); // the end of the run shows all of it
    EXPECT_EQ(view1->range().end(), wall);
    view1->setRange(0, 80);
    frame->action(ID_VIEW_WHOLE_RUN)->trigger();
    EXPECT_EQ(view1->range().start(), 0);
    EXPECT_EQ(view1->range().end(), wall);

    // Toggling the action changes the open view's options at once.
    frame->action(ID_VIEW_LABELS)->setChecked(false);
    EXPECT_FALSE(view1->options().labels);
    frame->action(ID_VIEW_LABELS)->setChecked(true);
    frame->action(ID_VIEW_COLOUR_BLIND)->setChecked(true);
    EXPECT_TRUE(view1->options().labels);
    EXPECT_EQ(view1->options().palette, velmora::chart::ChartPalette::colourBlind());
    DocumentWindow* second = frame->newWindow(doc);
    // A window opened afterwards takes the current menu choices.
    EXPECT_TRUE(second->view()->options().labels) << "new windows follow the menu";
    // The labelled chart as shown: the slave numbers beside the lanes.
    const QString png = dir.filePath("labelled.png");
    ASSERT_TRUE(frame->exportChart(png));

    // The palette and the labels outlive the window.
    frame->action(ID_VIEW_LABELS)->setChecked(false);
    // The rebuilt window reads back the colour-blind palette and labels off, so these choices are
    // stored outside the window.
    frame.reset();
    frame = std::make_unique<MainWindow>();
    EXPECT_TRUE(frame->action(ID_VIEW_COLOUR_BLIND)->isChecked());
    EXPECT_FALSE(frame->action(ID_VIEW_LABELS)->isChecked());
    // Sets both back to their defaults, because the stored choices would otherwise carry over to
    // the next window built.
    frame->action(ID_VIEW_COLOUR_BLIND)->setChecked(false);
    frame->action(ID_VIEW_LABELS)->setChecked(true);
}

TEST_F(MainWindowTest, RecentFilesThatAreGoneLeaveWhenTheMenuOpens) {
    const QString kept = copyExample(dir, "sample.in", "kept.in");
    const QString gone = copyExample(dir, "sample.in", "gone.in");
    ASSERT_NE(frame->openDocument(kept), nullptr);
    ASSERT_NE(frame->openDocument(gone), nullptr);
    // The file is deleted, but the menu still lists it until the menu is about to open.
    ASSERT_TRUE(QFile::remove(gone));
    EXPECT_TRUE(fileMenu().contains("&1 gone.in"));
    QMenu* file = frame->menuBar()->actions().first()->menu();
    // Emitting `aboutToShow` by hand runs the pruning that happens when the menu opens.
    emit file->aboutToShow();
    EXPECT_FALSE(fileMenu().contains("&1 gone.in"));
    EXPECT_TRUE(fileMenu().contains("&1 kept.in"));
    // Only the file that still exists is left, and the list holds absolute paths.
    EXPECT_EQ(frame->recentFiles().files(), QStringList{QFileInfo(kept).absoluteFilePath()});
    // The recent files sit between separators.
    const QStringList items = fileMenu();
    // The kept file is entry 1; the items just before and after it must both be separators.
    const int at = static_cast<int>(items.indexOf("&1 kept.in"));
    EXPECT_EQ(items[at - 1], "-");
    EXPECT_EQ(items[at + 1], "-");
}

TEST_F(MainWindowTest, CommandLineOpensAFileOrGoesOnWithoutOne) {
    struct Case {
        QStringList args;
        CommandLine::Action action;
        const char* file;
        bool compute;
    };
    // An unknown option is taken as a file name and does not stop start-up.
    const Case cases[] = {
        {{"velmora"}, CommandLine::Action::Start, "", false},
        {{"velmora", "--help"}, CommandLine::Action::ShowHelp, "", false},
        {{"velmora", "-h"}, CommandLine::Action::ShowHelp, "", false},
        {{"velmora", "--version"}, CommandLine::Action::ShowVersion, "", false},
        {{"velmora", "x.in", "--compute"}, CommandLine::Action::Start, "x.in", true},
        {{"velmora", "--bogus"}, CommandLine::Action::Start, "--bogus", false},
    };
    for (const Case& c : cases) {
        const CommandLine cl = CommandLine::parse(c.args);
        EXPECT_EQ(cl.action, c.action) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.file, c.file) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.compute, c.compute) << c.args.join(' ').toStdString();
    }
    EXPECT_TRUE(CommandLine::parse({"velmora"}).helpText.contains("--compute"));

    {
        MessageCapture messages;
        // A missing file makes `startUp` fail with one message naming it, leaving the window
        // visible and empty.
        CommandLine bad;
        bad.file = dir.filePath("missing.in");
        EXPECT_FALSE(startUp(*frame, bad));
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains("missing.in"));
        EXPECT_TRUE(frame->documents().empty());
        EXPECT_TRUE(frame->isVisible());
    }
    CommandLine good;
    good.file = copyExample(dir, "sample.in", "sample.in");
    good.compute = true;
    // With `compute` set, the opened file starts computing straight away, so its state is no
    // longer Loaded.
    EXPECT_TRUE(startUp(*frame, good));
    ASSERT_EQ(frame->documents().size(), 1u);
    EXPECT_NE(frame->documents()[0]->state(), Document::State::Loaded);
    ASSERT_TRUE(waitUntil([&] { return finished(frame->documents()[0]); }));
    // With no file given, start-up makes a File New document; it is Velmor1 because opened files
    // do not take part in that numbering.
    EXPECT_TRUE(startUp(*frame, CommandLine{}));
    EXPECT_EQ(frame->activeDocument()->title(), "Velmor1");
}

// --help and --version answer without a display: no window system is
// reached. Every program prints the same version line, the project's.
TEST(DesktopProgram, AnswersHelpAndVersionWithoutADisplay) {
    // Removes the variables that would point Qt at a display, so the program must answer without a
    // window system.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) bare.remove(name);
    // The version macro is joined to the literal at compile time; the line must match the
    // programs' output exactly, newline included.
    const QString versionLine = QStringLiteral("Velmora " VELMORA_PROJECT_VERSION "\n");
    struct Case {
        const char* arg;
        QString mustContain;
    };
    for (const Case& c : {Case{"--help", "Usage:"}, Case{"--version", versionLine}}) {
        QProcess program;
        program.setProcessEnvironment(bare);
        program.start(VELMORA_GUI_PATH, {c.arg});
        ASSERT_TRUE(program.waitForFinished(20000)) << c.arg;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.arg;
        EXPECT_EQ(program.exitCode(), 0) << c.arg << ": " << program.readAllStandardError().toStdString();
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        EXPECT_TRUE(out.contains(c.mustContain)) << out.toStdString();
        // "Cannot open" must not appear, showing no display connection was tried.
        EXPECT_FALSE(out.contains("Cannot open")) << out.toStdString();
    }
    // Each program, the MPI one when it is built, must print exactly the same version line.
    QStringList programs{VELMORA_GUI_PATH, VELMORA_CLI_PATH};
#ifdef VELMORA_MPI_PATH
    programs << VELMORA_MPI_PATH;
#endif
    for (const QString& path : programs) {
        QProcess program;
        program.setProcessEnvironment(bare);
        program.start(path, {"--version"});
        ASSERT_TRUE(program.waitForFinished(20000)) << path.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << path.toStdString();
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardOutput()), versionLine) << path.toStdString();
    }
}

} // namespace
