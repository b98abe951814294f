#pragma once
#include <QString>

namespace telvo::ui {

// A widget given the name its window calls it by (tests find it by that name),
// handed back for the layout that takes it.
template <typename T> T* named(T* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
template <typename T> T* named(T* w, const char* name) {
    return named(w, QString::fromLatin1(name));
}

} // namespace telvo::ui
