/*
 * Passes the application's focus changes to a handler while the watched screen keeps its class,
 * which is noted when the watch begins and tested again at every change.
 */
#include "platform/ui/FocusWatch.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace telvo::ui {

bool stillOfClass(const QWidget* w, const QMetaObject* type) {
    return w && type && w->metaObject()->inherits(type);
}

QMetaObject::Connection watchFocus(QWidget* screen, std::function<void(QWidget* old, QWidget* now)> handler) {
    return watchFocus(screen, screen, std::move(handler));
}

QMetaObject::Connection watchFocus(QWidget* screen, QObject* context,
                                   std::function<void(QWidget* old, QWidget* now)> handler) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without an application object, screen, context or handler nothing is connected, and the
    // connection returned is invalid.
    if (!app || !screen || !context || !handler)
        return {};
    const QMetaObject* type = screen->metaObject();
    // The context may outlive the screen; the pointer then turns null and stillOfClass answers
    // false.
    QPointer<QWidget> guard(screen);
    return QObject::connect(app, &QApplication::focusChanged, context,
                            [guard, type, handler = std::move(handler)](QWidget* old, QWidget* now) {
                                if (stillOfClass(guard.data(), type))
                                    handler(old, now);
                            });
}

} // namespace telvo::ui
