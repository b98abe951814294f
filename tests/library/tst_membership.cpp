#include "CirculationFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "library/MembershipWriter.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/Transaction.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::circulation;
namespace integrity = telvo::test::integrity;

class TestMembership : public QObject {
    Q_OBJECT

private slots:
    void numberText_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << " L "
                               << "12"
                               << "L-12";
        QTest::newRow("leading zeros kept") << "L"
                                            << "007"
                                            << "L-007";
        QTest::newRow("no prefix") << ""
                                   << "5"
                                   << "-5";
        QTest::newRow("zero") << "L"
                              << "0"
                              << "";
        QTest::newRow("empty") << "L"
                               << ""
                               << "";
    }
    void numberText() {
        QFETCH(QString, prefix);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QCOMPARE(membershipNumberText(prefix, typed), text);
    }

    // A replace deletes the enrolment's rows and writes one new row with a new
    // key, the student's account holder number and the stamp.
    void replaceWritesOneRow() {
        test::TestDb t;
        seedSchool();
        addStudent(1, QStringLiteral("ASHA"));
        MembershipWriter w;
        Membership m;
        m.prefix = QStringLiteral("L");
        m.number = 12;
        m.numberText = QStringLiteral("L-12");
        m.date = QDate(2024, 4, 2);
        m.formFee = Money::fromPaise(1250);
        m.membershipFee = Money::fromPaise(10000);
        const qint64 first = w.replace(1, m);
        const qint64 second = w.replace(1, m);
        QVERIFY(second != first);
        QCOMPARE(rows(QStringLiteral("STUDENT_LIB_REG")), 1);
        const auto got = w.read(1);
        QVERIFY(got);
        QCOMPARE(got->id, second);
        QCOMPARE(got->holder, 5001);
        QCOMPARE(got->numberText, QStringLiteral("L-12"));
        QCOMPARE(got->status, membership::kActive);
        QCOMPARE(got->date, QDate(2024, 4, 2));
        QCOMPARE(got->formFee, Money::fromPaise(1250));
        QCOMPARE(value(QStringLiteral("SELECT MB_No FROM STUDENT_LIB_REG")).toString(),
                 QStringLiteral("MB1"));
        // An enrolment that is gone is refused and nothing is written.
        QVERIFY_THROWS_EXCEPTION(db::DbError, w.replace(99, m));
        QCOMPARE(rows(QStringLiteral("STUDENT_LIB_REG")), 1);
    }

    // The class upgrade's copy over its work table: the row goes to the new
    // enrolment as "Inactive" (form fee 0, membership fee kept) and the old one
    // is retired as "UPGRADED"; an enrolment without membership carries nothing
    // over and takes no key.
    void upgradeCarriesOverInactive() {
        test::TestDb t;
        seedSchool();
        addStudent(1, QStringLiteral("ASHA"));
        addStudent(2, QStringLiteral("ASHA"), 20, 21, 1001);
        addMember(1, 7);
        addStudent(3, QStringLiteral("BINA"));
        addStudent(4, QStringLiteral("BINA"), 20, 21, 1003);
        MembershipWriter w;
        {
            db::Transaction tx;
            run(db::Db::main().dialect().createTempTable() +
                QStringLiteral(
                    " UPGRADE_WORK (OLD_SEM_ID INTEGER NOT NULL PRIMARY KEY, NEW_SEM_ID INTEGER NOT "
                    "NULL, OLD_LIB_REG_ID INTEGER, NEW_LIB_REG_ID INTEGER)"));
            const QHash<qint64, qint64> first =
                w.lockRowsToCarry(QStringLiteral("SELECT 1 UNION ALL SELECT 3"));
            QCOMPARE(first.size(), 1);
            const qint64 key =
                db::KeyAllocator::next(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("LIB_REG_ID"));
            run(QStringLiteral("INSERT INTO UPGRADE_WORK VALUES (1, 2, :old, :new), (3, 4, NULL, NULL)"),
                {{QStringLiteral(":old"), first.value(1)}, {QStringLiteral(":new"), key}});
            QCOMPARE(w.carryOverOnUpgrade(QStringLiteral("UPGRADE_WORK")), 1);
            run(QStringLiteral("DROP TABLE UPGRADE_WORK"));
            tx.commit();
        }
        const auto next = w.read(2);
        QVERIFY(next);
        QCOMPARE(next->status, membership::kInactive);
        QCOMPARE(next->numberText, QStringLiteral("L-7"));
        QCOMPARE(next->number, 7.0);
        QCOMPARE(next->prefix, QStringLiteral("L"));
        QCOMPARE(next->date, QDate(2024, 4, 1));
        QCOMPARE(next->formFee, Money());
        QCOMPARE(next->membershipFee, Money::fromPaise(5000));
        QCOMPARE(next->holder, 5001); // the old enrolment's account holder
        QCOMPARE(w.read(1)->status, membership::kUpgraded);
        QVERIFY(!w.read(4));
        QCOMPARE(rows(QStringLiteral("STUDENT_LIB_REG")), 2);
    }

    // The re-admission retires the student's "Active" row and gives the new
    // enrolment its number as "Inactive", no fees; no active row gives 0 and
    // empty texts.
    void readmissionCarriesTheNumber() {
        test::TestDb t;
        seedSchool();
        addStudent(1, QStringLiteral("ASHA"));
        addStudent(2, QStringLiteral("ASHA"), 10, 11, 1001);
        addMember(1, 9);
        MembershipWriter w;
        w.carryOverOnReadmission(1001, 2, QDate(2025, 4, 1));
        QCOMPARE(w.read(1)->status, membership::kReadmission);
        const auto next = w.read(2);
        QCOMPARE(next->status, membership::kInactive);
        QCOMPARE(next->numberText, QStringLiteral("L-9"));
        QCOMPARE(next->membershipFee, Money());
        QCOMPARE(next->date, QDate(2025, 4, 1));

        addStudent(3, QStringLiteral("BINA"));
        addStudent(4, QStringLiteral("BINA"), 10, 11, 1003);
        addMember(3, 4, membership::kUpgraded);
        w.carryOverOnReadmission(1003, 4, QDate(2025, 4, 1));
        QCOMPARE(w.read(3)->status, membership::kUpgraded);
        QCOMPARE(w.read(4)->number, 0.0);
        QCOMPARE(w.read(4)->numberText, QString());
        QCOMPARE(w.read(4)->prefix, QString());
    }

    // A membership with a book still out cannot be deleted; once the book is
    // back it can.
    void deleteRefusedWhileBooksAreOut() {
        test::TestDb t;
        seedSchool();
        addStudent(1, QStringLiteral("ASHA"));
        addMember(1, 3);
        addCopy(40);
        addLoan(1, 1, 40, QDate(2024, 5, 1), 7);
        MembershipWriter w;
        QVERIFY(w.hasOpenLoans(1));
        QVERIFY_THROWS_EXCEPTION(MembershipRefused, w.remove(1));
        QCOMPARE(rows(QStringLiteral("STUDENT_LIB_REG")), 1);
        run(QStringLiteral("UPDATE STUDENT_BOOK_ISSUE SET RETURN_DATE = :d"), {{":d", QDate(2024, 5, 3)}});
        w.remove(1);
        QCOMPARE(rows(QStringLiteral("STUDENT_LIB_REG")), 0);
        w.remove(1); // nothing left: deletes nothing, no error
    }

    // Several workstations replace, carry over and delete the memberships of
    // the same enrolments at once: each enrolment keeps at most one row and
    // every key is unique.
    void writersAtOnce() {
        test::TestDb t;
        seedSchool();
        for (int s = 1; s <= 4; ++s)
            addStudent(s, QStringLiteral("S%1").arg(s));
        const test::ConcurrentOutcome out =
            test::runConcurrently(t, 6, 12, [](db::Db& conn, int worker, int round) {
                MembershipWriter w(conn);
                const qint64 sem = 1 + (worker + round) % 4;
                Membership m;
                m.prefix = QStringLiteral("W");
                m.number = worker * 100 + round;
                m.numberText = QStringLiteral("W-%1").arg(m.number);
                switch ((worker + round) % 3) {
                case 0:
                case 1:
                    w.replace(sem, m);
                    break;
                default:
                    w.remove(sem);
                }
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        QCOMPARE(out.succeeded, 72);
        QCOMPARE(
            integrity::duplicateNumbers(t.db(), QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("SEM_ID")),
            QStringList());
        QCOMPARE(integrity::duplicateNumbers(t.db(), QStringLiteral("STUDENT_LIB_REG"),
                                             QStringLiteral("LIB_REG_ID")),
                 QStringList());
    }
};

QTEST_MAIN(TestMembership)
#include "tst_membership.moc"
