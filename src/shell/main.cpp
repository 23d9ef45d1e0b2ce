// The desktop program: the main window, the command line, then the event loop
// until Exit. No file makes an empty document; a file is opened, and a file
// that cannot be opened ends the program. --compute starts Compute on the
// opened document at once (for unattended runs and screenshots).
#include "shell/MainWindow.hpp"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));

    QCommandLineParser parser;
    const QCommandLineOption compute(QStringLiteral("compute"),
                                     QStringLiteral("Compute the opened file at once."));
    parser.addOption(compute);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The input file to open."));
    QString file;
    if (parser.parse(QApplication::arguments())) {
        const QStringList files = parser.positionalArguments();
        if (!files.isEmpty()) file = files.front();
    } else {
        // An argument the parser does not know is taken as a file name, which
        // then fails to open like any other bad name.
        for (const QString& arg : QApplication::arguments().mid(1))
            if (arg != QStringLiteral("--compute")) {
                file = arg;
                break;
            }
    }

    velmora::shell::MainWindow window;
    if (file.isEmpty()) {
        window.newDocument();
    } else if (window.openDocument(file) == nullptr) {
        return 1;
    }
    window.show();
    if (parser.isSet(compute)) window.computeActive();
    return QApplication::exec();
}
