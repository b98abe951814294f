/*
 * Stores book bank vouchers: a header row in BOOK_BANK_ISSUE and one row per lent copy in
 * BOOK_BANK_ISSUE_DTL, with the status of each copy changed alongside. Issue, return and delete
 * each run as one block under db::withRetry, and each locks a stored voucher's header before
 * reading its lines. Loading also produces a stamp, a text of the stored values, which the caller
 * hands back on save; a save whose stamp no longer matches the stored voucher is refused. Refusals
 * are thrown as BookBankRefused with the text for the user, so a caller must be ready to catch
 * them.
 */
#include "library/BookBankWriter.h"

#include "library/BillSeries.h"
#include "library/CopyStatus.h"
#include "platform/core/AmountBound.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/EmptyText.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"

#include <QSet>
#include <algorithm>

namespace telvo::library {

using db::SqlQuery;

namespace {
const QString kHeader = QStringLiteral("BOOK_BANK_ISSUE");
const QString kLines = QStringLiteral("BOOK_BANK_ISSUE_DTL");
// The row's SESSION_ID is read by nothing: written empty, it names no session.
const QVariant kNoSession{QMetaType::fromType<qlonglong>()};
const QString kChangedMeanwhile =
    QStringLiteral("This voucher has been changed meanwhile; load it again. Nothing was saved.");

// Remarks are stored without leading or trailing blanks, so what is read back can differ from what
// was typed.
QVariant text(const QString& s) {
    return db::textOrEmpty(s.trimmed());
}
// Built afresh at each use from the session's institution kind, so the bill series follows the
// session in force at that moment.
CopyStatus copies(db::Db& db) {
    return CopyStatus(BillSeries::library(session().institutionKind), db);
}
// The name of a copy for a refusal message. A copy without a catalogue row or without a code is
// named by its accession number, so the message still points to something.
QString copyName(db::Db& db, qint64 accessionNo) {
    const QString code =
        SqlQuery::scalar(
            db, QStringLiteral("SELECT ACCESSION_CODE FROM ACCESSION_MASTER WHERE ACCESSION_NO = :n"),
            {{QStringLiteral(":n"), db::bigint(accessionNo)}})
            .toString();
    return code.isEmpty() ? QString::number(accessionNo) : code;
}
// The voucher's own stored values (not the copies' names, which the catalogue
// may change) as one text: two equal stamps mean that nothing of the voucher,
// header or line, changed in between.
QString stampOf(const BankVoucher& v) {
    // Amounts go in as whole paise and an invalid date as empty text, so equal values give equal
    // text and an open line differs from a returned one.
    auto money = [](Money m) { return QString::number(m.paise()); };
    auto day = [](const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); };
    QStringList parts{QString::number(v.number), v.numberText,   QString::number(v.semId), day(v.date),
                      QString::number(v.qty),    money(v.amount)};
    // Each line adds its values in a fixed order, and the lines follow the order of storedLines.
    // Since the line key is included, a line rewritten under another key changes the stamp even
    // when its amounts are the same. A new stored field that must not be overwritten unnoticed has
    // to be added here.
    for (const BankLine& l : v.lines)
        parts << QString::number(l.lineId) << QString::number(l.accessionNo) << money(l.rate)
              << money(l.charge) << money(l.extra) << money(l.deposit) << l.remark << day(l.issued)
              << day(l.returned) << money(l.refund) << l.returnRemark;
    // The separator keeps neighbouring values apart: without it 1 followed by 23 and 12 followed
    // by 3 would both read 123.
    return parts.join(QChar(0x1f));
}
} // namespace

// A tenth of the price, rounded to the nearest paisa with halves away from zero. 12345 paise give
// 12350 / 10 = 1235, and 12344 give 12349 / 10 = 1234. Integer division cuts towards zero, so a
// negative price is turned positive first and the sign put back: -12345 gives -1235.
Money BookBankWriter::proposedCharge(Money price) {
    const qint64 p = price.paise();
    return Money::fromPaise(p >= 0 ? (p + 5) / 10 : -((-p + 5) / 10));
}

