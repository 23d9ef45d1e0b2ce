// AboutDialog: the modal "About Velmora" box (template 100): the icon, the
// version line, one line about the program, and OK.
#pragma once

#include <QDialog>

namespace velmora::shell {

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

} // namespace velmora::shell
