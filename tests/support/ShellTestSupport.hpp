// Helpers for the desktop program's tests: waiting on the event loop,
// catching message boxes, settings kept in a scratch folder, and files of
// the examples folder.
#pragma once

#include "run/Computation.hpp"
#include "shell/Document.hpp"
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

namespace velmora::testing {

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

// Collects the texts of message boxes (and their detail lines, "" when
// none) instead of showing them.
class MessageCapture {
public:
    MessageCapture() {
        shell::UserMessages::setDetailInterceptor([this](const QString& t, const QString& d) {
            texts.append(t);
            details.append(d);
        });
    }
    ~MessageCapture() { shell::UserMessages::setInterceptor({}); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    QStringList texts;
    QStringList details;
};

// Answers the questions the shell asks (Save / Discard / Cancel, replace a
// file) with the answers given, in order, the last one again when they run
// out, and collects the questions asked instead of showing them.
class QuestionCapture {
public:
    explicit QuestionCapture(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers)) {
        shell::UserMessages::setAsker(
            [this](const QString& text, const QString&, QMessageBox::StandardButtons buttons) {
                texts.append(text);
                offered.append(buttons);
                const QMessageBox::StandardButton answer =
                    answers_.size() > 1 ? answers_.takeFirst() : answers_.value(0, QMessageBox::Cancel);
                return answer;
            });
    }
    ~QuestionCapture() { shell::UserMessages::setAsker({}); }
    QuestionCapture(const QuestionCapture&) = delete;
    QuestionCapture& operator=(const QuestionCapture&) = delete;
    QStringList texts;
    QList<QMessageBox::StandardButtons> offered;

private:
    QList<QMessageBox::StandardButton> answers_;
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

// The whole content of a file; empty when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

// Changes a loaded document's settings before Compute, as the dialog would.
template <typename Change>
void changeSettings(shell::Document& doc, Change change) {
    RunSettings settings = doc.computation()->settings();
    change(settings);
    doc.computation()->setSettings(settings);
}

} // namespace velmora::testing
