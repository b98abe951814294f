/*
 * Saves, deletes and reads back a supplier's book bill together with its title lines and one row
 * per bought copy, in the tables and key columns that m_series names. A save checks and tidies the
 * bill first, then runs write under a retry; write inserts everything for a new bill, or compares
 * an existing one with what is stored and adds, changes or removes only what differs. Edits and
 * deletes lock the header first and the copies second, and saves hold the master rows before
 * locking the number series; this order has to stay the same on every path. Copies leave the
 * register only while removable allows it, otherwise BillRefused is thrown.
 */
#include "library/BookBillWriter.h"

#include "library/LoanTables.h"
#include "platform/core/AmountBound.h"
#include "platform/core/TypedText.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace telvo::library {

namespace {
// The line's amount, checked: one past 64 bits is past the bound too.
bool amountWithinBound(const BookLine& l) {
    // The product is worked out inside the try, so that a figure too large for Money becomes a
    // plain false. checkLines then refuses the line by its number instead of letting
    // FigureOverflow escape to the caller.
    try {
        return withinAmountBound(l.amount());
    } catch (const FigureOverflow&) {
        return false;
    }
}

QString upperTrim(const QString& s) {
    return s.trimmed().toUpper();
}

QString joined(const QStringList& parts) {
    return parts.join(QStringLiteral(", "));
}

// Turns column names into named placeholders, so BOOK_NAME and PAGE give ":BOOK_NAME, :PAGE". The
// inserts build both their column list and their VALUES from one list, which keeps the two in
// step; each bind must therefore use the exact column name.
QString params(const QStringList& cols) {
    QStringList p;
    for (const QString& c : cols)
        p << QLatin1Char(':') + c;
    return joined(p);
}

} // namespace

BookBillWriter::BookBillWriter(BillSeries series, db::Db& db) : m_series(std::move(series)), m_db(db) {}

// The volume is left as typed, because the title line stores it that way; addCopies and updateLine
// upper-case it for the copies.
BookLine BookBillWriter::normalised(const BookLine& in) {
    BookLine l = in;
    l.bookName = upperTrim(in.bookName);
    l.author = upperTrim(in.author);
    l.publication = upperTrim(in.publication);
    l.edition = upperTrim(in.edition);
    l.pages = ui::leadingNumberText(in.pages);
    l.medium = in.medium.trimmed();
    // A negative quantity counts as none, so later steps can compare quantities with copy counts
    // and use them as a list index without meeting a value below zero.
    l.quantity = std::max<qint64>(0, in.quantity);
    return l;
}

// Runs on the caller's bill before the database is touched. The line number is the key by which
// write matches typed lines to stored lines and copies, so it must be positive and unique within
// the bill. A bill without lines passes.
void BookBillWriter::checkLines(const BookBill& bill) {
    QSet<qint64> seen;
    for (const BookLine& l : bill.lines) {
        if (l.lineNo <= 0)
            throw BillRefused(QStringLiteral("Every book line needs its number."));
        if (seen.contains(l.lineNo))
            throw BillRefused(QStringLiteral("The book line number %1 appears twice.").arg(l.lineNo));
        seen.insert(l.lineNo);
        // The rate, and the line's amount worked out wide, within the bound:
        // the bill's total then adds up without overflowing.
        if (!withinAmountBound(l.rate) || !amountWithinBound(l))
            throw BillRefused(QStringLiteral("The rate and amount of book line %1 can be at most %2 rupees.")
                                  .arg(l.lineNo)
                                  .arg(largestAmountText()));
    }
    if (!withinAmountBound(bill.amountPaid))
        throw BillRefused(
            QStringLiteral("The amount paid can be at most %1 rupees.").arg(largestAmountText()));
}

