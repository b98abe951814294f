#include "CirculationFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "library/CatalogueSearch.h"
#include "library/LoanTables.h"
#include "library/MembershipWriter.h"
#include "library/StudentLoanWriter.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::circulation;
namespace integrity = telvo::test::integrity;

namespace {
QString copyStatus(qint64 accessionNo) {
    return value(QStringLiteral("SELECT STATUS_BOOK FROM ACCESSION_MASTER WHERE ACCESSION_NO = :a"),
                 {{":a", accessionNo}})
        .toString();
}
StudentLoan loan(qint64 sem, qint64 copy, const QDate& d, double days = 7) {
    StudentLoan l;
    l.member = sem;
    l.accessionNo = copy;
    l.issued = d;
    l.days = days;
    return l;
}
// Two members (enrolments 1 and 2), an inactive one (3) and three copies.
void seedCounter() {
    seedSchool();
    addStudent(1, QStringLiteral("ASHA"));
    addStudent(2, QStringLiteral("BINA"));
    addStudent(3, QStringLiteral("CHARU"));
    addMember(1, 1);
    addMember(2, 2);
    addMember(3, 3, membership::kInactive);
    addCopy(40);
    addCopy(41, QStringLiteral("GEOMETRY"));
    addCopy(42, QStringLiteral("PHYSICS"));
}
} // namespace

class TestLoans : public QObject {
    Q_OBJECT

private slots:
    // The return table: issued 01-Mar for 7 days.
    void daysLateAndNotice_data() {
        QTest::addColumn<QDate>("returned");
        QTest::addColumn<double>("days");
        QTest::addColumn<double>("late");
        QTest::addColumn<QString>("notice");
        QTest::newRow("same day") << QDate(2024, 3, 1) << 7.0 << -7.0 << "";
        QTest::newRow("on time") << QDate(2024, 3, 8) << 7.0 << 0.0 << "";
        QTest::newRow("late") << QDate(2024, 3, 11) << 7.0 << 3.0 << "This Book is 3 Days Late";
        QTest::newRow("fraction") << QDate(2024, 3, 11) << 7.5 << 2.5 << "This Book is 2.5 Days Late";
    }
    void daysLateAndNotice() {
        QFETCH(QDate, returned);
        QFETCH(double, days);
        QFETCH(double, late);
        QFETCH(QString, notice);
        QCOMPARE(daysLate(QDate(2024, 3, 1), returned, days), late);
        QCOMPARE(lateNotice(late), notice);
    }

    // An issue writes the loan and marks the copy issued; the return closes it
    // with the days late (not clamped), the exact fine, and the copy back on
    // the shelf. A loan with no days counts 0 days issued.
    void issueAndReturn() {
        test::TestDb t;
        seedCounter();
        StudentLoanWriter w;
        const qint64 id = w.issue(loan(1, 40, QDate(2024, 3, 1)));
        QCOMPARE(id, 1);
        QCOMPARE(copyStatus(40), QStringLiteral("I"));
        // The loan names no session (nothing reads its SESSION_ID).
        QVERIFY(value(QStringLiteral("SELECT SESSION_ID FROM STUDENT_BOOK_ISSUE")).isNull());
        QCOMPARE(w.openLoan(1, 40), id);

        ReturnedLoan r = w.giveBack(id, QDate(2024, 3, 1), Money::fromPaise(1250));
        QCOMPARE(r.daysLate, -7.0);
        QCOMPARE(r.notice, QString());
        QCOMPARE(value(QStringLiteral("SELECT FINE_AMOUNT FROM STUDENT_BOOK_ISSUE")).toLongLong(), 1250);
        QCOMPARE(value(QStringLiteral("SELECT OTHER_FINE FROM STUDENT_BOOK_ISSUE")).toDouble(), -7.0);
        QCOMPARE(copyStatus(40), QStringLiteral("A"));
        // A second return of the same loan is refused and changes nothing.
        QVERIFY_THROWS_EXCEPTION(LoanRefused, w.giveBack(id, QDate(2024, 3, 20), Money()));
        QCOMPARE(value(QStringLiteral("SELECT OTHER_FINE FROM STUDENT_BOOK_ISSUE")).toDouble(), -7.0);

        // Late return of a loan whose days are missing.
        const qint64 second = w.issue(loan(2, 41, QDate(2024, 3, 1)));
        run(QStringLiteral("UPDATE STUDENT_BOOK_ISSUE SET DAYS_ISSUE = NULL WHERE BOOK_ISSUE_ID = :i"),
            {{":i", second}});
        r = w.giveBack(second, QDate(2024, 3, 11), Money());
        QCOMPARE(r.daysLate, 10.0);
        QCOMPARE(r.notice, QStringLiteral("This Book is 10 Days Late"));
        // A return before the issue date is refused.
        const qint64 third = w.issue(loan(2, 42, QDate(2024, 3, 5)));
        QVERIFY_THROWS_EXCEPTION(LoanRefused, w.giveBack(third, QDate(2024, 3, 4), Money()));
        QCOMPARE(copyStatus(42), QStringLiteral("I"));
    }

