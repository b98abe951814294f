/*
 * Saves, changes, cancels and deletes fee refunds and fee exemptions through the same code, with a
 * FeeVoucherPolicy supplying tables, key columns and texts and its refund flag deciding whether
 * cheque data and account postings are written. Both saves check the input, then lock inside
 * db::withRetry, settle the voucher number and hand over to write, which stores the header, the
 * lines and a refund's postings. A change first removes the old postings and lines, so that write
 * can build them anew under the same key. Locks go from the existing document to the named masters
 * and then the number series.
 */
#include "accounts/ChartIds.h"
#include "accounts/PostingWriter.h"
#include "fees/collection/FeeVoucher.h"
#include "fees/collection/ReceiptNumbers.h"
#include "platform/core/NumberInBox.h"
#include "platform/core/Session.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/EmptyText.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"

namespace telvo::fees {

// The values are matched to the fields of FeeVoucherPolicy by position, so a field added or moved
// there has to be followed here and in exemptionPolicy. The object is a function static, which
// lets callers such as FeeVoucherBrowser keep a plain reference to it.
const FeeVoucherPolicy& refundPolicy() {
    static const FeeVoucherPolicy p{
        true,
        QStringLiteral("STUDENT_FEES_REFUND"),
        QStringLiteral("STUDENT_FEES_REFUND_DTL"),
        QStringLiteral("REFUND_ID"),
        QStringLiteral("REFUND_DTL_ID"),
        QStringLiteral("FEES REFUND"),
        QStringLiteral("Student Fee Refund..."),
        QStringLiteral("Fee Collection"),
        QStringLiteral("Check Refund Number  - or -  Leave Blank to auto generate."),
        QStringLiteral("Refund")};
    return p;
}

// The leading false turns off what the writer does for refunds alone: the bank check, the ban on
// negative amounts, the cheque columns and the postings.
const FeeVoucherPolicy& exemptionPolicy() {
    static const FeeVoucherPolicy p{
        false,
        QStringLiteral("STUDENT_FEES_EXEMPT"),
        QStringLiteral("STUDENT_FEES_EXEMPT_DTL"),
        QStringLiteral("EXEMPT_ID"),
        QStringLiteral("EXEMPT_DTL_ID"),
        QStringLiteral("FEES EXEMPTION"),
        QStringLiteral("Student Fee Exemption..."),
        QStringLiteral("Student Fee Exemption"),
        QStringLiteral("Check receipt Number  - or -  Leave Blank to auto generate."),
        QStringLiteral("Exemption")};
    return p;
}

// ---- numbers ---------------------------------------------------------------

qint64 FeeVoucherNumbers::proposeAnyFirm(const QString& financialYear) {
    db::SqlQuery q(m_db,
                   QStringLiteral("SELECT COALESCE(MAX(FEE_VNO), 0) + 1 FROM %1 WHERE FIN_YEAR = :y AND %2")
                       .arg(m_p.table, m_db.dialect().holdsNumber(QStringLiteral("FEE_VNO"))));
    q.bind(QStringLiteral(":y"), financialYear).exec();
    return q.next() ? q.value(0).toLongLong() : 1;
}

// Same calculation as proposeAnyFirm but within one firm's series, which is the series that exists
// and take work on. It too is only a proposal; saveNew decides again under the lock.
qint64 FeeVoucherNumbers::proposeForFirm(qint64 firmId, const QString& financialYear) {
    db::SqlQuery q(m_db, QStringLiteral("SELECT COALESCE(MAX(FEE_VNO), 0) + 1 FROM %1 "
                                        "WHERE UNIVERSITY_ID = :f AND FIN_YEAR = :y AND %2")
                             .arg(m_p.table, m_db.dialect().holdsNumber(QStringLiteral("FEE_VNO"))));
    q.bind(QStringLiteral(":f"), firmId).bind(QStringLiteral(":y"), financialYear).exec();
    return q.next() ? q.value(0).toLongLong() : 1;
}

// Vouchers of every status count, so the number of a cancelled voucher stays occupied. The row
// whose key is exceptId is left out, which keeps a voucher being changed from clashing with
// itself.
bool FeeVoucherNumbers::exists(qint64 firmId, const QString& financialYear, qint64 number, qint64 exceptId) {
    return db::SqlQuery::scalar(m_db,
                                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UNIVERSITY_ID = :f "
                                               "AND FIN_YEAR = :y AND FEE_VNO = :n AND %2 <> :id")
                                    .arg(m_p.table, m_p.keyColumn),
                                {{QStringLiteral(":f"), firmId},
                                 {QStringLiteral(":y"), financialYear},
                                 {QStringLiteral(":n"), number},
                                 {QStringLiteral(":id"), exceptId}})
               .toLongLong() > 0;
}

