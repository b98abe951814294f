#include "fees/collection/ReceiptPostings.h"

#include "platform/core/Session.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/SqlQuery.h"

namespace telvo::fees {

namespace {

qint64 groupOf(db::Db& db, qint64 ledgerId) {
    const QVariant g =
        db::SqlQuery::scalar(db, QStringLiteral("SELECT GROUP_ID FROM LEDGER_MASTER WHERE LEDGER_ID = :l"),
                             {{QStringLiteral(":l"), ledgerId}});
    if (g.isNull())
        throw db::DbError(db::kGenericDbError,
                          QStringLiteral("Ledger %1 is missing from the chart of accounts").arg(ledgerId));
    return g.toLongLong();
}

void insertPosting(db::Db& db, qint64 transId, const ReceiptPostingDoc& d, qint64 ledgerId, Money debit,
                   Money credit) {
    const auto& s = session();
    const QString monthYear = QStringLiteral("%1-%2").arg(QLocale(QLocale::English).monthName(d.date.month()),
                                                          QString::number(d.date.year()));
    const QString numberText = QStringLiteral("ST-") + QString::number(d.number);
    db::SqlQuery q(
        db, QStringLiteral(
                "INSERT INTO TRANSECTION_MASTER (TRANS_ID, UNIVERSITY_ID, ALL_TRANSECTION, VOUCHER_TYPE_ID, "
                "VOUCHER_NO, VOUCHER_NO_TXT, VOUCHER_ID, BANK_CASH, LEDGER_ID, SUB_ID, VENDER_VOUCHER_NO, "
                "PARTY_NAME, GROUP_ID, Month, MONTH_YEAR, VOUCHER_DATE, CHEQUE_NO, DEBIT, CREDIT, "
                "NARRATION1, NARRATION2, USER_ID, MB_No, HDD_SNO, L_IP_ADD, L_Host, L_Port, R_H_IP, "
                "RECORD_INFO) VALUES (:id, :firm, :holder, :firm2, :no, :notxt, 2, :bc, :led, :led2, "
                ":notxt2, :party, :grp, :month, :my, :date, :chq, :dr, :cr, :n1, :kind, :user, :mb, "
                ":hdd, :ip, :host, :port, :rip, :info)"));
    q.bind(QStringLiteral(":id"), transId)
        .bind(QStringLiteral(":firm"), d.firmId)
        .bind(QStringLiteral(":holder"), d.holderNumber)
        .bind(QStringLiteral(":firm2"), d.firmId)
        .bind(QStringLiteral(":no"), d.number)
        .bind(QStringLiteral(":notxt"), numberText)
        .bind(QStringLiteral(":bc"), d.bank ? QStringLiteral("BANK") : QStringLiteral("CASH"))
        .bind(QStringLiteral(":led"), ledgerId)
        .bind(QStringLiteral(":led2"), ledgerId)
        .bind(QStringLiteral(":notxt2"), numberText)
        .bind(QStringLiteral(":party"), d.partyName)
        .bind(QStringLiteral(":grp"), groupOf(db, ledgerId))
        .bind(QStringLiteral(":month"), monthYear + QLatin1Char('-') + QString::number(transId))
        .bind(QStringLiteral(":my"), monthYear)
        .bind(QStringLiteral(":date"), d.date)
        .bind(QStringLiteral(":chq"), d.chequeNo)
        .bind(QStringLiteral(":dr"), debit)
        .bind(QStringLiteral(":cr"), credit)
        .bind(QStringLiteral(":n1"), d.remark)
        .bind(QStringLiteral(":kind"), QStringLiteral("Fee Collection"))
        .bind(QStringLiteral(":user"), s.currentUserId)
        .bind(QStringLiteral(":mb"), s.audit.mbNo.toString())
        .bind(QStringLiteral(":hdd"), s.audit.hddSerial.toString())
        .bind(QStringLiteral(":ip"), s.audit.localIp.toString())
        .bind(QStringLiteral(":host"), s.audit.hostName.toString())
        .bind(QStringLiteral(":port"), s.audit.localPort.toString())
        .bind(QStringLiteral(":rip"), s.audit.remoteIp.toString())
        .bind(QStringLiteral(":info"),
              s.audit.recordInfo.isNull() ? QStringLiteral("X") : s.audit.recordInfo.toString())
        .exec();
}

} // namespace

void writeReceiptPostings(db::Db& db, const ReceiptPostingDoc& d) {
    qint64 id =
        db::NumberAllocator::next(db, QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("TRANS_ID"));
    for (const ReceiptLine& l : d.heads)
        if (l.amount > Money{})
            insertPosting(db, id++, d, l.ledgerId, l.amount, Money{});
    insertPosting(db, id, d, d.counterLedgerId, Money{}, d.total);
}

int removeReceiptPostings(db::Db& db, qint64 holderNumber, qint64 number, qint64 firmId, const QDate& date) {
    return db::SqlQuery::run(
        db,
        QStringLiteral("DELETE FROM TRANSECTION_MASTER WHERE ALL_TRANSECTION = :h "
                       "AND VOUCHER_NO = :n AND NARRATION2 = :kind AND UNIVERSITY_ID = :f "
                       "AND VOUCHER_DATE = :d"),
        {{QStringLiteral(":h"), holderNumber},
         {QStringLiteral(":n"), number},
         {QStringLiteral(":kind"), QStringLiteral("Fee Collection")},
         {QStringLiteral(":f"), firmId},
         {QStringLiteral(":d"), date}});
}

} // namespace telvo::fees
