/*
 * Reads, writes and deletes suppliers, each a VENDOR_MASTER row whose key is also the key of its
 * account in LEDGER_MASTER. A save has two stages: it locks the existing row or creates the bare
 * rows, then one shared update fills in the supplier's details for both cases. Both save and
 * remove work inside db::withRetry, whose body may run more than once, so locks and keys are taken
 * anew within it. Both refuse with the same message when the supplier has gone in the meantime.
 */
#include "inventory/Suppliers.h"
#include "inventory/StockDocuments.h"

#include "accounts/ChartIds.h"
#include "accounts/PostingWriter.h"
#include "inventory/Refusal.h"
#include "platform/picture/PictureFiles.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/NumberAllocator.h"
#include "platform/picture/PictureColumn.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

#include <QSqlRecord>

namespace telvo::inventory {

namespace {
// Stored text is trimmed and put in capitals, so " Main road " becomes "MAIN ROAD". A null string
// comes out empty.
QString clean(const QString& s) {
    return s.trimmed().toUpper();
}
const QString kGone = QStringLiteral("This supplier is no longer there: another workstation deleted it.");
} // namespace

// Values are read by position, so the column list and the indexes below must change together. The
// column named group is quoted because it is a reserved word in SQL. An unknown key gives nullopt.
std::optional<SupplierRecord> Suppliers::load(qint64 vendorId) const {
    // The photo only when it is within the picture file limit (an earlier
    // version took photos of any size).
    db::SqlQuery q(
        m_db, QStringLiteral("SELECT VENDOR_ID, ALL_TRANSECTION, VENDOR_NAME, VENDOR_AD1, VENDOR_AD2, "
                             "VENDOR_TL1, TIN_NO, DETAIL, CITY_ID, GROUP_ID, \"group\", STATUS, %1 AS PHOTO, "
                             "PHOTO_LEN FROM VENDOR_MASTER WHERE VENDOR_ID = :id")
                  .arg(db::pictureWithin(QStringLiteral("PHOTO"))));
    q.bind(QStringLiteral(":id"), db::bigint(vendorId)).exec();
    if (!q.next())
        return std::nullopt;
    SupplierRecord r;
    r.id = q.value(0).toLongLong();
    // The holder is read here but not taken from the record on a save: a new supplier gets a fresh
    // one and an existing row keeps its own.
    r.holder = q.value(1).toLongLong();
    r.name = q.value(2).toString();
    r.address1 = q.value(3).toString();
    r.address2 = q.value(4).toString();
    r.phone = q.value(5).toString();
    r.tin = q.value(6).toString();
    r.detail = q.value(7).toString();
    r.cityId = q.value(8).toLongLong();
    r.groupId = q.value(9).toLongLong();
    r.groupText = q.value(10).toString();
    // Just the exact text YES counts as active; null, an empty value or "Yes" reads as inactive. A
    // save writes either YES or NO.
    r.active = q.value(11).toString() == QLatin1String("YES");
    // The length is selected even when the size limit holds the photo itself back, so both values
    // are passed on.
    r.storedPhoto = storedPicture(q.value(12), q.value(13));
    return r;
}

// The argument, not r.id, decides between changing and adding: without a value a new supplier is
// created, and the returned key is the one to use from then on.
qint64 Suppliers::save(std::optional<qint64> vendorId, const SupplierRecord& r) {
    const QString name = clean(r.name);
    // The row's statement outlives the transaction, so a failed one is
    // released after the rollback and not inside the aborted transaction.
    db::SqlQuery q(m_db);
    return db::withRetry(m_db, [&]() -> qint64 {
        // The key is declared inside the body so that a repeated attempt does not carry over one
        // allocated by an attempt that was rolled back.
        qint64 id = 0;
        if (vendorId) {
            id = *vendorId;
            // The row is locked before anything is changed. Without the found() test, updates for
            // a deleted supplier would match no row and the save would appear to have worked.
            if (!db::DocumentLock(m_db, QStringLiteral("VENDOR_MASTER"), QStringLiteral("VENDOR_ID"), id,
                                  QStringLiteral("VENDOR_ID"))
                     .found())
                throw Refusal(kGone, QStringLiteral("Supplier Master..."));
            // The account keeps its own copy of the name, so a renamed supplier has to be renamed
            // here in the same transaction, or the two tables would disagree.
            db::SqlQuery::run(m_db,
                              QStringLiteral("UPDATE LEDGER_MASTER SET LEDGER_NAME = :n, GROUP_ID = :g "
                                             "WHERE LEDGER_ID = :id"),
                              {{QStringLiteral(":n"), name},
                               {QStringLiteral(":g"), accounts::group::Suppliers},
                               {QStringLiteral(":id"), db::bigint(id)}});
        } else {
            // The ledger's key and the account holder's number, together.
            m_db.lockSeries(
                {db::NumberAllocator::series(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION")),
                 db::NumberAllocator::series(QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"))});
            // The new key is taken after the series lock, so two workstations adding suppliers at
            // once do not get the same one. It serves three columns: a ledger key of 812 also
            // becomes VENDOR_ID and VENDOR_CODE 812.
            id = db::KeyAllocator::next(m_db, QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"));
            db::SqlQuery::run(m_db,
                              QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) "
                                             "VALUES (:id, :g, :n)"),
                              {{QStringLiteral(":id"), db::bigint(id)},
                               {QStringLiteral(":g"), accounts::group::Suppliers},
                               {QStringLiteral(":n"), name}});
            const qint64 holder = accounts::PostingWriter(m_db).newHolder(accounts::holderKind::Suppliers);
            // This inserts just the keys and the holder. The remaining columns come from the
            // update below, so a new detail column needs adding there and not here as well.
            db::SqlQuery::run(
                m_db,
                QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, ALL_TRANSECTION, VENDOR_CODE) "
                               "VALUES (:id, :h, :id)"),
                {{QStringLiteral(":id"), db::bigint(id)}, {QStringLiteral(":h"), db::bigint(holder)}});
        }
        // From here a new and an existing supplier are treated alike. The statement is prepared
        // inside the body, so each attempt binds its values afresh. ALL_TRANSECTION is absent from
        // the list on purpose of keeping the account holder unchanged.
        q.prepare(QStringLiteral("UPDATE VENDOR_MASTER SET VENDOR_CODE = :id, CITY_ID = :city, "
                                 "VENDOR_NAME = :n, VENDOR_AD1 = :a1, VENDOR_AD2 = :a2, VENDOR_TL1 = :ph, "
                                 "\"group\" = :gt, GROUP_ID = :g, TIN_NO = :tin, DETAIL = :d, "
                                 "STATUS = :s WHERE VENDOR_ID = :id"));
        q.bind(QStringLiteral(":id"), db::bigint(id))
            .bind(QStringLiteral(":city"), db::bigint(r.cityId))
            .bind(QStringLiteral(":n"), name)
            .bind(QStringLiteral(":a1"), clean(r.address1))
            .bind(QStringLiteral(":a2"), clean(r.address2))
            .bind(QStringLiteral(":ph"), clean(r.phone))
            .bind(QStringLiteral(":gt"), r.groupText.toUpper())
            .bind(QStringLiteral(":g"), db::bigint(r.groupId))
            .bind(QStringLiteral(":tin"), clean(r.tin))
            .bind(QStringLiteral(":d"), clean(r.detail))
            .bind(QStringLiteral(":s"), r.active ? QStringLiteral("YES") : QStringLiteral("NO"))
            .exec();
        // An unset photo leaves the stored one as it is. A given one is written together with its
        // length, so the pair that load reads stays in step; an empty array stores a length of 0.
        if (r.photo) {
            db::SqlQuery p(m_db, QStringLiteral("UPDATE VENDOR_MASTER SET PHOTO = :p, PHOTO_LEN = :l "
                                                "WHERE VENDOR_ID = :id"));
            p.bind(QStringLiteral(":p"), QVariant(*r.photo))
                .bind(QStringLiteral(":l"), int(r.photo->size()))
                .bind(QStringLiteral(":id"), db::bigint(id))
                .exec();
        }
        return id;
    });
}

void Suppliers::remove(qint64 vendorId) {
    db::withRetry(m_db, [&] {
        // Taking the lock first means a supplier already deleted elsewhere is reported as gone,
        // instead of the delete quietly matching no row.
        if (!db::DocumentLock(m_db, QStringLiteral("VENDOR_MASTER"), QStringLiteral("VENDOR_ID"), vendorId,
                              QStringLiteral("VENDOR_ID"))
                 .found())
            throw Refusal(kGone, QStringLiteral("Supplier Master..."));
        // Orders, stock receipts, book bills and vendor returns name their
        // supplier: the schema's references answer.
        db::References::refuseWhileUsed(m_db, QStringLiteral("VENDOR_MASTER"), QStringLiteral("VENDOR_ID"),
                                        db::bigint(vendorId), db::kEntryInUse,
                                        QStringLiteral("The supplier is used by %1 and cannot be deleted."));
        // This runs after the check for uses and inside the same retried body, so a refusal above
        // leaves the row in place.
        db::SqlQuery::run(m_db, QStringLiteral("DELETE FROM VENDOR_MASTER WHERE VENDOR_ID = :id"),
                          {{QStringLiteral(":id"), db::bigint(vendorId)}});
    });
}

} // namespace telvo::inventory
