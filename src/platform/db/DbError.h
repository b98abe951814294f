#pragma once
#include "platform/core/ErrorHandler.h"

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace telvo::db {

// Generic number for a statement that failed for another reason.
constexpr qint32 kGenericDbError = qint32(0x80040E14u);
// Failures a user can meet in daily work. Their description is a clear message
// for the user; the engine's own text goes to catcherr.txt only (engineText()).
constexpr qint32 kDbBusy = qint32(0x80040E31u); // a lock held elsewhere, waited for in vain
constexpr qint32 kDbDeadlock =
    qint32(0x80040E32u); // deadlock or serialization failure: retry the transaction
constexpr qint32 kDbDiskFull = qint32(0x80040E33u);     // no room left for the database
constexpr qint32 kDbReadOnly = qint32(0x80040E34u);     // read-only database file or folder
constexpr qint32 kDbValueTooLong = qint32(0x80040E35u); // a text longer than its column
constexpr qint32 kDbOutOfRange = qint32(0x80040E36u);   // a number beyond its column's type
constexpr qint32 kDbDiskFault = qint32(0x80040E37u);    // the disk could not be read or written
constexpr qint32 kDbServerShort =
    qint32(0x80040E38u); // the server short of memory or connections, or at a limit it is set to
constexpr qint32 kDbNoPermission = qint32(0x80040E39u); // the login may not do what was asked
// The error number a delete is refused with while other rows still refer to the entry.
constexpr qint32 kEntryInUse = qint32(0x80040E2Fu);

// A database failure mapped onto the error numbers the program tells apart:
// err::CannotConnect, err::LoginRefused, err::DuplicateKey, err::RowInsertion,
// the kDb* numbers above, or kGenericDbError for everything else.
class DbError : public std::runtime_error {
public:
    DbError(qint32 number, const QString& description, const QString& sql = {});
    qint32 number() const { return m_number; }
    QString description() const { return m_description; }
    QString sql() const { return m_sql; }
    // The engine's own words (empty when the description is already them).
    QString engineText() const { return m_engineText; }
    bool isDuplicate() const { return m_number == err::DuplicateKey; }
    // The server could not be reached or the connection was lost (err::CannotConnect).
    bool isLostConnection() const { return m_number == err::CannotConnect; }
    // The message of a lost or refused connection.
    static QString lostConnectionMessage();
    // A deadlock or serialization failure: running the whole transaction again may succeed.
    bool isRetryable() const { return m_number == kDbDeadlock; }
    // The statement was refused for a value it carried (a text too long, a
    // number too large, a key taken, a value missing, not allowed or of the
    // wrong kind), not for the database's own condition (its disk, its
    // connection, a lock, a right).
    bool refusesValue() const;
    // The error for the shared handler; a description the data layer made in
    // words (from()) is marked so, and may be shown beside a fixed message.
    AppError toAppError(const QString& source = QStringLiteral("Telvo")) const {
        return AppError{m_number, m_description, source, m_inWords};
    }

    // Maps a driver error onto the program's numbers. `osError` is the
    // system's error number behind an SQLite file failure (sqlite3_system_errno,
    // or that of opening the file), 0 when not known: SQLite's "cannot open"
    // and "disk I/O error" are said by it (a read-only file system or folder,
    // a full disk).
    static qint32 mapError(const QSqlError& e, bool whileConnecting = false, int osError = 0);
    // The error for a driver failure. For the kDb* failures, a reference or a
    // unique key refused and the other refused rows the description is the
    // user's message (naming what is missing, taken or still in use in the
    // user's words, never a table) and the engine's text is written to
    // catcherr.txt here.
    static DbError from(const QSqlError& e, const QString& sql = {}, bool whileConnecting = false,
                        int osError = 0);
    // A save refused in the program's own words (kGenericDbError): the text
    // is the user's message.
    static DbError refusal(const QString& text) { return DbError(kGenericDbError, text); }

    // The user's message of a kDb* number, and of a lost or refused
    // connection; empty for the others. A too-long
    // text names the field's caption when it is known.
    static QString userMessage(qint32 number, int maxLength = 0, const QString& caption = {});
    // The clear error for a text over its column's width (both backends).
    static DbError tooLong(int maxLength, const QString& engineText = {}, const QString& caption = {});
    // The width a too-long refusal named (0 when unknown or another failure).
    int maxLength() const { return m_maxLength; }
    // The failure has its record in catcherr.txt already (from() wrote it, or a
    // retry that gave up did): a catcher that only logs adds no second one.
    bool isLogged() const { return m_logged; }
    void markLogged() { m_logged = true; }

    // Finds the caption of the entry field (the label the user sees) that holds
    // a text; empty when no field holds it. The form layer installs it, so a
    // too-long refusal tells the user which field to shorten.
    using FieldCaptionLookup = std::function<QString(const QString& text)>;
    static void setFieldCaptionLookup(FieldCaptionLookup lookup);
    // A too-long refusal named after the field holding one of the statement's
    // texts that exceeds the width (the texts it was run with); any other error
    // comes back unchanged.
    DbError namingField(const QStringList& boundTexts) const;

private:
    qint32 m_number;
    QString m_description;
    QString m_sql;
    QString m_engineText;
    int m_maxLength = 0;
    bool m_inWords = false; // the description was made here from a driver failure
    bool m_refusesValue = false;
    bool m_logged = false;
};

} // namespace telvo::db
