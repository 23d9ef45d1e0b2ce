// Makes the one QApplication that widget and image tests need, before the
// first test and on the main thread, without a window system (offscreen).
// Include it from every test file that needs Qt's GUI.
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora::testing {

class QtTestApp final : public ::testing::Environment {
public:
    void SetUp() override {
        if (QApplication::instance()) return;
        if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "velmora-tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

inline const bool qtTestAppRegistered = (::testing::AddGlobalTestEnvironment(new QtTestApp), true);

} // namespace velmora::testing