// One more than the highest VOUCHER_NO among the vouchers whose number text starts with the prefix
// and a dash; 1 when there are none. The dash belongs to the comparison: with prefix A, the text
// AB-7 is not counted. The result reserves nothing, so saveIssue calls this again once it holds
// the series and may give a different number from the one shown.
qint64 BookBankWriter::proposeNumber(const QString& prefix) const {
    const QString head = prefix + QLatin1Char('-');
    return SqlQuery::scalar(m_db,
                            QStringLiteral("SELECT COALESCE(MAX(VOUCHER_NO), 0) + 1 FROM BOOK_BANK_ISSUE "
                                           "WHERE SUBSTR(VOUCHER_NO_TXT, 1, :n) = :head"),
                            {{QStringLiteral(":n"), head.size()}, {QStringLiteral(":head"), head}})
        .toLongLong();
}

// Comes before any read that a save or delete relies on; a voucher that no longer exists ends the
// work here with its own message.
void BookBankWriter::lockVoucher(qint64 id) {
    db::DocumentLock header(m_db, kHeader, QStringLiteral("BOOK_ISSUE_ID"), id,
                            QStringLiteral("BOOK_ISSUE_ID"));
    if (!header.found())
        throw BookBankRefused(QStringLiteral("This voucher has been deleted meanwhile; nothing was saved."));
}

// Returns the voucher as it is stored now, so that callers compare against this reading and not
// against the screen's copy.
BankVoucher BookBankWriter::unchangedSince(qint64 id, const QString& loadedStamp) {
    lockVoucher(id);
    // Read again under the lock: the state the save replaces must be the one the screen showed.
    std::optional<BankVoucher> now = load(id);
    if (!now || now->stamp != loadedStamp)
        throw BookBankRefused(kChangedMeanwhile);
    return *now;
}

// The left join keeps a line whose copy has no catalogue row; an inner join would drop it from the
// screen, the stamp and the release of copies in remove. The order by line key matters too: the
// stamp joins the lines in sequence, so a changing order would look like a changed voucher.
QList<BankLine> BookBankWriter::storedLines(qint64 id) const {
    SqlQuery q(m_db, QStringLiteral(
                         "SELECT L.*, A.ACCESSION_CODE, A.BOOK_NAME AS COPY_NAME FROM BOOK_BANK_ISSUE_DTL L "
                         "LEFT JOIN ACCESSION_MASTER A ON A.ACCESSION_NO = L.ACCESSION_NO "
                         "WHERE L.BOOK_ISSUE_ID = :id ORDER BY L.BOOK_ISSUE_DTL_ID"));
    q.bind(QStringLiteral(":id"), db::bigint(id)).exec();
    QList<BankLine> out;
    while (q.next()) {
        BankLine l;
        l.lineId = q.integer(QStringLiteral("BOOK_ISSUE_DTL_ID"));
        l.accessionNo = q.integer(QStringLiteral("ACCESSION_NO"));
        l.copyText =
            q.text(QStringLiteral("ACCESSION_CODE")) + QLatin1Char('/') + q.text(QStringLiteral("COPY_NAME"));
        l.rate = q.money(QStringLiteral("Rate"));
        l.charge = q.money(QStringLiteral("RATE_PER"));
        l.extra = q.money(QStringLiteral("EXTRA_DEPOSIT"));
        l.deposit = q.money(QStringLiteral("TOT_AMT"));
        l.remark = q.text(QStringLiteral("REMARK"));
        l.issued = q.date(QStringLiteral("ISSUE_DATE"));
        l.returned = q.date(QStringLiteral("RETURN_DATE"));
        l.refund = q.money(QStringLiteral("RETURN_AMT"));
        l.returnRemark = q.text(QStringLiteral("RETURN_REMARK"));
        out << l;
    }
    return out;
}

