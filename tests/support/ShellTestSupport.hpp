// Helpers for the desktop program's tests: waiting on the event loop,
// catching message boxes, settings kept in a scratch folder, and files of
// the examples folder.
#pragma once

#include "shell/UserMessages.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::test {

// Processes events until `done` holds or the time is up; returns `done`().
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

// Collects the texts of message boxes instead of showing them.
class MessageCapture {
public:
    MessageCapture() {
        shell::UserMessages::setInterceptor([this](const QString& t) { texts.append(t); });
    }
    ~MessageCapture() { shell::UserMessages::setInterceptor({}); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    QStringList texts;
};

// Settings (the recent-file list) go to a scratch folder, never the user's.
inline const QTemporaryDir& scratchSettings() {
    static QTemporaryDir dir;
    static const bool set = [] {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        return true;
    }();
    (void)set;
    return dir;
}

// Every test starts from clean settings: what one test (or an earlier repeat
// of it, under --gtest_repeat) stored must not reach the next.
class CleanSettingsBeforeEachTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        scratchSettings();
        QSettings settings(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
        settings.clear();
        settings.sync();
    }
};

inline const bool cleanSettingsRegistered =
    (::testing::UnitTest::GetInstance()->listeners().Append(new CleanSettingsBeforeEachTest), true);

inline QString examplePath(const char* name) {
    return QStringLiteral(VELMORA_SOURCE_DIR "/examples/") + QString::fromLatin1(name);
}

// Copies an example into `dir` under `as` (reports are written beside it).
inline QString copyExample(const QTemporaryDir& dir, const char* name, const QString& as) {
    const QString target = dir.filePath(as);
    QFile::remove(target);
    QFile::copy(examplePath(name), target);
    return target;
}

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

} // namespace velmora::test
