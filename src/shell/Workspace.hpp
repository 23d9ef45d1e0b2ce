// Workspace: the main window's area for document windows. While it holds
// none it says how to begin (open a file, start a new input) and, after a
// file failed to open, why: the window never stands empty and grey without
// a word.
#pragma once

#include <QMdiArea>
#include <QStringList>

namespace velmora::shell {

class Workspace : public QMdiArea {
    Q_OBJECT

public:
    explicit Workspace(QWidget* parent = nullptr);

    // The reason the last open failed, shown above the hints; empty: none.
    void setProblem(const QString& text);
    // The lines shown while no window is open: the problem, if any, then the hints.
    QStringList hintLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString problem_;
};

} // namespace velmora::shell
