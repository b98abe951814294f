/*
 * Reads, adds, changes and deletes rows of ITEM_MASTER. save() and remove() do their work inside
 * db::withRetry, and for an existing item they take a DocumentLock before anything else, so the
 * row cannot vanish between the check and the write. Most of what load() returns can go back
 * through save(), but `code` and `measurement` are ignored there: the code is worked out from
 * codeText, and the ratio is fixed when the item is added.
 */
#include "inventory/Items.h"
#include "inventory/StockDocuments.h"

#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

#include <QSqlRecord>

namespace telvo::inventory {

// MAX over an empty table still returns one row, holding null, which gives 1. A highest code of
// 41.5 proposes 42.5. Nothing is reserved, so two screens may be offered the same number.
TenThousandths Items::proposedCode() const {
    const QVariant max = db::SqlQuery::scalar(m_db, QStringLiteral("SELECT MAX(ITEM_CODE) FROM ITEM_MASTER"));
    return max.isNull() ? TenThousandths::fromInt(1)
                        : TenThousandths::fromVariant(max) + TenThousandths::fromInt(1);
}

// Counts every item with the code, so when an item is being edited its own saved code counts as
// taken. save() does not ask this.
bool Items::codeTaken(TenThousandths code) const {
    return db::SqlQuery::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM ITEM_MASTER WHERE ITEM_CODE = :c"),
                                {{QStringLiteral(":c"), code.toVariant()}})
               .toLongLong() > 0;
}

std::optional<ItemRecord> Items::load(qint64 itemId) const {
    db::SqlQuery q(m_db, QStringLiteral("SELECT * FROM ITEM_MASTER WHERE ITEM_ID = :id"));
    q.bind(QStringLiteral(":id"), db::bigint(itemId)).exec();
    if (!q.next())
        return std::nullopt;
    const QSqlRecord row = q.record();
    auto v = [&](const char* c) { return row.value(QLatin1String(c)); };
    ItemRecord r;
    r.code = TenThousandths::fromVariant(v("ITEM_CODE"));
    r.codeText = v("ITEM_CODE_TXT").toString();
    r.name = v("ITEM_NAME").toString();
    // A null key reads as 0 here and in the next three, and save() writes 0 back as null, so an
    // unset choice survives a load and a save.
    r.groupId = v("ST_GR_ID").toLongLong();
    r.unitId = v("UNIT_ID").toLongLong();
    r.issueUnitId = v("ISSUE_UNIT_ID").toLongLong();
    r.tagId = v("TAG_ID").toLongLong();
    r.expiry = v("EXPIRY_DATE").isNull() ? QDate() : v("EXPIRY_DATE").toDate();
    r.measurement = TenThousandths::fromVariant(v("MEASUREMENT"));
    r.reorder = TenThousandths::fromVariant(v("REORDER"));
    r.minQty = TenThousandths::fromVariant(v("MIN_QTY"));
    r.rate = TenThousandths::fromVariant(v("ITEM_RT"));
    r.vatPer = TenThousandths::fromVariant(v("VAT_PER"));
    r.stPer = TenThousandths::fromVariant(v("ST_PER"));
    r.vatRs = Money::fromVariant(v("VAT_RS"));
    r.stRs = Money::fromVariant(v("ST_RS"));
    return r;
}

