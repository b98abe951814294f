/*
 * Drives BookBillWriter and CopyStatus against a real test database and reads the tables back with
 * plain SQL, so the checks rest on stored rows and not on what the writer reports. A test opens a
 * TestDb, seeds the catalogue, saves a bill that gains its id and voucher number in the save, then
 * edits, removes or lends and looks at what is left. Bills own lines and lines own numbered
 * copies, and most checks follow that chain. The later tests open further connections to the same
 * database to act as other workstations, the last one from several threads at once.
 */
#include "LibraryFixture.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "library/BookBillWriter.h"
#include "library/CopyStatus.h"
#include "library/LoanTables.h"

#include <QMutex>
#include <QThread>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::library;

// Qt Test runs each private slot as a test of its own. Each one opens its own TestDb before
// anything touches the database, so the numbers expected below count from that test's own seeding
// and not from what an earlier test saved.
class TestBookBills : public QObject {
    Q_OBJECT

private slots:
    void fixtureNamesOnlyRowsThatExist();
    void numbersFollowTheSeries();
    void firstCollegeCopy();
    void specimenSeries();
    void safeEditAddsAndRefuses();
    void fewerCopiesDropTheHighest();
    void linesAddedAndRemoved();
    void correctedLineReachesUntouchedCopies();
    void returnedLoanStillKeepsTheCopy();
    void vanishedBillIsRefused();
    void damageAndRepair();
    void twoWorkstationsDamageOneCopy();
    void workstationsSaveChangeAndDeleteAtOnce();
};

// The catalogue the tests start from is a whole database: each supplier has
// its ledger, each copy its bill and firm, and a bill saved on it names only
// rows that exist, as the database's reference check finds.
void TestBookBills::fixtureNamesOnlyRowsThatExist() {
    test::TestDb t;
    seedCatalogue();
    putCopy(1, QStringLiteral("1"), 1);
    putCopy(2, QStringLiteral("2"), 1);
    QCOMPARE(value("SELECT COUNT(*) FROM LEDGER_MASTER WHERE LEDGER_ID IN (501, 502)").toInt(), 2);
    // Both old copies have series number 1, which is allowed because one is in series '1' and the
    // other in series '2'; only the accession number must differ between them.
    BookBill b = bill({line(1, QStringLiteral("algebra"), 2), line(2, QStringLiteral("optics"), 1, 9900, 2)});
    BookBillWriter(BillSeries::library(QStringLiteral("SCHOOL"))).save(b, 1);
    QVERIFY(b.billId.has_value());
    // The check covers the whole database, so a dangling reference left by the seeding fails here
    // just as one written by the save does.
    expectSound(test::integrity::pointingNowhere(db::Db::main()));
}

