#pragma once
#include <QLatin1String>
#include <QString>

namespace telvo::db {

// The empty text as a value the database keeps as a text. A null QString is
// bound as NULL, so a column whose row holds an empty text (a box left empty,
// a status not yet given) is written through these; the grids' cell reader
// gives a cell never typed through them too. Every writer's empty-text rule
// is this one.
inline QString emptyText() {
    return QString(QLatin1String(""));
}
inline QString textOrEmpty(const QString& s) {
    return s.isNull() ? emptyText() : s;
}

} // namespace telvo::db