qint64 Items::save(std::optional<qint64> itemId, const ItemRecord& r) {
    // Trimmed before the test, so a name of blanks only is refused too, before any database work
    // starts.
    const QString name = r.name.trimmed().toUpper();
    if (name.isEmpty())
        throw db::DbError(db::kGenericDbError, QStringLiteral("An item needs a name."));
    // The body may run more than once, so the id and the SQL are made afresh inside it and the id
    // comes out as its result.
    return db::withRetry(m_db, [&]() -> qint64 {
        qint64 id = 0;
        QString sql;
        if (itemId) {
            id = *itemId;
            // Without this check an UPDATE of a deleted item would match no row and pass for a
            // saved change.
            if (!db::DocumentLock(m_db, QStringLiteral("ITEM_MASTER"), QStringLiteral("ITEM_ID"), id,
                                  QStringLiteral("ITEM_ID"))
                     .found())
                throw db::DbError(
                    db::kGenericDbError,
                    QStringLiteral("The item is no longer there: another workstation deleted it."));
            // Uses the same placeholders as the INSERT apart from :meas, so one chain of binds
            // serves both. A new column has to go into both statements and the chain.
            sql = QStringLiteral(
                "UPDATE ITEM_MASTER SET ITEM_CODE = :code, ITEM_CODE_TXT = :txt, ITEM_NAME = :name, "
                "ST_GR_ID = :grp, UNIT_ID = :unit, ISSUE_UNIT_ID = :iunit, TAG_ID = :tag, EXPIRY_DATE = "
                ":exp, "
                "REORDER = :reorder, MIN_QTY = :minq, ITEM_RT = :rate, VAT_PER = :vatp, ST_PER = :stp, "
                "VAT_RS = :vatr, ST_RS = :str, USER_ID = :user WHERE ITEM_ID = :id");
        } else {
            // The key is drawn inside the body, so each run inserts under the id it has just been
            // given.
            id = db::KeyAllocator::next(m_db, QStringLiteral("ITEM_MASTER"), QStringLiteral("ITEM_ID"));
            sql = QStringLiteral(
                "INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_CODE, ITEM_CODE_TXT, ITEM_NAME, ST_GR_ID, UNIT_ID, "
                "ISSUE_UNIT_ID, TAG_ID, EXPIRY_DATE, REORDER, MIN_QTY, ITEM_RT, VAT_PER, ST_PER, VAT_RS, "
                "ST_RS, "
                "MEASUREMENT, USER_ID) VALUES (:id, :code, :txt, :name, :grp, :unit, :iunit, :tag, :exp, "
                ":reorder, :minq, :rate, :vatp, :stp, :vatr, :str, :meas, :user)");
        }
        // A key of 0 means nothing was chosen. It goes in as a null of the key's own type, since a
        // 0 would point at a row rather than at none.
        auto nullableKey = [](qint64 k) {
            return k > 0 ? db::bigint(k) : QVariant(QMetaType(QMetaType::LongLong));
        };
        db::SqlQuery q(m_db, sql);
        // ITEM_CODE comes from the text and r.code is not read: "12a" is saved as the number 12
        // with the text "12A". An invalid expiry date is stored as null.
        q.bind(QStringLiteral(":id"), db::bigint(id))
            .bind(QStringLiteral(":code"), TenThousandths::leading(r.codeText).toVariant())
            .bind(QStringLiteral(":txt"), r.codeText.trimmed().toUpper())
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":grp"), nullableKey(r.groupId))
            .bind(QStringLiteral(":unit"), nullableKey(r.unitId))
            .bind(QStringLiteral(":iunit"), nullableKey(r.issueUnitId))
            .bind(QStringLiteral(":tag"), nullableKey(r.tagId))
            .bind(QStringLiteral(":exp"),
                  r.expiry.isValid() ? QVariant(r.expiry) : QVariant(QMetaType(QMetaType::QDate)))
            .bind(QStringLiteral(":reorder"), r.reorder.toVariant())
            .bind(QStringLiteral(":minq"), r.minQty.toVariant())
            .bind(QStringLiteral(":rate"), r.rate.toVariant())
            .bind(QStringLiteral(":vatp"), r.vatPer.toVariant())
            .bind(QStringLiteral(":stp"), r.stPer.toVariant())
            .bind(QStringLiteral(":vatr"), r.vatRs.toVariant())
            .bind(QStringLiteral(":str"), r.stRs.toVariant())
            .bind(QStringLiteral(":user"), session().currentUserId);
        // A new item holds one issue unit to the purchase unit; a change keeps
        // the stored ratio, which the screen shows but does not take.
        if (!itemId)
            q.bind(QStringLiteral(":meas"), TenThousandths::fromInt(1).toVariant());
        q.exec();
        return id;
    });
}

// The order is lock, look for uses, delete. A missing item is reported as such before its uses are
// looked for, and an item still named elsewhere is refused with the row untouched.
void Items::remove(qint64 itemId) {
    db::withRetry(m_db, [&] {
        if (!db::DocumentLock(m_db, QStringLiteral("ITEM_MASTER"), QStringLiteral("ITEM_ID"), itemId,
                              QStringLiteral("ITEM_ID"))
                 .found())
            throw db::DbError(db::kGenericDbError,
                              QStringLiteral("The item is no longer there: another workstation deleted it."));
        // The opening rows and the lines of every stock document name their
        // item: the schema's references answer.
        db::References::refuseWhileUsed(m_db, QStringLiteral("ITEM_MASTER"), QStringLiteral("ITEM_ID"),
                                        db::bigint(itemId), db::kEntryInUse,
                                        QStringLiteral("The item is used by %1 and cannot be deleted."));
        // Reached only when the check above has not thrown, so no row is left naming an item that
        // is gone.
        db::SqlQuery::run(m_db, QStringLiteral("DELETE FROM ITEM_MASTER WHERE ITEM_ID = :id"),
                          {{QStringLiteral(":id"), db::bigint(itemId)}});
    });
}

} // namespace telvo::inventory
