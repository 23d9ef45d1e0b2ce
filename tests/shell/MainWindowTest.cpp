#include "shell/ChartView.hpp"
#include "groebner/GBasis.hpp"
#include "shell/DocumentWindow.hpp"
#include "shell/MainWindow.hpp"
#include "shell/Document.hpp"
#include "shell/CommandIds.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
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

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratchSettings();
        frame = std::make_unique<MainWindow>();
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList menuTitles() const {
        QStringList t;
        for (QAction* a : frame->menuBar()->actions()) t << a->text();
        return t;
    }
    QStringList fileMenu() const {
        QStringList t;
        for (QAction* a : frame->menuBar()->actions().first()->menu()->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    }
    bool runFinished(Document* d) const { return d->state() == Document::State::Finished; }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> frame;
};

TEST_F(MainWindowTest, MenusToolbarAndStatusBar) {
    EXPECT_EQ(menuTitles(), (QStringList{"&File", "&View", "&Help"}));
    EXPECT_EQ(fileMenu(), (QStringList{"&New", "&Open...", "-", "Recent File", "-", "E&xit"}));
    EXPECT_EQ(frame->idleText(), "Ready");
    EXPECT_EQ(frame->windowTitle(), "Velmora");

    Document* doc = frame->newDocument();
    EXPECT_EQ(doc->title(), "Velmor1");
    EXPECT_EQ(frame->newDocument()->title(), "Velmor2");
    EXPECT_TRUE(frame->windowTitle().startsWith("Velmora - ")) << frame->windowTitle().toStdString();
    EXPECT_TRUE(frame->windowTitle().contains("Velmor2"));
    EXPECT_EQ(menuTitles(), (QStringList{"&File", "&Edit", "&View", "&Window", "&Help"}));
    EXPECT_EQ(fileMenu(), (QStringList{"&New", "&Open...", "&Close", "&Save", "Save &As...", "-", "Compute Grobner basis ",
                                       "Recent File", "-", "E&xit"}));
    EXPECT_TRUE(frame->mdiArea()->activeSubWindow() == nullptr || frame->mdiArea()->activeSubWindow()->isMaximized());

    QList<int> toolbar;
    for (QAction* a : frame->toolBar()->actions()) toolbar << (a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(toolbar, (QList<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, 0, ID_COMPUTE, ID_APP_ABOUT}));

    struct Cmd { int id; const char* shortcut; const char* prompt; const char* tip; };
    const Cmd cmds[] = {
        {ID_FILE_NEW, "Ctrl+N", "Create a new document", "New"},
        {ID_FILE_OPEN, "Ctrl+O", "Open an existing document", "Open"},
        {ID_FILE_SAVE, "Ctrl+S", "Save the active document", "Save"},
        {ID_COMPUTE, "Ctrl+D", "Compute Grobner basis", "Compute Grobner basis"},
        {ID_SLAVES, "", "Set the number of slaves", "Set the number of slaves"},
        {ID_WINDOW_NEW, "", "Open another window for the active document", "New Window"},
        {ID_VIEW_STATUS_BAR, "", "Show or hide the status bar", "Toggle StatusBar"},
        {ID_APP_EXIT, "", "Quit the application; prompts to save documents", "Exit"},
    };
    for (const Cmd& c : cmds) {
        QAction* a = frame->action(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(a->shortcut().toString(), c.shortcut) << c.id;
        EXPECT_EQ(a->statusTip(), c.prompt) << c.id;
        EXPECT_EQ(a->toolTip(), c.tip) << c.id;
    }
    // A document made by File New: Compute is offered but does nothing; nothing to set or save.
    EXPECT_TRUE(frame->action(ID_COMPUTE)->isEnabled());
    frame->action(ID_COMPUTE)->trigger();
    EXPECT_EQ(frame->activeDocument()->state(), Document::State::Empty);
    EXPECT_FALSE(frame->action(ID_SLAVES)->isEnabled());
    EXPECT_FALSE(frame->saveActive());
}

TEST_F(MainWindowTest, RecentFilesKeepTheLastFourAcrossRestarts) {
    QStringList opened;
    for (int i = 0; i < 5; ++i) {
        const QString p = copyExample(dir, "sample.in", QStringLiteral("f%1.in").arg(i));
        ASSERT_NE(frame->openDocument(p), nullptr);
        opened.prepend(QFileInfo(p).absoluteFilePath());
    }
    opened.removeLast();
    EXPECT_EQ(frame->recentFiles().files(), opened);
    EXPECT_TRUE(fileMenu().contains("&1 f4.in"));
    frame.reset();
    frame = std::make_unique<MainWindow>();
    EXPECT_EQ(frame->recentFiles().files(), opened);
}

// Lines of a report that cannot depend on timing: parameters, sizes and
// counts, the number of slaves, the basis, and the shape of the events.
QStringList stableLines(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly | QIODevice::Text);
    QStringList out;
    bool inEvents = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.contains("sec") || line.contains("speedup")) continue;
        if (line.startsWith("--------------- PARALLEL")) inEvents = true;
        if (inEvents && !line.contains("number of events") && !line.startsWith("---")) continue;
        out << (inEvents && line.contains("slave #") ? line.mid(line.indexOf("slave #")) : line);
    }
    return out;
}