// Two counters are at work: the accession number runs over all library copies, while the series
// number runs within one series. With 40 copies on file and 25 in the school series, the next copy
// is accession 41 but series number 26.
void TestBookBills::numbersFollowTheSeries() {
    test::TestDb t;
    seedCatalogue();
    // 40 copies on file, 25 of them in the school series.
    for (int i = 1; i <= 25; ++i)
        putCopy(i, QStringLiteral("1"), i);
    // College copies restart at series number 1, so copy 26 gets 1 and copy 40 gets 15. A writer
    // that ignored the series would find 40 copies, not 25.
    for (int i = 26; i <= 40; ++i)
        putCopy(i, QStringLiteral("2"), i - 25);
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    QCOMPARE(w.lastSeriesNumber(), 25);
    BookBill b =
        bill({line(1, QStringLiteral(" algebra "), 3), line(2, QStringLiteral("optics"), 2, 12550, 2)});
    // The second argument ends up in UNIVERSITY_ID of the copies, which the count further down
    // looks for as 7.
    w.save(b, 7);
    QCOMPARE(*b.billId, kOldBill + 1);
    QCOMPARE(b.voucherNo, kOldBill + 1);
    const QList<BookCopy> copies = w.copies(*b.billId);
    QCOMPARE(copies.size(), 5);
    const QStringList codes{"26-S", "27-S", "28-S", "29-S", "30-S"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(copies[i].accessionNo, 41 + i);
        QCOMPARE(copies[i].seriesNumber, 26 + i);
        QCOMPARE(copies[i].code, codes[i]);
        QCOMPARE(copies[i].lineNo, i < 3 ? 1 : 2);
    }
    QCOMPARE(w.lastSeriesNumber(), 30);
    // What the line and the copies hold.
    QCOMPARE(value("SELECT BOOK_NAME FROM BOOK_MASTER WHERE BOOK_ID = 1").toString(),
             QStringLiteral("ALGEBRA"));
    // The line and its copies are not stored in the same form: titles and authors go into the line
    // in capitals, the volume stays as typed there and is capitalised only on the copy. A later
    // comparison of line and copy has to allow for that.
    QCOMPARE(value("SELECT AUTHOR FROM BOOK_MASTER WHERE BOOK_ID = 1").toString(),
             QStringLiteral("R D SHARMA"));
    QCOMPARE(value("SELECT VOLUME FROM BOOK_MASTER WHERE BOOK_ID = 1").toString(), QStringLiteral("vol 1"));
    QCOMPARE(value("SELECT VOLUME FROM ACCESSION_MASTER WHERE ACCESSION_NO = 41").toString(),
             QStringLiteral("VOL 1"));
    QCOMPARE(value("SELECT PAGE FROM ACCESSION_MASTER WHERE ACCESSION_NO = 41").toString(),
             QStringLiteral("350"));
    QCOMPARE(value("SELECT AMOUNT FROM BOOK_MASTER WHERE BOOK_ID = 2").toLongLong(), 25100);
    QCOMPARE(value("SELECT MRP FROM ACCESSION_MASTER WHERE ACCESSION_NO = 45").toLongLong(), 12550);
    QCOMPARE(count("ACCESSION_MASTER", "ACCESSION_NO > 40 AND UNIVERSITY_ID = 7 AND STATUS_BOOK = 'A' AND "
                                       "BANK_STATUS = 'A' AND WITHDRAW_NO = '1' AND ACCESSION_REMARK = ''"),
             5);
    const QVariantMap newBill{{QStringLiteral(":b"), *b.billId}};
    QCOMPARE(value("SELECT SHOP_NAME FROM BOOK_BILL_MASTER WHERE BOOK_BILL_ID = :b", newBill).toString(),
             QStringLiteral("new stock"));
    // The order date must be stored as a real NULL, not as an empty or invented date.
    QVERIFY(value("SELECT ORDER_DATE FROM BOOK_BILL_MASTER WHERE BOOK_BILL_ID = :b", newBill).isNull());
}

void TestBookBills::firstCollegeCopy() {
    test::TestDb t;
    seedCatalogue();
    for (int i = 1; i <= 3; ++i)
        putCopy(i, QStringLiteral("1"), i);
    BookBillWriter w(BillSeries::library(QStringLiteral("COLLEGE")));
    // A series without copies counts as 0, so its first copy gets number 1. The accession number
    // still follows the three school copies and starts at 4.
    QCOMPARE(w.lastSeriesNumber(), 0);
    BookBill b = bill({line(1, QStringLiteral("calculus"), 2)});
    w.save(b, 1);
    const QList<BookCopy> copies = w.copies(*b.billId);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies[0].code, QStringLiteral("1-C"));
    QCOMPARE(copies[0].accessionNo, 4);
    QCOMPARE(copies[1].code, QStringLiteral("2-C"));
    QCOMPARE(count("ACCESSION_MASTER", "WITHDRAW_NO = '2'"), 2);
}

