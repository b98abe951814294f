#pragma once
#include <QMetaObject>
#include <functional>

class QWidget;

namespace telvo::ui {

// Hands the application's focus changes to `handler` while `screen` is whole.
//
// Qt moves the focus while a screen's base destructor deletes its widgets, when
// the screen's own class and its members are already gone: a handler run then
// would call the screen's functions on a half-destroyed object or read freed
// members. So the connection takes the screen as its context (it ends with the
// screen), and a change is handed on only while the screen is still of the
// class it had when the watch began. A virtual call made during destruction
// answers for the class being destroyed, so the screen's meta-object names a
// base class from the moment its own destructor has finished.
//
// `screen` may be any widget whose parts the handler uses (a grid for the
// grid's cell editing); watch from its constructor or later. A helper object
// of the screen (deleted with it, or before it) passes itself as `context`.
QMetaObject::Connection watchFocus(QWidget* screen, std::function<void(QWidget* old, QWidget* now)> handler);
QMetaObject::Connection watchFocus(QWidget* screen, QObject* context,
                                   std::function<void(QWidget* old, QWidget* now)> handler);

// True while `w` is still of the class `type` (or one derived from it): false
// once `w` is being destroyed past that class, or is gone.
bool stillOfClass(const QWidget* w, const QMetaObject* type);

} // namespace telvo::ui