// Adds a line under a newly allocated key and ignores l.lineId. The voucher's number and enrolment
// are repeated on the line, so they must be the same values the header carries. The key series
// must already be locked, as saveIssue does.
void BookBankWriter::writeLine(qint64 voucherId, qint64 number, const QString& numberText, qint64 semId,
                               const BankLine& l) {
    const qint64 lineId = db::KeyAllocator::next(m_db, kLines, QStringLiteral("BOOK_ISSUE_DTL_ID"));
    db::Columns c{{QStringLiteral("BOOK_ISSUE_DTL_ID"), db::bigint(lineId)},
                  {QStringLiteral("BOOK_ISSUE_ID"), db::bigint(voucherId)},
                  {QStringLiteral("VOUCHER_NO"), db::bigint(number)},
                  {QStringLiteral("VOUCHER_NO_TXT"), numberText},
                  {QStringLiteral("SEM_ID"), db::bigint(semId)},
                  {QStringLiteral("ACCESSION_NO"), db::bigint(l.accessionNo)},
                  {QStringLiteral("Qty"), QVariant(1)},
                  {QStringLiteral("Rate"), l.rate.toVariant()},
                  {QStringLiteral("RATE_PER"), l.charge.toVariant()},
                  {QStringLiteral("EXTRA_DEPOSIT"), l.extra.toVariant()},
                  {QStringLiteral("TOT_AMT"), l.deposit.toVariant()},
                  {QStringLiteral("REMARK"), text(l.remark)},
                  {QStringLiteral("ISSUE_DATE"), db::dateOrNull(l.issued)},
                  {QStringLiteral("RETURN_DATE"), db::dateOrNull(l.returned)}};
    // Refund and return remark are written only together with a return date; for an open line the
    // insert does not name these columns.
    if (l.returned.isValid()) {
        c.emplace_back(QStringLiteral("RETURN_AMT"), l.refund.toVariant());
        c.emplace_back(QStringLiteral("RETURN_REMARK"), text(l.returnRemark));
    }
    db::appendStamp(c);
    db::insertRow(m_db, kLines, c);
}

// Takes hold of the rows the voucher refers to before anything is written. keptOpen names the
// copies that are already lent on this voucher; a copy that was returned on it and is now lent
// again is not among them and counts as newly lent.
void BookBankWriter::holdMasters(qint64 semId, const QList<BankLine>& open, const QSet<qint64>& keptOpen) {
    // The enrolment the voucher is for, held until the save commits: deleted
    // meanwhile, nothing is saved; a delete waiting on it sees the voucher.
    db::MasterHold::holdNamed(m_db, kHeader, QVariantMap{{QStringLiteral("SEM_ID"), db::bigint(semId)}});
    // The copies newly lent, in ascending order; a copy gone since the list
    // was read is refused in the voucher's own words. A line the voucher
    // already had stays as it is, even when an older version left its copy
    // without a row.
    QList<qint64> lent;
    for (const BankLine& l : open)
        if (!keptOpen.contains(l.accessionNo))
            lent << l.accessionNo;
    // One fixed order keeps two saves that want the same copies from each holding one and waiting
    // for the other. With 7, 5 and 3 on screen and 5 already lent here, 3 is held first, then 7.
    std::sort(lent.begin(), lent.end());
    for (qint64 copy : lent)
        if (!db::MasterHold::tryHold(m_db, QStringLiteral("ACCESSION_MASTER"), QStringLiteral("ACCESSION_NO"),
                                     db::bigint(copy)))
            throw BookBankRefused(QStringLiteral("Book %1 is no longer available; nothing was saved.")
                                      .arg(copyName(m_db, copy)));
}

// Shared by the two checks in saveIssue: first on the open lines alone, then with the deposits of
// the returned lines added.
QString BookBankWriter::depositsPastBound() {
    return QStringLiteral("The deposits of a voucher can total at most %1 rupees; nothing was saved.")
        .arg(largestAmountText());
}

