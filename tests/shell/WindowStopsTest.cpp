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

// The setup and the interreduction run on the run's thread, not while the
// file opens or the settings change: the window answers and Stop reaches
// them as it reaches a reduction under way.
TEST_F(WindowStops, StopActsWhereverTheRunIs) {
    const struct {
        const char* where;
        const char* name;
        std::string text;
        bool interreduce;
        const char* report;
    } cases[] = {
        // The only pair is handed out at once.
        {"inside one huge reduction", "huge.in", hugeReduction(), false, "huge.s10.out"},
        {"in the setup", "setup.in", longSetup(), false, "setup.s10.out"},
        {"inside interreduction", "tail.in", hugeInterreduction(), true, "tail.s10.interreduce.out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Document* doc = frame->openDocument(writeFile(dir, c.name, QByteArray::fromStdString(c.text)));
        ASSERT_NE(doc, nullptr);
        // Opened without its setup: the summary counts the input as given.
        ASSERT_TRUE(doc->summary().has_value());
        EXPECT_EQ(doc->summary()->polynomials, c.text == longSetup() ? kSetupInputs : 2);
        if (c.interreduce) {
            EngineOptions options;
            options.interreduce = true;
            doc->applySettings(doc->computation()->settings(), options);
        }
        frame->computeActive();
        // Well into the work.
        QThread::msleep(300);
        ASSERT_EQ(doc->state(), Document::State::Computing);
        QElapsedTimer stopping;
        stopping.start();
        frame->action(ID_STOP)->trigger();
        ASSERT_TRUE(waitUntil([&] { return doc->state() == Document::State::Finished; }, 30000));
        EXPECT_LT(stopping.elapsed(), 20000);
        EXPECT_TRUE(frame->stateText().startsWith("Stopped")) << frame->stateText().toStdString();

        // No pair was finished; the report is whole and reads back.
        ASSERT_TRUE(frame->saveActive());
        const ReadReport report = readReportFile(QFile::encodeName(dir.filePath(c.report)).toStdString());
        EXPECT_EQ(report.spairsReduced, 0);
        EXPECT_EQ(report.slaves, 10);
        // It says it is partial, and why.
        EXPECT_EQ(report.partial.rfind("stopped on request, after ", 0), 0u) << report.partial;
        // The state reached: a setup cut short holds part of the input.
        if (c.text == longSetup()) {
            EXPECT_LT(report.basisSize, kSetupInputs);
        }
    }
}

} // namespace
