// UserMessages: the one way the shell shows a standard message box or asks
// a question with Qt's standard buttons. Tests install an interceptor that
// receives the text instead of a modal box, and an asker that answers.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace velmora::shell {

class UserMessages {
public:
    using Interceptor = std::function<void(const QString& text)>;
    using DetailInterceptor = std::function<void(const QString& text, const QString& detail)>;

    // Shows `text` in a modal warning box titled "Velmora" over `parent`, or
    // hands it to the interceptor when one is installed. GUI thread only.
    static void warn(QWidget* parent, const QString& text);
    // The same with a second, smaller line under the text (empty: none); the
    // text itself stays exactly as given.
    static void warn(QWidget* parent, const QString& text, const QString& detail);
    // Installs (or, with an empty function, removes) the interceptor.
    static void setInterceptor(Interceptor interceptor);
    // An interceptor that also receives the detail line.
    static void setDetailInterceptor(DetailInterceptor interceptor);

    using Asker = std::function<QMessageBox::StandardButton(const QString& text, const QString& detail,
                                                            QMessageBox::StandardButtons buttons)>;
    // Asks `text` (with `detail` under it, empty: none) in a modal question
    // box titled "Velmora" with the given standard buttons, laid out in the
    // platform's order, `preferred` the default; or hands it to the asker
    // when one is installed. Returns the button chosen; closing the box
    // counts as its Cancel (or No) button. GUI thread only.
    static QMessageBox::StandardButton ask(QWidget* parent, const QString& text, const QString& detail,
                                           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preferred);
    // Installs (or, with an empty function, removes) the asker.
    static void setAsker(Asker asker);
};

} // namespace velmora::shell
