// CVelmoraApp: the one application object. Start-up names the settings
// ("Velmora"), makes the main frame and carries out the command line: no
// file makes an empty document, a file is opened, and a file that cannot be
// opened ends the program.
#pragma once

#include <QApplication>

#include <memory>

namespace velmora::shell {

class CMainFrame;

class CVelmoraApp : public QApplication {
    Q_OBJECT

public:
    CVelmoraApp(int& argc, char** argv);
    ~CVelmoraApp() override;

    // Start-up; false when it fails (the program should end). Understands one
    // file name and the switch --compute, which starts Compute on the opened
    // document at once (for unattended runs and screenshots).
    bool initInstance();
    CMainFrame* mainFrame() const { return mainFrame_.get(); }

private:
    std::unique_ptr<CMainFrame> mainFrame_;
};

} // namespace velmora::shell
