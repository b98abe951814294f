#include "platform/db/DbError.h"

#include "platform/db/References.h"
#include "platform/db/TableWords.h"

#include <QRegularExpression>
#include <cerrno>

namespace telvo::db {

DbError::DbError(qint32 number, const QString& description, const QString& sql)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
      m_sql(sql) {}

namespace {

bool nativeIn(const QString& native, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (native == QLatin1String(c))
            return true;
    return false;
}

// SQLite reports extended result codes (at most four digits; PostgreSQL's
// SQLSTATEs have five characters); the primary code is the low byte.
int sqlitePrimary(const QString& native) {
    if (native.size() > 4)
        return -1;
    bool ok = false;
    const int n = native.toInt(&ok);
    return ok ? (n & 0xff) : -1;
}

// The width named by a too-long refusal: PostgreSQL's "character varying(50)"
// or the SQLite width trigger's "TELVO_TOO_LONG:50".
int widthIn(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("(?:character varying|character|TELVO_TOO_LONG:)\\(?(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The statement's verb and the table it writes ("INSERT INTO T", "UPDATE T",
// "DELETE FROM T"); empty when it is none of them.
struct Target {
    QString verb;
    QString table;
};

Target targetOf(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(INSERT|UPDATE|DELETE)(?:\\s+OR\\s+\\w+)?(?:\\s+INTO|\\s+FROM)?\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toUpper(), m.captured(2).toUpper()};
}

QString missingParent(const QString& parent) {
    if (parent.isEmpty())
        return QStringLiteral("A record this entry names no longer exists; nothing was saved.");
    return capitalised(TableWords::the(parent)) + QStringLiteral(" no longer exists; nothing was saved.");
}

QString stillUsed(const QString& parent, const QString& child, const Target& target) {
    const QString user = child.isEmpty() ? QStringLiteral("other records") : TableWords::of(child);
    const QString ending = target.verb == QLatin1String("DELETE") ? QStringLiteral(" and was not deleted.")
                                                                  : QStringLiteral("; nothing was saved.");
    const QString what = parent.isEmpty() ? QStringLiteral("the entry") : TableWords::the(parent);
    return capitalised(what) + QStringLiteral(" is still used by ") + user + ending;
}

// The parent a row of `table` names that is missing, when the statement
// leaves one reference to blame (only the references whose column it names).
QString soleParent(const QString& table, const QString& sql) {
    QStringList parents;
    for (const Reference& r : References::all()) {
        if (r.table != table)
            continue;
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(r.column),
                                      QRegularExpression::CaseInsensitiveOption);
        if (word.match(sql).hasMatch() && !parents.contains(r.parent))
            parents << r.parent;
    }
    return parents.size() == 1 ? parents.first() : QString();
}

// A reference refused: what is missing, or what still uses the row.
QString referenceRefused(const QString& text, const Target& target, const QString& sql) {
    // SQLite's references kept as triggers name the reference.
    static const QRegularExpression trigger(
        QStringLiteral("FOREIGN KEY constraint failed: (\\w+)\\.(\\w+) -> (\\w+)\\.(\\w+)"));
    if (const auto m = trigger.match(text); m.hasMatch()) {
        const QString child = m.captured(1).toUpper(), parent = m.captured(3).toUpper();
        const bool parentSide =
            target.verb == QLatin1String("DELETE") || (target.table == parent && target.table != child);
        return parentSide ? stillUsed(parent, child, target) : missingParent(parent);
    }
    // PostgreSQL names both tables.
    static const QRegularExpression notPresent(QStringLiteral("is not present in table \"(\\w+)\""));
    if (const auto m = notPresent.match(text); m.hasMatch())
        return missingParent(m.captured(1).toUpper());
    static const QRegularExpression stillReferenced(
        QStringLiteral("on table \"(\\w+)\" violates foreign key constraint \"\\w+\" on table \"(\\w+)\""));
    if (const auto m = stillReferenced.match(text); m.hasMatch())
        return stillUsed(m.captured(1).toUpper(), m.captured(2).toUpper(), target);
    // SQLite's own foreign keys name nothing: the statement tells the side.
    if (target.verb == QLatin1String("DELETE"))
        return stillUsed(target.table, {}, target);
    return missingParent(soleParent(target.table, sql));
}

// A unique key refused: what is taken, in the user's words.
QString keyTaken(const QString& text, const Target& target) {
    QString table = target.table;
    QStringList columns;
    static const QRegularExpression sqlite(QStringLiteral("UNIQUE constraint failed: ([\\w., ]+)"));
    static const QRegularExpression postgres(QStringLiteral("Key \\(([^)]*)\\)="));
    if (const auto m = sqlite.match(text); m.hasMatch()) {
        for (const QString& c : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            table = c.trimmed().section(QLatin1Char('.'), 0, 0).toUpper();
            columns << c.trimmed().section(QLatin1Char('.'), 1);
        }
    } else if (const auto k = postgres.match(text); k.hasMatch()) {
        for (const QString& c : k.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            columns << c.trimmed();
    }
    QString what = QStringLiteral("number");
    for (const QString& c : columns)
        if (TableWords::column(c) == QLatin1String("name") ||
            (TableWords::column(c) == QLatin1String("code") && what == QLatin1String("number")))
            what = TableWords::column(c);
    return QStringLiteral("The %1 is already taken by another %2; nothing was saved.")
        .arg(what, TableWords::noun(table));
}

// A row refused for another reason (a value missing or not allowed).
QString rowRefused(const QString& text, const Target& target) {
    static const QRegularExpression sqliteNull(QStringLiteral("NOT NULL constraint failed: (\\w+)\\."));
    static const QRegularExpression postgresNull(
        QStringLiteral("null value in column \"\\w+\" of relation \"(\\w+)\""));
    QString table;
    if (const auto m = sqliteNull.match(text); m.hasMatch())
        table = m.captured(1);
    else if (const auto p = postgresNull.match(text); p.hasMatch())
        table = p.captured(1);
    if (!table.isEmpty())
        return QStringLiteral("A value %1 needs is missing; nothing was saved.")
            .arg(TableWords::the(table.toUpper()));
    return QStringLiteral("A value of %1 is not allowed; nothing was saved.")
        .arg(target.table.isEmpty() ? QStringLiteral("the entry") : TableWords::the(target.table));
}

// A statement naming a table, column or function the database lacks: a
// database older than the program, or damaged (SQLite's "no such table: T",
// PostgreSQL's `relation "t" does not exist`).
bool namesMissingObject(const QString& native, const QString& text) {
    if (nativeIn(native, {"42P01", "42703", "42883", "42704", "3F000"}))
        return true;
    for (const char* words : {"no such table", "no such column", "no such function"})
        if (text.contains(QLatin1String(words)))
            return true;
    static const QRegularExpression missing(QStringLiteral("[\")] does not exist"));
    return missing.match(text).hasMatch();
}

const QString missingObjectMessage = QStringLiteral(
    "A table this work needs is missing from the database, which is older than the program or damaged. "
    "Nothing was changed; ask the administrator to check the database.");

DbError::FieldCaptionLookup& captionLookup() {
    static DbError::FieldCaptionLookup lookup;
    return lookup;
}

} // namespace

qint32 DbError::mapError(const QSqlError& e, bool whileConnecting, int osError) {
    const QString native = e.nativeErrorCode();
    const QString text = (e.databaseText() + QLatin1Char(' ') + e.driverText()).toLower();
    // PostgreSQL SQLSTATEs and SQLite extended result codes.
    if (native == QLatin1String("28P01") || native == QLatin1String("28000") ||
        text.contains(QLatin1String("password authentication failed")) ||
        text.contains(QLatin1String("no password supplied")))
        return err::LoginRefused;
    if (text.contains(QLatin1String("telvo_too_long")) || native == QLatin1String("22001") ||
        text.contains(QLatin1String("value too long")))
        return kDbValueTooLong;
    // A number beyond its column's type (PostgreSQL), or a sum beyond 64 bits (SQLite).
    if (native == QLatin1String("22003") || text.contains(QLatin1String("out of range for type")) ||
        text.contains(QLatin1String("integer out of range")) ||
        text.contains(QLatin1String("numeric field overflow")) ||
        text.contains(QLatin1String("integer overflow")))
        return kDbOutOfRange;
    // Constraint failures first: SQLite reports every failed statement as a
    // connection-type error, so the type alone says nothing.
    if (native == QLatin1String("23505") || native == QLatin1String("2067") ||
        native == QLatin1String("1555") || text.contains(QLatin1String("unique constraint")) ||
        text.contains(QLatin1String("duplicate key")))
        return err::DuplicateKey;
    if (native.startsWith(QLatin1String("23")) || native == QLatin1String("1299") ||
        native == QLatin1String("787") || native == QLatin1String("19") ||
        text.contains(QLatin1String("not null constraint")) ||
        text.contains(QLatin1String("constraint failed")))
        return err::RowInsertion;
    if (nativeIn(native, {"40P01", "40001"}) || text.contains(QLatin1String("deadlock detected")) ||
        text.contains(QLatin1String("could not serialize access")))
        return kDbDeadlock;
    const int primary = sqlitePrimary(native);
    // A lock held elsewhere waited for in vain (PostgreSQL: a lock or
    // statement timeout, a database another session is in), SQLite's busy
    // and locked.
    if (nativeIn(native, {"55P03", "57014", "55006"}) || primary == 5 || primary == 6 ||
        text.contains(QLatin1String("database is locked")) ||
        text.contains(QLatin1String("database is busy")))
        return kDbBusy;
    // SQLite's file failures (cannot open, disk I/O error) by the system's
    // error behind them: a full disk, a read-only file system or folder.
    const bool sqliteFile = primary == 10 || primary == 14;
    const bool noRoom = osError == ENOSPC || osError == EDQUOT || osError == EFBIG;
    const bool noWriting = osError == EROFS || osError == EACCES || osError == EPERM;
    if (nativeIn(native, {"53100"}) || primary == 13 || (sqliteFile && noRoom) ||
        text.contains(QLatin1String("database or disk is full")) ||
        text.contains(QLatin1String("no space left on device")))
        return kDbDiskFull;
    if (nativeIn(native, {"25006"}) || primary == 8 || (sqliteFile && noWriting) ||
        text.contains(QLatin1String("readonly database")) ||
        text.contains(QLatin1String("read-only transaction")))
        return kDbReadOnly;
    if (primary == 10)
        return kDbDiskFault;
    // The connection lost or never made: a class 08 state, the server ending
    // the session (57P01 an administrator, 57P02 a crash, 57P03 starting or
    // stopping), or the client library's own words for a session gone.
    if (whileConnecting || native.startsWith(QLatin1String("08")) ||
        nativeIn(native, {"57P01", "57P02", "57P03"}) ||
        text.contains(QLatin1String("server closed the connection")) ||
        text.contains(QLatin1String("no connection to the server")) ||
        text.contains(QLatin1String("terminating connection")) ||
        text.contains(QLatin1String("connection to server")) ||
        text.contains(QLatin1String("could not connect")) ||
        text.contains(QLatin1String("could not send data to server")) ||
        text.contains(QLatin1String("could not receive data from server")) ||
        text.contains(QLatin1String("the database system is shutting down")) ||
        text.contains(QLatin1String("the database system is starting up")) ||
        text.contains(QLatin1String("unable to open database")))
        return err::CannotConnect;
    // PostgreSQL out of memory or connections, or at a limit it is set to
    // (class 53 but the full disk above); a right the login lacks.
    if (native.size() == 5 && native.startsWith(QLatin1String("53")))
        return kDbServerShort;
    if (native == QLatin1String("42501"))
        return kDbNoPermission;
    return kGenericDbError;
}

QString DbError::userMessage(qint32 number, int maxLength, const QString& caption) {
    switch (number) {
    case kDbBusy:
    case kDbDeadlock:
        return QStringLiteral("Another workstation is saving; try again.");
    case kDbDiskFull:
        return QStringLiteral(
            "The disk of the database is full. Nothing was saved; free some space and try again.");
    case kDbReadOnly:
        return QStringLiteral(
            "The database or its folder is read-only. Nothing was saved; ask the administrator "
            "to allow writing.");
    case kDbValueTooLong:
        if (!caption.isEmpty())
            return maxLength > 0
                       ? QStringLiteral("The text of \"%1\" is longer than its field allows (at most %2 "
                                        "characters). Please shorten it; nothing was saved.")
                             .arg(caption)
                             .arg(maxLength)
                       : QStringLiteral("The text of \"%1\" is longer than its field allows. Please "
                                        "shorten it; nothing was saved.")
                             .arg(caption);
        return maxLength > 0
                   ? QStringLiteral(
                         "A text is longer than its field allows (at most %1 characters). Please shorten "
                         "it; nothing was saved.")
                         .arg(maxLength)
                   : QStringLiteral(
                         "A text is longer than its field allows. Please shorten it; nothing was saved.");
    case kDbOutOfRange:
        return QStringLiteral("A number is larger than its field can hold; nothing was saved.");
    case kDbDiskFault:
        return QStringLiteral("The disk of the database could not be read or written. Nothing was saved; ask "
                              "the administrator to check the disk.");
    case kDbServerShort:
        return QStringLiteral("The database server is short of memory or connections. Nothing was saved; "
                              "try again later or ask the administrator.");
    case kDbNoPermission:
        return QStringLiteral("The database login is not allowed to do this. Nothing was saved; ask the "
                              "administrator for the right.");
    case err::CannotConnect:
    case err::LoginRefused:
        // The program's own words for a server that cannot be reached; the
        // next action opens the connection again (Db::reopenIfLost).
        return lostConnectionMessage();
    default:
        return {};
    }
}

QString DbError::lostConnectionMessage() {
    return QStringLiteral("SQL Server Does Not Exist or Not Connected. Please Check !!!");
}

DbError DbError::tooLong(int maxLength, const QString& engineText, const QString& caption) {
    DbError e(kDbValueTooLong, userMessage(kDbValueTooLong, maxLength, caption));
    e.m_engineText = engineText;
    e.m_maxLength = maxLength;
    e.m_inWords = true;
    return e;
}

void DbError::setFieldCaptionLookup(FieldCaptionLookup lookup) {
    captionLookup() = std::move(lookup);
}

DbError DbError::namingField(const QStringList& boundTexts) const {
    if (m_number != kDbValueTooLong || m_maxLength <= 0 || !captionLookup())
        return *this;
    for (const QString& text : boundTexts) {
        if (text.size() <= m_maxLength)
            continue;
        const QString caption = captionLookup()(text);
        if (caption.isEmpty())
            continue;
        DbError out = tooLong(m_maxLength, m_engineText, caption);
        out.m_sql = m_sql;
        out.m_logged = m_logged;
        return out;
    }
    return *this;
}

namespace {

// The numbers of a row refused for what it holds.
bool isRefusedRow(qint32 number) {
    return number == kDbValueTooLong || number == kDbOutOfRange || number == err::DuplicateKey ||
           number == err::RowInsertion;
}

// The engines' refusals of a value of the wrong kind: PostgreSQL's data
// exceptions and a value of another type than its column's, SQLite's value
// too big, of the wrong kind or out of range.
bool engineRefusesValue(const QString& native) {
    if (native.size() == 5 && (native.startsWith(QLatin1String("22")) || native == QLatin1String("42804")))
        return true;
    const int primary = sqlitePrimary(native);
    return primary == 18 || primary == 20 || primary == 25;
}

} // namespace

bool DbError::refusesValue() const {
    return m_refusesValue || isRefusedRow(m_number);
}

DbError DbError::from(const QSqlError& e, const QString& sql, bool whileConnecting, int osError) {
    QString d = e.databaseText().trimmed();
    if (d.isEmpty())
        d = e.driverText().trimmed();
    const qint32 number = mapError(e, whileConnecting, osError);
    const bool valueRefused = engineRefusesValue(e.nativeErrorCode());
    const int width = number == kDbValueTooLong ? widthIn(d) : 0;
    QString clear = userMessage(number, width);
    if (number == kGenericDbError && namesMissingObject(e.nativeErrorCode(), d))
        clear = missingObjectMessage;
    if (number == err::DuplicateKey || number == err::RowInsertion) {
        const Target target = targetOf(sql);
        const QString native = e.nativeErrorCode();
        if (number == err::DuplicateKey)
            clear = keyTaken(d, target);
        else if (native == QLatin1String("23503") || native == QLatin1String("787") ||
                 d.contains(QLatin1String("FOREIGN KEY constraint failed")))
            clear = referenceRefused(d, target, sql);
        else
            clear = rowRefused(d, target);
    }
    if (clear.isEmpty()) {
        DbError out(number, d, sql);
        out.m_refusesValue = valueRefused;
        return out;
    }
    DbError out(number, clear, sql);
    out.m_refusesValue = valueRefused;
    out.m_engineText = d;
    out.m_maxLength = width;
    out.m_inWords = true;
    // A deadlock is normally retried and never seen; the retry logs the last one.
    if (number != kDbDeadlock) {
        appendErrorLog(number, d, sql.left(200));
        out.m_logged = true;
    }
    return out;
}

} // namespace telvo::db
