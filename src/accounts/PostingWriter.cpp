#include "accounts/PostingWriter.h"

#include "platform/core/AmountBound.h"
#include "platform/core/Dates.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/SqlQuery.h"

#include <algorithm>

namespace telvo::accounts {

using db::DbError;
using db::SqlQuery;

void PostingDocument::addLine(int ledgerId, Money debit, Money credit, int groupId, const QString& bankCash) {
    lines.push_back(PostingLine{ledgerId, debit, credit, groupId, bankCash});
}

void PostingDocument::addCounter(int ledgerId, int groupId, const QString& bankCash) {
    const Money d = totalDebit(), c = totalCredit();
    if (d > c)
        addLine(ledgerId, Money(), d - c, groupId, bankCash);
    else
        addLine(ledgerId, c - d, Money(), groupId, bankCash);
}

Money PostingDocument::totalDebit() const {
    Money t;
    for (const auto& l : lines)
        t += l.debit;
    return t;
}

Money PostingDocument::totalCredit() const {
    Money t;
    for (const auto& l : lines)
        t += l.credit;
    return t;
}

QString PostingWriter::monthYearText(const QDate& d) {
    if (!d.isValid())
        return {};
    QString m = monthName(d.month()).toLower();
    m[0] = m[0].toUpper();
    return QStringLiteral("%1-%2").arg(m).arg(d.year(), 4, 10, QLatin1Char('0'));
}

void PostingWriter::requireTransaction(const char* what) const {
    if (m_db.transactionDepth() == 0)
        throw DbError(
            db::kGenericDbError,
            QStringLiteral("%1 must run inside the document's transaction").arg(QLatin1String(what)));
}

QVector<qint64> PostingWriter::write(const PostingDocument& doc) {
    requireTransaction("Posting");
    if (doc.kind.trimmed().isEmpty())
        throw DbError::refusal(QStringLiteral("A posting needs its kind"));
    if (!doc.date.isValid())
        throw DbError::refusal(QStringLiteral("A posting needs the document's date"));
    if (doc.firmId <= 0)
        throw DbError::refusal(QStringLiteral("A posting needs the document's firm"));

    // The lines to write, each with its group.
    struct Ready {
        PostingLine line;
        int groupId;
    };
    QVector<Ready> ready;
    Money debit, credit;
    SqlQuery groupOf(m_db, QStringLiteral("SELECT GROUP_ID FROM LEDGER_MASTER WHERE LEDGER_ID = :id"));
    for (const PostingLine& l : doc.lines) {
        if (l.debit.isNegative() || l.credit.isNegative())
            throw DbError::refusal(QStringLiteral("A posting amount cannot be negative"));
        if (!withinAmountBound(l.debit) || !withinAmountBound(l.credit))
            throw DbError::refusal(
                QStringLiteral("A posting amount can be at most %1 rupees").arg(largestAmountText()));
        if (l.ledgerId <= 0)
            throw DbError::refusal(QStringLiteral("A posting line needs a ledger"));
        if (l.debit.isZero() && l.credit.isZero() && !doc.keepZeroLines)
            continue;
        groupOf.bind(QStringLiteral(":id"), l.ledgerId).exec();
        if (!groupOf.next())
            throw DbError::refusal(QStringLiteral("Ledger %1 does not exist").arg(l.ledgerId));
        const int storedGroup = groupOf.value(0).toInt();
        ready.push_back(Ready{l, l.groupId > 0 ? l.groupId : storedGroup});
        debit += l.debit;
        credit += l.credit;
    }
    if (debit != credit)
        throw DbError::refusal(
            QStringLiteral("The debits (%1) and credits (%2) of %3 %4 differ")
                .arg(debit.toFixedText(), credit.toFixedText(), doc.kind, doc.voucherNoText));
    if (ready.isEmpty())
        return {};

    // One key per posting line, taken together: never a key a removed posting had.
    const QList<qint64> transIds = db::KeyAllocator::next(m_db, QStringLiteral("TRANSECTION_MASTER"),
                                                          QStringLiteral("TRANS_ID"), int(ready.size()));
    qsizetype at = 0;
    const QString monthYear = monthYearText(doc.date);
    const QString vendorNo = doc.vendorVoucherNo.isNull() ? doc.voucherNoText : doc.vendorVoucherNo;
    const AuditStamp& a = session().audit;
    const QVariant none{QMetaType(QMetaType::QString)};

    SqlQuery ins(
        m_db,
        QStringLiteral(
            "INSERT INTO TRANSECTION_MASTER (ALL_TRANSECTION, TRANS_ID, VOUCHER_TYPE_ID, UNIVERSITY_ID, "
            "VOUCHER_ID, VOUCHER_NO, VOUCHER_NO_TXT, VENDER_VOUCHER_NO, Month, MONTH_YEAR, VOUCHER_DATE, "
            "LEDGER_ID, GROUP_ID, SUB_ID, BANK_CASH, CHEQUE_NO, DEBIT, CREDIT, PARTY_NAME, PREPARED_BY, "
            "SANCTIONED_BY, NARRATION1, NARRATION2, USER_ID, MB_No, HDD_SNO, L_IP_ADD, L_Host, L_Port, "
            "R_H_IP, RECORD_INFO) VALUES (:holder, :tid, :firm, :firm2, :vid, :vno, :vtxt, :vendor, "
            ":month, :my, :vdate, :ledger, :grp, :sub, :bc, :cheque, :dr, :cr, :party, :prep, :sanc, "
            ":n1, :n2, :user, :mb, :hdd, :ip, :host, :port, :rip, :info)"));
    QVector<qint64> ids;
    for (const Ready& r : ready) {
        const qint64 transId = transIds.at(at++);
        const qint64 number = doc.monthNumber > 0 ? doc.monthNumber : transId;
        ins.bind(QStringLiteral(":holder"), doc.holder)
            .bind(QStringLiteral(":tid"), transId)
            .bind(QStringLiteral(":firm"), doc.firmId)
            .bind(QStringLiteral(":firm2"), doc.firmId)
            .bind(QStringLiteral(":vid"), static_cast<int>(doc.voucherType))
            .bind(QStringLiteral(":vno"), doc.voucherNo)
            .bind(QStringLiteral(":vtxt"), doc.voucherNoText)
            .bind(QStringLiteral(":vendor"), vendorNo)
            .bind(QStringLiteral(":month"), QStringLiteral("%1-%2").arg(monthYear).arg(number))
            .bind(QStringLiteral(":my"), monthYear)
            .bind(QStringLiteral(":vdate"), doc.date)
            .bind(QStringLiteral(":ledger"), r.line.ledgerId)
            .bind(QStringLiteral(":grp"), r.groupId)
            .bind(QStringLiteral(":sub"), r.line.ledgerId)
            .bind(QStringLiteral(":bc"), db::textOrNull(r.line.bankCash))
            .bind(QStringLiteral(":cheque"), db::textOrNull(doc.chequeNo))
            .bind(QStringLiteral(":dr"), r.line.debit)
            .bind(QStringLiteral(":cr"), r.line.credit)
            .bind(QStringLiteral(":party"), db::textOrNull(doc.partyName))
            .bind(QStringLiteral(":prep"), db::textOrNull(doc.preparedBy))
            .bind(QStringLiteral(":sanc"), db::textOrNull(doc.sanctionedBy))
            .bind(QStringLiteral(":n1"), db::textOrNull(doc.narration1))
            .bind(QStringLiteral(":n2"), doc.kind)
            .bind(QStringLiteral(":user"), doc.stampUser ? QVariant(session().currentUserId) : none)
            .bind(QStringLiteral(":mb"), doc.stampAudit ? a.mbNo : none)
            .bind(QStringLiteral(":hdd"), doc.stampAudit ? a.hddSerial : none)
            .bind(QStringLiteral(":ip"), doc.stampAudit ? a.localIp : none)
            .bind(QStringLiteral(":host"), doc.stampAudit ? a.hostName : none)
            .bind(QStringLiteral(":port"), doc.stampAudit ? QVariant(a.localPort.toString()) : none)
            .bind(QStringLiteral(":rip"), doc.stampAudit ? a.remoteIp : none)
            .bind(QStringLiteral(":info"), doc.stampAudit ? a.recordInfo : none)
            .exec();
        ids.push_back(transId);
    }
    return ids;
}

QVector<PostingRow> PostingWriter::select(const QString& where, const QVariantMap& binds) const {
    SqlQuery q(m_db, QStringLiteral("SELECT * FROM TRANSECTION_MASTER WHERE ") + where +
                         QStringLiteral(" ORDER BY TRANS_ID"));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QVector<PostingRow> out;
    while (q.next()) {
        PostingRow r;
        r.transId = q.integer(QStringLiteral("TRANS_ID"));
        r.holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
        r.voucherTypeId = int(q.integer(QStringLiteral("VOUCHER_TYPE_ID")));
        r.firmId = int(q.integer(QStringLiteral("UNIVERSITY_ID")));
        r.voucherId = int(q.integer(QStringLiteral("VOUCHER_ID")));
        r.voucherNo = q.integer(QStringLiteral("VOUCHER_NO"));
        r.voucherNoText = q.text(QStringLiteral("VOUCHER_NO_TXT"));
        r.vendorVoucherNo = q.text(QStringLiteral("VENDER_VOUCHER_NO"));
        r.month = q.text(QStringLiteral("Month"));
        r.monthYear = q.text(QStringLiteral("MONTH_YEAR"));
        r.date = q.date(QStringLiteral("VOUCHER_DATE"));
        r.ledgerId = int(q.integer(QStringLiteral("LEDGER_ID")));
        r.groupId = int(q.integer(QStringLiteral("GROUP_ID")));
        r.subId = int(q.integer(QStringLiteral("SUB_ID")));
        r.bankCash = q.text(QStringLiteral("BANK_CASH"));
        r.chequeNo = q.text(QStringLiteral("CHEQUE_NO"));
        r.debit = q.money(QStringLiteral("DEBIT"));
        r.credit = q.money(QStringLiteral("CREDIT"));
        r.partyName = q.text(QStringLiteral("PARTY_NAME"));
        r.preparedBy = q.text(QStringLiteral("PREPARED_BY"));
        r.sanctionedBy = q.text(QStringLiteral("SANCTIONED_BY"));
        r.narration1 = q.text(QStringLiteral("NARRATION1"));
        r.narration2 = q.text(QStringLiteral("NARRATION2"));
        r.userId = q.text(QStringLiteral("USER_ID"));
        r.mbNo = q.text(QStringLiteral("MB_No"));
        r.hddSerial = q.text(QStringLiteral("HDD_SNO"));
        r.localIp = q.text(QStringLiteral("L_IP_ADD"));
        r.hostName = q.text(QStringLiteral("L_Host"));
        r.localPort = q.text(QStringLiteral("L_Port"));
        r.remoteIp = q.text(QStringLiteral("R_H_IP"));
        r.recordInfo = q.text(QStringLiteral("RECORD_INFO"));
        out.push_back(r);
    }
    return out;
}

namespace {
const QString kDocumentWhere = QStringLiteral(
    "ALL_TRANSECTION = :holder AND VOUCHER_NO = :vno AND NARRATION2 = :kind AND UNIVERSITY_ID = :firm "
    "AND VOUCHER_DATE = :vdate");

QVariantMap documentBinds(const DocumentKey& k) {
    return {{QStringLiteral(":holder"), db::bigint(k.holder)},
            {QStringLiteral(":vno"), db::bigint(k.voucherNo)},
            {QStringLiteral(":kind"), k.kind},
            {QStringLiteral(":firm"), k.firmId},
            {QStringLiteral(":vdate"), k.date}};
}

void checkKey(const DocumentKey& k) {
    if (k.kind.isEmpty() || !k.date.isValid() || k.firmId <= 0)
        throw DbError(
            db::kGenericDbError,
            QStringLiteral("A document's postings are found by holder, number, kind, firm and date"));
}
} // namespace

QVector<PostingRow> PostingWriter::find(const DocumentKey& key) const {
    checkKey(key);
    return select(kDocumentWhere, documentBinds(key));
}

int PostingWriter::remove(const DocumentKey& key) {
    requireTransaction("Deleting postings");
    checkKey(key);
    return SqlQuery::run(m_db, QStringLiteral("DELETE FROM TRANSECTION_MASTER WHERE ") + kDocumentWhere,
                         documentBinds(key));
}

QVector<PostingRow> PostingWriter::findByVoucherText(const QString& kind,
                                                     const QString& voucherNoText) const {
    return select(QStringLiteral("VOUCHER_NO_TXT = :vtxt AND NARRATION2 = :kind"),
                  {{QStringLiteral(":vtxt"), voucherNoText}, {QStringLiteral(":kind"), kind}});
}

int PostingWriter::removeByVoucherText(const QString& kind, const QString& voucherNoText) {
    requireTransaction("Deleting postings");
    if (kind.isEmpty() || voucherNoText.isEmpty())
        throw DbError::refusal(QStringLiteral("A document's postings need its kind and number"));
    return SqlQuery::run(
        m_db,
        QStringLiteral("DELETE FROM TRANSECTION_MASTER WHERE VOUCHER_NO_TXT = :vtxt AND NARRATION2 = :kind"),
        {{QStringLiteral(":vtxt"), voucherNoText}, {QStringLiteral(":kind"), kind}});
}

QVector<PostingRow> PostingWriter::findVoucher(qint64 holder, const QString& kind) const {
    return select(QStringLiteral("ALL_TRANSECTION = :holder AND NARRATION2 = :kind"),
                  {{QStringLiteral(":holder"), db::bigint(holder)}, {QStringLiteral(":kind"), kind}});
}

int PostingWriter::removeVoucher(qint64 holder, const QString& kind) {
    requireTransaction("Deleting postings");
    // The common holder carries every purchase and form fee: never a voucher's own.
    if (holder <= kCommonHolder || kind.isEmpty())
        throw DbError::refusal(QStringLiteral("A voucher's postings need its own holder number and kind"));
    return SqlQuery::run(
        m_db,
        QStringLiteral(
            "DELETE FROM TRANSECTION_MASTER WHERE ALL_TRANSECTION = :holder AND NARRATION2 = :kind"),
        {{QStringLiteral(":holder"), db::bigint(holder)}, {QStringLiteral(":kind"), kind}});
}

qint64 PostingWriter::newHolder(const QString& holderKind) {
    requireTransaction("A new holder number");
    // NumberAllocator takes the series lock on PostgreSQL; SQLite's write
    // transaction already holds the database.
    const qint64 fromHolders =
        db::KeyAllocator::next(m_db, QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION"));
    const qint64 fromPostings =
        SqlQuery::scalar(
            m_db, QStringLiteral("SELECT COALESCE(MAX(ALL_TRANSECTION), 0) + 1 FROM TRANSECTION_MASTER"))
            .toLongLong();
    const qint64 number = std::max({fromHolders, fromPostings, kCommonHolder + 1});
    SqlQuery::run(
        m_db, QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (:n, :d)"),
        {{QStringLiteral(":n"), db::bigint(number)}, {QStringLiteral(":d"), holderKind}});
    return number;
}

qint64 PostingWriter::nextVoucherNo(const QString& kind) {
    requireTransaction("A voucher number");
    // The voucher's postings follow: their series is taken with the number's, in the one order.
    m_db.lockSeries(
        {db::NumberAllocator::series(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("TRANS_ID")),
         db::NumberAllocator::series(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("VOUCHER_NO"))});
    return db::NumberAllocator::next(m_db, QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("VOUCHER_NO"),
                                     QStringLiteral("NARRATION2 = :kind"), {{QStringLiteral(":kind"), kind}});
}

QString PostingWriter::selectedColumns() {
    return QStringLiteral(
        "ALL_TRANSECTION, TRANS_ID, VOUCHER_TYPE_ID, UNIVERSITY_ID, VOUCHER_ID, VOUCHER_NO, "
        "VOUCHER_NO_TXT, VENDER_VOUCHER_NO, Month, MONTH_YEAR, VOUCHER_DATE, LEDGER_ID, GROUP_ID, "
        "SUB_ID, BANK_CASH, CHEQUE_NO, DEBIT, CREDIT, PARTY_NAME, NARRATION1, NARRATION2");
}

qint64 PostingWriter::firstTransId(int rows) {
    requireTransaction("Posting");
    // The count taken in one step: the keys are consecutive.
    return db::KeyAllocator::next(m_db, QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("TRANS_ID"),
                                  rows)
        .constFirst();
}

int PostingWriter::writeSelected(const QString& select, const QVariantMap& binds) {
    requireTransaction("Posting");
    // The rows' amounts are held to the bound as write() holds its lines:
    // rows with an amount past it are refused (DbError) before any is written.
    QVariantMap check = binds;
    const QVariant high = db::bigint(kLargestAmount.paise());
    const QVariant low = db::bigint(-kLargestAmount.paise());
    check.insert(QStringLiteral(":boundDr"), high);
    check.insert(QStringLiteral(":boundCr"), high);
    check.insert(QStringLiteral(":boundDrLow"), low);
    check.insert(QStringLiteral(":boundCrLow"), low);
    const qint64 past =
        SqlQuery::scalar(m_db,
                         QStringLiteral("WITH POSTED (%1) AS (%2) SELECT COUNT(*) FROM POSTED WHERE DEBIT > "
                                        ":boundDr OR CREDIT > :boundCr OR DEBIT < :boundDrLow OR CREDIT < "
                                        ":boundCrLow")
                             .arg(selectedColumns(), select),
                         check)
            .toLongLong();
    if (past > 0)
        throw DbError::refusal(
            QStringLiteral("A posting amount can be at most %1 rupees").arg(largestAmountText()));
    return SqlQuery::run(
        m_db, QStringLiteral("INSERT INTO TRANSECTION_MASTER (%1) %2").arg(selectedColumns(), select), binds);
}

int PostingWriter::removeMonthKind(const QString& kind, const QString& monthYear, int firmId,
                                   const QString& holders, const QVariantMap& binds) {
    requireTransaction("Posting");
    QVariantMap all = binds;
    all.insert(QStringLiteral(":rmKind"), kind);
    all.insert(QStringLiteral(":rmMonth"), monthYear);
    all.insert(QStringLiteral(":rmFirm"), firmId);
    return SqlQuery::run(
        m_db,
        QStringLiteral("DELETE FROM TRANSECTION_MASTER WHERE MONTH_YEAR = :rmMonth AND NARRATION2 = "
                       ":rmKind AND UNIVERSITY_ID = :rmFirm AND ALL_TRANSECTION IN (%1)")
            .arg(holders),
        all);
}

} // namespace telvo::accounts
