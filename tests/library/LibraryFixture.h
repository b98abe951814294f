/*
 * Seeds what the book bill tests rest on and builds bills in memory for them to save. Call
 * seedCatalogue first, because the built bills cite supplier 501 and, unless told otherwise,
 * subject 1. line and bill touch no table, while putCopy writes a copy without going through the
 * bill writer.
 */
#pragma once
#include "BillHeader.h"
#include "accounts/ChartIds.h"
#include "fixtures/TestDb.h"
#include "library/BillSeries.h"
#include "library/BookBill.h"
#include "platform/db/SqlQuery.h"

#include <QDate>

namespace telvo::test::library {

using namespace telvo::library;

inline QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}
inline qint64 count(const QString& table, const QString& where = {}) {
    return value(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                     .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toLongLong();
}

// The firms the bills' copies are bought for (1 to 7), where the test has not made them.
inline void seedFirms(db::Db& d = db::Db::main()) {
    TestDb::addFirms({1, 2, 3, 4, 5, 6, 7}, d);
}

// Two suppliers, each with its ledger under the suppliers' group (a supplier's
// key is its ledger's), two English subjects, and the firms.
inline void seedCatalogue(db::Db& d = db::Db::main()) {
    // The connection is passed on to every write, so the whole catalogue can be seeded through one
    // other than the main one.
    seedFirms(d);
    // The apostrophe in the second name reaches the tables through a bind. SQL that pasted the
    // name in as text would break on it.
    const std::pair<qint64, QString> suppliers[] = {{501, QStringLiteral("BOOK HOUSE")},
                                                    {502, QStringLiteral("O'REILLY TRADERS")}};
    for (const auto& [id, name] : suppliers) {
        // The ledger is written before the supplier that shares its key.
        db::SqlQuery::run(d,
                          QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) "
                                         "VALUES (:id, :g, :name)"),
                          {{QStringLiteral(":id"), id},
                           {QStringLiteral(":g"), accounts::group::Suppliers},
                           {QStringLiteral(":name"), name}});
        db::SqlQuery::run(
            d,
            QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) "
                           "VALUES (:id, :code, :name)"),
            {{QStringLiteral(":id"), id}, {QStringLiteral(":code"), id}, {QStringLiteral(":name"), name}});
    }
    db::SqlQuery::run(d, QStringLiteral("INSERT INTO SUBJECT_MASTER (SUBJECT_ID, SUBJECT_NAME, MEDIUM) "
                                        "VALUES (1, 'MATHEMATICS', 'English')"));
    db::SqlQuery::run(d, QStringLiteral("INSERT INTO SUBJECT_MASTER (SUBJECT_ID, SUBJECT_NAME, MEDIUM) "
                                        "VALUES (2, 'PHYSICS', 'English')"));
}

// The default rate of 10000 paise is 100 rupees. Author and publication are in lower case, the
// author padded as well, so a test can see what saving does to such text.
inline BookLine line(qint64 no, const QString& title, qint64 qty, qint64 ratePaise = 10000,
                     qint64 subject = 1) {
    BookLine l;
    l.lineNo = no;
    l.subjectId = subject;
    l.bookName = title;
    l.quantity = qty;
    l.author = QStringLiteral(" r d sharma ");
    l.publication = QStringLiteral("dhanpat rai");
    l.rate = Money::fromPaise(ratePaise);
    l.edition = QStringLiteral("2nd");
    l.volume = QStringLiteral("vol 1");
    l.pages = QStringLiteral("350 pages");
    l.medium = QStringLiteral("ENGLISH");
    return l;
}

// The list is taken by value and moved in, so the caller's own lines stay as they were unless it
// moves them too. No key is set here.
inline BookBill bill(QList<BookLine> lines, const QString& billNo = QStringLiteral("B-1")) {
    BookBill b;
    b.billNo = billNo;
    b.billDate = QDate(2024, 4, 10);
    b.vendorId = 501;
    b.remark = QStringLiteral(" new stock ");
    b.lines = std::move(lines);
    return b;
}

// The bill of the copies written directly; a bill the writer saves after it takes the next key and voucher.
constexpr qint64 kOldBill = 900;

// A copy written directly (the state another era of the catalogue left), on
// its bill.
inline void putCopy(qint64 accessionNo, const QString& series, qint64 seriesNo, qint64 billId = kOldBill,
                    qint64 lineNo = 1) {
    // Puts the bill on file if it is not there yet, so several copies can share one.
    putBillHeader(billId);
    // Series 1 ends in -S and any other in -C: number 12 in series 2 gives 12-C. The code and
    // ACCESSION_NUM use the number within the series, while the accession number is the row's own
    // key and may differ.
    const QString code = QString::number(seriesNo) +
                         (series == QLatin1String("1") ? QStringLiteral("-S") : QStringLiteral("-C"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ACCESSION_MASTER (ACCESSION_NO, UNIVERSITY_ID, BOOK_BILL_ID, BOOK_ID, "
                       "BOOK_NAME, TYPE_BOOK, STATUS_BOOK, BANK_STATUS, ACCESSION_CODE, ACCESSION_NUM, "
                       "WITHDRAW_NO) VALUES (:n, 1, :b, :l, 'OLD BOOK', 'R', 'A', 'A', :c, :s, :w)"),
        {{QStringLiteral(":n"), accessionNo},
         {QStringLiteral(":b"), billId},
         {QStringLiteral(":l"), lineNo},
         {QStringLiteral(":c"), code},
         {QStringLiteral(":s"), seriesNo},
         {QStringLiteral(":w"), series}});
}

} // namespace telvo::test::library