// Meant to run while the FEE_VNO series of this table is locked, as saveNew does through
// seriesOfSave. Without that lock two workstations could be given the same number.
qint64 FeeVoucherNumbers::take(qint64 firmId, const QString& financialYear) {
    return db::NumberAllocator::next(m_db, m_p.table, QStringLiteral("FEE_VNO"),
                                     QStringLiteral("UNIVERSITY_ID = :f AND FIN_YEAR = :y"),
                                     {{QStringLiteral(":f"), firmId}, {QStringLiteral(":y"), financialYear}});
}

// ---- writer ----------------------------------------------------------------

namespace {

using db::appendStamp;
using db::Columns;
using db::dateOrNull;

// The id is the voucher's key for the header and for its lines alike, so the "Month" text is the
// same on all of them: voucher 57 dated in 2024 gets the month name followed by "-2024-57".
// COLLECTION_DATE is the date of the voucher, while MY_DATE is the day of the save and moves with
// each change.
void appendDateColumns(Columns& c, qint64 id, const QDate& date) {
    const QString month = properMonthName(date.month());
    const QString monthYear = month + QLatin1Char('-') + QString::number(date.year());
    c.emplace_back(QStringLiteral("Month"), monthYear + QLatin1Char('-') + QString::number(id));
    c.emplace_back(QStringLiteral("M_MONTH"), month);
    c.emplace_back(QStringLiteral("M_YEAR"), QString::number(date.year()));
    c.emplace_back(QStringLiteral("MONTH_YEAR"), monthYear);
    c.emplace_back(QStringLiteral("COLLECTION_DATE"), QVariant(date));
    c.emplace_back(QStringLiteral("MY_DATE"), QVariant(QDate::currentDate()));
}

// An id of 0 or less is refused without a query, and an enrolment whose firm does not exist is
// refused like a missing one. Callers can therefore use firmId and holderNumber of the result
// without checking for an enrolment again.
EnrolmentFacts enrolmentOrRefuse(db::Db& db, qint64 semId) {
    const auto e = semId > 0 ? readEnrolment(db, semId) : std::nullopt;
    if (!e || !e->firmExists)
        throw CollectionRefusal(QStringLiteral("Please Fill all RED entries"),
                                QStringLiteral("Error Prompt=381"), CollectionRefusal::Focus::Student);
    return *e;
}

// The postings of one refund: found again by holder, number, kind, firm and
// date, so another year's or firm's refund of the same number is never touched.
accounts::DocumentKey refundKey(qint64 holder, qint64 number, qint64 firmId, const QDate& date) {
    // These values have to agree with what write puts into its PostingDocument: holder, voucher
    // number, kind, firm and date. If the two drift apart, a change or a cancel searches under a
    // key that no posting was written with.
    return accounts::DocumentKey{holder, number, accounts::kind::FeeRefund, int(firmId), date};
}

} // namespace

void FeeVoucherWriter::refuseNumber() const {
    throw CollectionRefusal(m_p.numberMessage, QStringLiteral("Duplicate or Invalid Entry..."),
                            CollectionRefusal::Focus::ReceiptNumber);
}

std::optional<qint64> FeeVoucherWriter::typedNumber(const FeeVoucherInput& in) const {
    // Read as a number: "01" and " 1 " are the voucher number 1.
    const BoxNumber typed = readBoxNumber(in.numberText, ReceiptNumbers::kMostDigits);
    // Zero and negative numbers are refused along with text that is no number and text that is too
    // long. When no number comes back, saveNew takes the next of the series and saveChange keeps
    // the old one.
    if (typed.state == BoxNumber::State::NotNumber ||
        (typed.state == BoxNumber::State::Number && typed.number <= 0) ||
        ReceiptNumbers::typedTooLong(in.numberText))
        refuseNumber();
    return typed.value();
}

