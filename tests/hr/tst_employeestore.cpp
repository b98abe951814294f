/*
 * Exercises EmployeeStore against a database: add draws an employee number and a holder number and
 * writes one row in EMPLOYEE_MASTER and one in ALL_TRANS, while load, update and remove work on
 * the employee number that add returned. Many checks read the tables with plain SQL instead of
 * load, so a mistake in load cannot hide one in the writes. init() starts the fixture anew for
 * each test function and data row, and the tests rely on numbering that begins at 1. The last test
 * repeats the writes from several connections at once.
 */
#include "HrFixture.h"
#include "accounts/PostingWriter.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "hr/EmployeeStore.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/Transaction.h"

#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::test::hr;
using telvo::hr::EmployeeGone;
using telvo::hr::EmployeeRefused;
using telvo::hr::EmployeeStore;

// The employee writer: numbers, holder rows, fields, photos, delete, and
// several workstations at once.
class TestEmployeeStore : public QObject {
    Q_OBJECT
    HrFixture fx;

    // The maximum runs over all of ALL_TRANS, not just the 'Staff' rows, since other kinds of
    // holder draw from the same series.
    static qint64 maxHolder() {
        return value(QStringLiteral("SELECT MAX(ALL_TRANSECTION) FROM ALL_TRANS")).toLongLong();
    }

private slots:
    void init() { fx.start(); }
    void cleanup() { fx.stop(); }

    // The first employee is number 1 (SNO = EMP_ID) with the next free holder
    // number (1 is the seeded "Common" holder); numbers run over all firms.
    void numbersRunOverAllFirms() {
        const qint64 before = maxHolder();
        EmployeeStore store;
        const auto first = store.add(sampleRecord());
        QCOMPARE(first.sno, 1);
        QCOMPARE(first.holder, before + 1);
        QCOMPARE(value(QStringLiteral("SELECT EMP_ID FROM EMPLOYEE_MASTER WHERE SNO = 1")).toInt(), 1);
        QCOMPARE(value(QStringLiteral("SELECT ALL_TRANSECTION_DSC FROM ALL_TRANS WHERE ALL_TRANSECTION = :h"),
                       {{QStringLiteral(":h"), first.holder}})
                     .toString(),
                 QStringLiteral("Staff"));
        for (int i = 2; i <= 7; ++i)
            QCOMPARE(store.add(sampleRecord()).sno, i);
        auto b = sampleRecord(QStringLiteral("OTHER FIRM"));
        b.firmId = kFirmB;
        const auto eighth = store.add(b);
        QCOMPARE(eighth.sno, 8);
        // Each add uses up exactly one holder number: if before is 1, the first employee gets 2
        // and the eighth, in another firm, gets 9.
        QCOMPARE(eighth.holder, before + 8);
        QCOMPARE(count(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION_DSC = 'Staff'")), 8);
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("EMP_ID <> SNO")), 0);
    }

