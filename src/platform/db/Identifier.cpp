/*
 * Guards names that go into SQL text, where they cannot be bound: fixed names must match a strict
 * pattern, others are quoted.
 */
#include "platform/db/Identifier.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace telvo::db {

void checkName(const QString& s) {
    // An empty name or a leading digit fails: FEES_2 passes, 2_FEES does not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(s).hasMatch())
        throw DbError(kGenericDbError, QStringLiteral("Invalid identifier %1").arg(s));
}

QString quotedIdentifier(const QString& name) {
    if (name.isEmpty() || name.contains(QChar(0)))
        throw DbError(kGenericDbError,
                      QStringLiteral("A name of the database is empty or holds a NUL character"));
    QString out;
    out.reserve(name.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : name) {
        // An inner quote is written twice: a"b becomes "a""b".
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace telvo::db
