/*
 * Checks that RememberedRunSettings writes run settings and engine options to QSettings and reads
 * them back whole. It also checks that a stored value that cannot be a setting falls back to its
 * own default while the other keys keep their values. The last test drives a MainWindow and its
 * modal run settings dialog. The settings accepted there are the ones the next opened document
 * starts from, and this still holds in a newly built window. A document opened earlier keeps its
 * own settings.
 */
#include "run/Computation.hpp"
#include "shell/CommandIds.hpp"
#include "shell/Document.hpp"
#include "shell/MainWindow.hpp"
#include "shell/RememberedRunSettings.hpp"
#include "shell/RunSettingsDialog.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::shell;
using namespace velmora::testing;

namespace {

// Every test reads and writes through this one organization and application name, so what save
// puts in one QSettings object is what load finds through another.
QSettings store() { return QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")); }

// Values kept come back whole; values that cannot be settings read as the defaults.
TEST(RememberedRunSettings, KeepsWhatWasChosenAndRefusesWhatCannotBeASetting) {
    scratchSettings();
    QSettings s = store();
    // With nothing kept, load returns the defaults, such as 10 slaves and default-constructed
    // engine options.
    const RememberedRunSettings nothing = RememberedRunSettings::load(s);
    EXPECT_EQ(nothing.settings.numSlaves, 10);
    EXPECT_TRUE(nothing.options == EngineOptions{});

    RememberedRunSettings chosen;
    chosen.settings.numSlaves = 3;
    chosen.settings.secondsPerByte = 1.5e-6;
    chosen.settings.timeUnit = TimeUnit::Microseconds;
    chosen.settings.costSource = CostSource::Counted;
    chosen.settings.nanosPerUnit = 42;
    chosen.options = {true, false, true, PairCriteria::GebauerMoeller};
    chosen.save(s);
    const RememberedRunSettings back = RememberedRunSettings::load(s);
    EXPECT_EQ(back.settings.numSlaves, 3);
    EXPECT_DOUBLE_EQ(back.settings.secondsPerByte, 1.5e-6);
    EXPECT_EQ(back.settings.timeUnit, TimeUnit::Microseconds);
    EXPECT_EQ(back.settings.costSource, CostSource::Counted);
    EXPECT_DOUBLE_EQ(back.settings.nanosPerUnit, 42);
    EXPECT_TRUE(back.options == chosen.options);

    const RunSettings defaults;
    // Each row names a key, the raw text forced into it, and a check that only that field fell
    // back to its default.
    const struct {
        const char* key;
        const char* value;
        std::function<bool(const RememberedRunSettings&)> fellBack;
    } bad[] = {
        {"RunSettings/slaves", "0", [&](const auto& r) { return r.settings.numSlaves == defaults.numSlaves; }},
        {"RunSettings/slaves", "2.5", [&](const auto& r) { return r.settings.numSlaves == defaults.numSlaves; }},
        {"RunSettings/slaves", "many", [&](const auto& r) { return r.settings.numSlaves == defaults.numSlaves; }},
        {"RunSettings/secondsPerByte", "-1",
         [&](const auto& r) { return r.settings.secondsPerByte == defaults.secondsPerByte; }},
        {"RunSettings/secondsPerByte", "nan",
         [&](const auto& r) { return r.settings.secondsPerByte == defaults.secondsPerByte; }},
        {"RunSettings/nanosPerUnit", "2e9",
         [&](const auto& r) { return r.settings.nanosPerUnit == defaults.nanosPerUnit; }},
        {"RunSettings/unit", "ns", [&](const auto& r) { return r.settings.timeUnit == defaults.timeUnit; }},
        {"RunSettings/criteria", "fast", [](const auto& r) { return r.options.criteria == PairCriteria::Classic; }},
    };
    // The chosen values are saved again before each row, so the previous row's bad value is
    // overwritten and only one key is wrong at a time.
    for (const auto& b : bad) {
        chosen.save(s);
        // The value is written as a plain string rather than through save, so load has to parse
        // text that save would never produce.
        s.setValue(QString::fromLatin1(b.key), QString::fromLatin1(b.value));
        const RememberedRunSettings r = RememberedRunSettings::load(s);
        EXPECT_TRUE(b.fellBack(r)) << b.key << "=" << b.value;
        // costSource is a witness: it was saved as Counted and must survive the bad key, which
        // shows that the fallback is per key and not a reset of everything.
        EXPECT_EQ(r.settings.costSource, CostSource::Counted) << "the other values stay";
    }
}

// The master's cost is kept like the other settings; a value no version
// writes reads as free, and leaves the others alone.
TEST(RememberedRunSettings, KeepsTheMastersCost) {
    scratchSettings();
    QSettings s = store();
    EXPECT_EQ(RememberedRunSettings::load(s).settings.masterCost, MasterCost::Free);
    // Each cost is saved and loaded back, with numSlaves at 5 showing that the neighbouring values
    // are not disturbed.
    for (MasterCost cost : {MasterCost::Measured, MasterCost::Counted, MasterCost::Free}) {
        RememberedRunSettings chosen;
        chosen.settings.numSlaves = 5;
        chosen.settings.masterCost = cost;
        chosen.save(s);
        const RememberedRunSettings back = RememberedRunSettings::load(s);
        EXPECT_EQ(back.settings.masterCost, cost) << masterCostName(cost);
        EXPECT_EQ(back.settings.numSlaves, 5);
    }
    RememberedRunSettings counted;
    counted.settings.numSlaves = 5;
    counted.settings.masterCost = MasterCost::Counted;
    counted.save(s);
    // Unknown words, the empty string and "Counted" are all refused. So load accepts only the
    // exact stored form, and each refused value reads as Free while numSlaves stays 5.
    for (const char* bad : {"expensive", "", "Counted"}) {
        s.setValue(QStringLiteral("RunSettings/masterCost"), QString::fromLatin1(bad));
        const RememberedRunSettings r = RememberedRunSettings::load(s);
        EXPECT_EQ(r.settings.masterCost, MasterCost::Free) << bad;
        EXPECT_EQ(r.settings.numSlaves, 5) << bad;
    }
}

// The shared cores are kept like the other settings; a count no run can
// have reads as a core per process and leaves the others alone.
TEST(RememberedRunSettings, KeepsTheSharedCores) {
    scratchSettings();
    QSettings s = store();
    // 0 cores is the default and means one core per process.
    EXPECT_EQ(RememberedRunSettings::load(s).settings.cores, 0);
    // The loop ends by saving 0 with 5 slaves, and the bad-value loop below reuses that stored
    // state without saving again.
    for (int cores : {2, RunSettings::kMaxCores, 0}) {
        RememberedRunSettings chosen;
        chosen.settings.numSlaves = 5;
        chosen.settings.cores = cores;
        chosen.save(s);
        const RememberedRunSettings back = RememberedRunSettings::load(s);
        EXPECT_EQ(back.settings.cores, cores);
        EXPECT_EQ(back.settings.numSlaves, 5);
    }
    // Each of these texts must read as 0: a negative number, 1025, a fraction, a word and the
    // empty string.
    for (const char* bad : {"-1", "1025", "2.5", "many", ""}) {
        s.setValue(QStringLiteral("RunSettings/cores"), QString::fromLatin1(bad));
        const RememberedRunSettings r = RememberedRunSettings::load(s);
        EXPECT_EQ(r.settings.cores, 0) << bad;
        EXPECT_EQ(r.settings.numSlaves, 5) << bad;
    }
}

// The settings chosen last start the next file, also after a restart; a
// document opened earlier keeps its own.
TEST(RememberedRunSettings, TheNextFileStartsFromTheSettingsChosenLast) {
    scratchSettings();
    QTemporaryDir dir;
    auto frame = std::make_unique<MainWindow>();
    frame->show();
    Document* first = frame->openDocument(copyExample(dir, "sample.in", "first.in"));
    ASSERT_NE(first, nullptr);
    Document* second = frame->openDocument(copyExample(dir, "sample.in", "second.in"));
    ASSERT_NE(second, nullptr);
    // The zero timer queues this lambda, so it runs inside the modal dialog's event loop that
    // trigger opens below. It finds the dialog as the active modal widget, and time unit index 1
    // is Microseconds.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<RunSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->numSlavesEdit()->setText("4");
        d->timeUnitBox()->setCurrentIndex(1);
        d->sugarBox()->setChecked(true);
        d->okButton()->click();
    });
    frame->action(ID_SLAVES)->trigger();
    // The dialog's values go to the document opened last, while the one opened before it keeps the
    // default of 10.
    EXPECT_EQ(second->computation()->settings().numSlaves, 4);
    EXPECT_EQ(first->computation()->settings().numSlaves, 10) << "a document keeps its own settings";

    frame.reset();
    // Delivering the DeferredDelete events lets objects scheduled with deleteLater by the old
    // window go before a new window is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame = std::make_unique<MainWindow>();
    Document* next = frame->openDocument(copyExample(dir, "sample.in", "next.in"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->computation()->settings().numSlaves, 4);
    EXPECT_EQ(next->computation()->settings().timeUnit, TimeUnit::Microseconds);
    EXPECT_TRUE(next->computation()->options().sugar);

    // Restore defaults and OK: the file after starts from the defaults again.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<RunSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->restoreDefaultsButton()->click();
        d->okButton()->click();
    });
    // Restore defaults then OK applies the defaults to the active document and records them, so
    // after.in opens with 10 slaves, milliseconds and default options.
    frame->action(ID_SLAVES)->trigger();
    Document* after = frame->openDocument(copyExample(dir, "sample.in", "after.in"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->computation()->settings().numSlaves, 10);
    EXPECT_EQ(after->computation()->settings().timeUnit, TimeUnit::Milliseconds);
    EXPECT_TRUE(after->computation()->options() == EngineOptions{});
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