    // Every field comes back as saved; empty dates stay empty; an edit keeps
    // the numbers, adds no holder row and moves the employee to the firm
    // current at the edit.
    void fieldsRoundTripAndEditKeepsNumbers() {
        EmployeeStore store;
        auto r = sampleRecord();
        const auto added = store.add(r);
        auto got = store.load(added.sno);
        QVERIFY(got);
        QCOMPARE(got->record.name, r.name);
        QCOMPARE(got->record.address, r.address);
        // 1250050 paise is 12,500.50 rupees, so a store that kept only whole rupees would fail
        // here.
        QCOMPARE(got->record.basic, Money::fromPaise(1250050));
        QCOMPARE(got->record.maxScale, Money::fromRupees(2000));
        QCOMPARE(got->record.payScale, QStringLiteral("1000-1500-2000"));
        QCOMPARE(got->record.groupName, QStringLiteral("ACADEMIC"));
        QCOMPARE(got->record.birth, QDate(1980, 5, 17));
        QVERIFY(got->record.retirement.isNull());
        QVERIFY(got->record.nextIncrement.isNull());
        QCOMPARE(*got->record.recrId, qint64(kPermanent));

        const int holders = count(QStringLiteral("ALL_TRANS"));
        r.firmId = kFirmB;
        r.name = QStringLiteral("  RAM P. SHARMA ");
        // The null date must overwrite the birth date already saved, while retirement goes from
        // empty to set; an update that skipped null fields would fail.
        r.birth = QDate();
        r.retirement = QDate(2040, 3, 31);
        r.status = QStringLiteral("No");
        r.recrId = kContract;
        store.update(added.sno, r);
        got = store.load(added.sno);
        QCOMPARE(got->sno, added.sno);
        QCOMPARE(got->empId, added.sno);
        QCOMPARE(got->holder, added.holder);
        QCOMPARE(got->record.firmId, kFirmB);
        QCOMPARE(got->record.name, QStringLiteral("RAM P. SHARMA"));
        QVERIFY(got->record.birth.isNull());
        QCOMPARE(got->record.retirement, QDate(2040, 3, 31));
        QCOMPARE(got->record.status, QStringLiteral("No"));
        QCOMPARE(*got->record.recrId, qint64(kContract));
        QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders);
    }

    // Photos of every length round-trip byte for byte; an edit without a new
    // photo keeps it, a new one replaces it wholly; bytes beyond PHOTO_LEN are
    // not read.
    void photosRoundTrip_data() {
        QTest::addColumn<int>("length");
        for (int n : {1, 99, 100, 999, 1000, 1001, 2600})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void photosRoundTrip() {
        QFETCH(int, length);
        QByteArray bytes(length, '\0');
        // 37 shares no factor with 256, so the values repeat only after 256 bytes, and the longer
        // photos hold every byte value, zero included. For length 100 the bytes start 100, 137,
        // 174. A lost or shifted piece shows up unless the shift is a multiple of 256.
        for (int i = 0; i < length; ++i)
            bytes[i] = char((i * 37 + length) % 256);
        EmployeeStore store;
        const auto added = store.add(sampleRecord(), bytes);
        QCOMPARE(value(QStringLiteral("SELECT PHOTO_LEN FROM EMPLOYEE_MASTER WHERE SNO = :s"),
                       {{QStringLiteral(":s"), added.sno}})
                     .toInt(),
                 length);
        QCOMPARE(store.load(added.sno)->photo, bytes);

        store.update(added.sno, sampleRecord());
        QCOMPARE(store.load(added.sno)->photo, bytes);

        // Halving the length exposes any tail left over from the old photo: 2600 bytes become
        // 1300. For length 1 the integer half is 0, and max keeps one byte so that the array
        // passed is not empty.
        const QByteArray shorter = bytes.left(std::max(1, length / 2));
        store.update(added.sno, sampleRecord(), shorter);
        QCOMPARE(store.load(added.sno)->photo, shorter);

        // Only the recorded length shrinks; the stored bytes stay, so load has to cut at PHOTO_LEN
        // itself.
        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET PHOTO_LEN = 1 WHERE SNO = :s"),
            {{QStringLiteral(":s"), added.sno}});
        QCOMPARE(store.load(added.sno)->photo, shorter.left(1));
    }

    void noPhotoLoadsEmpty() {
        EmployeeStore store;
        const auto added = store.add(sampleRecord());
        QVERIFY(store.load(added.sno)->photo.isEmpty());
        // An absent photo is stored as a NULL length, not 0. The query needs no WHERE because the
        // table holds just this row.
        QVERIFY(value(QStringLiteral("SELECT PHOTO_LEN FROM EMPLOYEE_MASTER")).isNull());
    }

    // A failure after the holder row was written (here the EMP_ID already
    // taken by a stray row) rolls back both rows; the writer stays usable.
    void failureAfterHolderLeavesNeitherRow() {
        EmployeeStore store;
        store.add(sampleRecord());
        // The stray row keeps SNO 1 but takes EMP_ID 2. The next add still arrives at SNO 2 and
        // uses it as EMP_ID too, so its employee insert hits the duplicate.
        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET EMP_ID = 2 WHERE SNO = 1"));
        const int holders = count(QStringLiteral("ALL_TRANS"));
        try {
            store.add(sampleRecord(QStringLiteral("SECOND")));
            QFAIL("the duplicate EMP_ID was accepted");
        } catch (const db::DbError& e) {
            QVERIFY(e.isDuplicate());
        }
        QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders);
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), 1);
        QCOMPARE(db::Db::main().transactionDepth(), 0);
        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET EMP_ID = 1 WHERE SNO = 1"));
        // With EMP_ID 2 free again this add gets SNO 2, so the failed attempt used up no employee
        // number.
        QCOMPARE(store.add(sampleRecord(QStringLiteral("SECOND"))).sno, 2);
    }

    // No recruitment type (or no name): refused before anything is written.
    void refusedBeforeWriting() {
        EmployeeStore store;
        auto r = sampleRecord();
        r.recrId.reset();
        const int holders = count(QStringLiteral("ALL_TRANS"));
        QVERIFY_THROWS_EXCEPTION(EmployeeRefused, store.add(r));
        // Three blanks count as no name. The record is built anew so that it has a recruitment
        // type again and only the name can cause the refusal.
        r = sampleRecord(QStringLiteral("   "));
        QVERIFY_THROWS_EXCEPTION(EmployeeRefused, store.add(r));
        QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders);
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), 0);
    }

    // Delete leaves the holder row; one named by a later table is refused; one
    // deleted meanwhile cannot be changed or deleted again.
    void deleteRules() {
        EmployeeStore store;
        const auto a = store.add(sampleRecord());
        const auto b = store.add(sampleRecord(QStringLiteral("SECOND")));
        run(QStringLiteral(
                "INSERT INTO HR_MUSTER (UNIVERSITY_ID, EMP_GROUP_ID, SNO, Muster_Month, Muster_Year, "
                "RepNo, Month_Days) VALUES (1, 1, :s, 'November', 2026, 1, 30)"),
            {{QStringLiteral(":s"), b.sno}});
        try {
            store.remove(b.sno);
            QFAIL("an employee in use was deleted");
        } catch (const db::DbError& e) {
            // The refusal arrives as a DbError with the entry-in-use number, not as an
            // EmployeeRefused.
            QCOMPARE(e.number(), ui::kEntryInUse);
        }
        QVERIFY(store.load(b.sno));

        store.remove(a.sno);
        QVERIFY(!store.load(a.sno));
        QCOMPARE(count(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION = :h"),
                       {{QStringLiteral(":h"), a.holder}}),
                 1);
        // In SQL an UPDATE or DELETE that matches no row is not an error, so the store must notice
        // the missing employee itself and throw.
        QVERIFY_THROWS_EXCEPTION(EmployeeGone, store.update(a.sno, sampleRecord()));
        QVERIFY_THROWS_EXCEPTION(EmployeeGone, store.remove(a.sno));
    }

    // Two workstations adding 20 employees each while a third admits students
    // (drawing holder numbers from the same series): distinct numbers, one
    // "Staff" row per employee. Then an edit races a delete of one employee:
    // one wins; an edit that comes second is told the employee is gone.
    void severalWorkstations() {
        // Three workers with 20 rounds each make 60 calls: workers 0 and 1 add 40 employees, one
        // firm each, and worker 2 adds 20 students. The checks come after the run, since a
        // QCOMPARE inside the lambda would return only from the lambda.
        const auto out = test::runConcurrently(*fx.db, 3, 20, [](db::Db& conn, int worker, int round) {
            if (worker < 2) {
                auto r = sampleRecord(QStringLiteral("EMP %1-%2").arg(worker).arg(round));
                r.firmId = worker == 0 ? kFirmA : kFirmB;
                EmployeeStore(conn).add(r);
                return;
            }
            // Both numbers are drawn inside the retried block, so another attempt draws them
            // afresh. The employee branch has no such wrapper: add() has to settle a collision
            // inside the store.
            db::withRetry(conn, [&] {
                const qint64 h = accounts::PostingWriter(conn).newHolder(accounts::holderKind::Student);
                const qint64 id = db::NumberAllocator::next(conn, QStringLiteral("STUDENT_MASTER"),
                                                            QStringLiteral("STUDENT_ID"));
                db::SqlQuery::run(conn,
                                  QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, ALL_TRANSECTION, "
                                                 "STUDENT_NAME) VALUES (:i, :h, 'S')"),
                                  {{QStringLiteral(":i"), QVariant::fromValue<qlonglong>(id)},
                                   {QStringLiteral(":h"), QVariant::fromValue<qlonglong>(h)}});
            });
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        QCOMPARE(out.succeeded, 60);
        db::Db& d = db::Db::main();
        expectSound(
            test::integrity::duplicateNumbers(d, QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("SNO")));
        expectSound(test::integrity::duplicateNumbers(d, QStringLiteral("EMPLOYEE_MASTER"),
                                                      QStringLiteral("EMP_ID")));
        expectSound(test::integrity::duplicateNumbers(d, QStringLiteral("EMPLOYEE_MASTER"),
                                                      QStringLiteral("ALL_TRANSECTION")));
        expectSound(test::integrity::duplicateNumbers(d, QStringLiteral("STUDENT_MASTER"),
                                                      QStringLiteral("ALL_TRANSECTION")));
        // The checks above look at one table at a time; this join covers an employee and a student
        // sharing a holder number.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_MASTER E INNER JOIN STUDENT_MASTER S ON "
                                      "E.ALL_TRANSECTION = S.ALL_TRANSECTION"))
                     .toInt(),
                 0);
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), 40);
        // With 40 rows and no duplicates, a maximum of 40 means the numbers run from 1 to 40
        // without a gap.
        QCOMPARE(value(QStringLiteral("SELECT MAX(SNO) FROM EMPLOYEE_MASTER")).toInt(), 40);
        QCOMPARE(count(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION_DSC = 'Staff'")), 40);
        // Counting the 'Staff' rows alone would miss an employee that points at another kind of
        // holder.
        QCOMPARE(value(QStringLiteral(
                           "SELECT COUNT(*) FROM EMPLOYEE_MASTER E INNER JOIN ALL_TRANS T ON "
                           "E.ALL_TRANSECTION = T.ALL_TRANSECTION WHERE T.ALL_TRANSECTION_DSC = 'Staff'"))
                     .toInt(),
                 40);

        // An edit and a delete of one employee at once, over ten employees.
        for (int round = 0; round < 10; ++round) {
            const qint64 sno = EmployeeStore().add(sampleRecord(QStringLiteral("RACE"))).sno;
            std::atomic<int> edited{0}, gone{0};
            const auto race = test::runConcurrently(*fx.db, 2, 1, [&](db::Db& conn, int worker, int) {
                if (worker == 1) {
                    // Nothing is caught here: the delete must succeed whether it comes before or
                    // after the edit.
                    EmployeeStore(conn).remove(sno);
                    return;
                }
                try {
                    EmployeeStore(conn).update(sno, sampleRecord(QStringLiteral("EDITED")));
                    ++edited;
                } catch (const EmployeeGone&) {
                    ++gone;
                }
            });
            QVERIFY2(race.failures.isEmpty(), qPrintable(race.failures.join(QLatin1Char('\n'))));
            // The edit either saves before the delete or gets EmployeeGone after it; a sum of 0
            // would mean that it ended in neither way.
            QCOMPARE(edited + gone, 1);
            // Whichever came first, the row must be gone: a late edit must not bring it back.
            QVERIFY(!EmployeeStore().load(sno));
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestEmployeeStore)
#include "tst_employeestore.moc"