// Specimen bills, lines and copies live in tables of their own, with their own bill ids, voucher
// numbers and copy numbers. The letter stands before the number here, S-1, where a school copy
// reads 1-S.
void TestBookBills::specimenSeries() {
    test::TestDb t;
    seedCatalogue();
    BookBillWriter w(BillSeries::specimenBooks());
    QCOMPARE(w.lastSeriesNumber(), 0);
    BookBill b = bill({line(1, QStringLiteral("sample one"), 2), line(2, QStringLiteral("sample two"), 3)});
    w.save(b, 3);
    QCOMPARE(*b.billId, 1);
    QCOMPARE(b.voucherNo, 1);
    QStringList codes;
    for (const BookCopy& c : w.copies(1))
        codes << c.code;
    QCOMPARE(codes, (QStringList{"S-1", "S-2", "S-3", "S-4", "S-5"}));
    QCOMPARE(w.lastSeriesNumber(), 5);
    QCOMPARE(count("SPECIMAN_BOOK_BILL_MASTER", "UNIVERSITY_ID = 3"), 1);
    QCOMPARE(count("SPECIMAN_BOOK_MASTER", "UNIVERSITY_ID = 3"), 2);
    QCOMPARE(count("ACCESSION_MASTER_S", "UNIVERSITY_ID = 3"), 5);
    // Nothing from a specimen bill may land in the library's table, where it would use up
    // accession numbers.
    QCOMPARE(count("ACCESSION_MASTER"), 0);
    // A library bill starts its own voucher series.
    BookBill lib = bill({line(1, QStringLiteral("x"), 1)});
    BookBillWriter(BillSeries::library(QStringLiteral("SCHOOL"))).save(lib, 1);
    QCOMPARE(lib.voucherNo, 1);
}

namespace {
// A bill of one line of three copies, numbered 26-S to 28-S.
BookBill threeCopies(BookBillWriter& w) {
    // Seeds the catalogue itself, so a caller opens a TestDb first and does not seed again. With
    // 25 school copies on file, accession and series numbers coincide: copy 27 in the SQL of the
    // tests is 27-S. The writer passed in must be for the school series, or the codes differ.
    seedCatalogue();
    for (int i = 1; i <= 25; ++i)
        putCopy(i, QStringLiteral("1"), i);
    BookBill b = bill({line(1, QStringLiteral("algebra"), 3)});
    w.save(b, 1);
    return b;
}
// Reads the codes from the database through the writer, not from the bill in memory. Callers
// compare whole lists, so the order in which copies() returns them matters.
QStringList codesOf(BookBillWriter& w, qint64 billId) {
    QStringList out;
    for (const BookCopy& c : w.copies(billId))
        out << c.code;
    return out;
}
} // namespace

void TestBookBills::safeEditAddsAndRefuses() {
    test::TestDb t;
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    BookBill b = threeCopies(w);
    QCOMPARE(codesOf(w, *b.billId), (QStringList{"26-S", "27-S", "28-S"}));
    // 27-S is lent to a student.
    QVERIFY(CopyStatus(w.series()).apply(CopyStatus::Change::Issue, 27));
    // Gives copy 26 a shelf location directly in the table. If a save deleted and rewrote the
    // copies instead of keeping the existing rows, this value would be lost.
    db::SqlQuery::run(QStringLiteral("UPDATE ACCESSION_MASTER SET LOCATION = 'R-4' WHERE ACCESSION_NO = 26"));

    // Raising the quantity from 3 to 4 adds only 29-S; bill id, voucher number and the status of
    // the lent copy stay as they were.
    b.lines[0].quantity = 4;
    w.save(b, 1);
    QCOMPARE(codesOf(w, *b.billId), (QStringList{"26-S", "27-S", "28-S", "29-S"}));
    QCOMPARE(*b.billId, kOldBill + 1);
    QCOMPARE(b.voucherNo, kOldBill + 1);
    QCOMPARE(value("SELECT LOCATION FROM ACCESSION_MASTER WHERE ACCESSION_NO = 26").toString(),
             QStringLiteral("R-4"));
    QCOMPARE(value("SELECT STATUS_BOOK FROM ACCESSION_MASTER WHERE ACCESSION_NO = 27").toString(),
             QStringLiteral("I"));

    // Going from 4 copies to 1 would drop 27-S, 28-S and 29-S, and 27-S is lent. The changed bill
    // number is there to show that a refusal undoes the whole save, header included.
    b.lines[0].quantity = 1;
    b.billNo = QStringLiteral("CHANGED");
    try {
        w.save(b, 1);
        // QFAIL does not raise a BillRefused, so the catch below cannot swallow the failure.
        QFAIL("lowering the quantity below a lent copy was accepted");
    } catch (const BillRefused& e) {
        QVERIFY2(e.message().contains(QStringLiteral("'27-S'")), qPrintable(e.message()));
    }
    QCOMPARE(codesOf(w, *b.billId), (QStringList{"26-S", "27-S", "28-S", "29-S"}));
    // No WHERE is needed, as the bill's one line is the only row in BOOK_MASTER: the 25 older
    // copies have a bill but no line there.
    QCOMPARE(value("SELECT NO_OF_BOOKS FROM BOOK_MASTER").toLongLong(), 4);
    QCOMPARE(value("SELECT BILL_NO FROM BOOK_BILL_MASTER WHERE BOOK_BILL_ID = 901").toString(),
             QStringLiteral("B-1"));

    try {
        w.remove(*b.billId);
        QFAIL("a bill with a lent copy was deleted");
    } catch (const BillRefused& e) {
        QVERIFY(e.message().contains(QStringLiteral("'27-S'")));
    }
    QCOMPARE(count("ACCESSION_MASTER", "BOOK_BILL_ID = 901"), 4);
    // The two bills are the older one, 900, which holds the 25 seeded copies, and the one under
    // test, 901.
    QCOMPARE(count("BOOK_BILL_MASTER"), 2);

    // Returned, the copies may go.
    QVERIFY(CopyStatus(w.series()).apply(CopyStatus::Change::Return, 27));
    w.remove(*b.billId);
    QCOMPARE(count("ACCESSION_MASTER", "BOOK_BILL_ID = 901"), 0);
    QCOMPARE(count("BOOK_MASTER"), 0);
    QCOMPARE(count("BOOK_BILL_MASTER", "BOOK_BILL_ID = 901"), 0);
    // Removing a bill must take only its own copies; the 25 of the older bill stay.
    QCOMPARE(count("ACCESSION_MASTER", "BOOK_BILL_ID = 900"), 25);
}

