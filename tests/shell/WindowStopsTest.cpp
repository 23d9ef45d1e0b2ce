// Stop in the window acts wherever the run is: inside one reduction that
// alone takes minutes, in the setup of the basis, inside the master's
// interreduction. The run ends promptly as stopped, keeps what it recorded,
// and its report reads back.
#include "output/ReportReader.hpp"
#include "shell/CommandIds.hpp"
#include "shell/Document.hpp"
#include "shell/MainWindow.hpp"
#include "support/LongRunInputs.hpp"
#include "support/MainWindowFixture.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QAction>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using namespace velmora;
using namespace velmora::shell;
using namespace velmora::testing;

namespace {

using WindowStops = MainWindowFixture;

TEST_F(WindowStops, StopActsInsideOneHugeReduction) {
    // x0^1500000000 x1^700000000 reduced by x1 - 1: about 7e8 steps in one pair.
    const QString input = writeFile(dir, "huge.in",
                                    "COEFFRING Zp\nCHAR 32003\nNUMVAR 2\nVARNAMES x0 x1\nORDER DEGREVLEX\n"
                                    "RING COMMUTATIVE\nNUMPOLYS 2\nFORMAT SYMBOLIC\n"
                                    "x0^1500000000*x1^700000000 - 1\nx1 - 1\n");
    Document* doc = frame->openDocument(input);
    ASSERT_NE(doc, nullptr);
    frame->computeActive();
    // Well into the reduction (the only pair is handed out at once).
    QThread::msleep(300);
    ASSERT_EQ(doc->state(), Document::State::Computing);
    QElapsedTimer stopping;
    stopping.start();
    frame->action(ID_STOP)->trigger();
    ASSERT_TRUE(waitUntil([&] { return doc->state() == Document::State::Finished; }, 30000));
    EXPECT_LT(stopping.elapsed(), 20000);
    EXPECT_TRUE(frame->stateText().startsWith("Stopped")) << frame->stateText().toStdString();

    // The interrupted pair is not counted; the report is whole and reads back.
    ASSERT_TRUE(frame->saveActive());
    const ReadReport report = readReportFile(QFile::encodeName(dir.filePath("huge.s10.out")).toStdString());
    EXPECT_EQ(report.spairsReduced, 0);
    EXPECT_EQ(report.slaves, 10);
    // It says it is partial, and why.
    EXPECT_EQ(report.partial.rfind("stopped on request, after ", 0), 0u) << report.partial;
}

// The setup and the interreduction run on the run's thread, not while the
// file opens or the settings change: the window answers and Stop reaches
// them.
TEST_F(WindowStops, StopActsInTheSetupAndInsideInterreduction) {
    const struct {
        const char* where;
        const char* name;
        std::string text;
        bool interreduce;
    } cases[] = {
        {"in the setup", "setup.in", longSetup(), false},
        {"inside interreduction", "tail.in", hugeInterreduction(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Document* doc = frame->openDocument(writeFile(dir, c.name, QByteArray::fromStdString(c.text)));
        ASSERT_NE(doc, nullptr);
        // Opened without its setup: the summary counts the input as given.
        ASSERT_TRUE(doc->summary().has_value());
        EXPECT_EQ(doc->summary()->polynomials, c.interreduce ? 2 : kSetupInputs);
        if (c.interreduce) {
            EngineOptions options;
            options.interreduce = true;
            doc->applySettings(doc->computation()->settings(), options);
        }
        frame->computeActive();
        QThread::msleep(300);
        ASSERT_EQ(doc->state(), Document::State::Computing);
        QElapsedTimer stopping;
        stopping.start();
        frame->action(ID_STOP)->trigger();
        ASSERT_TRUE(waitUntil([&] { return doc->state() == Document::State::Finished; }, 30000));
        EXPECT_LT(stopping.elapsed(), 20000);
        EXPECT_TRUE(frame->stateText().startsWith("Stopped")) << frame->stateText().toStdString();

        ASSERT_TRUE(frame->saveActive());
        const ReadReport report = readReportFile(QFile::encodeName(doc->lastReport()).toStdString());
        EXPECT_EQ(report.spairsReduced, 0);
        EXPECT_EQ(report.partial.rfind("stopped on request, after ", 0), 0u) << report.partial;
        // The state reached: a setup cut short holds part of the input.
        if (!c.interreduce) {
            EXPECT_LT(report.basisSize, kSetupInputs);
        }
    }
}

} // namespace