void BookBillWriter::save(BookBill& bill, int firmId) {
    checkLines(bill);
    // All tidying is done on a copy, so a refused save leaves the caller's bill as it was typed.
    BookBill input = bill;
    for (BookLine& l : input.lines)
        l = normalised(l);
    input.billNo = input.billNo.trimmed();
    input.remark = input.remark.trimmed();
    input.orderNo = input.orderNo.trimmed();
    // A deadlock or serialization failure runs the whole save again from the input.
    const BookBill saved = db::withRetry(m_db, [&] {
        // Each attempt starts from a fresh copy. write fills in billId for a new bill, and if a
        // second attempt saw that id it would take the edit path and look for a header that was
        // rolled back.
        BookBill b = input;
        write(b, firmId);
        return b;
    });
    // Only the id and the voucher number go back to the caller, and only after the save succeeded;
    // the upper-cased and trimmed texts do not, so a screen that wants them has to load the bill
    // again.
    bill.billId = saved.billId;
    bill.voucherNo = saved.voucherNo;
}

// The four number series a save may draw from: bill key, voucher number, copy key and accession
// number. They are named together so that write can lock them in one call before the first number
// is taken; an edit locks all four too, though it draws only on the last two, and only when it
// adds copies.
QStringList BookBillWriter::seriesOfSave() const {
    using db::NumberAllocator;
    return {NumberAllocator::series(m_series.billTable, m_series.billKey),
            NumberAllocator::series(m_series.billTable, QStringLiteral("VOUCHER_NO_NUM")),
            NumberAllocator::series(m_series.copyTable, m_series.copyKey),
            NumberAllocator::series(m_series.copyTable, QStringLiteral("ACCESSION_NUM"))};
}

// Used by the hold as well as by the insert and the update, so the supplier held is the one
// written. Zero or less becomes a typed null instead of a key that matches no supplier.
QVariant BookBillWriter::vendorValue(const BookBill& b) {
    // No supplier chosen names none.
    return b.vendorId > 0 ? db::bigint(b.vendorId) : QVariant(QMetaType::fromType<qlonglong>());
}

void BookBillWriter::holdMasters(const BookBill& b, int firmId) {
    // The supplier, the subjects and the firm the bill names are held until it
    // is saved: one deleted meanwhile refuses the save before any row is
    // written, and a delete waiting on the hold then finds the bill using it.
    QVariantMap header{{QStringLiteral("VENDER_ID"), vendorValue(b)}};
    // The firm is named here only where the bill and line tables carry the column; the same flag
    // decides it in insertBill and insertLine.
    if (m_series.firmOnBill)
        header.insert(QStringLiteral("UNIVERSITY_ID"), firmId);
    db::MasterHold::holdNamed(m_db, m_series.billTable, header);
    QList<QVariantMap> lines;
    for (const BookLine& l : b.lines) {
        QVariantMap line{{QStringLiteral("SUBJECT_ID"), db::bigint(l.subjectId)}};
        if (m_series.firmOnBill)
            line.insert(QStringLiteral("UNIVERSITY_ID"), firmId);
        lines << line;
    }
    db::MasterHold::holdNamed(m_db, m_series.lineTable, lines);
    // The copy table carries the firm whatever firmOnBill says, so the firm is held through it
    // whenever the bill has lines that may bring copies.
    if (!b.lines.isEmpty())
        db::MasterHold::holdNamed(m_db, m_series.copyTable,
                                  QVariantMap{{QStringLiteral("UNIVERSITY_ID"), firmId}});
}

