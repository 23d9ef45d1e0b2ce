// UserMessages: the one way the shell shows a standard message box. Tests
// install an interceptor that receives the text instead of a modal box.
#pragma once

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
};

} // namespace velmora::shell
