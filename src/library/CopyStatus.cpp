/*
 * Maps a change to two SQL fragments, the new statuses and the ones the copy must still hold, and
 * joins them into one conditional UPDATE on the series' copy table. The check and the write are
 * the same statement, so no separate read can go stale in between. The affected row count becomes
 * the result.
 */
#include "library/CopyStatus.h"

#include "platform/db/SqlQuery.h"

namespace telvo::library {

CopyStatus::CopyStatus(BillSeries series, db::Db& db) : m_series(std::move(series)), m_db(db) {}

bool CopyStatus::apply(Change change, qint64 accessionNo, const QString& remark) {
    // The letters are fixed here; only the copy's number and the remark are bound.
    QString set, from;
    bool withRemark = false;
    switch (change) {
    case Change::Damage:
        set = QStringLiteral("STATUS_BOOK = 'D', BANK_STATUS = 'D'");
        from = QStringLiteral("STATUS_BOOK = 'A' AND BANK_STATUS = 'A'");
        withRemark = true;
        break;
    // No change here starts from 'P', so a copy marked so cannot leave that state through this
    // class.
    case Change::PermanentDamage:
        set = QStringLiteral("STATUS_BOOK = 'P', BANK_STATUS = 'P'");
        from = QStringLiteral("STATUS_BOOK = 'A' AND BANK_STATUS = 'A'");
        withRemark = true;
        break;
    case Change::Repair:
        set = QStringLiteral("STATUS_BOOK = 'A', BANK_STATUS = 'A'");
        from = QStringLiteral("STATUS_BOOK = 'D' AND BANK_STATUS = 'D'");
        break;
    // BANK_STATUS stays 'A' during a library loan, yet a BankIssue is refused because it needs
    // STATUS_BOOK 'A' as well.
    case Change::Issue:
        set = QStringLiteral("STATUS_BOOK = 'I'");
        from = QStringLiteral("STATUS_BOOK = 'A' AND BANK_STATUS = 'A'");
        break;
    case Change::Return:
        set = QStringLiteral("STATUS_BOOK = 'A'");
        from = QStringLiteral("STATUS_BOOK = 'I'");
        break;
    case Change::BankIssue:
        set = QStringLiteral("BANK_STATUS = 'I'");
        from = QStringLiteral("STATUS_BOOK = 'A' AND BANK_STATUS = 'A'");
        break;
    case Change::BankReturn:
        set = QStringLiteral("BANK_STATUS = 'A'");
        from = QStringLiteral("BANK_STATUS = 'I'");
        break;
    }
    if (withRemark && m_series.specimen)
        return false; // specimen copies are never marked damaged
    if (withRemark)
        set += QStringLiteral(", STATUS_REMARK = :r");
    db::SqlQuery q(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :n AND %4")
                             .arg(m_series.copyTable, set, m_series.copyKey, from));
    q.bind(QStringLiteral(":n"), accessionNo);
    if (withRemark)
        q.bind(QStringLiteral(":r"), remark.trimmed());
    q.exec();
    // Zero rows means the copy had already moved to another status or no copy has that number.
    return q.numRowsAffected() == 1;
}

} // namespace telvo::library