TEST_F(MainWindowTest, ComputedReportMatchesTheBatchTool) {
    for (const char* name : {"sample.in", "cyclic4.in"}) {
        const QString input = copyExample(dir, name, QStringLiteral("gui-") + name);
        Document* doc = frame->openDocument(input);
        ASSERT_NE(doc, nullptr);
        ChartView* view = frame->activeView();
        ASSERT_EQ(view->document(), doc);
        EXPECT_TRUE(frame->action(ID_COMPUTE)->isEnabled());
        frame->action(ID_COMPUTE)->trigger();
        EXPECT_FALSE(frame->action(ID_COMPUTE)->isEnabled());
        EXPECT_FALSE(frame->action(ID_SLAVES)->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return runFinished(doc); })) << name;
        EXPECT_GE(view->acceptedNotices(), 1);     // the final notice always repaints
        EXPECT_FALSE(frame->action(ID_COMPUTE)->isEnabled());
        ASSERT_TRUE(frame->saveActive());

        const QString cliInput = copyExample(dir, name, QStringLiteral("cli-") + name);
        const QString cliReport = dir.filePath(QStringLiteral("cli-%1.out").arg(name));
        QProcess cli;
        cli.start(VELMORA_CLI_PATH, {"-n", "10", "-o", cliReport, cliInput});
        ASSERT_TRUE(cli.waitForFinished(60000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

        const QStringList gui = stableLines(Document::reportPath(input, 10));
        EXPECT_GT(gui.size(), 15);
        EXPECT_EQ(gui, stableLines(cliReport)) << name;
    }
}

TEST_F(MainWindowTest, ABadFileLeavesARunningDocumentAlone) {
    Document* running = frame->openDocument(copyExample(dir, "cyclic4.in", "cyclic4.in"));
    ASSERT_NE(running, nullptr);
    frame->computeActive();
    // Without events handled, the worker waits inside its first notice: still running.
    ASSERT_EQ(running->state(), Document::State::Computing);
    {
        MessageCapture messages;
        EXPECT_EQ(frame->openDocument(writeFile(dir, "bad.in", "COEFFRING Zp\nCHAR 4\n")), nullptr);
        ASSERT_EQ(messages.texts.size(), 1);
    }
    EXPECT_EQ(frame->documents().size(), 1u);
    EXPECT_EQ(running->state(), Document::State::Computing);
    ASSERT_TRUE(waitUntil([&] { return runFinished(running); }));
    EXPECT_EQ(frame->activeDocument(), running);
    ASSERT_TRUE(frame->saveActive());
}

TEST_F(MainWindowTest, ClosingDuringARunStopsItWithoutDeadlock) {
    // Long enough that the close lands while the worker is busy.
    const QString input = examplePath("katsura6.in");
    for (bool quit : {false, true}) {
        Document* doc = frame->openDocument(input);
        ASSERT_NE(doc, nullptr);
        frame->computeActive();
        QPointer<Document> watch(doc);
        waitUntil([] { return false; }, 200);          // let it run and notify a while
        if (quit) {
            frame->close();
            frame.reset();
        } else {
            frame->closeDocument(doc);
        }
        EXPECT_TRUE(waitUntil([&] { return watch.isNull(); }, 20000));
        if (quit) break;
        EXPECT_TRUE(frame->documents().empty());
    }
}

TEST_F(MainWindowTest, NewWindowGetsNoNoticesAndClosingTheFirstViewIsSafe) {
    Document* doc = frame->openDocument(copyExample(dir, "cyclic4.in", "cyclic4.in"));
    ASSERT_NE(doc, nullptr);
    QPointer<ChartView> first = frame->activeView();
    DocumentWindow* second = frame->newWindow(doc);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isMaximized());
    EXPECT_EQ(second->windowTitle(), "cyclic4.in:2");
    changeSettings(*doc, [](velmora::RunSettings& s) { s.secondsPerByte = 1e-3; });                 // messages that take visible time
    doc->onCompute();
    first->parentWidget()->close();                    // the first view goes during the run
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return runFinished(doc); }));
    EXPECT_EQ(second->view()->receivedNotices(), 0);
    EXPECT_EQ(frame->documents().size(), 1u);
}

TEST_F(MainWindowTest, ViewFollowsTheRunAndAnswersKeysAndDoubleClicks) {
    Document* doc = frame->openDocument(copyExample(dir, "cyclic4.in", "cyclic4.in"));
    ASSERT_NE(doc, nullptr);
    changeSettings(*doc, [](velmora::RunSettings& s) { s.secondsPerByte = 1e-3; });
    ChartView* view = frame->activeView();
    view->resize(1000, 600);
    doc->onCompute();
    ASSERT_TRUE(waitUntil([&] { return runFinished(doc); }));
    int wall = 0;
    {
        std::lock_guard lock(doc->computation()->mutex());
        wall = doc->computation()->record().wallTime();
    }
    ASSERT_GT(wall, 200);
    EXPECT_EQ(view->range().end(), wall);                // the final notice moved the range
    EXPECT_EQ(view->range().width(), 80);

    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &home);
    EXPECT_EQ(view->range().start(), 0);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &left);
    EXPECT_EQ(view->range().start(), 16);               // Left shows later times

    const int w = view->width();
    QMouseEvent in(QEvent::MouseButtonDblClick, QPointF(w / 2, 10), QPointF(w / 2, 10), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &in);
    EXPECT_EQ(view->range().width(), 40);
    QMouseEvent out(QEvent::MouseButtonDblClick, QPointF(0, 10), QPointF(0, 10), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(view, &out);
    EXPECT_EQ(view->range().width(), 80);

    // The picture of the chart as shown.
    const QString png = dir.filePath("chart.png");
    ASSERT_TRUE(frame->exportChart(png));
    EXPECT_FALSE(QImage(png).isNull());
}

} // namespace
