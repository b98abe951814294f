/*
 * Decides when two column names mean the same column under each backend's rules, and how a column
 * is shown in messages. SQLite names match whatever the case of their ASCII letters; PostgreSQL
 * names match exactly, so a schema spelling is folded to lower case before it is compared.
 */
#include "setup/ColumnNames.h"

#include "platform/db/Identifier.h"

#include <QRegularExpression>

namespace telvo::setup {

namespace {

// Letters beyond ASCII stay as they are: SQLite holds "é" and "É" apart.
QChar upperAscii(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

// How PostgreSQL keeps a name the schema gives unquoted: its ASCII letters
// in lower case (the program's names are ASCII; "group", quoted in the
// schema, is lower case already).
QString foldedByPostgres(const QString& name) {
    QString out = name;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return out;
}

} // namespace

bool sameColumnName(const QString& a, const QString& b, bool sqlite) {
    if (!sqlite)
        return a == b;
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

QString shownColumn(const QString& table, const QString& column, bool sqlite) {
    static const QRegularExpression plainPostgres(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    static const QRegularExpression plainSqlite(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // "Notes" is plain on SQLite and shown as NOTES; on PostgreSQL its capital makes it a quoted
    // name.
    const bool plain = (sqlite ? plainSqlite : plainPostgres).match(column).hasMatch();
    return table.toUpper() + QLatin1Char('.') + (plain ? column.toUpper() : db::quotedIdentifier(column));
}

bool ProgramColumns::isProgram(const QString& table, const QString& column, bool sqlite) const {
    const auto it = m_spelled.find(table.toUpper());
    if (it == m_spelled.end())
        return false;
    // For a schema spelling NAME, PostgreSQL's "name" is the program's and "Name" is not; on
    // SQLite both are.
    for (const QString& spelled : it->second)
        if (sqlite ? sameColumnName(column, spelled, true) : column == foldedByPostgres(spelled))
            return true;
    return false;
}

} // namespace telvo::setup