void TestBookBills::fewerCopiesDropTheHighest() {
    test::TestDb t;
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    BookBill b = threeCopies(w);
    // A damaged copy is not on the shelf: it cannot be taken off either.
    QVERIFY(CopyStatus(w.series()).apply(CopyStatus::Change::Damage, 28, QStringLiteral("torn")));
    // Copies are dropped from the highest number down, so going from 3 to 2 means dropping 28-S,
    // the damaged one. The save is refused; it does not pick 27-S in its place.
    b.lines[0].quantity = 2;
    QVERIFY_THROWS_EXCEPTION(BillRefused, w.save(b, 1));
    QVERIFY(CopyStatus(w.series()).apply(CopyStatus::Change::Repair, 28));
    b.lines[0].quantity = 1;
    w.save(b, 1);
    QCOMPARE(codesOf(w, *b.billId), (QStringList{"26-S"}));
    QCOMPARE(value("SELECT NO_OF_BOOKS FROM BOOK_MASTER").toLongLong(), 1);
    QCOMPARE(value("SELECT AMOUNT FROM BOOK_MASTER").toLongLong(), 10000);
}

void TestBookBills::linesAddedAndRemoved() {
    test::TestDb t;
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    BookBill b = threeCopies(w);
    b.lines << line(2, QStringLiteral("optics"), 2);
    w.save(b, 1);
    QCOMPARE(codesOf(w, *b.billId), (QStringList{"26-S", "27-S", "28-S", "29-S", "30-S"}));
    // Taking the first line off removes its copies and keeps the second's.
    b.lines.removeFirst();
    w.save(b, 1);
    QCOMPARE(codesOf(w, *b.billId), (QStringList{"29-S", "30-S"}));
    QCOMPARE(count("BOOK_MASTER"), 1);
    // A line number given twice is refused before anything is written.
    b.lines << line(2, QStringLiteral("dup"), 1);
    QVERIFY_THROWS_EXCEPTION(BillRefused, w.save(b, 1));
    QCOMPARE(count("BOOK_MASTER"), 1);
}

