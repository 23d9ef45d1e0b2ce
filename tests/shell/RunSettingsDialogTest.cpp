/*
 * Tests RunSettingsDialog by building it from two numbers, from RunSettings, or from RunSettings
 * plus EngineOptions, then setting its widgets through their accessors. Either accept() or a click
 * on OK runs the checks. The first failing field raises one message, caught by MessageCapture as a
 * text and a detail naming the field, and the dialog stays open with that field focused and
 * selected. settings(), numSlaves() and engineOptions() report only what the last successful
 * acceptance took, and otherwise what the dialog was built with. Layout checks also cover
 * AboutDialog at several font sizes.
 */
#include "shell/RunSettingsDialog.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include "shell/AboutDialog.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using velmora::shell::AboutDialog;
using velmora::shell::RunSettingsDialog;
using velmora::testing::MessageCapture;

namespace {

TEST(RunSettingsDialog, ShowsTheValuesAndHasTheTemplateOrder) {
    RunSettingsDialog dlg(10, 3e-07);
    EXPECT_EQ(dlg.windowTitle(), "Run settings");
    EXPECT_EQ(dlg.numSlavesEdit()->text(), "10");
    EXPECT_EQ(dlg.secondsPerByteEdit()->text(), "3e-07");
    // formatNumber gives the shortest plain form for 0.1 and 15 significant digits for 1/3, which
    // is fifteen threes.
    EXPECT_EQ(RunSettingsDialog::formatNumber(0.1), "0.1");
    EXPECT_EQ(RunSettingsDialog::formatNumber(1.0 / 3.0), "0.333333333333333");
    // Tab order OK, Cancel, number of slaves, seconds per byte; typing starts in the first field.
    EXPECT_EQ(dlg.focusWidget(), dlg.numSlavesEdit());
    // The slaves field starts with its whole text selected, so typing replaces the value.
    EXPECT_EQ(dlg.numSlavesEdit()->selectedText(), "10");
    EXPECT_TRUE(dlg.okButton()->isDefault());
    QList<QWidget*> tabOrder;
    // The loop walks the focus chain from OK and keeps only widgets that take Tab focus, stopping
    // at four, so labels and other widgets in between are skipped.
    for (QWidget* w = dlg.okButton(); tabOrder.size() < 4; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) tabOrder << w;
    // Cancel has no object name of its own and is identified by its position right after OK.
    EXPECT_EQ(tabOrder[1]->objectName(), ""); // Cancel
    EXPECT_EQ(tabOrder[2], dlg.numSlavesEdit());
    EXPECT_EQ(tabOrder[3], dlg.secondsPerByteEdit());
}

TEST(RunSettingsDialog, ChecksInOrderAndStaysOpenOnTheFirstFailure) {
    struct Case {
        const char* slaves;
        const char* seconds;
        const char* message;
        bool slavesField;
    };
    // Slaves are checked before seconds. When both are bad, as in "abc"/"x" or "101"/"abc", the
    // message names the slaves field.
    const Case cases[] = {
        {"abc", "x", "Please enter an integer.", true}, // the first failure wins
        {"", "1", "Please enter an integer.", true},
        {"7.5", "1", "Please enter an integer.", true},
        {"0", "1", "Please enter an integer between 1 and 100.", true},
        {"101", "abc", "Please enter an integer between 1 and 100.", true},
        {"99999999999999999999999", "1", "Please enter an integer between 1 and 100.", true},
        {"5", "abc", "Please enter a number.", false},
        {"5", "", "Please enter a number.", false},
        {"5", "nan", "Please enter a number.", false},
        // A negative cost made the chart's queue curve run backwards in time.
        {"5", "-1e-7", "Seconds per byte must not be negative.", false},
        {"5", "-2.5", "Seconds per byte must not be negative.", false},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case means the expected count of one message belongs to this
        // case alone.
        MessageCapture messages;
        RunSettingsDialog dlg(10, 3e-07);
        // The dialog is shown so the test can see that a failed OK leaves it visible.
        dlg.show();
        dlg.numSlavesEdit()->setText(c.slaves);
        dlg.secondsPerByteEdit()->setText(c.seconds);
        dlg.okButton()->click();
        ASSERT_EQ(messages.texts.size(), 1) << c.slaves << " " << c.seconds;
        EXPECT_EQ(messages.texts[0], c.message);
        EXPECT_EQ(messages.details[0], c.slavesField ? "Field: Number of slaves" : "Field: Seconds per byte");
        EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        QLineEdit* field = c.slavesField ? dlg.numSlavesEdit() : dlg.secondsPerByteEdit();
        EXPECT_EQ(dlg.focusWidget(), field);
        EXPECT_EQ(field->selectedText(), field->text());
        // The constructor's 10 is still reported, so a refused OK takes none of the typed values.
        EXPECT_EQ(dlg.numSlaves(), 10) << "nothing is taken on failure";
    }
}

TEST(RunSettingsDialog, AcceptsTheRangeEndsAndAnyNumber) {
    struct Case {
        const char* slaves;
        const char* seconds;
        int n;
        double spb;
    };
    const Case cases[] = {
        {"1", "1e-12", 1, 1e-12}, {" 100 ", "2.5", 100, 2.5}, {"3", "-0", 3, 0.0}, {"+7", "0", 7, 0.0}};
    for (const Case& c : cases) {
        MessageCapture messages;
        RunSettingsDialog dlg(10, 3e-07);
        dlg.numSlavesEdit()->setText(c.slaves);
        dlg.secondsPerByteEdit()->setText(c.seconds);
        // Calling accept() directly goes through the same checks as clicking OK: no message here,
        // and the result is Accepted.
        dlg.accept();
        EXPECT_TRUE(messages.texts.isEmpty()) << c.slaves;
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.numSlaves(), c.n);
        EXPECT_DOUBLE_EQ(dlg.secondsPerByte(), c.spb);
    }
}

