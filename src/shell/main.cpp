// The desktop program: the command line, the main window, then the event
// loop until Exit. --help and --version answer and end. No file makes an
// empty document; a file is opened, and a file that cannot be opened shows
// its message, after which the main window comes up without a document.
// --compute starts Compute on the opened document at once (for unattended
// runs and screenshots).
#include "shell/CommandLine.hpp"
#include "shell/MainWindow.hpp"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));

    using velmora::shell::CommandLine;
    const CommandLine commandLine = CommandLine::parse(QApplication::arguments());
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(commandLine.helpText.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::printf("%s %s\n", qPrintable(QApplication::applicationName()), qPrintable(QApplication::applicationVersion()));
        return 0;
    case CommandLine::Action::Start:
        break;
    }

    velmora::shell::MainWindow window;
    // Compute waits until the window is up, so its first notices are shown.
    CommandLine opening = commandLine;
    opening.compute = false;
    velmora::shell::startUp(window, opening);
    window.show();
    if (commandLine.compute) window.computeActive();
    return QApplication::exec();
}