// The body of one save attempt. An empty billId alone marks a new bill; anything else is an edit
// of a bill that must still exist.
void BookBillWriter::write(BookBill& b, int firmId) {
    if (!b.billId) {
        holdMasters(b, firmId);
        // The series must be locked before the first number is read, or two workstations saving at
        // once could be given the same one.
        m_db.lockSeries(seriesOfSave());
        b.voucherNo = db::NumberAllocator::next(m_db, m_series.billTable, QStringLiteral("VOUCHER_NO_NUM"));
        b.billId = db::KeyAllocator::next(m_db, m_series.billTable, m_series.billKey);
        insertBill(b, firmId);
        for (const BookLine& l : b.lines) {
            insertLine(*b.billId, l, firmId);
            addCopies(*b.billId, l, l.quantity, firmId);
        }
        return;
    }

    const qint64 id = *b.billId;
    // The stored voucher number replaces whatever the caller's bill carried, so an edit cannot
    // renumber a bill.
    b.voucherNo = lockHeader(id);
    const QList<StoredCopy> stored = lockCopies(id);
    holdMasters(b, firmId);
    m_db.lockSeries(seriesOfSave());
    // The lines are read only after the header lock, so the comparison below works on what the
    // bill holds now and not on what the screen once loaded.
    QHash<qint64, BookLine> before;
    for (const BookLine& l : storedLines(id))
        before.insert(l.lineNo, l);
    QHash<qint64, QList<StoredCopy>> copiesOfLine;
    for (const StoredCopy& c : stored)
        copiesOfLine[c.lineNo] << c; // in accession order

    // Which copies go: every copy of a line taken off the bill, and the
    // highest-numbered copies of a line whose quantity went down.
    QSet<qint64> kept;
    QList<StoredCopy> going;
    for (const BookLine& l : b.lines) {
        kept.insert(l.lineNo);
        // A line number not on file is a new line: it has no copies to give up and is inserted
        // further down.
        if (!before.contains(l.lineNo))
            continue;
        // The copies are in ascending accession order, so those past the new quantity are the
        // highest-numbered. With 5 copies and a quantity of 3, positions 3 and 4 go and the first
        // three stay. A quantity of 0 takes every copy but keeps the title line, and a quantity at
        // or above the count takes none.
        const QList<StoredCopy>& cs = copiesOfLine.value(l.lineNo);
        for (qint64 i = l.quantity; i < cs.size(); ++i)
            going << cs[int(i)];
    }
    QList<qint64> removedLines;
    // What is left in the stored lines but missing from the bill was taken off by the user. The
    // hash gives no fixed order, which affects only which copy a refusal names first.
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (kept.contains(it.key()))
            continue;
        removedLines << it.key();
        going << copiesOfLine.value(it.key());
    }
    const QString refusal =
        QStringLiteral("Accession No. '%1' is lent or not on the shelf: it cannot be taken off the bill.");
    // Every departing copy is checked before the bill's own rows are changed, so one copy that
    // cannot go refuses the whole edit.
    for (const StoredCopy& c : going)
        if (!removable(c))
            throw BillRefused(refusal.arg(c.code));

    updateBill(b);
    // Copies are deleted before their title lines, so no copy is left pointing at a line that is
    // gone.
    for (const StoredCopy& c : going)
        deleteCopy(c, refusal);
    for (qint64 lineNo : removedLines)
        db::SqlQuery::run(m_db,
                          QStringLiteral("DELETE FROM %1 WHERE %2 = :b AND %3 = :l")
                              .arg(m_series.lineTable, m_series.billKey, m_series.lineKey),
                          {{QStringLiteral(":b"), id}, {QStringLiteral(":l"), lineNo}});
    for (const BookLine& l : b.lines) {
        if (!before.contains(l.lineNo)) {
            insertLine(id, l, firmId);
            addCopies(id, l, l.quantity, firmId);
            continue;
        }
        updateLine(id, l, before.value(l.lineNo));
        // The copies actually on file are counted, not the stored quantity. Raising a line from 3
        // to 5 finds 3 and adds 2; after a reduction the count is at least the quantity, so
        // nothing is added.
        const qint64 have = copiesOfLine.value(l.lineNo).size();
        if (l.quantity > have)
            addCopies(id, l, l.quantity - have, firmId);
    }
}

void BookBillWriter::remove(qint64 billId) {
    db::withRetry(m_db, [&] { removeLocked(billId); });
}