// Every text of a shown dialog fits its widget, and every widget lies inside
// the dialog: nothing is clipped.
void expectNothingClipped(QDialog& dlg, const char* what) {
    dlg.show();
    QCoreApplication::processEvents();
    // The counter makes sure at least three labels or buttons were actually checked, so a dialog
    // with no children cannot pass by default.
    int checked = 0;
    for (QLabel* l : dlg.findChildren<QLabel*>()) {
        // Empty labels have no text to clip and are left out.
        if (l->text().isEmpty()) continue;
        // Each label must be wide enough for its text's advance, tall enough for one line of its
        // font, and placed inside the dialog.
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
            << what << ": " << l->text().toStdString();
        EXPECT_GE(l->height(), l->fontMetrics().height()) << what << ": " << l->text().toStdString();
        EXPECT_TRUE(dlg.rect().contains(l->geometry())) << what << ": " << l->text().toStdString();
        ++checked;
    }
    for (QPushButton* b : dlg.findChildren<QPushButton*>()) {
        // A button narrower than its size hint would cut its text.
        EXPECT_GE(b->width(), b->sizeHint().width()) << what << ": " << b->text().toStdString();
        // In the dialog's coordinates: buttons may sit in a button box.
        EXPECT_TRUE(dlg.rect().contains(QRect(b->mapTo(&dlg, QPoint()), b->size())))
            << what << ": " << b->text().toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 3) << what;
}

TEST(Dialogs, SizeToTheirTextsInAnyFont) {
    // Point size 0 keeps the application's font, and 9 and 22 try a small and a large one.
    for (const int points : {0, 9, 22}) {
        QFont font = QApplication::font();
        if (points > 0) font.setPointSize(points);
        {
            RunSettingsDialog dlg(10, 3e-07);
            dlg.setFont(font);
            expectNothingClipped(dlg, "settings");
            // Both values are shown whole, unscrolled.
            for (QLineEdit* e : {dlg.numSlavesEdit(), dlg.secondsPerByteEdit()})
                EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), e->width()) << points;
            // Labels left of their fields, OK left of Cancel, both below the fields.
            EXPECT_LT(dlg.findChild<QLabel*>()->x(), dlg.numSlavesEdit()->x());
            EXPECT_LT(dlg.numSlavesEdit()->y(), dlg.secondsPerByteEdit()->y());
            // The second push button found must lie right of OK.
            EXPECT_LT(dlg.okButton()->x(), dlg.findChildren<QPushButton*>()[1]->x());
            // mapTo turns OK's position into dialog coordinates, because its parent may be the
            // button box.
            EXPECT_GT(dlg.okButton()->mapTo(&dlg, QPoint()).y(), dlg.secondsPerByteEdit()->y());
        }
        {
            AboutDialog about;
            about.setFont(font);
            expectNothingClipped(about, "about");
        }
    }
}