// Writes the open lines of a voucher and returns its id; id 0 makes a new voucher, for which
// prefix is used and loadedStamp is not. For a stored voucher the open list replaces the stored
// open lines completely: a line left out is taken off the voucher. Returned lines are not passed
// in and stay as they are.
qint64 BookBankWriter::saveIssue(qint64 id, const QString& prefix, qint64 semId, const QDate& date,
                                 const QList<BankLine>& open, const QString& loadedStamp) {
    if (semId <= 0)
        throw BookBankRefused(QStringLiteral("Missing Selection..."));
    // The copies on screen. The set first catches duplicates and later tells which stored copies
    // were dropped. Rows without a copy must be filtered out by the caller, as two of them would
    // count as the same copy 0.
    QSet<qint64> seen;
    for (const BankLine& l : open) {
        if (seen.contains(l.accessionNo))
            throw BookBankRefused(
                QStringLiteral("Book %1 is twice on this voucher.")
                    .arg(l.copyText.isEmpty() ? QString::number(l.accessionNo) : l.copyText));
        seen.insert(l.accessionNo);
        for (Money m : {l.rate, l.charge, l.extra, l.deposit})
            if (!withinAmountBound(m))
                throw BookBankRefused(
                    QStringLiteral("The amounts of book %1 can be at most %2 rupees.")
                        .arg(l.copyText.isEmpty() ? QString::number(l.accessionNo) : l.copyText,
                             largestAmountText()));
    }
    // Each amount has passed its own bound by now; the sum needs a check of its own, because
    // several permitted deposits can exceed it together.
    Money amount;
    for (const BankLine& l : open)
        amount = amount + l.deposit;
    if (!withinAmountBound(amount))
        throw BookBankRefused(depositsPastBound());
    return db::withRetry(m_db, [&] {
        // A stored voucher is locked and read again first; then the enrolment
        // and the copies it names are held; then the series.
        std::optional<BankVoucher> stored;
        if (id != 0)
            stored = unchangedSince(id, loadedStamp);
        QSet<qint64> keptOpen; // copies already lent on the stored voucher
        if (stored)
            for (const BankLine& l : stored->lines)
                if (!l.returned.isValid())
                    keptOpen.insert(l.accessionNo);
        holdMasters(semId, open, keptOpen);
        // The line key series is needed for a stored voucher as well, since its open lines are
        // written again under new keys. Locking before the numbers are read keeps two saves from
        // arriving at the same one.
        m_db.lockSeries({db::NumberAllocator::series(kHeader, QStringLiteral("BOOK_ISSUE_ID")),
                         db::NumberAllocator::series(kHeader, QStringLiteral("VOUCHER_NO")),
                         db::NumberAllocator::series(kLines, QStringLiteral("BOOK_ISSUE_DTL_ID"))});
        // A stored voucher keeps its number and number text; only a new one is given them from the
        // prefix.
        qint64 voucherId = id, number = 0;
        QString numberText;
        // Copies open on the stored voucher, empty for a new one. Compared with the screen it
        // decides each copy's status: with 3 and 5 stored and 5 and 8 on screen, 3 is given back,
        // 5 is left alone and 8 is lent.
        QSet<qint64> wasOpen;
        // Qty and AMOUNT count the open lines here, which is complete for a new voucher; for a
        // stored one both are replaced below.
        db::Columns h{{QStringLiteral("SEM_ID"), db::bigint(semId)},
                      {QStringLiteral("SESSION_ID"), kNoSession},
                      {QStringLiteral("ISSUE_DATE"), db::dateOrNull(date)},
                      {QStringLiteral("Qty"), db::bigint(open.size())},
                      {QStringLiteral("AMOUNT"), amount.toVariant()}};
        db::appendStamp(h);
        if (id == 0) {
            voucherId = db::KeyAllocator::next(m_db, kHeader, QStringLiteral("BOOK_ISSUE_ID"));
            number = proposeNumber(prefix);
            numberText = prefix + QLatin1Char('-') + QString::number(number);
            h.insert(h.begin(), {{QStringLiteral("BOOK_ISSUE_ID"), db::bigint(voucherId)},
                                 {QStringLiteral("VOUCHER_NO"), db::bigint(number)},
                                 {QStringLiteral("VOUCHER_NO_TXT"), numberText}});
            db::insertRow(m_db, kHeader, h);
        } else {
            const BankVoucher& now = *stored;
            number = now.number;
            numberText = now.numberText;
            QHash<qint64, qint64> openLines; // line key -> copy
            // The returned lines stay on the voucher, and in its copies and deposits.
            qint64 qty = open.size();
            // With open deposits of 300 and 200 and a returned line of 150, the header gets Qty 3
            // and AMOUNT 650.
            Money total = amount;
            for (const BankLine& l : now.lines)
                if (!l.returned.isValid()) {
                    wasOpen.insert(l.accessionNo);
                    openLines.insert(l.lineId, l.accessionNo);
                } else {
                    ++qty;
                    total = total + l.deposit;
                }
            if (!withinAmountBound(total))
                throw BookBankRefused(depositsPastBound());
            for (auto& [column, value] : h)
                if (column == QLatin1String("Qty"))
                    value = db::bigint(qty);
                else if (column == QLatin1String("AMOUNT"))
                    value = total.toVariant();
            // A line loaded as open that is no longer an open line of this copy was returned or
            // rewritten by another workstation since (line keys are reused after a rewrite): saving
            // the screen's copy would lend a returned copy again.
            for (const BankLine& l : open)
                if (l.lineId != 0 && openLines.value(l.lineId, -1) != l.accessionNo)
                    throw BookBankRefused(kChangedMeanwhile);
            // The condition on RETURN_DATE spares the returned lines, which keep their keys and
            // refunds. This must come after the check above, which needs the stored open lines to
            // match the screen's.
            SqlQuery::run(
                m_db,
                QStringLiteral(
                    "DELETE FROM BOOK_BANK_ISSUE_DTL WHERE BOOK_ISSUE_ID = :id AND RETURN_DATE IS NULL"),
                {{QStringLiteral(":id"), db::bigint(id)}});
            db::updateRow(m_db, kHeader, QStringLiteral("BOOK_ISSUE_ID"), id, h);
        }
        // Copies dropped from the voucher go back on the shelf; copies newly lent must still be there.
        for (qint64 copy : wasOpen)
            if (!seen.contains(copy))
                copies(m_db).apply(CopyStatus::Change::BankReturn, copy);
        for (const BankLine& l : open) {
            if (!wasOpen.contains(l.accessionNo) &&
                !copies(m_db).apply(CopyStatus::Change::BankIssue, l.accessionNo))
                throw BookBankRefused(QStringLiteral("Book %1 is no longer available; nothing was saved.")
                                          .arg(copyName(m_db, l.accessionNo)));
            BankLine line = l;
            // Whatever date the caller's line carries, it is written as open, so writeLine leaves
            // out refund and return remark.
            line.returned = QDate();
            writeLine(voucherId, number, numberText, semId, line);
        }
        return voucherId;
    });
}