// A correction to a line is carried to its copies field by field. Copy 27 keeps its own title,
// because that differs from the line's old one, yet it takes the new price like the others: 3
// copies at 20000 give an amount of 60000.
void TestBookBills::correctedLineReachesUntouchedCopies() {
    test::TestDb t;
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    BookBill b = threeCopies(w);
    // The register gave copy 27 a title of its own.
    db::SqlQuery::run(
        QStringLiteral("UPDATE ACCESSION_MASTER SET BOOK_NAME = 'ALGEBRA (SIGNED)' WHERE ACCESSION_NO = 27"));
    b.lines[0].bookName = QStringLiteral("algebra i");
    b.lines[0].rate = Money::fromPaise(20000);
    w.save(b, 1);
    QCOMPARE(count("ACCESSION_MASTER", "BOOK_NAME = 'ALGEBRA I'"), 2);
    QCOMPARE(value("SELECT BOOK_NAME FROM ACCESSION_MASTER WHERE ACCESSION_NO = 27").toString(),
             QStringLiteral("ALGEBRA (SIGNED)"));
    QCOMPARE(count("ACCESSION_MASTER", "MRP = 20000"), 3);
    QCOMPARE(value("SELECT AMOUNT FROM BOOK_MASTER").toLongLong(), 60000);
}

void TestBookBills::returnedLoanStillKeepsTheCopy() {
    test::TestDb t;
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    BookBill b = threeCopies(w);
    // 28-S was lent to a student and has come back: its loan is history.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME) VALUES (1, 'ASHA')"));
    db::SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID) VALUES (1, 1)"));
    // The student and the semester row are inserted before the loan because the loan names SEM_ID
    // 1, which in turn names student 1.
    db::SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_BOOK_ISSUE (BOOK_ISSUE_ID, SEM_ID, ACCESSION_NO, "
                                     "DATE_ISSUE, DAYS_ISSUE, RETURN_DATE) VALUES (1, 1, 28, :i, 7, :r)"),
                      {{QStringLiteral(":i"), QDate(2024, 5, 1)}, {QStringLiteral(":r"), QDate(2024, 5, 9)}});
    // The status alone would let the copy go, since it reads 'A' as for a copy on the shelf. What
    // must stop the save is the loan row, which would otherwise name a copy that no longer exists.
    QCOMPARE(value("SELECT STATUS_BOOK FROM ACCESSION_MASTER WHERE ACCESSION_NO = 28").toString(),
             QStringLiteral("A"));
    b.lines[0].quantity = 2;
    try {
        w.save(b, 1);
        QFAIL("a copy that was lent once was taken off the bill");
    } catch (const BillRefused& e) {
        QVERIFY(e.message().contains(QStringLiteral("'28-S'")));
    }
    QCOMPARE(count("ACCESSION_MASTER"), 28);
}

void TestBookBills::vanishedBillIsRefused() {
    test::TestDb t;
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    BookBill b = threeCopies(w);
    auto other = t.openSecond();
    // Another connection deletes the bill while this one still holds it in memory with its id. A
    // save must then be refused; it may not bring the bill back or add copies under an id that has
    // no bill.
    BookBillWriter(w.series(), *other).remove(*b.billId);
    b.lines[0].quantity = 5;
    QVERIFY_THROWS_EXCEPTION(BillRefused, w.save(b, 1));
    QVERIFY_THROWS_EXCEPTION(BillRefused, w.load(*b.billId));
    QCOMPARE(count("ACCESSION_MASTER", "BOOK_BILL_ID = 901"), 0);
}