    // Refusals write nothing: an inactive or missing member, days below 1, a
    // copy already out, the same copy to the same member on the same day.
    void issueRefusals() {
        test::TestDb t;
        seedCounter();
        StudentLoanWriter w;
        auto refused = [&](const StudentLoan& l, const QString& message) {
            try {
                w.issue(l);
                QFAIL("the issue was accepted");
            } catch (const LoanRefused& e) {
                QCOMPARE(e.message(), message);
            }
        };
        refused(loan(3, 40, QDate(2024, 3, 1)),
                QStringLiteral("This student is not an active library member."));
        refused(loan(9, 40, QDate(2024, 3, 1)),
                QStringLiteral("This student is not an active library member."));
        refused(loan(1, 40, QDate(2024, 3, 1), 0.5), QStringLiteral("Please Enter Valid Days"));
        QCOMPARE(rows(QStringLiteral("STUDENT_BOOK_ISSUE")), 0);
        QCOMPARE(copyStatus(40), QStringLiteral("A"));

        const qint64 id = w.issue(loan(1, 40, QDate(2024, 3, 1), 1.5));
        QCOMPARE(value(QStringLiteral("SELECT DAYS_ISSUE FROM STUDENT_BOOK_ISSUE")).toDouble(), 1.5);
        refused(loan(2, 40, QDate(2024, 3, 1)),
                QStringLiteral("This book is no longer available; it may have been issued meanwhile."));
        // Returned the same day, the copy is on the shelf, but the same member
        // cannot borrow it again that day; another day it can.
        w.giveBack(id, QDate(2024, 3, 1), Money());
        refused(loan(1, 40, QDate(2024, 3, 1)),
                QStringLiteral("This book can't be issued to same student at same day"));
        QCOMPARE(copyStatus(40), QStringLiteral("A"));
        w.issue(loan(1, 40, QDate(2024, 3, 2)));
        QCOMPARE(rows(QStringLiteral("STUDENT_BOOK_ISSUE")), 2);
        // A copy out of the book bank is not issued either.
        run(QStringLiteral("UPDATE ACCESSION_MASTER SET BANK_STATUS = 'I' WHERE ACCESSION_NO = 41"));
        refused(loan(1, 41, QDate(2024, 3, 1)),
                QStringLiteral("This book is no longer available; it may have been issued meanwhile."));
    }

    // An edit that changes the copy puts the old one back on the shelf;
    // returned loans cannot be edited or deleted; a delete removes only the
    // open loan it names and frees its copy.
    void editAndDelete() {
        test::TestDb t;
        seedCounter();
        StudentLoanWriter w;
        const qint64 old = w.issue(loan(1, 40, QDate(2024, 3, 1)));
        w.giveBack(old, QDate(2024, 3, 5), Money());
        const qint64 id = w.issue(loan(1, 40, QDate(2024, 3, 9)));
        w.change(id, loan(1, 41, QDate(2024, 3, 10), 14));
        QCOMPARE(copyStatus(40), QStringLiteral("A"));
        QCOMPARE(copyStatus(41), QStringLiteral("I"));
        QCOMPARE(value(QStringLiteral("SELECT DAYS_ISSUE FROM STUDENT_BOOK_ISSUE WHERE BOOK_ISSUE_ID = :i"),
                       {{":i", id}})
                     .toDouble(),
                 14.0);
        // Changing to a copy that is out is refused whole: the old copy stays issued.
        w.issue(loan(2, 42, QDate(2024, 3, 10)));
        QVERIFY_THROWS_EXCEPTION(LoanRefused, w.change(id, loan(1, 42, QDate(2024, 3, 10))));
        QCOMPARE(copyStatus(41), QStringLiteral("I"));
        QCOMPARE(w.openLoan(1, 41), id);

        QVERIFY_THROWS_EXCEPTION(LoanRefused, w.change(old, loan(1, 40, QDate(2024, 3, 2))));
        QVERIFY_THROWS_EXCEPTION(LoanRefused, w.remove(old));
        w.remove(id);
        QCOMPARE(copyStatus(41), QStringLiteral("A"));
        QCOMPARE(rows(QStringLiteral("STUDENT_BOOK_ISSUE"), QStringLiteral("SEM_ID = 1")), 1); // history kept
        QVERIFY_THROWS_EXCEPTION(LoanRefused, w.remove(id));
    }