// Records, changes or clears returns on lines that already exist; it neither adds nor removes
// lines, and stored lines missing from the list stay untouched. Only return date, refund and
// return remark are taken from the caller, so edits to rate or deposit have no effect here.
void BookBankWriter::saveReturns(qint64 id, const QList<BankLine>& lines, const QString& loadedStamp) {
    db::withRetry(m_db, [&] {
        QHash<qint64, BankLine> stored;
        for (const BankLine& l : unchangedSince(id, loadedStamp).lines)
            stored.insert(l.lineId, l);
        for (const BankLine& l : lines) {
            // Matched by key and copy: a rewrite by the issue screen may have given the key to another copy.
            if (!stored.contains(l.lineId) || stored[l.lineId].accessionNo != l.accessionNo)
                throw BookBankRefused(kChangedMeanwhile);
            if (!withinAmountBound(l.refund))
                throw BookBankRefused(
                    QStringLiteral("The refund of book %1 can be at most %2 rupees.")
                        .arg(l.copyText.isEmpty() ? QString::number(l.accessionNo) : l.copyText,
                             largestAmountText()));
            // The copy's status changes only when the line goes from open to returned or back.
            // Correcting the refund or date of a line already returned must not free the copy
            // again, as it may be lent elsewhere by then.
            const BankLine& was = stored[l.lineId];
            if (l.returned.isValid() && !was.returned.isValid()) {
                copies(m_db).apply(CopyStatus::Change::BankReturn, was.accessionNo);
            } else if (!l.returned.isValid() && was.returned.isValid()) {
                // Clearing a return lends the copy again, which can fail when it has gone out in
                // the meantime; the whole save is then refused.
                if (!copies(m_db).apply(CopyStatus::Change::BankIssue, was.accessionNo))
                    throw BookBankRefused(
                        QStringLiteral("Book %1 is lent elsewhere now; its return cannot be cleared.")
                            .arg(copyName(m_db, was.accessionNo)));
            }
            // For an open line all three columns are set to null, so clearing a return also
            // removes its old refund and remark.
            db::Columns c{
                {QStringLiteral("RETURN_DATE"), db::dateOrNull(l.returned)},
                {QStringLiteral("RETURN_AMT"),
                 l.returned.isValid() ? l.refund.toVariant() : QVariant(QMetaType(QMetaType::LongLong))},
                {QStringLiteral("RETURN_REMARK"),
                 l.returned.isValid() ? text(l.returnRemark) : QVariant(QMetaType(QMetaType::QString))}};
            db::appendStamp(c);
            db::updateRow(m_db, kLines, QStringLiteral("BOOK_ISSUE_DTL_ID"), l.lineId, c);
        }
        // Qty and AMOUNT are left alone, because a returned line still counts in both; only the
        // columns from appendStamp are renewed on the header.
        db::Columns h;
        db::appendStamp(h);
        db::updateRow(m_db, kHeader, QStringLiteral("BOOK_ISSUE_ID"), id, h);
    });
}