void TestBookBills::damageAndRepair() {
    test::TestDb t;
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    threeCopies(w);
    // apply() returns false when the copy's present state does not allow the change, and the tests
    // rely on that answer, not on an exception.
    CopyStatus s(w.series());
    // Lent in the library or through the book bank: no damage.
    QVERIFY(s.apply(CopyStatus::Change::Issue, 26));
    QVERIFY(!s.apply(CopyStatus::Change::Damage, 26, QStringLiteral("x")));
    QVERIFY(s.apply(CopyStatus::Change::BankIssue, 27));
    QVERIFY(!s.apply(CopyStatus::Change::PermanentDamage, 27, QStringLiteral("x")));
    // A copy out through the book bank cannot be lent in the library as well; the two kinds of
    // loan shut each other out in this direction.
    QVERIFY(!s.apply(CopyStatus::Change::Issue, 27));
    // A copy on the shelf: damaged, then repaired.
    QVERIFY(s.apply(CopyStatus::Change::Damage, 28, QStringLiteral("spine o'broken ")));
    // Damage sets both status columns to D, so the copy is closed to library and book bank alike.
    // The remark is stored without its trailing blank and with its apostrophe intact.
    QCOMPARE(value("SELECT STATUS_BOOK || BANK_STATUS || STATUS_REMARK FROM ACCESSION_MASTER WHERE "
                   "ACCESSION_NO = 28")
                 .toString(),
             QStringLiteral("DDspine o'broken"));
    QVERIFY(!s.apply(CopyStatus::Change::Damage, 28));
    QVERIFY(s.apply(CopyStatus::Change::Repair, 28));
    QCOMPARE(
        value("SELECT STATUS_BOOK || BANK_STATUS FROM ACCESSION_MASTER WHERE ACCESSION_NO = 28").toString(),
        QStringLiteral("AA"));
    QVERIFY(!s.apply(CopyStatus::Change::Repair, 28));
    // Permanent damage is never repaired.
    QVERIFY(s.apply(CopyStatus::Change::PermanentDamage, 28));
    QVERIFY(!s.apply(CopyStatus::Change::Repair, 28));
    // No copy has accession number 999, and a missing copy is answered with false like any other
    // change that cannot be made.
    QVERIFY(!s.apply(CopyStatus::Change::Damage, 999));
}

void TestBookBills::twoWorkstationsDamageOneCopy() {
    test::TestDb t;
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    threeCopies(w);
    auto a = t.openSecond();
    auto b = t.openSecond();
    // Both screens listed copy 26 as on the shelf; both press Damage.
    const bool first = CopyStatus(w.series(), *a).apply(CopyStatus::Change::Damage, 26, QStringLiteral("a"));
    // The second change must be judged by the status in the table at that moment, not by what the
    // screen showed. The stored 'Da' proves that the first status and the first remark were both
    // left alone.
    const bool second =
        CopyStatus(w.series(), *b).apply(CopyStatus::Change::PermanentDamage, 26, QStringLiteral("b"));
    QVERIFY(first);
    QVERIFY(!second);
    QCOMPARE(
        value("SELECT STATUS_BOOK || STATUS_REMARK FROM ACCESSION_MASTER WHERE ACCESSION_NO = 26").toString(),
        QStringLiteral("Da"));
}