// Needs no database, so both saves run it before any lock is taken. The month range matters later,
// because write turns feeMonth into a month name.
void FeeVoucherWriter::checkInput(const FeeVoucherInput& in) const {
    if (m_p.refund && in.mode == PayMode::Cheque && in.bankLedgerId <= 0)
        throw CollectionRefusal(QString(), m_p.title, CollectionRefusal::Focus::Bank);
    // Money paid back is never negative; an exemption may lower or raise a due.
    if (m_p.refund)
        for (const ReceiptLine& l : in.lines)
            if (l.amount.isNegative())
                throw CollectionRefusal(
                    QStringLiteral("A refund amount cannot be negative. Please correct the amount "
                                   "of every fee head below 0."),
                    m_p.title, CollectionRefusal::Focus::Heads);
    // Runs for both kinds and bounds the single amounts as well as their total, negative exemption
    // amounts included.
    checkAmounts(in.lines, m_p.title);
    if (!in.receiptDate.isValid() || in.feeMonth < 1 || in.feeMonth > 12)
        throw CollectionRefusal(QStringLiteral("Please Fill all RED entries"),
                                QStringLiteral("Error Prompt=381"), CollectionRefusal::Focus::ReceiptDate);
}

SavedReceipt FeeVoucherWriter::saveNew(const FeeVoucherInput& in) {
    const auto& s = session();
    // The same test stands in checkInput, but that runs only after the date, the enrolment and the
    // number have been looked at. Here it makes a missing bank the first thing the clerk is told.
    if (m_p.refund && in.mode == PayMode::Cheque && in.bankLedgerId <= 0)
        throw CollectionRefusal(QString(), m_p.title, CollectionRefusal::Focus::Bank);
    // Both ends belong to the year: a voucher dated on its first or last day is accepted. The year
    // matters because the number series and FIN_YEAR are taken from the session and not from the
    // voucher's date.
    if (in.receiptDate < s.financialYearStart || in.receiptDate > s.financialYearEnd)
        throw CollectionRefusal(QStringLiteral("Date Beyond Financial Year."),
                                QStringLiteral("Invalid Range..."), CollectionRefusal::Focus::ReceiptDate);
    const EnrolmentFacts e = enrolmentOrRefuse(m_db, in.semId);
    FeeVoucherNumbers numbers(m_p, m_db);
    // The number in the box, as a number. One the clerk typed that the series
    // holds is refused now; the one the screen proposed is decided under the
    // lock, where it gives way to the next if another workstation took it.
    const std::optional<qint64> inBox = typedNumber(in);
    // With 12 proposed and 12 still in the box, shown is true and the early duplicate check is
    // skipped. With 15 typed over it, shown is false and an existing 15 is refused at once.
    const bool shown = inBox && in.proposedNumber > 0 && *inBox == in.proposedNumber;
    if (inBox && !shown && numbers.exists(e.firmId, s.financialYearText, *inBox))
        refuseNumber();
    checkInput(in);

    // Whatever depends on stored rows is read inside the lambda, so that a repeated run starts
    // from fresh keys, facts and numbers and not from those of a failed attempt.
    return db::withRetry(m_db, [&] {
        holdNamedMasters(m_db, in.semId, in);
        // The locks must be held before the key and the number are drawn; they also cover the line
        // keys and, for a refund, the posting ids that write needs later.
        m_db.lockSeries(seriesOfSave(true));
        const qint64 id = db::KeyAllocator::next(m_db, m_p.table, m_p.keyColumn);
        // Read a second time because the enrolment or its firm may have changed since the first
        // check. From here on only now is used, so the number is tested and taken in the firm that
        // write stores.
        const EnrolmentFacts now = enrolmentOrRefuse(m_db, in.semId);
        // Checked again under the lock: another workstation may have taken it meanwhile.
        const NumberGiven<qint64> given = numberOfNewDocument<qint64>(
            inBox, shown, TakenInBox::RefusedUnlessShown,
            [&](qint64 n) { return numbers.exists(now.firmId, s.financialYearText, n); },
            [&] { return numbers.take(now.firmId, s.financialYearText); }, [this] { refuseNumber(); });
        SavedReceipt saved = write(id, given.number, true, in, now);
        if (given.gaveWay)
            saved.gaveWay = *inBox;
        return saved;
    });
}

// The line keys are needed by a change too, since it writes its lines again under new keys. The
// key series of the header is added only for a new voucher, and the TRANS_ID series only for a
// refund, the one kind that posts to the accounts.
QStringList FeeVoucherWriter::seriesOfSave(bool isNew) const {
    using db::NumberAllocator;
    QStringList series{NumberAllocator::series(m_p.table, QStringLiteral("FEE_VNO")),
                       NumberAllocator::series(m_p.lineTable, m_p.lineKeyColumn)};
    if (isNew)
        series << NumberAllocator::series(m_p.table, m_p.keyColumn);
    if (m_p.refund)
        series << NumberAllocator::series(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("TRANS_ID"));
    return series;
}