// Takes no loaded stamp and works from the lines stored at the time of the lock. Only copies still
// open are given back: a returned copy was freed earlier and may now be lent on another voucher.
// The lines must be read before they are deleted, or the copies to free would be unknown.
void BookBankWriter::remove(qint64 id) {
    db::withRetry(m_db, [&] {
        lockVoucher(id);
        for (const BankLine& l : storedLines(id))
            if (!l.returned.isValid())
                copies(m_db).apply(CopyStatus::Change::BankReturn, l.accessionNo);
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM BOOK_BANK_ISSUE_DTL WHERE BOOK_ISSUE_ID = :id"),
                      {{QStringLiteral(":id"), db::bigint(id)}});
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM BOOK_BANK_ISSUE WHERE BOOK_ISSUE_ID = :id"),
                      {{QStringLiteral(":id"), db::bigint(id)}});
    });
}

// Gives no value when the header does not exist. It takes no lock itself; unchangedSince locks
// first and then calls it.
std::optional<BankVoucher> BookBankWriter::load(qint64 id) const {
    SqlQuery q(m_db, QStringLiteral("SELECT * FROM BOOK_BANK_ISSUE WHERE BOOK_ISSUE_ID = :id"));
    q.bind(QStringLiteral(":id"), db::bigint(id)).exec();
    if (!q.next())
        return std::nullopt;
    BankVoucher v;
    v.id = id;
    v.number = q.integer(QStringLiteral("VOUCHER_NO"));
    v.numberText = q.text(QStringLiteral("VOUCHER_NO_TXT"));
    v.semId = q.integer(QStringLiteral("SEM_ID"));
    v.date = q.date(QStringLiteral("ISSUE_DATE"));
    v.qty = q.integer(QStringLiteral("Qty"));
    v.amount = q.money(QStringLiteral("AMOUNT"));
    v.lines = storedLines(id);
    // Comes last, since the stamp covers the header values and the lines filled in above.
    v.stamp = stampOf(v);
    return v;
}

} // namespace telvo::library
