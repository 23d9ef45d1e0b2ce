// The window never loses a run: Save writes nothing before the run has
// produced something and asks before it replaces a report it did not write;
// Stop ends a run and keeps what it computed; closing a window or quitting
// with a run under way or not saved asks Save / Discard / Cancel.
#include "output/ReportReader.hpp"
#include "shell/ChartView.hpp"
#include "shell/CommandIds.hpp"
#include "shell/Document.hpp"
#include "shell/DocumentWindow.hpp"
#include "shell/MainWindow.hpp"
#include "support/MainWindowFixture.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QAction>
#include <QMdiArea>
#include <QPointer>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace velmora;
using namespace velmora::shell;
using namespace velmora::testing;

namespace {

struct RunSafety : MainWindowFixture {
    // A katsura6 run stopped after some pairs (it needs 383 with 10 slaves).
    Document* stoppedMidway(const QString& as) {
        Document* doc = frame->openDocument(copyExample(dir, "katsura6.in", as));
        if (doc == nullptr) return nullptr;
        frame->computeActive();
        if (!waitUntil([&] { return doc->progress().pairsDone >= 20; })) return nullptr;
        frame->action(ID_STOP)->trigger();
        return waitUntil([&] { return finished(doc); }) ? doc : nullptr;
    }
};

TEST_F(RunSafety, SaveBeforeComputeLeavesAnEarlierReportAlone) {
    const QString input = copyExample(dir, "sample.in", "sample.in");
    const QString report = dir.filePath("sample.s10.out");
    const QByteArray earlier = "a report computed earlier\n";
    writeFile(dir, "sample.s10.out", earlier);
    QuestionCapture questions({QMessageBox::Yes});
    Document* doc = frame->openDocument(input);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(frame->action(ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(frame->action(ID_FILE_SAVE_AS)->isEnabled());
    frame->action(ID_FILE_SAVE)->trigger();
    EXPECT_FALSE(frame->saveActive());
    EXPECT_FALSE(frame->saveActiveAs());
    EXPECT_EQ(readAll(report), earlier);
    EXPECT_TRUE(questions.texts.isEmpty());

    // Once the run has produced something, Save is offered.
    frame->computeActive();
    ASSERT_TRUE(waitUntil([&] { return finished(doc); }));
    EXPECT_TRUE(frame->action(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(frame->action(ID_FILE_SAVE_AS)->isEnabled());
}

TEST_F(RunSafety, SavingOverAReportItDidNotWriteAsksFirst) {
    Document* doc = computed("sample.in", "sample.in");
    ASSERT_NE(doc, nullptr);
    const QString report = dir.filePath("sample.s10.out");
    const QByteArray someoneElses = "another run's report\n";
    writeFile(dir, "sample.s10.out", someoneElses);
    {
        QuestionCapture questions({QMessageBox::No});
        EXPECT_FALSE(frame->saveActive());
        ASSERT_EQ(questions.texts, QStringList{"sample.s10.out already exists."});
        EXPECT_EQ(questions.offered[0], QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(readAll(report), someoneElses);
        EXPECT_TRUE(frame->statusBar()->currentMessage().contains("kept"))
            << frame->statusBar()->currentMessage().toStdString();
    }
    {
        QuestionCapture questions({QMessageBox::Yes});
        EXPECT_TRUE(frame->saveActive());
        EXPECT_EQ(questions.texts.size(), 1);
        EXPECT_TRUE(readAll(report).contains("10 -- no of slaves"));
    }
    // Its own report is saved again without a question.
    QuestionCapture questions({QMessageBox::No});
    QFile::resize(report, 0);
    EXPECT_TRUE(frame->saveActive());
    EXPECT_TRUE(questions.texts.isEmpty());
    EXPECT_GT(QFileInfo(report).size(), 0);
}

TEST_F(RunSafety, StopEndsTheRunAndKeepsWhatItComputed) {
    EXPECT_EQ(frame->action(ID_STOP)->shortcut().toString(), "Esc");
    EXPECT_FALSE(frame->action(ID_STOP)->isEnabled());
    Document* doc = frame->openDocument(copyExample(dir, "katsura6.in", "k6.in"));
    ASSERT_NE(doc, nullptr);
    frame->computeActive();
    EXPECT_TRUE(frame->action(ID_STOP)->isEnabled());
    // While it computes, the status bar shows how far it has got.
    ASSERT_TRUE(waitUntil([&] { return doc->progress().pairsDone >= 20; }));
    frame->updateCommands();
    EXPECT_TRUE(frame->stateText().startsWith("Computing: ")) << frame->stateText().toStdString();
    EXPECT_TRUE(frame->stateText().contains(" queued, ")) << frame->stateText().toStdString();
    frame->action(ID_STOP)->trigger();
    EXPECT_FALSE(frame->action(ID_STOP)->isEnabled()) << "asked once";
    ASSERT_TRUE(waitUntil([&] { return finished(doc); }));

    int pairs = 0, events = 0;
    {
        std::lock_guard lock(doc->computation()->mutex());
        const RunRecord& r = doc->computation()->record();
        pairs = r.spairsReduced();
        for (int s = 0; s < r.timelineCount(); ++s) events += r.timeline(s).size();
    }
    EXPECT_GE(pairs, 20);
    EXPECT_LT(pairs, 383) << "a complete katsura6 run reduces 383 pairs";
    EXPECT_TRUE(frame->stateText().startsWith("Stopped after ")) << frame->stateText().toStdString();
    EXPECT_FALSE(frame->action(ID_COMPUTE)->isEnabled());

    // Everything recorded goes into the report, which says the run is partial.
    ASSERT_TRUE(frame->saveActive());
    const ReadReport report = readReportFile(QFile::encodeName(dir.filePath("k6.s10.out")).toStdString());
    EXPECT_EQ(report.partial.rfind("stopped on request, after ", 0), 0u) << report.partial;
    EXPECT_EQ(report.spairsReduced, pairs);
    int read = 0;
    for (int s = 0; s < report.record.timelineCount(); ++s) read += report.record.timeline(s).size();
    EXPECT_EQ(read, events);
}

TEST_F(RunSafety, ClosingARunningDocumentAsks) {
    Document* doc = frame->openDocument(copyExample(dir, "katsura6.in", "k6.in"));
    ASSERT_NE(doc, nullptr);
    frame->computeActive();
    QPointer<Document> watch(doc);
    {
        QuestionCapture questions({QMessageBox::Cancel});
        frame->action(ID_FILE_CLOSE)->trigger();
        ASSERT_EQ(questions.texts, QStringList{"k6.in is still computing."});
        EXPECT_EQ(questions.offered[0], QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // The frame's own close box asks as well.
        frame->mdiArea()->activeSubWindow()->close();
        EXPECT_EQ(questions.texts.size(), 2);
    }
    ASSERT_FALSE(watch.isNull());
    EXPECT_EQ(frame->documents().size(), 1u);
    EXPECT_EQ(doc->state(), Document::State::Computing) << "Cancel leaves the run going";

    // Save: the run stops where it is, its report is written, the document goes.
    QuestionCapture questions({QMessageBox::Save});
    frame->closeDocument(doc);
    EXPECT_EQ(questions.texts.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));
    EXPECT_TRUE(frame->documents().empty());
    const ReadReport report = readReportFile(QFile::encodeName(dir.filePath("k6.s10.out")).toStdString());
    EXPECT_GT(report.record.timelineCount(), 0);
}

TEST_F(RunSafety, ClosingOrQuittingWithAnUnsavedRunAsks) {
    Document* saved = computed("sample.in", "saved.in");
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(frame->saveActive());
    Document* unsaved = computed("sample.in", "unsaved.in");
    ASSERT_NE(unsaved, nullptr);
    // Loaded, never computed: nothing to lose.
    ASSERT_NE(frame->openDocument(copyExample(dir, "sample.in", "loaded.in")), nullptr);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);

    // A second window closes without a question; the last one asks.
    {
        QuestionCapture questions({QMessageBox::Cancel});
        DocumentWindow* second = frame->newWindow(unsaved);
        second->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(questions.texts.isEmpty());
        frame->closeDocument(unsaved);
        EXPECT_EQ(questions.texts, QStringList{"The run of unsaved.in has not been saved."});
        ASSERT_EQ(frame->documents().size(), 3u);
    }
    // Exit asks about that one document only; Cancel keeps everything open.
    {
        QuestionCapture questions({QMessageBox::Cancel});
        frame->action(ID_APP_EXIT)->trigger();
        EXPECT_EQ(questions.texts, QStringList{"The run of unsaved.in has not been saved."});
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->documents().size(), 3u);
    }
    // Discard: everything closes and nothing is written.
    QuestionCapture questions({QMessageBox::Discard});
    frame->action(ID_APP_EXIT)->trigger();
    EXPECT_EQ(questions.texts.size(), 1);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), files);
}

} // namespace
