/*
 * Reads and writes employees' advances in PAYMENTS, where the text built by monthId identifies the
 * entry of one employee on one date. find looks a row up by that key, and save uses the same key
 * to decide between rewriting a row and inserting one. Amounts are checked before the transaction
 * starts; inside it come the locks, the hold on the employee, the lookup and then the write.
 */
#include "hr/payroll/PaymentsStore.h"

#include "hr/PayMonth.h"
#include "platform/core/AmountBound.h"
#include "platform/db/BoundValue.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::hr {

PaymentsStore::PaymentsStore(db::Db& db) : m_db(db) {}

// The day is written without a leading zero and the month as payMonthName gives it. Stored rows
// are found by this exact text, so a change of format would hide them from find and make save
// insert a second row for the same employee and date.
QString PaymentsStore::monthId(const QDate& date, qint64 sno) {
    return QStringLiteral("%1-%2-%3-%4")
        .arg(date.day())
        .arg(payMonthName(date.month()))
        .arg(date.year())
        .arg(sno);
}

std::optional<AdvanceEntry> PaymentsStore::find(qint64 sno, const QDate& date) {
    db::SqlQuery q(m_db,
                   QStringLiteral("SELECT Pay_ID, SNO, MY_DATE, HBAAdv, othersadv, hbaInt, othersInt, REMARK "
                                  "FROM PAYMENTS WHERE Month_ID = :k"));
    q.bind(QStringLiteral(":k"), monthId(date, sno)).exec();
    if (!q.next())
        return std::nullopt;
    AdvanceEntry e;
    e.payId = q.value(0).toLongLong();
    e.sno = q.value(1).toLongLong();
    // The date comes from the caller, as it is already part of the key that found the row.
    e.date = date;
    e.advance = Money::fromVariant(q.value(3));
    e.others = Money::fromVariant(q.value(4));
    e.advanceInstalments = Millionths::fromVariant(q.value(5));
    e.otherInstalments = Millionths::fromVariant(q.value(6));
    e.remark = q.value(7).toString();
    // toString() gives an empty text for a null as well, so the difference has to be kept
    // separately.
    e.remarkNull = q.value(7).isNull();
    return e;
}

qint64 PaymentsStore::save(const AdvanceEntry& e) {
    // The advances are summed into the salary sheets' recovery: each within the bound.
    for (const auto& [caption, m] : {std::pair{"Advance :", e.advance}, std::pair{"Others :", e.others}})
        if (!withinAmountBound(m))
            throw AdvanceRefused(QStringLiteral("\"%1\" can be at most %2 rupees. Nothing was saved.")
                                     .arg(QLatin1String(caption), largestAmountText()));
    const QString key = monthId(e.date, e.sno);
    // The lookup and the numbering sit inside the retried block, so a repeated attempt looks for
    // the row again instead of relying on what an earlier attempt saw.
    return db::withRetry(m_db, [&] {
        // The entry's own lock and the key series together: two saves of one
        // employee and date wait for each other, the second rewrites the row.
        m_db.lockSeries({QStringLiteral("PAYMENTS.") + key,
                         db::NumberAllocator::series(QStringLiteral("PAYMENTS"), QStringLiteral("Pay_ID"))});
        db::MasterHold::hold(m_db, QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("SNO"),
                             db::bigint(e.sno), QStringLiteral("employee"));
        // Pay_ID doubles as the test for an existing row: a null means there is none and leads to
        // the insert. The read has to follow the lock, or two saves could both find nothing and
        // both insert.
        const QVariant existing = db::SqlQuery::scalar(
            m_db,
            QStringLiteral("SELECT Pay_ID FROM PAYMENTS WHERE Month_ID = :k") + m_db.dialect().forUpdate(),
            {{QStringLiteral(":k"), key}});
        // Both statements use these eleven values under the same names. The remark is trimmed, so
        // one made of blanks is stored as an empty text.
        const QVariantMap binds{
            {QStringLiteral(":sno"), db::bigint(e.sno)},
            {QStringLiteral(":month"), payMonthName(e.date.month())},
            {QStringLiteral(":k"), key},
            {QStringLiteral(":year"), QString::number(e.date.year())},
            {QStringLiteral(":my"),
             QStringLiteral("%1-%2").arg(payMonthName(e.date.month())).arg(e.date.year())},
            {QStringLiteral(":date"), e.date},
            {QStringLiteral(":adv"), e.advance.toVariant()},
            {QStringLiteral(":oth"), e.others.toVariant()},
            {QStringLiteral(":ai"), e.advanceInstalments.toVariant()},
            {QStringLiteral(":oi"), e.otherInstalments.toVariant()},
            {QStringLiteral(":rem"), e.remark.trimmed()}};
        if (!existing.isNull()) {
            db::SqlQuery::run(
                m_db,
                QStringLiteral("UPDATE PAYMENTS SET SNO = :sno, Month = :month, Year = :year, "
                               "MONTH_YEAR = :my, MY_DATE = :date, HBAAdv = :adv, othersadv = :oth, "
                               "hbaInt = :ai, othersInt = :oi, REMARK = :rem WHERE Month_ID = :k"),
                binds);
            return existing.toLongLong();
        }
        // A number is drawn for a new row alone; a rewrite has returned above with the Pay_ID it
        // already had.
        const qint64 id =
            db::NumberAllocator::next(m_db, QStringLiteral("PAYMENTS"), QStringLiteral("Pay_ID"));
        // The extra :id goes into a copy, because the UPDATE has no such placeholder.
        QVariantMap all = binds;
        all.insert(QStringLiteral(":id"), db::bigint(id));
        db::SqlQuery::run(
            m_db,
            QStringLiteral("INSERT INTO PAYMENTS (Pay_ID, SNO, Month, Month_ID, Year, MONTH_YEAR, MY_DATE, "
                           "HBAAdv, othersadv, hbaInt, othersInt, REMARK) VALUES (:id, :sno, :month, :k, "
                           ":year, :my, :date, :adv, :oth, :ai, :oi, :rem)"),
            all);
        return id;
    });
}

} // namespace telvo::hr
