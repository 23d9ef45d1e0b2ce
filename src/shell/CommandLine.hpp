// CommandLine: what the desktop program's arguments ask for — help, the
// version, or a start with an optional file (and --compute) — and the start
// itself: a file is opened, none makes an empty document.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora::shell {

class MainWindow;

struct CommandLine {
    enum class Action { Start, ShowHelp, ShowVersion };
    Action action = Action::Start;
    QString file;
    bool compute = false;
    // What --help prints.
    QString helpText;

    // Reads the arguments, the program's name first. An argument the parser
    // does not know is taken as the file name, which then fails to open like
    // any other bad name.
    static CommandLine parse(const QStringList& arguments);
};

// Carries out a start: shows the window, opens the file into it (a new
// input without one) and starts Compute when asked. A file that cannot be
// opened has shown its message over the window, which goes on without a
// document and says in its workspace what went wrong and how to open
// another file. Returns whether the file (if any) opened.
bool startUp(MainWindow& window, const CommandLine& commandLine);

} // namespace velmora::shell