// Replaces the contents of a voucher but keeps its key, its enrolment and its FIN_YEAR. The old
// number, date and firm are read from the locked row and not from the screen, because the old
// postings can be found only by the values they were stored with.
SavedReceipt FeeVoucherWriter::saveChange(qint64 id, const FeeVoucherInput& in) {
    checkInput(in);
    return db::withRetry(m_db, [&] {
        const db::DocumentLock old(m_db, m_p.table, m_p.keyColumn, id,
                                   QStringLiteral("SEM_ID, FEE_VNO, COLLECTION_DATE, VNO_STATUS, "
                                                  "UNIVERSITY_ID, FIN_YEAR"));
        if (!old.found())
            throw CollectionRefusal(QStringLiteral("The %1 is no longer there. Please load it again.")
                                        .arg(m_p.documentName.toLower()),
                                    m_p.title);
        if (old.hasStatus(QStringLiteral("VNO_STATUS"), QStringLiteral("Inactive")))
            throw CollectionRefusal(
                QStringLiteral("A cancelled %1 cannot be changed.").arg(m_p.documentName.toLower()),
                m_p.title);
        // Comes before FEE_VNO is read as an integer below, where a value that is no number would
        // be of no use for finding postings.
        refuseUnnumbered(old.value(QStringLiteral("FEE_VNO")), m_p.documentName.toLower(), m_p.title);
        // The number series too, as a new voucher takes it: a typed number is
        // checked free while no other save can take it.
        const qint64 semId = old.integer(QStringLiteral("SEM_ID"));
        holdNamedMasters(m_db, semId, in);
        m_db.lockSeries(seriesOfSave(false));
        const qint64 oldNumber = old.integer(QStringLiteral("FEE_VNO"));
        const QDate oldDate = old.date(QStringLiteral("COLLECTION_DATE"));
        const EnrolmentFacts e = enrolmentOrRefuse(m_db, semId);
        // A row without a firm falls back on the enrolment's present firm, and one without a year
        // on the session's year, so that the posting key and the number check still have a value
        // to work with.
        const qint64 oldFirm = old.isNull(QStringLiteral("UNIVERSITY_ID"))
                                   ? e.firmId
                                   : old.integer(QStringLiteral("UNIVERSITY_ID"));
        const QString year = old.isNull(QStringLiteral("FIN_YEAR")) ? session().financialYearText
                                                                    : old.text(QStringLiteral("FIN_YEAR"));
        // A changed number must be free in the voucher's own series.
        const qint64 number = typedNumber(in).value_or(oldNumber);
        if (number != oldNumber && FeeVoucherNumbers(m_p, m_db).exists(e.firmId, year, number, id))
            refuseNumber();

        // Fixed order: postings, lines, header.
        if (m_p.refund)
            accounts::PostingWriter(m_db).remove(refundKey(e.holderNumber, oldNumber, oldFirm, oldDate));
        db::DocumentLock::removeChildren(m_db, {m_p.lineTable}, m_p.keyColumn, id);
        FeeVoucherInput changed = in;
        // The enrolment of the stored voucher overrides the one in the input, so a change cannot
        // move a voucher to another student.
        changed.semId = semId;
        return write(id, number, false, changed, e);
    });
}

