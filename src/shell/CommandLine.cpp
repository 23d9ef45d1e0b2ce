/*
 * Turns the program's arguments into a CommandLine and carries out the start they ask for. parse()
 * tries QCommandLineParser first. Help and version return at once; otherwise the first positional
 * argument becomes the file and --compute is recorded. When the parser refuses the arguments, a
 * plain scan takes over. startUp() shows the window, opens or creates the document, then triggers
 * Compute if asked.
 */
#include "shell/CommandLine.hpp"

#include "shell/MainWindow.hpp"

#include <QCommandLineParser>

namespace velmora::shell {

CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Velmora: Buchberger's algorithm on a simulated master and slaves."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption compute(QStringLiteral("compute"), QStringLiteral("Compute the opened file at once."));
    parser.addOption(compute);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The input file (.in) to open."),
                                 QStringLiteral("[file]"));

    CommandLine result;
    // Taken before parse() so every returned result carries it, the fallback's included.
    result.helpText = parser.helpText();
    if (parser.parse(arguments)) {
        // --help-all is also taken as a request for help.
        if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
            result.action = Action::ShowHelp;
            return result;
        }
        if (parser.isSet(version)) {
            result.action = Action::ShowVersion;
            return result;
        }
        const QStringList files = parser.positionalArguments();
        if (!files.isEmpty()) result.file = files.front();
        result.compute = parser.isSet(compute);
        return result;
    }
    // Reached when parse() fails, as on an unknown option. mid(1) skips the program's name,
    // --compute is still honoured, and the first other argument becomes the file whatever it looks
    // like. For "prog --foo a.in" the file is "--foo".
    for (const QString& arg : arguments.mid(1)) {
        if (arg == QStringLiteral("--compute")) {
            result.compute = true;
        } else if (result.file.isEmpty()) {
            result.file = arg;
        }
    }
    return result;
}

bool startUp(MainWindow& window, const CommandLine& commandLine) {
    // Up first, so that a message about the file stands over the window it
    // concerns, and the window stays usable after it.
    window.show();
    if (commandLine.file.isEmpty()) {
        window.newDocument();
    } else if (window.openDocument(commandLine.file) == nullptr) {
        return false;
    }
    // Reached only after a new document or a successful open, since a failed open returned above.
    if (commandLine.compute) window.computeActive();
    return true;
}

} // namespace velmora::shell
