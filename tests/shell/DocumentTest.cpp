/*
 * Tests how a Document opens an input file, names and writes its report, and enables Compute and
 * settings according to its state. Each test works on files copied or written into a
 * QTemporaryDir, so nothing outlives the test. Where a call may raise a message, a
 * MessageCapture's texts are checked for how many were raised and what they say. A document must
 * open before computation() is non-null. Settings are changed through changeSettings or
 * applySettings before save or compute, and a started compute is awaited with waitUntil until the
 * state is Finished.
 */
#include "groebner/GBasis.hpp"
#include "shell/Document.hpp"
#include "simulation/SimulatedRun.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using velmora::shell::Document;
using namespace velmora::testing;

namespace {

// A good open takes the slave count from sample.in's settings and leaves the document Loaded,
// titled with the bare file name, with Compute and settings enabled and no message raised.
TEST(Document, OpenBuildsARunWithTenSlaves) {
    QTemporaryDir dir;
    MessageCapture messages;
    Document doc;
    ASSERT_TRUE(doc.open(copyExample(dir, "sample.in", "sample.in"), nullptr));
    ASSERT_NE(doc.computation(), nullptr);
    EXPECT_EQ(doc.computation()->settings().numSlaves, 10);
    EXPECT_EQ(doc.state(), Document::State::Loaded);
    EXPECT_EQ(doc.title(), "sample.in");
    EXPECT_TRUE(doc.computeEnabled());
    EXPECT_TRUE(doc.settingsEnabled());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST(Document, OpenFailures) {
    QTemporaryDir dir;
    // Each case has the path to open, whether exactly one message must follow, and a text that
    // message must contain. The text is empty when no message is expected.
    struct Case {
        QString path;
        bool message;
        const char* mustContain;
    };
    // The ending is compared case-sensitively, so "sample.IN" fails just as ".txt" does, and
    // ".in.bak" fails because the name must end in ".in". missing.in is never created; only its
    // path is taken.
    const Case cases[] = {
        // Wrong endings fail without a message.
        {copyExample(dir, "sample.in", "sample.IN"), false, ""},
        {copyExample(dir, "sample.in", "sample.txt"), false, ""},
        {copyExample(dir, "sample.in", "sample.in.bak"), false, ""},
        // An unreadable file: the standard message, naming it.
        {dir.filePath("missing.in"), true, "missing.in"},
        // Engine failures: the engine's text with the file.
        {writeFile(dir, "header.in", "COEFFRING Zp\nCHARX 5\n"), true, "CHAR expected"},
        {writeFile(dir, "variable.in",
                   "COEFFRING Zp\nCHAR 7\nNUMVAR 1\nVARNAMES x\nORDER GLEX\nRING COMMUTATIVE\nNUMPOLYS 1\nFORMAT "
                   "SYMBOLIC\nx + w\n"),
         true, "no such variable"},
    };
    // A fresh MessageCapture and Document per case keep one case's messages from counting toward
    // the next.
    for (const Case& c : cases) {
        MessageCapture messages;
        Document doc;
        EXPECT_FALSE(doc.open(c.path, nullptr)) << c.path.toStdString();
        EXPECT_EQ(doc.computation(), nullptr);
        // ASSERT stops the case on a wrong count before texts[0] is read, which would be out of
        // range when no message was raised.
        ASSERT_EQ(messages.texts.size(), c.message ? 1 : 0) << c.path.toStdString();
        if (c.message) {
            EXPECT_TRUE(messages.texts[0].contains(c.mustContain)) << messages.texts[0].toStdString();
        }
    }
}

// reportPath replaces the trailing ".in" with ".s<slaves>.out" and keeps the directory, so
// "/a/b/cyclic5.in" with 10 slaves gives "/a/b/cyclic5.s10.out". Any name without a lowercase
// ".in" ending, including a bare "in", gives an empty string.
TEST(Document, ReportNames) {
    struct Case {
        const char* input;
        int slaves;
        const char* report;
    };
    const Case cases[] = {{"/a/b/cyclic5.in", 10, "/a/b/cyclic5.s10.out"},
                          {"sample.in", 7, "sample.s7.out"},
                          {"x.IN", 3, ""},
                          {"result.txt", 10, ""},
                          {"in", 10, ""}};
    for (const Case& c : cases) EXPECT_EQ(Document::reportPath(c.input, c.slaves), c.report) << c.input;
}

// Saving under the input's path writes the report that reportPath names for the current slave
// count, here sample.s7.out. The input's bytes stay as they were.
TEST(Document, SaveWritesTheReportBesideTheInputOnly) {
    QTemporaryDir dir;
    const QString input = copyExample(dir, "sample.in", "sample.in");
    const QByteArray original = readAll(input);
    Document doc;
    ASSERT_TRUE(doc.open(input, nullptr));
    changeSettings(doc, [](velmora::RunSettings& s) { s.numSlaves = 7; });
    ASSERT_TRUE(doc.save(input));
    const QString report = dir.filePath("sample.s7.out");
    ASSERT_TRUE(QFile::exists(report));
    EXPECT_TRUE(readAll(report).contains("7 -- no of slaves"));
    EXPECT_EQ(readAll(input), original);

    // A second save overwrites; a name not ending in ".in" writes nothing.
    QFile::resize(report, 0);
    // The report was truncated to zero just before, so a non-empty size proves the second save
    // rewrote it rather than keeping the old file.
    ASSERT_TRUE(doc.save(input));
    EXPECT_GT(QFileInfo(report).size(), 0);
    // The directory listing is taken before the save to result.txt, to show that a rejected name
    // creates no file and leaves doc.path() unchanged.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_FALSE(doc.save(dir.filePath("result.txt")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_EQ(doc.path(), input);
}

// Save writes to a temporary file and renames it into place only when it is
// complete: a write that fails (here the file size limit, as on a full disk)
// leaves the earlier report whole and no temporary file behind.
TEST(Document, SaveThatFailsLeavesTheEarlierReportWhole) {
    QTemporaryDir dir;
    const QString input = copyExample(dir, "katsura4.in", "k.in");
    Document doc;
    ASSERT_TRUE(doc.open(input, nullptr));
    changeSettings(doc, [](velmora::RunSettings& s) { s.numSlaves = 3; });
    ASSERT_TRUE(doc.save(input));
    const QString report = dir.filePath("k.s3.out");
    const QByteArray earlier = readAll(report);
    // The earlier report must exceed the 256-byte limit set below, so the rewrite is certain to
    // hit that limit.
    ASSERT_GT(earlier.size(), 256);
    // QDir::Hidden is included so that a leftover file is listed even if its name starts with a
    // dot.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    {
        // A longer report, which must not replace the earlier one in part.
        velmora::SimulatedRun driver;
        // Running the computation with a SimulatedRun fills its record, so the next report is
        // longer than the earlier one. The braces destroy the driver before the save.
        doc.computation()->run(driver, nullptr);
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE sends SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error instead, and save can return false.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the setrlimit below can raise it
    // back.
    small.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved256 = doc.save(input);
    // The limit and handler are restored right after the save and before any check, so a failing
    // check cannot leave the rest of the run limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved256);
    EXPECT_EQ(readAll(report), earlier);
    // An unchanged listing shows that the failed save left no extra file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    ASSERT_TRUE(doc.save(input)); // and with room again, the new report replaces it
    EXPECT_NE(readAll(report), earlier);
}

// A File New document stays Empty: compute does nothing, settings are disabled, editSettings with
// nullptr shows nothing, and save fails without writing, even to a ".in" path.
TEST(Document, FileNewHasNoRunToComputeSetOrSave) {
    QTemporaryDir dir;
    Document doc;
    doc.newDocument("Velmor1");
    EXPECT_EQ(doc.state(), Document::State::Empty);
    doc.compute();
    EXPECT_EQ(doc.state(), Document::State::Empty);
    EXPECT_FALSE(doc.settingsEnabled());
    doc.editSettings(nullptr); // not shown: would block the test otherwise
    EXPECT_FALSE(doc.save(dir.filePath("x.in")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Compute disables both itself and settings at once, and Compute stays disabled after the run
// finishes.
TEST(Document, ComputeIsOfferedOnceAndSettingsFreezeWithIt) {
    QTemporaryDir dir;
    Document doc;
    ASSERT_TRUE(doc.open(copyExample(dir, "cyclic4.in", "cyclic4.in"), nullptr));
    doc.compute();
    EXPECT_FALSE(doc.computeEnabled());
    EXPECT_FALSE(doc.settingsEnabled());
    ASSERT_TRUE(waitUntil([&] { return doc.state() == Document::State::Finished; }));
    EXPECT_FALSE(doc.computeEnabled());
    // The lock is held while finished() and record() are read, which keeps the reads under the
    // computation's own mutex.
    std::lock_guard lock(doc.computation()->mutex());
    EXPECT_TRUE(doc.computation()->finished());
    EXPECT_EQ(doc.computation()->record().timelineCount(), 10);
}

} // namespace

namespace {

// The title names the settings that are not the defaults, and the frames
// hear of every change; at the defaults it is the file's name alone.
TEST(Document, TitleNamesTheSettingsThatAreNotTheDefaults) {
    // katsura7.in is a copy of sample.in, so the title follows the file's name, not its content.
    QTemporaryDir dir;
    MessageCapture messages;
    Document doc;
    ASSERT_TRUE(doc.open(copyExample(dir, "sample.in", "katsura7.in"), nullptr));
    int changes = 0;
    QObject::connect(&doc, &Document::titleChanged, [&changes] { ++changes; });
    velmora::RunSettings settings = doc.computation()->settings();
    settings.numSlaves = 4;
    settings.timeUnit = velmora::TimeUnit::Microseconds;
    settings.costSource = velmora::CostSource::Counted;
    // Slave count, time unit, cost source and engine options each add one part joined by a middle
    // dot. A single applySettings emits titleChanged once, however many parts change.
    doc.applySettings(settings, velmora::EngineOptions{false, true, false, velmora::PairCriteria::GebauerMoeller});
    EXPECT_EQ(doc.title(), QStringLiteral("katsura7.in \u00b7 4 slaves \u00b7 \u00b5s \u00b7 counted \u00b7 sugar+gm"));
    EXPECT_EQ(changes, 1);
    // Default-constructed settings and options bring the title back to the bare file name, with
    // one more titleChanged.
    doc.applySettings(velmora::RunSettings{}, velmora::EngineOptions{});
    EXPECT_EQ(doc.title(), "katsura7.in");
    EXPECT_EQ(changes, 2);
}

} // namespace