TEST(Dialogs, SettingsShowTheirRanges) {
    RunSettingsDialog dlg(10, 3e-07);
    QStringList texts;
    for (QLabel* l : dlg.findChildren<QLabel*>()) texts << l->text();
    // The last three labels are range hints written with an en dash and a greater-or-equal sign.
    // They match the checks: 1 to 100 slaves, a non-negative cost, and a rate up to 1e9.
    EXPECT_EQ(texts, (QStringList{"Number of slaves", "Seconds per byte", "Time unit", "Reduction cost",
                                  "Nanoseconds per unit of work", "1\u2013100", "\u2265 0", "0 \u2013 1e9"}));
}

TEST(Dialogs, TimeUnitAndCostSourceRoundTrip) {
    velmora::RunSettings given;
    given.numSlaves = 4;
    given.timeUnit = velmora::TimeUnit::Microseconds;
    RunSettingsDialog dlg(given);
    // Time unit index 1 is Microseconds, and cost source index 0 is the default, Measured.
    EXPECT_EQ(dlg.timeUnitBox()->currentIndex(), 1);
    EXPECT_EQ(dlg.costSourceBox()->currentIndex(), 0);
    // The rate is only for counted work.
    EXPECT_FALSE(dlg.nanosPerUnitEdit()->isEnabled());
    // Switching the reduction cost to Counted, index 1, enables the rate field.
    dlg.costSourceBox()->setCurrentIndex(1);
    EXPECT_TRUE(dlg.nanosPerUnitEdit()->isEnabled());

    struct Case {
        const char* rate;
        bool accepted;
    };
    // -1 is below the range, 2e9 is above the 1e9 limit, x is no number, and " 7.5 " is accepted
    // once trimmed.
    for (const Case& c : {Case{"-1", false}, Case{"2e9", false}, Case{"x", false}, Case{" 7.5 ", true}}) {
        SCOPED_TRACE(c.rate);
        MessageCapture messages;
        // The result is reset before each try, so an earlier acceptance cannot make a refused rate
        // look accepted.
        dlg.setResult(QDialog::Rejected);
        dlg.nanosPerUnitEdit()->setText(QString::fromLatin1(c.rate));
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(messages.texts.isEmpty(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(messages.details, QStringList{"Field: Nanoseconds per unit of work"});
        }
    }
    // The settings come from the last accepted try, which is the 7.5 case, together with the 4
    // slaves and microseconds given at construction.
    const velmora::RunSettings got = dlg.settings();
    EXPECT_EQ(got.numSlaves, 4);
    EXPECT_EQ(got.timeUnit, velmora::TimeUnit::Microseconds);
    EXPECT_EQ(got.costSource, velmora::CostSource::Counted);
    EXPECT_DOUBLE_EQ(got.nanosPerUnit, 7.5);
}

} // namespace

