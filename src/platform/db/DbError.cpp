#include "platform/db/DbError.h"

#include <QRegularExpression>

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

DbError::FieldCaptionLookup& captionLookup() {
    static DbError::FieldCaptionLookup lookup;
    return lookup;
}

} // namespace

qint32 DbError::mapError(const QSqlError& e, bool whileConnecting) {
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
    if (nativeIn(native, {"55P03", "57014"}) || primary == 5 || primary == 6 ||
        text.contains(QLatin1String("database is locked")) ||
        text.contains(QLatin1String("database is busy")))
        return kDbBusy;
    if (nativeIn(native, {"53100"}) || primary == 13 ||
        text.contains(QLatin1String("database or disk is full")) ||
        text.contains(QLatin1String("no space left on device")))
        return kDbDiskFull;
    if (nativeIn(native, {"25006"}) || primary == 8 || text.contains(QLatin1String("readonly database")) ||
        text.contains(QLatin1String("read-only transaction")))
        return kDbReadOnly;
    if (whileConnecting || native.startsWith(QLatin1String("08")) ||
        text.contains(QLatin1String("server closed the connection")) ||
        text.contains(QLatin1String("no connection to the server")) ||
        text.contains(QLatin1String("could not connect")) ||
        text.contains(QLatin1String("unable to open database")))
        return err::CannotConnect;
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
    default:
        return {};
    }
}

DbError DbError::tooLong(int maxLength, const QString& engineText, const QString& caption) {
    DbError e(kDbValueTooLong, userMessage(kDbValueTooLong, maxLength, caption));
    e.m_engineText = engineText;
    e.m_maxLength = maxLength;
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
        return out;
    }
    return *this;
}

DbError DbError::from(const QSqlError& e, const QString& sql, bool whileConnecting) {
    QString d = e.databaseText().trimmed();
    if (d.isEmpty())
        d = e.driverText().trimmed();
    const qint32 number = mapError(e, whileConnecting);
    const int width = number == kDbValueTooLong ? widthIn(d) : 0;
    const QString clear = userMessage(number, width);
    if (clear.isEmpty())
        return DbError(number, d, sql);
    DbError out(number, clear, sql);
    out.m_engineText = d;
    out.m_maxLength = width;
    // A deadlock is normally retried and never seen; the retry logs the last one.
    if (number != kDbDeadlock)
        appendErrorLog(number, d, sql.left(200));
    return out;
}

} // namespace telvo::db
