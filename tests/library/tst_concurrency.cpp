#include "LibraryFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "library/BookBillWriter.h"
#include "library/CopyStatus.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::library;
using telvo::test::runConcurrently;
namespace integrity = telvo::test::integrity;

namespace {

// What must hold of the bills of a series after any mix of saves, changes and deletes.
QStringList billFaults(db::Db& d, const BillSeries& s) {
    QStringList faults;
    faults << integrity::duplicateNumbers(d, s.billTable, QStringLiteral("VOUCHER_NO_NUM"));
    faults << integrity::duplicateNumbers(d, s.copyTable, s.copyKey);
    faults << integrity::duplicateNumbers(d, s.copyTable, QStringLiteral("ACCESSION_NUM"),
                                          s.withdrawNo.isEmpty() ? QStringList()
                                                                 : QStringList{"WITHDRAW_NO"});
    faults << integrity::duplicateNumbers(d, s.copyTable, QStringLiteral("ACCESSION_CODE"));
    // Copies equal the quantities, line by line; no copy or line without its bill.
    const auto rows = [&](const QString& sql) { return db::SqlQuery::scalar(d, sql).toLongLong(); };
    const qint64 wrong =
        rows(QStringLiteral("SELECT COUNT(*) FROM %1 L WHERE L.NO_OF_BOOKS <> (SELECT COUNT(*) "
                            "FROM %2 A WHERE A.%3 = L.%3 AND A.%4 = L.%4)")
                 .arg(s.lineTable, s.copyTable, s.billKey, s.lineKey));
    if (wrong)
        faults << QStringLiteral("%1 title lines whose copies differ from their quantity").arg(wrong);
    const qint64 orphans =
        rows(QStringLiteral("SELECT COUNT(*) FROM %1 A WHERE NOT EXISTS (SELECT 1 FROM %2 L "
                            "WHERE L.%3 = A.%3 AND L.%4 = A.%4)")
                 .arg(s.copyTable, s.lineTable, s.billKey, s.lineKey));
    if (orphans)
        faults << QStringLiteral("%1 copies without their title line").arg(orphans);
    const qint64 lonely =
        rows(QStringLiteral("SELECT COUNT(*) FROM %1 L WHERE NOT EXISTS (SELECT 1 FROM %2 B "
                            "WHERE B.%3 = L.%3)")
                 .arg(s.lineTable, s.billTable, s.billKey));
    if (lonely)
        faults << QStringLiteral("%1 title lines without their bill").arg(lonely);
    return faults;
}

} // namespace

class TestLibraryConcurrency : public QObject {
    Q_OBJECT

private slots:
    // Six workstations save new bills in both series, raise and lower the
    // copies of shared bills, lend and damage copies and delete bills, all at
    // once: every number stays unique, copies equal quantities, and a change
    // that would drop a lent copy is refused, never half done.
    void savesChangesAndDeletesAtOnce() {
        test::TestDb t;
        seedCatalogue();
        const BillSeries school = BillSeries::library(QStringLiteral("SCHOOL"));
        const BillSeries specimen = BillSeries::specimenBooks();
        QList<BookBill> shared;
        for (int i = 0; i < 8; ++i) {
            BookBill b =
                bill({line(1, QStringLiteral("shared %1").arg(i), 2), line(2, QStringLiteral("more"), 1)});
            BookBillWriter(school).save(b, 1);
            shared << b;
        }
        const auto out = runConcurrently(t, 6, 12, [&](db::Db& conn, int w, int round) {
            switch (w) {
            case 0:
            case 1: { // new bills, library and specimen
                BookBill b = bill({line(1, QStringLiteral("new %1-%2").arg(w).arg(round), 1 + round % 3)});
                BookBillWriter(w == 0 ? school : specimen, conn).save(b, w + 1);
                break;
            }
            case 2:
            case 3: { // changes of the shared bills: more or fewer copies, a line added
                BookBill b = shared[round % shared.size()];
                b.lines[0].quantity = 1 + (w + round) % 4;
                if (round % 2)
                    b.lines << line(3 + w, QStringLiteral("extra"), 1);
                BookBillWriter(school, conn).save(b, 1);
                break;
            }
            case 4: { // lending and returning the shared copies
                CopyStatus st(school, conn);
                const qint64 no = 1 + round % 24;
                if (!st.apply(CopyStatus::Change::Issue, no))
                    st.apply(CopyStatus::Change::Return, no);
                break;
            }
            default: // deletes of the last shared bills
                if (round < 3)
                    BookBillWriter(school, conn).remove(*shared[7 - round].billId);
                else
                    CopyStatus(school, conn)
                        .apply(CopyStatus::Change::Damage, 1 + round, QStringLiteral("torn"));
            }
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        for (const QString& r : out.refusals)
            QVERIFY2(r.contains(QStringLiteral("is lent or not on the shelf")) ||
                         r.contains(QStringLiteral("no longer on file")),
                     qPrintable(r));
        QCOMPARE(out.succeeded + out.refusals.size(), 72);
        expectSound(billFaults(t.db(), school));
        expectSound(billFaults(t.db(), specimen));
        QCOMPARE(count("ACCESSION_MASTER_S"), 24); // quantities 1, 2 and 3, four times
    }

    // Two connections saving bills at the same moment get distinct accession numbers.
    void twoConnectionsNumberApart() {
        test::TestDb t;
        seedCatalogue();
        const BillSeries school = BillSeries::library(QStringLiteral("SCHOOL"));
        const auto out = runConcurrently(t, 2, 15, [&](db::Db& conn, int w, int round) {
            BookBill b = bill(
                {line(1, QStringLiteral("b %1-%2").arg(w).arg(round), 2), line(2, QStringLiteral("c"), 1)});
            BookBillWriter(school, conn).save(b, 1);
        });
        QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
                 qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
        QCOMPARE(count("ACCESSION_MASTER"), 90);
        QCOMPARE(value("SELECT MAX(ACCESSION_NO) FROM ACCESSION_MASTER").toLongLong(), 90);
        QCOMPARE(value("SELECT MAX(ACCESSION_NUM) FROM ACCESSION_MASTER").toLongLong(), 90);
        QCOMPARE(value("SELECT MAX(VOUCHER_NO_NUM) FROM BOOK_BILL_MASTER").toLongLong(), 30);
        expectSound(billFaults(t.db(), school));
    }
};

QTEST_GUILESS_MAIN(TestLibraryConcurrency)
#include "tst_concurrency.moc"
