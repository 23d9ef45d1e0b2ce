// The set-up every main-window test shares: clean settings, a temporary
// folder for inputs and reports, a shown main window that is closed (and its
// deferred deletions run) after the test, and the steps most tests begin
// with: open an example and compute it to the end.
#pragma once

#include "run/RunSettings.hpp"
#include "shell/Document.hpp"
#include "shell/DocumentWindow.hpp"
#include "shell/MainWindow.hpp"
#include "support/ShellTestSupport.hpp"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmora::testing {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scratchSettings();
        frame = std::make_unique<shell::MainWindow>();
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static bool finished(const shell::Document* d) { return d->state() == shell::Document::State::Finished; }

    shell::DocumentWindow* activeWindow() const {
        return qobject_cast<shell::DocumentWindow*>(frame->mdiArea()->activeSubWindow());
    }

    // Opens the example copied into the folder as `as`, changes its settings
    // with `change` (when given), computes it and waits for the end; null when
    // it does not open or the run does not finish.
    shell::Document* computed(const char* example, const QString& as,
                              const std::function<void(RunSettings&)>& change = {}) {
        shell::Document* doc = frame->openDocument(copyExample(dir, example, as));
        if (doc == nullptr) return nullptr;
        if (change) changeSettings(*doc, change);
        frame->computeActive();
        return waitUntil([&] { return finished(doc); }) ? doc : nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<shell::MainWindow> frame;
};

} // namespace velmora::testing
