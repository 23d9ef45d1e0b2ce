// File New opens a new input to edit: a template in an editor, named with
// Save As, then opened and computed like any file.
#include "run/Computation.hpp"
#include "shell/ChartView.hpp"
#include "shell/CommandIds.hpp"
#include "shell/CommandLine.hpp"
#include "shell/Document.hpp"
#include "shell/DocumentWindow.hpp"
#include "shell/MainWindow.hpp"
#include "shell/Workspace.hpp"
#include "support/MainWindowFixture.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QAction>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <memory>

using namespace velmora;
using namespace velmora::shell;
using namespace velmora::testing;

namespace {

struct NewInput : MainWindowFixture {
    // The window under test is whichever DocumentWindow is currently active.
    DocumentWindow* window() const { return activeWindow(); }
};

// File New gives a document titled Velmor1 whose visible editor holds inputTemplate(). Save is
// disabled until the input has a name; Save As is enabled.
TEST_F(NewInput, IsEditedNamedAndComputed) {
    frame->action(ID_FILE_NEW)->trigger();
    Document* doc = frame->activeDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->title(), "Velmor1");
    ASSERT_NE(window()->inputEditor(), nullptr);
    EXPECT_EQ(window()->inputEditor()->toPlainText(), Document::inputTemplate());
    EXPECT_TRUE(window()->inputEditor()->isVisible());
    EXPECT_FALSE(frame->action(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(frame->action(ID_FILE_SAVE_AS)->isEnabled());
    // Compute says what to do first, and does nothing else.
    frame->action(ID_COMPUTE)->trigger();
    EXPECT_EQ(doc->state(), Document::State::Empty);
    EXPECT_TRUE(frame->statusBar()->currentMessage().contains("Save As"))
        << frame->statusBar()->currentMessage().toStdString();

    // The template itself is an input that computes.
    const QString edited = Document::inputTemplate().replace("NUMPOLYS 2", "NUMPOLYS 3") + "x*y*z - 1\n";
    window()->inputEditor()->setPlainText(edited);
    // Text set in the editor reaches the document's inputText and marks the input modified.
    EXPECT_EQ(doc->inputText(), edited);
    EXPECT_TRUE(doc->inputModified());
    // A second window on it shows the same text.
    DocumentWindow* second = frame->newWindow(doc);
    ASSERT_NE(second->inputEditor(), nullptr);
    EXPECT_EQ(second->inputEditor()->toPlainText(), edited);
    second->close();

    const QString path = dir.filePath("mine.in");
    // A successful saveNewInput writes the text as UTF-8, loads it as a normal file and removes
    // the editor. The file then heads the recent files, under its absolute path.
    ASSERT_TRUE(frame->saveNewInput(doc, path));
    EXPECT_EQ(readAll(path), edited.toUtf8());
    EXPECT_EQ(doc->state(), Document::State::Loaded);
    EXPECT_EQ(doc->title(), "mine.in");
    EXPECT_EQ(doc->path(), path);
    EXPECT_FALSE(doc->isNewInput());
    EXPECT_EQ(window()->inputEditor(), nullptr);
    EXPECT_EQ(frame->recentFiles().files().value(0), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(frame->activeView()->summaryLines().value(2), "Polynomials: 3");
    frame->computeActive();
    ASSERT_TRUE(waitUntil([&] { return doc->state() == Document::State::Finished; }));
    EXPECT_TRUE(frame->saveActive());
}

// On each rejected name or text, exactly one message names the cause. The document stays a new,
// Empty input, and the editor keeps the text.
TEST_F(NewInput, AWrongNameOrTextLeavesItToEdit) {
    Document* doc = frame->newDocument();
    struct Case {
        QString name;
        QString text;
        const char* mustContain;
    };
    const Case cases[] = {
        {"mine.txt", Document::inputTemplate(), "ends in \".in\""},
        {"bad.in", QString(Document::inputTemplate()).replace("x^2*y", "x^2*w"), "no such variable"},
        {"header.in", QString(Document::inputTemplate()).replace("CHAR 32003", "CHARX 5"), "CHAR expected"},
    };
    for (const Case& c : cases) {
        MessageCapture messages;
        // The editor is reset on each case, so every case saves its own text.
        window()->inputEditor()->setPlainText(c.text);
        EXPECT_FALSE(frame->saveNewInput(doc, dir.filePath(c.name))) << c.name.toStdString();
        ASSERT_EQ(messages.texts.size(), 1) << c.name.toStdString();
        EXPECT_TRUE(messages.texts[0].contains(c.mustContain)) << messages.texts[0].toStdString();
        EXPECT_TRUE(doc->isNewInput());
        EXPECT_EQ(doc->state(), Document::State::Empty);
        EXPECT_EQ(window()->inputEditor()->toPlainText(), c.text) << "the text stays to be edited";
    }
    // mine.txt does not exist after the rejection, so a wrong ending writes no file at all.
    EXPECT_FALSE(QFile::exists(dir.filePath("mine.txt")));
}

TEST_F(NewInput, ClosingItWithChangesAsks) {
    Document* untouched = frame->newDocument();
    // QPointer turns null once the document is deleted, which shows that closing it asked nothing.
    QPointer<Document> watchUntouched(untouched);
    {
        QuestionCapture questions({QMessageBox::Cancel});
        frame->closeDocument(untouched);
        EXPECT_TRUE(questions.texts.isEmpty()) << "the template alone is no work to lose";
    }
    ASSERT_TRUE(waitUntil([&] { return watchUntouched.isNull(); }));

    Document* doc = frame->newDocument();
    window()->inputEditor()->appendPlainText("x - y");
    QPointer<Document> watch(doc);
    {
        QuestionCapture questions({QMessageBox::Cancel});
        frame->closeDocument(doc);
        // The second File New is named Velmor2. Cancel keeps the modified document alive.
        EXPECT_EQ(questions.texts, QStringList{"Velmor2 has changes that are not saved."});
    }
    ASSERT_FALSE(watch.isNull());
    // Closing the main window asks once about the unsaved input; Discard lets it close.
    QuestionCapture questions({QMessageBox::Discard});
    frame->close();
    EXPECT_EQ(questions.texts.size(), 1);
    EXPECT_FALSE(frame->isVisible());
}

// A file that cannot be opened at start-up leaves a window that says what
// went wrong and how to go on, and works: another file opens into it.
TEST_F(NewInput, ABadStartupFileLeavesAUsableWindowThatSaysWhy) {
    frame.reset();
    // A fresh main window, not yet shown, lets the test check that startUp itself shows it.
    frame = std::make_unique<MainWindow>();
    ASSERT_FALSE(frame->isVisible());
    MessageCapture messages;
    // The three cases are a missing file, a header the engine rejects, and a wrong ending.
    for (const QString& bad : {dir.filePath("missing.in"), writeFile(dir, "bad.in", "COEFFRING Zp\nCHAR 4\n"),
                               copyExample(dir, "sample.in", "sample.txt")}) {
        CommandLine start;
        start.file = bad;
        EXPECT_FALSE(startUp(*frame, start));
        EXPECT_TRUE(frame->isVisible()) << "the window is up before the message";
        EXPECT_TRUE(frame->documents().empty());
        const QStringList hint = frame->workspace()->hintLines();
        EXPECT_TRUE(hint.join('\n').contains(QFileInfo(bad).fileName())) << hint.join('\n').toStdString();
        EXPECT_TRUE(hint.join('\n').contains("Ctrl+O"));
    }
    // Only the missing and the bad file raise messages; the wrong ending is a status-bar note.
    EXPECT_EQ(messages.texts.size(), 2) << "a wrong ending is a note, not a box";
    EXPECT_TRUE(frame->statusBar()->currentMessage().contains("sample.txt"));
    // The workspace draws its lines while it is empty.
    const QImage empty = frame->workspace()->viewport()->grab().toImage();
    // Pixel (1,1) is taken as the background. More than 100 pixels differing from it show that the
    // hint lines were drawn.
    const QColor background = empty.pixelColor(1, 1);
    int drawn = 0;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) drawn += empty.pixelColor(x, y) != background;
    EXPECT_GT(drawn, 100);

    ASSERT_NE(frame->openDocument(copyExample(dir, "sample.in", "good.in")), nullptr);
    // Once a file opens, the hint drops to two lines and no longer names the failed file.
    EXPECT_EQ(frame->workspace()->hintLines().size(), 2) << "the problem is gone once a file opened";
}

} // namespace
