/*
 * Shows every warning and question either as a modal QMessageBox or by passing it to a hook kept
 * in a function-local static, so an installed hook replaces the box everywhere. Warnings share one
 * stored hook that takes both text and detail. The text-only setter wraps its function into that
 * shape, so the two setters overwrite each other. Questions use a separate asker slot on the same
 * pattern.
 */
#include "shell/UserMessages.hpp"

#include <QMessageBox>

namespace velmora::shell {

namespace {

UserMessages::DetailInterceptor& interceptor() {
    static UserMessages::DetailInterceptor instance;
    return instance;
}

UserMessages::Asker& asker() {
    static UserMessages::Asker instance;
    return instance;
}

} // namespace

void UserMessages::warn(QWidget* parent, const QString& text) { warn(parent, text, QString()); }

void UserMessages::warn(QWidget* parent, const QString& text, const QString& detail) {
    if (interceptor()) {
        interceptor()(text, detail);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora"), text, QMessageBox::Ok, parent);
    if (!detail.isEmpty()) box.setInformativeText(detail);
    box.exec();
}

void UserMessages::setInterceptor(Interceptor i) {
    if (!i) {
        interceptor() = {};
        return;
    }
    // Throws the detail away so a text-only hook gets just the text; the lambda keeps the moved
    // function alive for as long as it stays installed.
    interceptor() = [i = std::move(i)](const QString& text, const QString&) { i(text); };
}

void UserMessages::setDetailInterceptor(DetailInterceptor i) { interceptor() = std::move(i); }

QMessageBox::StandardButton UserMessages::ask(QWidget* parent, const QString& text, const QString& detail,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton preferred) {
    // With an asker installed, its answer is returned unchanged and `preferred` has no effect.
    if (asker()) return asker()(text, detail, buttons);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmora"), text, buttons, parent);
    if (!detail.isEmpty()) box.setInformativeText(detail);
    box.setDefaultButton(preferred);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void UserMessages::setAsker(Asker a) { asker() = std::move(a); }

} // namespace velmora::shell