    // Workstations issuing the same copies at once: exactly one open loan per
    // copy, the copy marked issued, every other attempt refused cleanly.
    void twoWorkstationsIssueOneCopy() {
        test::TestDb t;
        seedCounter();
        // Four workstations issue each of the three copies at once.
        const test::ConcurrentOutcome first =
            test::runConcurrently(t, 4, 3, [](db::Db& conn, int worker, int round) {
                StudentLoanWriter(conn).issue(loan(1 + worker % 2, 40 + round, QDate(2024, 3, 1 + worker)));
            });
        QVERIFY2(first.failures.isEmpty(), qPrintable(first.failures.join(QLatin1Char('\n'))));
        QCOMPARE(first.succeeded, 3);
        QCOMPARE(first.refusals.size(), 9);
        for (qint64 copy : {40, 41, 42}) {
            QCOMPARE(rows(QStringLiteral("STUDENT_BOOK_ISSUE"), QStringLiteral("ACCESSION_NO = :a"),
                          {{":a", copy}}),
                     1);
            QCOMPARE(copyStatus(copy), QStringLiteral("I"));
        }
        // Then they return and issue the copies again, racing each other.
        const test::ConcurrentOutcome second =
            test::runConcurrently(t, 4, 6, [](db::Db& conn, int worker, int round) {
                StudentLoanWriter w(conn);
                const qint64 copy = 40 + (worker + round) % 3;
                const qint64 open =
                    db::SqlQuery::scalar(conn,
                                         QStringLiteral("SELECT MAX(BOOK_ISSUE_ID) FROM STUDENT_BOOK_ISSUE "
                                                        "WHERE ACCESSION_NO = :a AND RETURN_DATE IS NULL"),
                                         {{QStringLiteral(":a"), copy}})
                        .toLongLong();
                if (open)
                    w.giveBack(open, QDate(2024, 4, 1), Money::fromPaise(500));
                w.issue(loan(1 + worker % 2, copy, QDate(2024, 4, 2 + worker * 6 + round)));
            });
        QVERIFY2(second.failures.isEmpty(), qPrintable(second.failures.join(QLatin1Char('\n'))));
        QVERIFY(!second.sawDeadlock());
        QVERIFY(second.succeeded > 0);
        QCOMPARE(second.succeeded + second.refusals.size(), 24);
        for (qint64 copy : {40, 41, 42}) {
            const qint64 open =
                rows(QStringLiteral("STUDENT_BOOK_ISSUE"),
                     QStringLiteral("ACCESSION_NO = :a AND RETURN_DATE IS NULL"), {{":a", copy}});
            QVERIFY(open <= 1);
            QCOMPARE(copyStatus(copy), open ? QStringLiteral("I") : QStringLiteral("A"));
        }
        QCOMPARE(integrity::duplicateNumbers(t.db(), QStringLiteral("STUDENT_BOOK_ISSUE"),
                                             QStringLiteral("BOOK_ISSUE_ID")),
                 QStringList());
    }

    // The catalogue sees the loans: the copy's holder while it is out, and a
    // copy once lent stays on its bill even after its return.
    void catalogueSeesLoans() {
        test::TestDb t;
        seedCounter();
        const qint64 id = StudentLoanWriter().issue(loan(1, 40, QDate(2024, 3, 1)));
        const QList<CopyHolder> h = CatalogueSearch().holders(40);
        QCOMPARE(h.size(), 1);
        QCOMPARE(h[0].student, QStringLiteral("1 / ASHA"));
        QCOMPARE(h[0].source, QStringLiteral("Library"));
        QCOMPARE(h[0].issued, QDate(2024, 3, 1));
        StudentLoanWriter().giveBack(id, QDate(2024, 3, 2), Money());
        QVERIFY(CatalogueSearch().holders(40).isEmpty());
        const BillSeries series = BillSeries::library(QStringLiteral("SCHOOL"));
        QVERIFY(everLent(t.db(), series, 40));
        QVERIFY(!everLent(t.db(), series, 41));
    }

    // A membership with a book out cannot be deleted; the loan writer and
    // the membership writer agree on what an open loan is.
    void membershipDeleteSeesIssuedBook() {
        test::TestDb t;
        seedCounter();
        const qint64 id = StudentLoanWriter().issue(loan(1, 40, QDate(2024, 3, 1)));
        QVERIFY_THROWS_EXCEPTION(MembershipRefused, MembershipWriter().remove(1));
        StudentLoanWriter().giveBack(id, QDate(2024, 3, 2), Money());
        MembershipWriter().remove(1);
        QVERIFY(!MembershipWriter().read(1));
    }
};

QTEST_MAIN(TestLoans)
#include "tst_loans.moc"