namespace {

TEST(Dialogs, EngineSwitchesRoundTripAfterTheOtherFields) {
    velmora::EngineOptions given;
    given.sugar = true;
    given.criteria = velmora::PairCriteria::GebauerMoeller;
    RunSettingsDialog dlg(velmora::RunSettings{}, given);
    EXPECT_FALSE(dlg.interreduceBox()->isChecked());
    EXPECT_TRUE(dlg.sugarBox()->isChecked());
    EXPECT_FALSE(dlg.syzygiesBox()->isChecked());
    EXPECT_TRUE(dlg.gebauerMoellerBox()->isChecked());
    // Tab order: after the rate of counted work, the four switches.
    dlg.costSourceBox()->setCurrentIndex(1);
    QWidget* w = dlg.nanosPerUnitEdit();
    // The four switches must follow the rate field directly and in this order in the focus chain.
    for (QCheckBox* box : {dlg.interreduceBox(), dlg.sugarBox(), dlg.syzygiesBox(), dlg.gebauerMoellerBox()}) {
        w = w->nextInFocusChain();
        EXPECT_EQ(w, box) << box->text().toStdString();
    }
    dlg.interreduceBox()->setChecked(true);
    dlg.sugarBox()->setChecked(false);
    dlg.syzygiesBox()->setChecked(true);
    dlg.gebauerMoellerBox()->setChecked(false);
    // Cancelled or refused, nothing is taken.
    dlg.numSlavesEdit()->setText(QStringLiteral("0"));
    {
        // This capture exists only to absorb the refusal message and is not inspected.
        MessageCapture messages;
        dlg.accept();
    }
    EXPECT_TRUE(dlg.engineOptions() == given);
    dlg.numSlavesEdit()->setText(QStringLiteral("3"));
    // With 3 slaves the same ticks are taken, and an unticked Gebauer-Moeller box means the
    // Classic criteria.
    dlg.accept();
    const velmora::EngineOptions got = dlg.engineOptions();
    EXPECT_TRUE(got.interreduce);
    EXPECT_FALSE(got.sugar);
    EXPECT_TRUE(got.syzygies);
    EXPECT_EQ(got.criteria, velmora::PairCriteria::Classic);
    // The old constructors show the defaults.
    EXPECT_TRUE(RunSettingsDialog(10, 3e-07).engineOptions() == velmora::EngineOptions{});
}

// Qt's conventions: a title of its own, every field explained, the buttons
// in a button box (the platform's order), and Restore defaults, which fills
// the fields and counts only with OK.
TEST(RunSettingsDialog, ExplainsItsFieldsAndRestoresTheDefaults) {
    velmora::RunSettings given;
    given.numSlaves = 4;
    given.secondsPerByte = 1e-5;
    given.timeUnit = velmora::TimeUnit::Microseconds;
    given.costSource = velmora::CostSource::Counted;
    given.nanosPerUnit = 20;
    const velmora::EngineOptions options{true, true, false, velmora::PairCriteria::GebauerMoeller};
    RunSettingsDialog dlg(given, options);
    EXPECT_EQ(dlg.windowTitle(), "Run settings");
    // The nine input widgets, plus every label bound to a buddy field, must each carry a tooltip.
    QList<QWidget*> fields = {dlg.numSlavesEdit(), dlg.secondsPerByteEdit(), dlg.timeUnitBox(),
                              dlg.costSourceBox(), dlg.nanosPerUnitEdit(),   dlg.interreduceBox(),
                              dlg.sugarBox(),      dlg.syzygiesBox(),        dlg.gebauerMoellerBox()};
    for (QLabel* l : dlg.findChildren<QLabel*>())
        if (l->buddy() != nullptr) fields << l;
    // Fourteen means exactly five labels have buddies next to the nine fields.
    EXPECT_EQ(fields.size(), 14);
    for (QWidget* w : fields) EXPECT_FALSE(w->toolTip().isEmpty()) << w->metaObject()->className();
    ASSERT_NE(dlg.buttonBox(), nullptr);
    EXPECT_EQ(dlg.okButton()->parent(), dlg.buttonBox());
    // The Restore defaults button sits in the button box with the reset role.
    EXPECT_EQ(dlg.buttonBox()->buttonRole(dlg.restoreDefaultsButton()), QDialogButtonBox::ResetRole);

    // Restore defaults, then Cancel: nothing is taken.
    dlg.restoreDefaultsButton()->click();
    // Restore defaults fills the default text and indexes. The rate field is disabled because both
    // reductions and master are no longer counted.
    EXPECT_EQ(dlg.numSlavesEdit()->text(), "10");
    EXPECT_EQ(dlg.secondsPerByteEdit()->text(), "3e-07");
    EXPECT_EQ(dlg.timeUnitBox()->currentIndex(), 0);
    EXPECT_EQ(dlg.costSourceBox()->currentIndex(), 0);
    EXPECT_FALSE(dlg.nanosPerUnitEdit()->isEnabled());
    EXPECT_FALSE(dlg.interreduceBox()->isChecked());
    EXPECT_FALSE(dlg.gebauerMoellerBox()->isChecked());
    dlg.reject();
    // Cancel after Restore defaults leaves the constructor's 4 slaves and options in place.
    EXPECT_EQ(dlg.numSlaves(), 4);
    EXPECT_TRUE(dlg.engineOptions() == options);

    // Restore defaults, then OK: the defaults are the dialog's values.
    dlg.restoreDefaultsButton()->click();
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const velmora::RunSettings taken = dlg.settings();
    EXPECT_EQ(taken.numSlaves, 10);
    EXPECT_DOUBLE_EQ(taken.secondsPerByte, 3e-07);
    EXPECT_EQ(taken.timeUnit, velmora::TimeUnit::Milliseconds);
    EXPECT_EQ(taken.costSource, velmora::CostSource::Measured);
    EXPECT_TRUE(dlg.engineOptions() == velmora::EngineOptions{});
}

// The master's cost: shown as the document has it, taken with OK, reset by
// Restore defaults; the rate of work is asked for (and checked) when either
// the reductions or the master are counted.
TEST(RunSettingsDialog, MasterCostRoundTripsAndCountsTowardsTheRate) {
    using velmora::CostSource;
    using velmora::MasterCost;
    struct Case {
        MasterCost given;
        bool ticked;
        // Index 0 of the master cost box is Measured and index 1 is Counted. A free master shows
        // unticked at index 0.
        int shown; // the cost box's index
    };
    const Case shownCases[] = {
        {MasterCost::Free, false, 0}, {MasterCost::Measured, true, 0}, {MasterCost::Counted, true, 1}};
    for (const Case& c : shownCases) {
        velmora::RunSettings given;
        given.masterCost = c.given;
        RunSettingsDialog dlg(given);
        SCOPED_TRACE(velmora::masterCostName(c.given));
        EXPECT_EQ(dlg.chargeMasterBox()->isChecked(), c.ticked);
        EXPECT_EQ(dlg.masterCostBox()->isEnabled(), c.ticked);
        EXPECT_EQ(dlg.masterCostBox()->currentIndex(), c.shown);
        // Only a counted master enables the rate field here, because the reductions keep their
        // default cost source.
        EXPECT_EQ(dlg.nanosPerUnitEdit()->isEnabled(), c.given == MasterCost::Counted);
        EXPECT_FALSE(dlg.chargeMasterBox()->toolTip().isEmpty());
        EXPECT_FALSE(dlg.masterCostBox()->toolTip().isEmpty());
        dlg.okButton()->click();
        // OK with nothing changed takes back the master cost the dialog was built with.
        EXPECT_EQ(dlg.settings().masterCost, c.given) << "OK keeps what was shown";
    }

    struct Choice {
        bool tick;
        int box;
        CostSource reductions;
        const char* rate;
        bool accepted;
        MasterCost taken;
    };
    // The rate is checked only while its field is enabled. So "x" passes with a measured master,
    // fails with a counted one, and 2e9 fails once reductions are counted.
    const Choice choices[] = {
        {true, 0, CostSource::Measured, "x", true, MasterCost::Measured}, // the rate is not asked for
        {true, 1, CostSource::Measured, "x", false, MasterCost::Free},    // a counted master needs one
        {true, 1, CostSource::Measured, "20", true, MasterCost::Counted},
        {false, 1, CostSource::Measured, "x", true, MasterCost::Free}, // unticked, the box does not count
        {true, 1, CostSource::Counted, "2e9", false, MasterCost::Free},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(std::string(c.tick ? "ticked " : "unticked ") + std::to_string(c.box) + " " + c.rate);
        velmora::RunSettings given;
        given.costSource = c.reductions;
        RunSettingsDialog dlg(given);
        dlg.chargeMasterBox()->setChecked(c.tick);
        dlg.masterCostBox()->setCurrentIndex(c.box);
        dlg.nanosPerUnitEdit()->setText(QString::fromLatin1(c.rate));
        EXPECT_EQ(dlg.nanosPerUnitEdit()->isEnabled(), c.reductions == CostSource::Counted || (c.tick && c.box == 1));
        MessageCapture messages;
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(messages.details, QStringList{"Field: Nanoseconds per unit of work"});
        }
        // A refused OK keeps the master cost the dialog was built with, Free by default.
        EXPECT_EQ(dlg.settings().masterCost, c.taken);
        // Only the accepted counted-master row has a valid rate, 20, to check.
        if (c.accepted && c.taken == MasterCost::Counted) {
            EXPECT_DOUBLE_EQ(dlg.settings().nanosPerUnit, 20);
        }
    }

