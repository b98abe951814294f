#pragma once
#include <QString>
#include <QStringList>
#include <map>

namespace telvo::setup {

// Column names as each backend compares them. PostgreSQL keeps a name
// exactly as it was given (an unquoted one folded to lower case when it was
// made): "AREA_NAME", quoted, is another column than area_name. SQLite
// matches names without regard to the case of the ASCII letters, and every
// other character exactly.
bool sameColumnName(const QString& a, const QString& b, bool sqlite);

// A column as the program's words name it: "TABLE.COLUMN" in capitals where
// the column's name is a plain one as its backend keeps it (lower case on
// PostgreSQL), otherwise the name exactly, in double quotes:
// AREA_MASTER."AREA_NAME", CENTER_MASTER."bus stop".
QString shownColumn(const QString& table, const QString& column, bool sqlite);

// The program's own columns of each table, as its schema files spell them.
class ProgramColumns {
public:
    ProgramColumns() = default;
    // `spelled`: by upper-case table name, the columns as the schema names them.
    explicit ProgramColumns(std::map<QString, QStringList> spelled) : m_spelled(std::move(spelled)) {}
    // Whether `column`, as the catalogue of a database of that backend gives
    // it, is the program's column of `table` (and not an administrator's
    // column that only looks like one).
    bool isProgram(const QString& table, const QString& column, bool sqlite) const;

private:
    std::map<QString, QStringList> m_spelled;
};

} // namespace telvo::setup