// Expects checked input, held locks and, on a change, that the old lines and postings are already
// gone, for it only adds them. The header total is always calculated from the lines, so it cannot
// differ from them.
SavedReceipt FeeVoucherWriter::write(qint64 id, qint64 number, bool isNew, const FeeVoucherInput& in,
                                     const EnrolmentFacts& e) {
    const Money total = in.linesTotal();
    const QString numberString = QString::number(number);
    // A refund's number carries the working firm's prefix; an exemption's the
    // student's firm prefix and "-E-".
    const QString numberText = m_p.refund ? session().firmPrefix1.trimmed() + numberString
                                          : e.firmPrefix.trimmed() + QStringLiteral("-E-") + numberString;
    Columns h;
    if (isNew)
        h.emplace_back(m_p.keyColumn, id);
    h.emplace_back(QStringLiteral("SEM_ID"), in.semId);
    h.emplace_back(QStringLiteral("FEE_VNO"), number);
    h.emplace_back(QStringLiteral("FEE_VNO_TXT"), numberText);
    h.emplace_back(QStringLiteral("FEE_VNO_MANNUAL"),
                   db::textOrEmpty(m_p.refund ? in.manualNumber.trimmed() : numberString));
    // The cash ledger, which the chart of accounts never deletes.
    h.emplace_back(QStringLiteral("LEDGER_ID"), accounts::ledger::Cash);
    appendDateColumns(h, id, in.receiptDate);
    h.emplace_back(QStringLiteral("FEES_TOTAL"), total.toVariant());
    h.emplace_back(QStringLiteral("CURRENCY_TOTAL"), total.toVariant());
    h.emplace_back(QStringLiteral("FEE_MONTH"), properMonthName(in.feeMonth));
    // An exemption is stored as "Cash" whatever mode the input carries.
    // ReceiptBrowser::loadDocument reads "Cash" back as CashOrDraft and any other text, such as
    // "Bank", as Cheque.
    const bool cheque = m_p.refund && in.mode == PayMode::Cheque;
    h.emplace_back(QStringLiteral("PAY_MODE"), cheque ? QStringLiteral("Bank") : QStringLiteral("Cash"));
    if (m_p.refund) {
        h.emplace_back(QStringLiteral("CHEQUE_NO"), db::textOrEmpty(in.chequeNo.trimmed()));
        h.emplace_back(QStringLiteral("CHEQUE_DATE"), dateOrNull(in.chequeDate));
        h.emplace_back(QStringLiteral("CLEARED"), in.cleared ? QStringLiteral("Yes") : QStringLiteral("No"));
        h.emplace_back(QStringLiteral("CLEAR_DATE"), dateOrNull(in.clearDate));
    }
    h.emplace_back(QStringLiteral("FEE_REMARK"), db::textOrEmpty(in.remark.trimmed()));
    // Cannot revive a cancelled voucher, since saveChange refuses those before it gets here.
    h.emplace_back(QStringLiteral("VNO_STATUS"), QStringLiteral("Active"));
    h.emplace_back(QStringLiteral("REASON_DELETE"),
                   m_p.refund ? db::textOrEmpty(in.reason.trimmed()) : db::emptyText());
    h.emplace_back(QStringLiteral("RECEIPT_STATUS"), db::emptyText());
    appendStamp(h);
    h.emplace_back(QStringLiteral("UNIVERSITY_ID"), e.firmId);
    // FIN_YEAR is written only once, at the insert. A change in a later year therefore leaves the
    // voucher in the number series it was created in, though its firm is set anew from the
    // enrolment.
    if (isNew) {
        h.emplace_back(QStringLiteral("FIN_YEAR"), session().financialYearText);
        db::insertRow(m_db, m_p.table, h);
    } else {
        db::updateRow(m_db, m_p.table, m_p.keyColumn, id, h);
    }

    // One line per head of the grid, whatever its amount.
    const QString feeMonthUpper = properMonthName(in.feeMonth).toUpper();
    if (!in.lines.empty()) {
        // One call reserves as many keys as there are lines, and the loop below uses them up in
        // step through at. A voucher without lines draws none.
        const QList<qint64> lineIds =
            db::KeyAllocator::next(m_db, m_p.lineTable, m_p.lineKeyColumn, int(in.lines.size()));
        qsizetype at = 0;
        for (const ReceiptLine& l : in.lines) {
            Columns c{{m_p.lineKeyColumn, lineIds.at(at++)},
                      {m_p.keyColumn, id},
                      {QStringLiteral("SEM_ID"), in.semId},
                      {QStringLiteral("LEDGER_ID"), l.ledgerId}};
            appendDateColumns(c, id, in.receiptDate);
            c.emplace_back(QStringLiteral("FEES_COLLECTED"), l.amount.toVariant());
            c.emplace_back(QStringLiteral("FEE_MONTH"), feeMonthUpper);
            appendStamp(c);
            db::insertRow(m_db, m_p.lineTable, c);
        }
    }

    if (m_p.refund) {
        // Money paid back credits each head refunded and debits cash or the bank.
        accounts::PostingDocument doc;
        doc.kind = accounts::kind::FeeRefund;
        doc.voucherType = accounts::VoucherType::Receipt;
        doc.holder = e.holderNumber;
        doc.firmId = int(e.firmId);
        doc.voucherNo = number;
        doc.voucherNoText = QStringLiteral("ST-") + numberString;
        doc.date = in.receiptDate;
        doc.chequeNo = in.chequeNo.trimmed();
        doc.partyName = in.partyName.trimmed().isEmpty() ? e.studentName : in.partyName.trimmed();
        doc.narration1 = in.remark.trimmed();
        doc.stampUser = true;
        doc.stampAudit = true;
        const QString bankCash = cheque ? QStringLiteral("BANK") : QStringLiteral("CASH");
        // Heads with a zero amount keep their line row but get no posting. As checkInput refuses
        // negative refunds, only zeros are skipped and both sides agree: amounts of 500, 0 and 200
        // give credits of 500 and 200 against one debit of 700.
        for (const ReceiptLine& l : in.lines)
            if (l.amount > Money{})
                doc.addLine(int(l.ledgerId), Money{}, l.amount, 0, bankCash);
        doc.addLine(cheque ? int(in.bankLedgerId) : 1, total, Money{}, 0, bankCash);
        accounts::PostingWriter(m_db).write(doc);
    }
    return SavedReceipt{id, number, numberText};
}