    // Restore defaults: free again, and taken so with OK.
    velmora::RunSettings counted;
    counted.masterCost = MasterCost::Counted;
    RunSettingsDialog dlg(counted);
    // Restore defaults unticks the master's charge and disables both the cost box and the rate
    // field.
    dlg.restoreDefaultsButton()->click();
    EXPECT_FALSE(dlg.chargeMasterBox()->isChecked());
    EXPECT_FALSE(dlg.masterCostBox()->isEnabled());
    EXPECT_FALSE(dlg.nanosPerUnitEdit()->isEnabled());
    dlg.okButton()->click();
    EXPECT_EQ(dlg.settings().masterCost, MasterCost::Free);
}

// Shared cores: shown as the document has them (unticked for a core per
// process), taken with OK, greyed out while unticked, reset by Restore
// defaults.
TEST(RunSettingsDialog, SharedCoresRoundTrip) {
    struct Case {
        int given;
        bool tick; // the box as the user leaves it
        int typed; // the count the user leaves in the field
        int taken;
    };
    // An unticked box gives 0 cores whatever the field holds, and a ticked one takes the field's
    // count.
    const Case cases[] = {
        {0, false, 3, 0},                  // unticked: a core each, whatever the field says
        {0, true, 3, 3},  {4, true, 4, 4}, // shown as given, kept with OK
        {4, false, 4, 0}, {2, true, velmora::RunSettings::kMaxCores, velmora::RunSettings::kMaxCores},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.given) + (c.tick ? " ticked " : " unticked ") + std::to_string(c.typed));
        velmora::RunSettings given;
        given.cores = c.given;
        RunSettingsDialog dlg(given);
        // The box starts ticked, with the field enabled and filled, only for a given count above
        // 0.
        EXPECT_EQ(dlg.shareCoresBox()->isChecked(), c.given > 0);
        EXPECT_EQ(dlg.coresBox()->isEnabled(), c.given > 0);
        if (c.given > 0) {
            EXPECT_EQ(dlg.coresBox()->value(), c.given);
        }
        EXPECT_FALSE(dlg.shareCoresBox()->toolTip().isEmpty());
        EXPECT_FALSE(dlg.coresBox()->toolTip().isEmpty());
        dlg.shareCoresBox()->setChecked(c.tick);
        EXPECT_EQ(dlg.coresBox()->isEnabled(), c.tick);
        // The spin box value is set even while it is disabled, to show that the tick alone
        // decides.
        dlg.coresBox()->setValue(c.typed);
        dlg.okButton()->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.settings().cores, c.taken);
    }
    // The field holds no count a run refuses.
    RunSettingsDialog dlg(velmora::RunSettings{});
    // The spin box runs from 1 to kMaxCores, so 0 cores can come only from leaving the box
    // unticked.
    EXPECT_EQ(dlg.coresBox()->minimum(), 1);
    EXPECT_EQ(dlg.coresBox()->maximum(), velmora::RunSettings::kMaxCores);
    // Restore defaults unticks it; Cancel keeps what the document had.
    velmora::RunSettings shared;
    shared.cores = 2;
    RunSettingsDialog restored(shared);
    restored.restoreDefaultsButton()->click();
    EXPECT_FALSE(restored.shareCoresBox()->isChecked());
    restored.reject();
    // Cancel after Restore defaults keeps the document's 2 shared cores.
    EXPECT_EQ(restored.settings().cores, 2);
    restored.restoreDefaultsButton()->click();
    restored.okButton()->click();
    // Restore defaults then OK takes 0, one core per process.
    EXPECT_EQ(restored.settings().cores, 0);
}

} // namespace
