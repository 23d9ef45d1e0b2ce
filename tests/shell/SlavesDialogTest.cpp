/*
 * Tests a Qt dialog that edits a slave count and a per-byte message cost. It checks that the
 * dialog shows its starting values, keeps a fixed tab order and validates on OK in a fixed order,
 * accepting only valid input. Each case builds a fresh dialog with 10 and 3e-07, so a failed
 * attempt can be checked against the untouched count of 10. MessageCapture collects the warning
 * texts for the test to compare.
 */
#include "shell/SlavesDialog.hpp"
#include "support/QtTestApp.hpp"
#include "support/ShellTestSupport.hpp"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using velmora::shell::SlavesDialog;
using velmora::test::MessageCapture;

namespace {

TEST(SlavesDialog, ShowsTheValuesAndHasTheTemplateOrder) {
    SlavesDialog dlg(10, 3e-07);
    EXPECT_EQ(dlg.windowTitle(), "Dialog");
    EXPECT_EQ(dlg.numSlavesEdit()->text(), "10");
    EXPECT_EQ(dlg.secondsPerByteEdit()->text(), "3e-07");
    EXPECT_EQ(SlavesDialog::formatNumber(0.1), "0.1");
    // One third comes back with fifteen significant digits, and 0.1 comes back without binary
    // noise.
    EXPECT_EQ(SlavesDialog::formatNumber(1.0 / 3.0), "0.333333333333333");
    // Tab order OK, Cancel, number of slaves, seconds per byte; OK has the focus.
    EXPECT_EQ(dlg.focusWidget(), dlg.okButton());
    QList<QWidget*> tabOrder;
    // Walks the focus chain from OK and keeps only widgets that accept Tab focus, stopping at
    // four, so tabOrder[0] is OK itself.
    for (QWidget* w = dlg.okButton(); tabOrder.size() < 4; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) tabOrder << w;
    // Cancel has no accessor, so it is recognised only by its empty object name.
    EXPECT_EQ(tabOrder[1]->objectName(), "");                       // Cancel
    EXPECT_EQ(tabOrder[2], dlg.numSlavesEdit());
    EXPECT_EQ(tabOrder[3], dlg.secondsPerByteEdit());
}

TEST(SlavesDialog, ChecksInOrderAndStaysOpenOnTheFirstFailure) {
    struct Case { const char* slaves; const char* seconds; const char* message; bool slavesField; };
    // Rows where both fields are bad expect the slave message, which shows the count is checked
    // first. "0" and an integer too large to parse both fail the range check, not the integer
    // check.
    const Case cases[] = {
        {"abc", "x", "Please enter an integer.", true},       // the first failure wins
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
        MessageCapture messages;
        SlavesDialog dlg(10, 3e-07);
        // Shown so that isVisible() after the click proves the dialog stayed open.
        dlg.show();
        dlg.numSlavesEdit()->setText(c.slaves);
        dlg.secondsPerByteEdit()->setText(c.seconds);
        dlg.okButton()->click();
        ASSERT_EQ(messages.texts.size(), 1) << c.slaves << " " << c.seconds;
        EXPECT_EQ(messages.texts[0], c.message);
        EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        QLineEdit* field = c.slavesField ? dlg.numSlavesEdit() : dlg.secondsPerByteEdit();
        EXPECT_EQ(dlg.focusWidget(), field);
        // On failure the bad field gets the focus with all its text selected.
        EXPECT_EQ(field->selectedText(), field->text());
        EXPECT_EQ(dlg.numSlaves(), 10) << "nothing is taken on failure";
    }
}

TEST(SlavesDialog, AcceptsTheRangeEndsAndAnyNumber) {
    struct Case { const char* slaves; const char* seconds; int n; double spb; };
    // Surrounding spaces and a leading plus are accepted, and "-0" passes the non-negative check
    // as 0.0.
    const Case cases[] = {{"1", "1e-12", 1, 1e-12}, {" 100 ", "2.5", 100, 2.5}, {"3", "-0", 3, 0.0}, {"+7", "0", 7, 0.0}};
    for (const Case& c : cases) {
        MessageCapture messages;
        SlavesDialog dlg(10, 3e-07);
        dlg.numSlavesEdit()->setText(c.slaves);
        dlg.secondsPerByteEdit()->setText(c.seconds);
        dlg.accept();
        EXPECT_TRUE(messages.texts.isEmpty()) << c.slaves;
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.numSlaves(), c.n);
        EXPECT_DOUBLE_EQ(dlg.secondsPerByte(), c.spb);
    }
}

} // namespace
