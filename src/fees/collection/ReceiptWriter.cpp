/*
 * Checks a receipt typed on the screen and stores it as a header row, head lines, note lines and
 * accounts postings. saveNew() and saveChange() do their own checks and locking, then both hand
 * over to write(), which fills the tables. A change first removes the old postings and child rows,
 * so write() inserts lines the same way for both. Locks are taken in a fixed order: the receipt
 * row for a change, then the enrolment and ledgers, then the number series. Money sums can throw
 * FigureOverflow, so checkInput() has to pass before write() adds anything up.
 */
#include "fees/collection/ReceiptWriter.h"

#include "accounts/ChartIds.h"
#include "fees/collection/ReceiptNumbers.h"
#include "fees/collection/ReceiptPostings.h"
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

#include <utility>

namespace telvo::fees {

// Called inside the transaction before the series are locked. The caller passes semId apart from
// the input, because a change uses the enrolment stored with the receipt and not the one in the
// input.
void holdNamedMasters(db::Db& db, qint64 semId, const ReceiptInput& in) {
    // A gone enrolment is refused a little later in the receipt's own words.
    db::MasterHold::tryHold(db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"),
                            db::bigint(semId));
    QVariantList ledgers;
    for (const ReceiptLine& l : in.lines)
        ledgers << db::bigint(l.ledgerId);
    // The bank ledger is held for a cheque alone, since other payments are not posted to it.
    if (in.mode == PayMode::Cheque && in.bankLedgerId > 0)
        ledgers << db::bigint(in.bankLedgerId);
    db::MasterHold::hold(db, QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"), ledgers,
                         QStringLiteral("ledger"));
}

// No lines give a total of 0. The sum can throw FigureOverflow, which checkAmounts() rules out
// beforehand.
Money ReceiptInput::linesTotal() const {
    Money t;
    for (const ReceiptLine& l : lines)
        t += l.amount;
    return t;
}

// Tests each amount first and the sum second, so the message tells the clerk whether one figure or
// the total is too large. Amounts that each pass can still add up to more than the bound.
void checkAmounts(const std::vector<ReceiptLine>& lines, const QString& title) {
    for (const ReceiptLine& l : lines)
        if (!withinAmountBound(l.amount))
            throw CollectionRefusal(
                QStringLiteral("A fee amount can be at most %1 rupees.").arg(largestAmountText()), title,
                CollectionRefusal::Focus::Heads);
    Money total;
    try {
        for (const ReceiptLine& l : lines)
            total += l.amount;
    } catch (const FigureOverflow&) {
        // An overflowed sum has no usable value, so the total is set one paisa above the largest
        // amount. The test below then refuses it with the same message as a total that is merely
        // too large.
        total = kLargestAmount + Money::fromPaise(1);
    }
    if (!withinAmountBound(total))
        throw CollectionRefusal(
            QStringLiteral("The total of the fee amounts can be at most %1 rupees.").arg(largestAmountText()),
            title, CollectionRefusal::Focus::Heads);
}

// Lines without a positive quantity add nothing: 3 notes of 500, 2 of 100 and 0 of 50 give 1700.
// The product and the sum can both overflow, so checkInput() calls this inside a try block.
Money ReceiptInput::currencyTotal() const {
    Money t;
    for (const CurrencyLine& c : currency)
        if (c.quantity > 0)
            t += c.faceValue * c.quantity;
    return t;
}

namespace {

using db::appendStamp;
using db::Columns;
using db::dateOrNull;
using db::insertRow;
using db::updateRow;

// The receipt date's month fields, shared by the receipt and its rows.
struct DateFields {
    QString month, year, monthYear;
};
// Needs a valid date, which checkInput() has made sure of. With April as the month name and 2024
// as the year, monthYear becomes April-2024.
DateFields dateFields(const QDate& d) {
    DateFields f;
    f.month = properMonthName(d.month());
    f.year = QString::number(d.year());
    f.monthYear = f.month + QLatin1Char('-') + f.year;
    return f;
}

// Header, head lines and note lines all get these columns from here, so their dates agree. The
// Month column ends in the receipt key: April-2024 and key 57 give April-2024-57. COLLECTION_DATE
// is the date of the receipt, while MY_DATE is the day it was saved.
void appendDateColumns(Columns& c, const DateFields& f, qint64 feesId, const QDate& date,
                       const QDate& today) {
    c.emplace_back(QStringLiteral("Month"), f.monthYear + QLatin1Char('-') + QString::number(feesId));
    c.emplace_back(QStringLiteral("M_MONTH"), f.month);
    c.emplace_back(QStringLiteral("M_YEAR"), f.year);
    c.emplace_back(QStringLiteral("MONTH_YEAR"), f.monthYear);
    c.emplace_back(QStringLiteral("COLLECTION_DATE"), QVariant(date));
    c.emplace_back(QStringLiteral("MY_DATE"), QVariant(today));
}

} // namespace

QString ReceiptWriter::tooManyNotesMessage() {
    return QStringLiteral("The number of notes of one kind cannot be more than %1.").arg(kMaxNoteQuantity);
}

// The first failed check throws and the later ones do not run, so their order decides which
// message the clerk sees and which field gets the focus. Nothing is read from the database here.
void ReceiptWriter::checkInput(const ReceiptInput& in) {
    // A cheque needs its bank before anything else: the screen then asks for it.
    if (in.mode == PayMode::Cheque && in.bankLedgerId <= 0)
        throw CollectionRefusal(QString(), kFeeCollectionTitle, CollectionRefusal::Focus::Bank);
    // Comes before the sums, so a negative head cannot hide a total that is too large by pulling
    // it down.
    for (const ReceiptLine& l : in.lines)
        if (l.amount.isNegative())
            throw CollectionRefusal(
                QStringLiteral("A fee amount cannot be negative. Please correct the amount "
                               "of every fee head below 0."),
                kFeeCollectionTitle, CollectionRefusal::Focus::Heads);
    for (const CurrencyLine& c : in.currency)
        if (c.quantity < 0)
            throw CollectionRefusal(QStringLiteral("The number of notes cannot be negative."),
                                    kFeeCollectionTitle, CollectionRefusal::Focus::Currency);
    for (const CurrencyLine& c : in.currency)
        if (c.quantity > kMaxNoteQuantity)
            throw CollectionRefusal(tooManyNotesMessage(), kFeeCollectionTitle,
                                    CollectionRefusal::Focus::Currency);
    // Amounts and totals beyond the largest amount are refused, never wrapped round.
    checkAmounts(in.lines, kFeeCollectionTitle);
    // The quantities are limited by now but the face values are not, so the multiplication may
    // still overflow. A total above the bound is thrown as the same exception, and both cases end
    // in one message.
    try {
        if (!withinAmountBound(in.currencyTotal()))
            throw FigureOverflow();
    } catch (const FigureOverflow&) {
        throw CollectionRefusal(QStringLiteral("The total of the notes is too large."), kFeeCollectionTitle,
                                CollectionRefusal::Focus::Currency);
    }
    // Note numbers are asked for just where notes were counted; a denomination left at 0 may have
    // them blank.
    for (const CurrencyLine& c : in.currency)
        if (c.quantity > 0 && c.numbers.trimmed().isEmpty())
            throw CollectionRefusal(QStringLiteral("Don't forget Currency Numbers..."), kFeeCollectionTitle,
                                    CollectionRefusal::Focus::Currency);
    // write() turns both the receipt date and the fee month into month names, so neither may reach
    // it out of range. The limits of the financial year are tested in saveNew().
    if (!in.receiptDate.isValid() || in.feeMonth < 1 || in.feeMonth > 12)
        throw CollectionRefusal(QStringLiteral("Please Fill all RED entries"),
                                QStringLiteral("Error Prompt=381"), CollectionRefusal::Focus::ReceiptDate);
}

namespace {
// The series a save of a receipt's lines, currency notes and postings numbers:
// taken up front by a new receipt and by a change alike (after the change's
// document lock), all together, so the two never wait on each other in a circle.
QStringList lineSeries() {
    using db::NumberAllocator;
    // write() takes its keys from these series after the locks are in place. A further numbered
    // table filled by write() would need its series in this list too.
    return {NumberAllocator::series(QStringLiteral("STUDENT_FEES_DTL"), QStringLiteral("FEES_DTL_ID")),
            NumberAllocator::series(QStringLiteral("FEES_CURRENCY"), QStringLiteral("CURRENCY_ID")),
            NumberAllocator::series(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("TRANS_ID"))};
}

// A semId of 0 or less is refused without a query. A missing enrolment and a missing firm give the
// same refusal, because a receipt can be neither numbered nor posted without a firm.
EnrolmentFacts enrolmentOrRefuse(db::Db& db, qint64 semId) {
    const auto e = semId > 0 ? readEnrolment(db, semId) : std::nullopt;
    if (!e || !e->firmExists)
        throw CollectionRefusal(QStringLiteral("Please Fill all RED entries"),
                                QStringLiteral("Error Prompt=381"), CollectionRefusal::Focus::Student);
    return *e;
}
} // namespace

// The early checks run outside the transaction, so a clerk's mistake is refused before any lock is
// taken. The enrolment is read again once the locks are held, and that second reading is what gets
// stored.
SavedReceipt ReceiptWriter::saveNew(const ReceiptInput& in) {
    const auto& s = session();
    // checkInput() tests this too, but runs later. Testing it here lets the screen ask for the
    // bank before it complains about the date, the student or the number.
    if (in.mode == PayMode::Cheque && in.bankLedgerId <= 0)
        throw CollectionRefusal(QString(), kFeeCollectionTitle, CollectionRefusal::Focus::Bank);
    // Both end dates belong to the year: a year from 1 April to 31 March accepts receipts on
    // either day.
    if (in.receiptDate < s.financialYearStart || in.receiptDate > s.financialYearEnd)
        throw CollectionRefusal(QStringLiteral("Date Beyond Financial Year."),
                                QStringLiteral("Invalid Range..."), CollectionRefusal::Focus::ReceiptDate);
    EnrolmentFacts e = enrolmentOrRefuse(m_db, in.semId);
    ReceiptNumbers numbers(m_db);
    const QString typed = in.numberText.trimmed();
    // Blank text means the clerk leaves the numbering to the program, so there is nothing to test.
    if (!typed.isEmpty()) {
        bool ok = false;
        const qint64 n = typed.toLongLong(&ok);
        // The length is counted in characters, so 0000000000012 is refused for its 13 characters
        // although its value is 12. exists() stands last and runs its query only for text that has
        // passed the other tests.
        if (!ok || n < 0 || ReceiptNumbers::typedTooLong(typed) ||
            numbers.exists(e.firmId, s.financialYearText, n))
            throw CollectionRefusal(
                QStringLiteral("Check receipt Number  - or -  Leave Blank to auto generate."),
                QStringLiteral("Duplicate or Invalid Entry..."), CollectionRefusal::Focus::ReceiptNumber);
    }
    checkInput(in);

    return db::withRetry(m_db, [&] {
        // Every series the save numbers, locked together in one statement.
        using db::NumberAllocator;
        holdNamedMasters(m_db, in.semId, in);
        // The receipt's key and number series are locked along with those of its lines. Taking
        // them one at a time further down could leave two saves waiting for each other.
        m_db.lockSeries(
            QStringList{NumberAllocator::series(QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID")),
                        NumberAllocator::series(QStringLiteral("STUDENT_FEES"), QStringLiteral("FEE_VNO"))} +
            lineSeries());
        const qint64 feesId =
            db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID"));
        // The firm and prefix as they stand inside the transaction.
        const EnrolmentFacts now = enrolmentOrRefuse(m_db, in.semId);
        // Uses the firm read inside the transaction. If the class moved to another firm after the
        // first reading, the number comes from the series of the new firm.
        const qint64 number = numbers.take(now.firmId, s.financialYearText);
        return write(feesId, number, true, in, now);
    });
}

// Replaces the contents of a saved receipt: the old postings and child rows go, then write()
// updates the header and inserts the new lines. All of it shares one transaction, so a failure
// halfway does not leave the receipt without its lines.
SavedReceipt ReceiptWriter::saveChange(qint64 feesId, const ReceiptInput& in) {
    checkInput(in);
    return db::withRetry(m_db, [&] {
        // The receipt as it stands now, locked against every other change or cancel.
        const db::DocumentLock old(
            m_db, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID"), feesId,
            QStringLiteral("SEM_ID, FEE_VNO, COLLECTION_DATE, VNO_STATUS, UNIVERSITY_ID"));
        if (!old.found())
            throw CollectionRefusal(QStringLiteral("The receipt is no longer there. Please load it again."),
                                    kFeeCollectionTitle);
        if (old.hasStatus(QStringLiteral("VNO_STATUS"), QStringLiteral("Inactive")))
            throw CollectionRefusal(QStringLiteral("A cancelled receipt cannot be changed."),
                                    kFeeCollectionTitle);
        // The number is part of the key of the old postings, so a receipt without one is refused
        // before anything is removed.
        refuseUnnumbered(old.value(QStringLiteral("FEE_VNO")), QStringLiteral("receipt"),
                         kFeeCollectionTitle);
        const qint64 semId = old.integer(QStringLiteral("SEM_ID"));
        holdNamedMasters(m_db, semId, in);
        // Then every series the new lines and postings take, together, as a new receipt takes them.
        m_db.lockSeries(lineSeries());
        const qint64 number = old.integer(QStringLiteral("FEE_VNO"));
        // The old postings are stored under the old date, and the input may carry a new one. When
        // a receipt moves from 3 May to 5 May, the rows are removed under 3 May and written under
        // 5 May.
        const QDate oldDate = old.date(QStringLiteral("COLLECTION_DATE"));
        const EnrolmentFacts e = enrolmentOrRefuse(m_db, semId);
        // The old postings are looked up under the firm stored with the receipt; the enrolment's
        // present firm stands in when none is stored. write() then stores and posts under the
        // enrolment's firm.
        const qint64 oldFirm = old.isNull(QStringLiteral("UNIVERSITY_ID"))
                                   ? e.firmId
                                   : old.integer(QStringLiteral("UNIVERSITY_ID"));

        // The receipt's fixed order: postings, then its child tables, then the header.
        removeReceiptPostings(m_db, e.holderNumber, number, oldFirm, oldDate);
        db::DocumentLock::removeChildren(m_db, kReceiptChildTables, QStringLiteral("FEES_ID"), feesId);

        // The input is const, so a copy carries the stored enrolment into write(), whatever semId
        // the screen sent.
        ReceiptInput changed = in;
        changed.semId = semId; // the student of a saved receipt never changes
        return write(feesId, number, false, changed, e);
    });
}

// Runs inside the caller's transaction and relies on checked input, locked series and, for a
// change, old lines and postings already removed. The header goes in first and the lines then
// refer to its key.
SavedReceipt ReceiptWriter::write(qint64 feesId, qint64 number, bool isNew, const ReceiptInput& in,
                                  const EnrolmentFacts& e) {
    // Read once, so every row of the save carries the same day even when it runs across midnight.
    const QDate today = QDate::currentDate();
    const DateFields df = dateFields(in.receiptDate);
    const Money total = in.linesTotal();
    // A prefix of AB and number 12 give AB12. The spaces around the prefix are dropped.
    const QString numberText = e.firmPrefix.trimmed() + QString::number(number);

    Columns h;
    // A change leaves the key out of the column list, because updateRow() gets it separately to
    // find the row.
    if (isNew)
        h.emplace_back(QStringLiteral("FEES_ID"), feesId);
    h.emplace_back(QStringLiteral("SEM_ID"), in.semId);
    h.emplace_back(QStringLiteral("FEE_VNO"), number);
    h.emplace_back(QStringLiteral("FEE_VNO_TXT"), numberText);
    h.emplace_back(QStringLiteral("FEE_VNO_MANNUAL"), db::textOrEmpty(in.manualNumber.trimmed()));
    // The cash ledger, which the chart of accounts never deletes.
    h.emplace_back(QStringLiteral("LEDGER_ID"), accounts::ledger::Cash);
    appendDateColumns(h, df, feesId, in.receiptDate, today);
    h.emplace_back(QStringLiteral("FEES_TOTAL"), total.toVariant());
    h.emplace_back(QStringLiteral("CURRENCY_TOTAL"), in.currencyTotal().toVariant());
    h.emplace_back(QStringLiteral("FEE_MONTH"), properMonthName(in.feeMonth));
    h.emplace_back(QStringLiteral("PAY_MODE"),
                   in.mode == PayMode::Cheque ? QStringLiteral("Bank") : QStringLiteral("Cash"));
    h.emplace_back(QStringLiteral("CHEQUE_NO"), db::textOrEmpty(in.chequeNo.trimmed()));
    h.emplace_back(QStringLiteral("CHEQUE_DATE"), dateOrNull(in.chequeDate));
    h.emplace_back(QStringLiteral("CLEARED"), in.cleared ? QStringLiteral("Yes") : QStringLiteral("No"));
    h.emplace_back(QStringLiteral("CLEAR_DATE"), dateOrNull(in.clearDate));
    h.emplace_back(QStringLiteral("FEE_REMARK"), db::textOrEmpty(in.remark.trimmed()));
    // A cancelled receipt does not get this far, since saveChange() refuses it; writing Active
    // therefore cannot bring one back.
    h.emplace_back(QStringLiteral("VNO_STATUS"), QStringLiteral("Active"));
    h.emplace_back(QStringLiteral("REASON_DELETE"), db::textOrEmpty(in.reason.trimmed()));
    h.emplace_back(QStringLiteral("RECEIPT_STATUS"), db::emptyText());
    appendStamp(h);
    h.emplace_back(QStringLiteral("STUDENT_ID"), e.studentId);
    h.emplace_back(QStringLiteral("UNIVERSITY_ID"), e.firmId);
    // The year is written once, with the new row, and a change leaves it as stored.
    if (isNew)
        h.emplace_back(QStringLiteral("FIN_YEAR"), session().financialYearText);
    if (isNew)
        insertRow(m_db, QStringLiteral("STUDENT_FEES"), h);
    else
        updateRow(m_db, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID"), feesId, h);

    // The head lines store the fee month in capitals, while the header stores it as
    // properMonthName() gives it.
    const QString feeMonthUpper = properMonthName(in.feeMonth).toUpper();
    if (!in.lines.empty()) {
        // One key per line, all taken from the series: none a deleted line had.
        const QList<qint64> dtlIds = db::KeyAllocator::next(
            m_db, QStringLiteral("STUDENT_FEES_DTL"), QStringLiteral("FEES_DTL_ID"), int(in.lines.size()));
        qsizetype at = 0;
        // A head with an amount of 0 still gets its line here, although writeReceiptPostings()
        // makes no debit for it.
        for (const ReceiptLine& l : in.lines) {
            Columns c{{QStringLiteral("FEES_DTL_ID"), dtlIds.at(at++)},
                      {QStringLiteral("FEES_ID"), feesId},
                      {QStringLiteral("SEM_ID"), in.semId},
                      {QStringLiteral("LEDGER_ID"), l.ledgerId}};
            appendDateColumns(c, df, feesId, in.receiptDate, today);
            c.emplace_back(QStringLiteral("FEES_COLLECTED"), l.amount.toVariant());
            c.emplace_back(QStringLiteral("FEE_MONTH"), feeMonthUpper);
            appendStamp(c);
            c.emplace_back(QStringLiteral("STUDENT_ID"), e.studentId);
            insertRow(m_db, QStringLiteral("STUDENT_FEES_DTL"), c);
        }
    }
    // Counts with the same test the loop below uses to skip lines. The two must stay alike, or
    // curIds.at() would run past the keys taken. Quantities 2, 0 and 5 take two keys, and the
    // middle line uses none.
    int notes = 0;
    for (const CurrencyLine& cl : in.currency)
        notes += cl.quantity > 0 ? 1 : 0;
    if (notes > 0) {
        const QList<qint64> curIds = db::KeyAllocator::next(m_db, QStringLiteral("FEES_CURRENCY"),
                                                            QStringLiteral("CURRENCY_ID"), notes);
        qsizetype at = 0;
        for (const CurrencyLine& cl : in.currency) {
            if (cl.quantity <= 0)
                continue;
            Columns c{{QStringLiteral("CURRENCY_ID"), curIds.at(at++)},
                      {QStringLiteral("FEES_ID"), feesId},
                      {QStringLiteral("SEM_ID"), in.semId},
                      {QStringLiteral("DENOMINATION_ID"), cl.denominationId}};
            appendDateColumns(c, df, feesId, in.receiptDate, today);
            c.emplace_back(QStringLiteral("CURRENCY_QTY"), cl.quantity);
            c.emplace_back(QStringLiteral("CURRENCY_VALUE"), (cl.faceValue * cl.quantity).toVariant());
            c.emplace_back(QStringLiteral("CURRENCY_NO"), cl.numbers.trimmed());
            appendStamp(c);
            c.emplace_back(QStringLiteral("STUDENT_ID"), e.studentId);
            insertRow(m_db, QStringLiteral("FEES_CURRENCY"), c);
        }
    }

    // The money is in hand for cash or a draft, and for a cheque once cleared.
    if (in.mode == PayMode::CashOrDraft || in.cleared) {
        // A cheque not yet cleared is saved without postings. When a later change marks it
        // cleared, saveChange() comes through here again and the postings are written then.
        ReceiptPostingDoc doc;
        doc.firmId = e.firmId;
        doc.holderNumber = e.holderNumber;
        doc.number = number;
        doc.date = in.receiptDate;
        doc.bank = in.mode == PayMode::Cheque;
        // A cheque is credited to the bank ledger the clerk chose, which checkInput() has
        // required; other payments go to ledger 1.
        doc.counterLedgerId = doc.bank ? in.bankLedgerId : 1;
        // A payer's name left blank is replaced by the name of the student.
        doc.partyName = in.partyName.trimmed().isEmpty() ? e.studentName : in.partyName.trimmed();
        doc.chequeNo = in.chequeNo.trimmed();
        doc.remark = in.remark.trimmed();
        doc.heads = in.lines;
        doc.total = total;
        writeReceiptPostings(m_db, doc);
    }
    return SavedReceipt{feesId, number, numberText};
}

} // namespace telvo::fees
