// RecentFileList: the files opened last, newest first, at most a fixed
// number, kept in the settings (group "Recent File List", keys File1...) so
// that the list survives a restart.
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace velmora::shell {

class RecentFileList {
public:
    // Reads the list from `settings`, which must outlive this object.
    RecentFileList(QSettings& settings, int size);

    // Puts `path` in front (once), drops what falls off the end, and stores the list.
    void add(const QString& path);
    // Takes `path` out (a file that can no longer be opened) and stores the list.
    void remove(const QString& path);
    // Takes out every file that no longer exists; true when one went.
    bool pruneMissing();
    const QStringList& files() const { return files_; }
    // The menu text of entry `index` (0-based): "&1 name".
    static QString menuText(int index, const QString& path);

private:
    void store();

    QSettings& settings_;
    int size_;
    QStringList files_;
};

} // namespace velmora::shell
