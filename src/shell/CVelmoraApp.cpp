/*
 * Sets the organisation and application names used for settings; initInstance then reads the
 * arguments, makes the main frame, opens the named file or a new document, shows the frame and
 * optionally starts Compute.
 */
#include "shell/CVelmoraApp.hpp"

#include "shell/CMainFrame.hpp"

#include <QStringList>

namespace velmora::shell {

CVelmoraApp::CVelmoraApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationName(QStringLiteral("Velmora"));
    setApplicationVersion(QStringLiteral("1.0.0.1"));
}

CVelmoraApp::~CVelmoraApp() = default;

bool CVelmoraApp::initInstance() {
    QString file;
    bool compute = false;
    const QStringList args = arguments();
    // Index 0 is the program itself; the first argument other than --compute is the file, later
    // ones are ignored.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--compute")) compute = true;
        else if (file.isEmpty()) file = args[i];
    }

    mainFrame_ = std::make_unique<CMainFrame>();
    if (file.isEmpty()) {
        mainFrame_->newDocument();
    } else if (mainFrame_->openDocument(file) == nullptr) {
        return false;
    }
    mainFrame_->show();
    if (compute) mainFrame_->computeActive();
    return true;
}

} // namespace velmora::shell
