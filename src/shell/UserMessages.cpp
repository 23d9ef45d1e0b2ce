#include "shell/UserMessages.hpp"

#include <QMessageBox>

namespace velmora::shell {

namespace {

UserMessages::Interceptor& interceptor() {
    static UserMessages::Interceptor instance;
    return instance;
}

} // namespace

void UserMessages::warn(QWidget* parent, const QString& text) {
    if (interceptor()) {
        interceptor()(text);
        return;
    }
    QMessageBox::warning(parent, QStringLiteral("Velmora"), text);
}

void UserMessages::setInterceptor(Interceptor i) {
    interceptor() = std::move(i);
}

} // namespace velmora::shell