void TestBookBills::workstationsSaveChangeAndDeleteAtOnce() {
    test::TestDb t;
    seedCatalogue();
    constexpr int stations = 3;
    constexpr int perStation = 6;
    QMutex lock;
    QStringList errors;
    // The body of one workstation, run in a thread of its own with its own connection, which both
    // of its writers share. Stations 1 and 3 write school bills and station 2 college bills, so
    // there is a contest within one series as well as between the two.
    auto station = [&](int n) {
        try {
            auto d = t.openSecond();
            const BillSeries series = n % 2 ? BillSeries::library(QStringLiteral("SCHOOL"))
                                            : BillSeries::library(QStringLiteral("COLLEGE"));
            BookBillWriter w(series, *d);
            BookBillWriter sp(BillSeries::specimenBooks(), *d);
            QList<BookBill> mine;
            for (int i = 0; i < perStation; ++i) {
                BookBill b = bill({line(1, QStringLiteral("T%1-%2").arg(n).arg(i), 1 + i % 3),
                                   line(2, QStringLiteral("U%1-%2").arg(n).arg(i), 2)},
                                  QStringLiteral("S%1-%2").arg(n).arg(i));
                w.save(b, n);
                mine << b;
                BookBill s = bill({line(1, QStringLiteral("SP%1-%2").arg(n).arg(i), 2)});
                sp.save(s, n);
            }
            for (int i = 0; i < perStation; ++i) {
                BookBill& b = mine[i];
                if (i % 3 == 0) {
                    w.remove(*b.billId);
                    continue;
                }
                // Bills 0 and 3 were removed above. For the rest, the first line goes from 2 to 4,
                // 3 to 2, 2 to 1 and 3 to 5 copies for i = 1, 2, 4 and 5, so copies are both added
                // and dropped while other stations are numbering theirs.
                b.lines[0].quantity += i % 2 ? 2 : -1;
                if (b.lines[0].quantity < 0)
                    b.lines[0].quantity = 0;
                b.lines << line(3, QStringLiteral("V%1-%2").arg(n).arg(i), 1);
                w.save(b, n);
            }
        } catch (const std::exception& e) {
            // An exception must not leave the thread function, as that would end the program. The
            // text is kept under the lock, since several stations may fail together, and checked
            // on the main thread after the waits.
            QMutexLocker g(&lock);
            errors << QString::fromUtf8(e.what());
        }
    };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int n = 1; n <= stations; ++n) {
        // The station number is passed as an argument and not captured, because n changes while
        // the threads already started are running.
        threads.emplace_back(QThread::create(station, n));
        threads.back()->start();
    }
    for (auto& th : threads)
        QVERIFY(th->wait(180000));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

    // Each station deletes 2 of its 6 library bills, which leaves 3 * 4 = 12. Voucher numbers must
    // differ across school and college bills together, as both are kept in one table.
    const int kept = stations * (perStation - 2);
    QCOMPARE(count("BOOK_BILL_MASTER"), kept);
    QCOMPARE(value("SELECT COUNT(DISTINCT VOUCHER_NO_NUM) FROM BOOK_BILL_MASTER").toLongLong(), kept);
    QCOMPARE(value("SELECT COUNT(DISTINCT VOUCHER_NO_NUM) FROM SPECIMAN_BOOK_BILL_MASTER").toLongLong(),
             stations * perStation);
    // Copies equal the quantities, line by line; no copy without its line.
    QCOMPARE(value("SELECT COUNT(*) FROM BOOK_MASTER L WHERE L.NO_OF_BOOKS <> (SELECT COUNT(*) FROM "
                   "ACCESSION_MASTER A "
                   "WHERE A.BOOK_BILL_ID = L.BOOK_BILL_ID AND A.BOOK_ID = L.BOOK_ID)")
                 .toLongLong(),
             0);
    QCOMPARE(
        value("SELECT COUNT(*) FROM ACCESSION_MASTER A WHERE NOT EXISTS (SELECT 1 FROM BOOK_MASTER L WHERE "
              "L.BOOK_BILL_ID = A.BOOK_BILL_ID AND L.BOOK_ID = A.BOOK_ID)")
            .toLongLong(),
        0);
    QCOMPARE(
        value("SELECT COUNT(*) FROM BOOK_MASTER L WHERE NOT EXISTS (SELECT 1 FROM BOOK_BILL_MASTER B WHERE "
              "B.BOOK_BILL_ID = L.BOOK_BILL_ID)")
            .toLongLong(),
        0);
    // No number twice: the accession numbers, and the series numbers and codes within a series.
    QCOMPARE(value("SELECT COUNT(DISTINCT ACCESSION_NO) FROM ACCESSION_MASTER").toLongLong(),
             count("ACCESSION_MASTER"));
    // Series and number are joined with a slash so that two different pairs cannot yield the same
    // text: without it, '1' with 12 and '11' with 2 would both read 112.
    QCOMPARE(
        value(
            "SELECT COUNT(DISTINCT WITHDRAW_NO || '/' || CAST(ACCESSION_NUM AS TEXT)) FROM ACCESSION_MASTER")
            .toLongLong(),
        count("ACCESSION_MASTER"));
    // Counts the copies whose code does not agree with their number and series; number 12 must
    // read 12-S in series '1' and 12-C otherwise.
    QCOMPARE(count("ACCESSION_MASTER",
                   "ACCESSION_CODE <> CAST(ACCESSION_NUM AS TEXT) || CASE WITHDRAW_NO WHEN '1' "
                   "THEN '-S' ELSE '-C' END"),
             0);
    // No specimen bill is deleted, so 3 * 6 bills of 2 copies give 36 rows. A highest number of 36
    // as well shows that the stations did not skip numbers while competing for them.
    QCOMPARE(count("ACCESSION_MASTER_S"), stations * perStation * 2);
    QCOMPARE(value("SELECT MAX(ACCESSION_NUM) FROM ACCESSION_MASTER_S").toLongLong(),
             stations * perStation * 2);
}

// Supplies main() for the test program. The .moc file has to be included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestBookBills)
#include "tst_bookbills.moc"
