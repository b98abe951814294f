#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QSqlRecord>
#include <QStringList>

namespace telvo::db {

// The lock every change, cancel or delete of a stored document takes first.
//
// Inside the saving transaction it locks the document's header row (SELECT ...
// FOR UPDATE on PostgreSQL; on SQLite the transaction already holds the
// database's write lock) and reads the row again as it stands now. A second
// workstation changing or cancelling the same document waits here until the
// first commits, then sees its result: gone, cancelled or changed. So a
// writer refuses when the row is gone or cancelled meanwhile, and two writers
// never interleave on the same document's lines.
//
// After the lock, child rows are touched in one fixed order shared by every
// writer of the document (change and cancel alike): postings first, then the
// document's child tables in the order of its own list (removeChildren), then
// the header. Use it with withRetry (Retry.h) so a deadlock reruns the whole
// transaction:
//
//     db::withRetry(m_db, [&] {
//         db::DocumentLock doc(m_db, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID"), feesId,
//                              QStringLiteral("FEE_VNO, VNO_STATUS"));
//         if (!doc.found())
//             throw MyRefusal(QStringLiteral("The receipt is no longer there."));
//         if (doc.text(QStringLiteral("VNO_STATUS")) == QLatin1String("Inactive"))
//             throw MyRefusal(QStringLiteral("This receipt is already cancelled."));
//         removePostings(...);
//         db::DocumentLock::removeChildren(m_db, kReceiptChildren, QStringLiteral("FEES_ID"), feesId);
//         ... update the header, write the new lines ...
//     });
//
// Masters and other single rows use it the same way (lock, re-read, refuse if
// gone). The table, key and column names are fixed in code; the key is bound.
class DocumentLock {
public:
    // Throws DbError outside a transaction or on a database failure.
    DocumentLock(Db& db, const QString& table, const QString& keyColumn, qint64 key,
                 const QString& columns = QStringLiteral("*"));

    bool found() const { return m_found; }
    qint64 key() const { return m_key; }

    // The header's values as re-read under the lock (column names in any case).
    QVariant value(const QString& column) const;
    QString text(const QString& column) const { return value(column).toString(); }
    qint64 integer(const QString& column) const { return value(column).toLongLong(); }
    Money money(const QString& column) const { return Money::fromVariant(value(column)); }
    QDate date(const QString& column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    // True when `column` holds `status`, without regard to case or blanks.
    bool hasStatus(const QString& column, const QString& status) const;

    // The lock of a document that has no row of its own to lock (a marks
    // sheet is a section, a paper and an admission type; its rows come and
    // go with each save): every identity of `identities` within `document`,
    // taken in one statement in one sorted order, held to the end of the
    // transaction. A second save of the same identity waits here until the
    // first commits. On PostgreSQL these are advisory locks of their own kind
    // (two keys: the document and the identity), apart from the series'
    // locks; on SQLite the write transaction already keeps every other writer
    // out. Like any document lock it is taken before the masters are held and
    // before any series: with the order check on, one taken after a series
    // is refused with DbError kLockOrder. Identities are plain texts fixed by
    // the caller (numbers and names), never SQL.
    static void lockIdentities(Db& db, const QString& document, QStringList identities);

    // Deletes the rows of `tables`, in that order, whose `keyColumn` is `key`.
    // Each document keeps one list and passes it from every writer.
    static void removeChildren(Db& db, const QStringList& tables, const QString& keyColumn, qint64 key);

private:
    bool m_found = false;
    qint64 m_key = 0;
    QSqlRecord m_row;
};

} // namespace telvo::db
