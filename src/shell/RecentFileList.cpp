/*
 * Keeps the most recently opened files as absolute paths, newest first and capped at a size given
 * at construction. The constructor reads the list from the settings group once; add, remove and
 * pruneMissing change the in-memory list and then call store, which rewrites the whole group, so
 * memory and settings match after every change.
 */
#include "shell/RecentFileList.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace velmora::shell {

namespace {

const QString kGroup = QStringLiteral("Recent File List");

// Keys are 1-based: index 0 is "File1", index 3 is "File4".
QString key(int i) { return QStringLiteral("File%1").arg(i + 1); }

} // namespace

RecentFileList::RecentFileList(QSettings& settings, int size) : settings_(settings), size_(size) {
    settings_.beginGroup(kGroup);
    for (int i = 0; i < size_; ++i) {
        const QString f = settings_.value(key(i)).toString();
        // Blank keys and repeats are skipped and the rest close up: with size 4 and File2 missing,
        // File3 becomes entry 1.
        if (!f.isEmpty() && !files_.contains(f)) files_.append(f);
    }
    settings_.endGroup();
}

void RecentFileList::add(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing first means a file already listed moves to the front instead of appearing twice, so
    // the list keeps its length.
    files_.removeAll(absolute);
    files_.prepend(absolute);
    while (files_.size() > size_) files_.removeLast();
    store();
}

void RecentFileList::remove(const QString& path) {
    files_.removeAll(QFileInfo(path).absoluteFilePath());
    store();
}

bool RecentFileList::pruneMissing() {
    const qsizetype before = files_.size();
    files_.removeIf([](const QString& f) { return !QFileInfo::exists(f); });
    if (files_.size() == before) return false;
    store();
    return true;
}

QString RecentFileList::menuText(int index, const QString& path) {
    return QStringLiteral("&%1 %2").arg(index + 1).arg(QDir::toNativeSeparators(QFileInfo(path).fileName()));
}

void RecentFileList::store() {
    settings_.beginGroup(kGroup);
    // An empty key removes every key in the group, so an entry from a longer old list (File5 after
    // the list shrank to four) does not survive.
    settings_.remove(QString());
    for (int i = 0; i < files_.size(); ++i) settings_.setValue(key(i), files_[i]);
    settings_.endGroup();
    settings_.sync();
}

} // namespace velmora::shell
