// The desktop program: the command line, the main window, then the event
// loop until Exit. --help and --version answer and end, without a display:
// the arguments are read before the window system is reached. No file makes
// an empty document; a file is opened, and a file that cannot be opened
// shows its message, after which the main window comes up without a
// document. --compute starts Compute on the opened document at once (for
// unattended runs and screenshots).
#include "core/Version.hpp"
#include "shell/CommandLine.hpp"
#include "shell/MainWindow.hpp"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace {

void nameTheApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(velmora::version()));
}

// Prints what --help or --version ask for; nothing for a start.
std::optional<int> answer(const velmora::shell::CommandLine& commandLine) {
    using velmora::shell::CommandLine;
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp: std::fputs(commandLine.helpText.toLocal8Bit().constData(), stdout); return 0;
    case CommandLine::Action::ShowVersion: std::printf("%s\n", velmora::versionLine()); return 0;
    case CommandLine::Action::Start: break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    using velmora::shell::CommandLine;
    {
        // A core application needs no display: enough to read the arguments.
        QCoreApplication arguments(argc, argv);
        nameTheApplication();
        if (const auto status = answer(CommandLine::parse(QCoreApplication::arguments()))) return *status;
    }

    QApplication app(argc, argv);
    nameTheApplication();
    // Read again: the window system's own options (-platform, -style...) are gone now.
    const CommandLine commandLine = CommandLine::parse(QApplication::arguments());
    if (const auto status = answer(commandLine)) return *status;

    velmora::shell::MainWindow window;
    // Compute waits until the window is up, so its first notices are shown.
    CommandLine opening = commandLine;
    opening.compute = false;
    velmora::shell::startUp(window, opening);
    window.show();
    if (commandLine.compute) window.computeActive();
    return QApplication::exec();
}