// Keeps the header as a record with its number, but takes away lines, postings and total. The
// reason is checked before anything is locked.
void FeeVoucherWriter::cancel(qint64 id, const QString& reason) {
    if (reason.trimmed().isEmpty())
        throw CollectionRefusal(QStringLiteral("Reason Not Cleared. Select Proper Reason!!!"), QString(),
                                CollectionRefusal::Focus::Reason);
    db::withRetry(m_db, [&] {
        const db::DocumentLock doc(m_db, m_p.table, m_p.keyColumn, id,
                                   QStringLiteral("SEM_ID, FEE_VNO, COLLECTION_DATE, FEES_TOTAL, VNO_STATUS, "
                                                  "UNIVERSITY_ID"));
        if (!doc.found())
            throw CollectionRefusal(QStringLiteral("The refund is no longer there."), m_p.title);
        if (doc.hasStatus(QStringLiteral("VNO_STATUS"), QStringLiteral("Inactive")))
            throw CollectionRefusal(QStringLiteral("This refund is already cancelled."), m_p.title);
        refuseUnnumbered(doc.value(QStringLiteral("FEE_VNO")), m_p.documentName.toLower(), m_p.title);
        // Uses readEnrolment directly and not enrolmentOrRefuse, so a missing enrolment does not
        // stop the cancel. The holder is then 0 and the removal of postings is passed over,
        // because the key would have no holder.
        const auto e = readEnrolment(m_db, doc.integer(QStringLiteral("SEM_ID")));
        const qint64 holder = e ? e->holderNumber : 0;
        const qint64 firm = doc.isNull(QStringLiteral("UNIVERSITY_ID"))
                                ? (e ? e->firmId : 0)
                                : doc.integer(QStringLiteral("UNIVERSITY_ID"));
        // Must be read before the update sets FEES_TOTAL to 0; afterwards the amount survives only
        // in the RECEIPT_STATUS text.
        const Money total = doc.money(QStringLiteral("FEES_TOTAL"));
        if (holder > 0 && firm > 0)
            accounts::PostingWriter(m_db).remove(refundKey(holder, doc.integer(QStringLiteral("FEE_VNO")),
                                                           firm,
                                                           doc.date(QStringLiteral("COLLECTION_DATE"))));
        db::DocumentLock::removeChildren(m_db, {m_p.lineTable}, m_p.keyColumn, id);
        db::SqlQuery::run(
            m_db,
            QStringLiteral("UPDATE %1 SET FEES_TOTAL = 0, VNO_STATUS = 'Inactive', "
                           "REASON_DELETE = :reason, RECEIPT_STATUS = :status WHERE %2 = :id")
                .arg(m_p.table, m_p.keyColumn),
            {{QStringLiteral(":reason"), reason.trimmed()},
             {QStringLiteral(":status"), QStringLiteral("Cancelled (%1/-)").arg(plainAmount(total))},
             {QStringLiteral(":id"), id}});
    });
}

// Deletes the voucher outright, lines before header. No postings are looked for, since write makes
// none for an exemption.
void FeeVoucherWriter::remove(qint64 id) {
    db::withRetry(m_db, [&] {
        const db::DocumentLock doc(m_db, m_p.table, m_p.keyColumn, id, QStringLiteral("SEM_ID"));
        if (!doc.found())
            throw CollectionRefusal(QStringLiteral("The exemption is no longer there."), m_p.title);
        db::DocumentLock::removeChildren(m_db, {m_p.lineTable, m_p.table}, m_p.keyColumn, id);
    });
}

} // namespace telvo::fees