// Takes the header and copy locks in the same order as an edit, so a delete and an edit of one
// bill wait for each other at the header. A bill already deleted is refused there.
void BookBillWriter::removeLocked(qint64 billId) {
    lockHeader(billId);
    const QList<StoredCopy> stored = lockCopies(billId);
    const QString refusal =
        QStringLiteral("Accession No. '%1' is lent or not on the shelf: the bill cannot be deleted.");
    // All or nothing: a single copy that is not removable keeps the whole bill.
    for (const StoredCopy& c : stored)
        if (!removable(c))
            throw BillRefused(refusal.arg(c.code));
    // The order runs from the dependent rows upward: copies, then title lines, then the header.
    for (const StoredCopy& c : stored)
        deleteCopy(c, refusal);
    const QVariantMap k{{QStringLiteral(":b"), billId}};
    db::SqlQuery::run(
        m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :b").arg(m_series.lineTable, m_series.billKey), k);
    db::SqlQuery::run(
        m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :b").arg(m_series.billTable, m_series.billKey), k);
}

qint64 BookBillWriter::lockHeader(qint64 billId) {
    // The bill's header row is locked and read again before its lines and copies are touched.
    const db::DocumentLock doc(m_db, m_series.billTable, m_series.billKey, billId,
                               QStringLiteral("VOUCHER_NO_NUM"));
    if (!doc.found())
        throw BillRefused(QStringLiteral("This bill is no longer on file: another workstation deleted it."));
    return doc.integer(QStringLiteral("VOUCHER_NO_NUM"));
}

// Reads and locks the bill's copies, so their statuses hold still while a save or delete decides
// about them. The sort by copy key matters: write drops copies from the end of each line's list.
QList<BookBillWriter::StoredCopy> BookBillWriter::lockCopies(qint64 billId) {
    db::SqlQuery q(m_db,
                   QStringLiteral("SELECT %1, ACCESSION_CODE, %2, STATUS_BOOK, BANK_STATUS FROM %3 "
                                  "WHERE %4 = :b ORDER BY %1")
                           .arg(m_series.copyKey, m_series.lineKey, m_series.copyTable, m_series.billKey) +
                       m_db.dialect().forUpdate());
    q.bind(QStringLiteral(":b"), billId).exec();
    QList<StoredCopy> out;
    // The values are read by position, so they must follow the column order of the SELECT above.
    while (q.next())
        out << StoredCopy{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                          q.value(3).toString(), q.value(4).toString()};
    return out;
}

// Both statuses must be "A", and even then a copy stays if everLent answers true for it. That
// lookup is made only once the two statuses have passed.
bool BookBillWriter::removable(const StoredCopy& c) {
    return c.libraryStatus == QLatin1String("A") && c.bankStatus == QLatin1String("A") &&
           !everLent(m_db, m_series, c.accessionNo);
}

// The statuses are tested again inside the DELETE itself, so the check and the removal are one
// step. No row deleted means the copy changed or vanished after removable looked at it, and the
// save or delete is refused.
void BookBillWriter::deleteCopy(const StoredCopy& c, const QString& refusal) {
    const int n = db::SqlQuery::run(
        m_db,
        QStringLiteral("DELETE FROM %1 WHERE %2 = :n AND STATUS_BOOK = 'A' AND BANK_STATUS = 'A'")
            .arg(m_series.copyTable, m_series.copyKey),
        {{QStringLiteral(":n"), c.accessionNo}});
    if (n != 1)
        throw BillRefused(refusal.arg(c.code));
}

// The column list, the placeholders and the binds below must agree; an optional column such as
// UNIVERSITY_ID needs the same condition at both places.
void BookBillWriter::insertBill(const BookBill& b, int firmId) {
    QStringList cols{m_series.billKey,
                     QStringLiteral("VOUCHER_NO_NUM"),
                     QStringLiteral("VOUCHER_NO"),
                     QStringLiteral("BILL_DATE"),
                     QStringLiteral("BILL_AMOUNT"),
                     QStringLiteral("VENDER_ID"),
                     QStringLiteral("SHOP_NAME"),
                     QStringLiteral("SHOP_PHNO"),
                     QStringLiteral("BILL_NO"),
                     QStringLiteral("MEDIUM"),
                     QStringLiteral("ORDER_NO"),
                     QStringLiteral("ORDER_DATE")};
    if (m_series.firmOnBill)
        cols << QStringLiteral("UNIVERSITY_ID");
    db::SqlQuery q(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(m_series.billTable, joined(cols), params(cols)));
    q.bind(QLatin1Char(':') + m_series.billKey, *b.billId);
    q.bind(QStringLiteral(":VOUCHER_NO_NUM"), b.voucherNo);
    q.bind(QStringLiteral(":VOUCHER_NO"), QString::number(b.voucherNo));
    if (m_series.firmOnBill)
        q.bind(QStringLiteral(":UNIVERSITY_ID"), firmId);
    q.bind(QStringLiteral(":BILL_DATE"), b.billDate);
    // BILL_AMOUNT holds the amount paid, not the sum of the lines, and load reads it back as such.
    // The total is not stored; BookBill::total works it out from the lines.
    q.bind(QStringLiteral(":BILL_AMOUNT"), b.amountPaid);
    q.bind(QStringLiteral(":VENDER_ID"), vendorValue(b));
    // The remark is kept in SHOP_NAME; updateBill and load use the same column for it.
    q.bind(QStringLiteral(":SHOP_NAME"), b.remark);
    q.bind(QStringLiteral(":SHOP_PHNO"), QStringLiteral(" "));
    q.bind(QStringLiteral(":BILL_NO"), b.billNo);
    q.bind(QStringLiteral(":MEDIUM"), QStringLiteral("English"));
    q.bind(QStringLiteral(":ORDER_NO"), b.orderNo);
    // A bill without an order date stores a real null, which load turns back into an invalid
    // QDate.
    if (b.orderDate.isValid())
        q.bind(QStringLiteral(":ORDER_DATE"), b.orderDate);
    else
        q.bindNull(QStringLiteral(":ORDER_DATE"));
    q.exec();
}

// The voucher number, the firm, SHOP_PHNO and MEDIUM are absent from the SET list, so they keep
// what insertBill gave them.
void BookBillWriter::updateBill(const BookBill& b) {
    db::SqlQuery q(m_db, QStringLiteral("UPDATE %1 SET BILL_DATE = :d, BILL_AMOUNT = :a, VENDER_ID = :v, "
                                        "SHOP_NAME = :r, BILL_NO = :n, ORDER_NO = :o, ORDER_DATE = :od "
                                        "WHERE %2 = :b")
                             .arg(m_series.billTable, m_series.billKey));
    q.bind(QStringLiteral(":d"), b.billDate);
    q.bind(QStringLiteral(":a"), b.amountPaid);
    q.bind(QStringLiteral(":v"), vendorValue(b));
    q.bind(QStringLiteral(":r"), b.remark);
    q.bind(QStringLiteral(":n"), b.billNo);
    q.bind(QStringLiteral(":o"), b.orderNo);
    if (b.orderDate.isValid())
        q.bind(QStringLiteral(":od"), b.orderDate);
    else
        q.bindNull(QStringLiteral(":od"));
    q.bind(QStringLiteral(":b"), *b.billId);
    q.exec();
}

// Writes the title line only; the caller adds its copies afterwards with addCopies.
void BookBillWriter::insertLine(qint64 billId, const BookLine& l, int firmId) {
    QStringList cols{m_series.billKey,
                     m_series.lineKey,
                     QStringLiteral("SUBJECT_ID"),
                     QStringLiteral("BOOK_NAME"),
                     QStringLiteral("NO_OF_BOOKS"),
                     QStringLiteral("AUTHOR"),
                     QStringLiteral("PUBLICATION_NAME"),
                     QStringLiteral("RATE_UNIT"),
                     QStringLiteral("AMOUNT"),
                     QStringLiteral("EDITION"),
                     QStringLiteral("VOLUME"),
                     QStringLiteral("PAGE"),
                     QStringLiteral("MEDIUM")};
    if (m_series.firmOnBill)
        cols << QStringLiteral("UNIVERSITY_ID");
    db::SqlQuery q(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(m_series.lineTable, joined(cols), params(cols)));
    q.bind(QLatin1Char(':') + m_series.billKey, billId);
    q.bind(QLatin1Char(':') + m_series.lineKey, l.lineNo);
    if (m_series.firmOnBill)
        q.bind(QStringLiteral(":UNIVERSITY_ID"), firmId);
    q.bind(QStringLiteral(":SUBJECT_ID"), l.subjectId);
    q.bind(QStringLiteral(":BOOK_NAME"), l.bookName);
    q.bind(QStringLiteral(":NO_OF_BOOKS"), l.quantity);
    q.bind(QStringLiteral(":AUTHOR"), l.author);
    q.bind(QStringLiteral(":PUBLICATION_NAME"), l.publication);
    q.bind(QStringLiteral(":RATE_UNIT"), l.rate);
    // The amount is stored beside its factors, for example 4 copies at 250.00 give 1000.00.
    // updateLine recalculates it with each change, and storedLines does not read it back.
    q.bind(QStringLiteral(":AMOUNT"), l.amount());
    q.bind(QStringLiteral(":EDITION"), l.edition);
    q.bind(QStringLiteral(":VOLUME"), l.volume);
    q.bind(QStringLiteral(":PAGE"), l.pages);
    q.bind(QStringLiteral(":MEDIUM"), l.medium);
    q.exec();
}

// Rewrites the title line and then brings its copies along. `was` has to be the line as stored
// before this save, since its values pick out the copies to change.
void BookBillWriter::updateLine(qint64 billId, const BookLine& l, const BookLine& was) {
    db::SqlQuery q(m_db, QStringLiteral("UPDATE %1 SET SUBJECT_ID = :s, BOOK_NAME = :t, NO_OF_BOOKS = :q, "
                                        "AUTHOR = :au, PUBLICATION_NAME = :p, RATE_UNIT = :r, AMOUNT = :a, "
                                        "EDITION = :e, VOLUME = :v, PAGE = :pg, MEDIUM = :m "
                                        "WHERE %2 = :b AND %3 = :l")
                             .arg(m_series.lineTable, m_series.billKey, m_series.lineKey));
    q.bind(QStringLiteral(":s"), l.subjectId);
    q.bind(QStringLiteral(":t"), l.bookName);
    q.bind(QStringLiteral(":q"), l.quantity);
    q.bind(QStringLiteral(":au"), l.author);
    q.bind(QStringLiteral(":p"), l.publication);
    q.bind(QStringLiteral(":r"), l.rate);
    q.bind(QStringLiteral(":a"), l.amount());
    q.bind(QStringLiteral(":e"), l.edition);
    q.bind(QStringLiteral(":v"), l.volume);
    q.bind(QStringLiteral(":pg"), l.pages);
    q.bind(QStringLiteral(":m"), l.medium);
    q.bind(QStringLiteral(":b"), billId);
    q.bind(QStringLiteral(":l"), l.lineNo);
    q.exec();

    // A corrected title line carries its change to the copies that still hold
    // the line's former value; a copy the register gave a value of its own keeps it.
    struct Carry {
        const char* column;
        QVariant now, before;
    };
    // The pairs cover the title values that addCopies writes to a copy; subject, author and
    // publisher are not among them. Volumes are compared in upper case because the copies hold
    // them so: "ii" changed to "II" alters the line but carries nothing. The line's rate becomes
    // the copy's MRP.
    const Carry carries[] = {
        {"BOOK_NAME", l.bookName, was.bookName},
        {"EDITION", l.edition, was.edition},
        {"VOLUME", upperTrim(l.volume), upperTrim(was.volume)},
        {"PAGE", l.pages, was.pages},
        {"MEDIUM", l.medium, was.medium},
        {"MRP", l.rate.toVariant(), was.rate.toVariant()},
    };
    for (const Carry& c : carries) {
        if (c.now == c.before)
            continue;
        const QString col = QLatin1String(c.column);
        // The former value in the WHERE clause protects copies edited one by one. If the pages go
        // from 320 to 340, copies showing 320 become 340, while one the register set to 335 stays.
        db::SqlQuery::run(m_db,
                          QStringLiteral("UPDATE %1 SET %2 = :now WHERE %3 = :b AND %4 = :l AND %2 = :before")
                              .arg(m_series.copyTable, col, m_series.billKey, m_series.lineKey),
                          {{QStringLiteral(":now"), c.now},
                           {QStringLiteral(":before"), c.before},
                           {QStringLiteral(":b"), billId},
                           {QStringLiteral(":l"), l.lineNo}});
    }
}

// Gives a line `count` new copies. The caller must already hold the series locks, because the
// numbers are read once and then counted up here. If the next key is 101 and the next series
// number 41, three copies get 101 to 103 and 41 to 43.
void BookBillWriter::addCopies(qint64 billId, const BookLine& l, qint64 count, int firmId) {
    if (count <= 0)
        return;
    qint64 accessionNo = db::NumberAllocator::next(m_db, m_series.copyTable, m_series.copyKey);
    // The copy key runs over the whole copy table, while the accession number is taken only among
    // rows matching the series condition, so the two can drift apart.
    qint64 seriesNo = db::NumberAllocator::next(m_db, m_series.copyTable, QStringLiteral("ACCESSION_NUM"),
                                                m_series.seriesCondition());
    QStringList cols{m_series.copyKey,
                     QStringLiteral("UNIVERSITY_ID"),
                     m_series.billKey,
                     m_series.lineKey,
                     QStringLiteral("BOOK_NAME"),
                     QStringLiteral("TYPE_BOOK"),
                     QStringLiteral("STATUS_BOOK"),
                     QStringLiteral("BANK_STATUS"),
                     QStringLiteral("EDITION"),
                     QStringLiteral("VOLUME"),
                     QStringLiteral("PAGE"),
                     QStringLiteral("MEDIUM"),
                     QStringLiteral("ACCESSION_CODE"),
                     QStringLiteral("ACCESSION_NUM"),
                     QStringLiteral("MRP")};
    // These two columns are added only for a series with a withdraw number; the binds in the loop
    // repeat the same test and must change with it.
    if (!m_series.withdrawNo.isEmpty())
        cols << QStringLiteral("WITHDRAW_NO") << QStringLiteral("ACCESSION_REMARK");
    db::SqlQuery q(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(m_series.copyTable, joined(cols), params(cols)));
    // One statement serves all the copies: each pass binds every placeholder again and runs it,
    // with both numbers moving on together.
    for (qint64 i = 0; i < count; ++i, ++accessionNo, ++seriesNo) {
        q.bind(QLatin1Char(':') + m_series.copyKey, accessionNo);
        q.bind(QStringLiteral(":UNIVERSITY_ID"), firmId);
        q.bind(QLatin1Char(':') + m_series.billKey, billId);
        q.bind(QLatin1Char(':') + m_series.lineKey, l.lineNo);
        q.bind(QStringLiteral(":BOOK_NAME"), l.bookName);
        q.bind(QStringLiteral(":TYPE_BOOK"), QStringLiteral("R"));
        // A new copy starts with both statuses "A", the state removable and deleteCopy ask for.
        q.bind(QStringLiteral(":STATUS_BOOK"), QStringLiteral("A"));
        q.bind(QStringLiteral(":BANK_STATUS"), QStringLiteral("A"));
        q.bind(QStringLiteral(":EDITION"), l.edition);
        q.bind(QStringLiteral(":VOLUME"), upperTrim(l.volume));
        q.bind(QStringLiteral(":PAGE"), l.pages);
        q.bind(QStringLiteral(":MEDIUM"), l.medium);
        q.bind(QStringLiteral(":ACCESSION_CODE"), m_series.code(seriesNo));
        q.bind(QStringLiteral(":ACCESSION_NUM"), seriesNo);
        q.bind(QStringLiteral(":MRP"), l.rate);
        if (!m_series.withdrawNo.isEmpty()) {
            q.bind(QStringLiteral(":WITHDRAW_NO"), m_series.withdrawNo);
            q.bind(QStringLiteral(":ACCESSION_REMARK"), QStringLiteral(""));
        }
        q.exec();
    }
}

// Serves both load and the comparison in write. The left join keeps a line whose subject has no
// master row; an inner join would hide it, and write would then take the line for a new one and
// insert it a second time.
QList<BookLine> BookBillWriter::storedLines(qint64 billId) {
    db::SqlQuery q(m_db,
                   QStringLiteral("SELECT L.%1 AS LINE_NO, L.SUBJECT_ID, S.SUBJECT_NAME, L.BOOK_NAME, "
                                  "L.NO_OF_BOOKS, L.AUTHOR, L.PUBLICATION_NAME, L.RATE_UNIT, L.EDITION, "
                                  "L.VOLUME, L.PAGE, L.MEDIUM FROM %2 L LEFT JOIN SUBJECT_MASTER S "
                                  "ON S.SUBJECT_ID = L.SUBJECT_ID WHERE L.%3 = :b ORDER BY L.%1")
                       .arg(m_series.lineKey, m_series.lineTable, m_series.billKey));
    q.bind(QStringLiteral(":b"), billId).exec();
    QList<BookLine> out;
    while (q.next()) {
        BookLine l;
        l.lineNo = q.integer(QStringLiteral("LINE_NO"));
        l.subjectId = q.integer(QStringLiteral("SUBJECT_ID"));
        l.subjectName = q.text(QStringLiteral("SUBJECT_NAME"));
        l.bookName = q.text(QStringLiteral("BOOK_NAME"));
        l.quantity = q.integer(QStringLiteral("NO_OF_BOOKS"));
        l.author = q.text(QStringLiteral("AUTHOR"));
        l.publication = q.text(QStringLiteral("PUBLICATION_NAME"));
        l.rate = q.money(QStringLiteral("RATE_UNIT"));
        l.edition = q.text(QStringLiteral("EDITION"));
        l.volume = q.text(QStringLiteral("VOLUME"));
        l.pages = q.text(QStringLiteral("PAGE"));
        l.medium = q.text(QStringLiteral("MEDIUM"));
        out << l;
    }
    return out;
}

// Reads without locking, so the bill may change before it is saved; write therefore takes its own
// locks and reads the lines afresh.
BookBill BookBillWriter::load(qint64 billId) {
    db::SqlQuery q(
        m_db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :b").arg(m_series.billTable, m_series.billKey));
    q.bind(QStringLiteral(":b"), billId).exec();
    if (!q.next())
        throw BillRefused(QStringLiteral("This bill is no longer on file: another workstation deleted it."));
    BookBill b;
    b.billId = billId;
    b.voucherNo = q.integer(QStringLiteral("VOUCHER_NO_NUM"));
    b.billNo = q.text(QStringLiteral("BILL_NO"));
    b.billDate = q.date(QStringLiteral("BILL_DATE"));
    b.vendorId = q.integer(QStringLiteral("VENDER_ID"));
    b.remark = q.text(QStringLiteral("SHOP_NAME"));
    b.orderNo = q.text(QStringLiteral("ORDER_NO"));
    b.orderDate = q.isNull(QStringLiteral("ORDER_DATE")) ? QDate() : q.date(QStringLiteral("ORDER_DATE"));
    b.amountPaid = q.money(QStringLiteral("BILL_AMOUNT"));
    b.lines = storedLines(billId);
    return b;
}

// Lists the bill's copies in the order their keys were given. The values are again taken by
// position.
QList<BookCopy> BookBillWriter::copies(qint64 billId) {
    db::SqlQuery q(
        m_db, QStringLiteral("SELECT %1, ACCESSION_NUM, ACCESSION_CODE, %2 FROM %3 WHERE %4 = :b ORDER BY %1")
                  .arg(m_series.copyKey, m_series.lineKey, m_series.copyTable, m_series.billKey));
    q.bind(QStringLiteral(":b"), billId).exec();
    QList<BookCopy> out;
    while (q.next())
        out << BookCopy{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                        q.value(3).toLongLong()};
    return out;
}

// Reports the highest accession number in use and reserves nothing; addCopies draws its own under
// the lock. With no copies MAX gives null, which reads as 0.
qint64 BookBillWriter::lastSeriesNumber() {
    QString sql = QStringLiteral("SELECT MAX(ACCESSION_NUM) FROM %1").arg(m_series.copyTable);
    const QString cond = m_series.seriesCondition();
    // An empty condition means the series spans the whole copy table, so no WHERE is added.
    if (!cond.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond;
    return db::SqlQuery::scalar(m_db, sql).toLongLong();
}

} // namespace telvo::library
