#include "../library/CirculationFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "library/MembershipWriter.h"
#include "library/StudentLoanWriter.h"
#include "students/ClassUpgrade.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::test::circulation;

namespace {
constexpr int kRounds = 6;
constexpr qint64 kFirstPupil = 40; // enrolments 40..45, one upgraded per round
constexpr qint64 kNextSection = 21;

qint64 pupil(int round) {
    return kFirstPupil + round;
}
} // namespace

// The library's writers and the class upgrade on one school at once: two
// workstations save the pupils' memberships again, two lend and take back
// copies to them, one upgrades them one by one, each on the enrolments the
// others work on. Every one takes the enrolment before its membership row and
// its series last, so the server finds no deadlock, nothing fails, and what is
// left names only rows that exist.
class TestCirculationLoad : public QObject {
    Q_OBJECT
private slots:
    void membershipsLoansAndUpgradeAtOnce() {
        test::TestDb t;
        seedSchool();
        for (int r = 0; r < kRounds; ++r) {
            addStudent(pupil(r), QStringLiteral("PUPIL %1").arg(r));
            addMember(pupil(r), 100 + r);
        }
        for (int w = 0; w < 2; ++w)
            for (int r = 0; r < kRounds; ++r)
                addCopy(500 + w * 10 + r);

        const QString notMember = library::Borrowers::students().notMember;
        const test::ConcurrentOutcome out =
            test::runConcurrently(t, 5, kRounds, [&](db::Db& conn, int w, int round) {
                switch (w) {
                case 0:
                case 1: {
                    // The membership screen saves the pupil's membership again.
                    library::Membership m;
                    m.prefix = QStringLiteral("L");
                    m.number = double(200 + w * 10 + round);
                    m.numberText = QStringLiteral("L-%1").arg(200 + w * 10 + round);
                    m.date = QDate(2024, 6, 1);
                    library::MembershipWriter(conn).replace(pupil((round + w) % kRounds), m);
                    break;
                }
                case 2:
                case 3: {
                    library::StudentLoanWriter loans(conn);
                    library::Loan loan;
                    loan.member = pupil((round + w) % kRounds);
                    loan.accessionNo = 500 + (w - 2) * 10 + round;
                    loan.issued = QDate(2024, 7, 1);
                    loan.days = 7;
                    const qint64 id = loans.issue(loan);
                    loans.giveBack(id, QDate(2024, 7, 3), Money());
                    break;
                }
                default:
                    students::ClassUpgrade(conn).run({pupil(round)}, {kSession, kNextSection});
                    break;
                }
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        if (t.backend() == db::Backend::PostgreSQL)
            QCOMPARE(out.serverDeadlocks, 0);
        // A loan to a pupil already upgraded is refused in words: an upgraded
        // membership lends nothing until the library takes it up again.
        for (const QString& r : out.refusals)
            QVERIFY2(r.endsWith(notMember), qPrintable(r));
        QCOMPARE(out.succeeded + out.refusals.size(), 5 * kRounds);

        QCOMPARE(
            rows(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("UPPER(STUDENT_STATUS) = 'UPGRADED'")),
            qint64(kRounds));
        // Every upgraded pupil's new enrolment carries one membership row.
        QCOMPARE(
            rows(QStringLiteral("STUDENT_LIB_REG"),
                 QStringLiteral("SEM_ID IN (SELECT SEM_ID FROM STUDENT_SEM_DETAILS WHERE SEMESTER_ID = 21)")),
            qint64(kRounds));
        // Every copy is back on the shelf and no loan stays open.
        QCOMPARE(rows(QStringLiteral("STUDENT_BOOK_ISSUE"), QStringLiteral("RETURN_DATE IS NULL")), 0);
        QCOMPARE(rows(QStringLiteral("ACCESSION_MASTER"), QStringLiteral("STATUS_BOOK <> 'A'")), 0);
        expectSound(test::integrity::duplicateNumbers(t.db(), QStringLiteral("STUDENT_LIB_REG"),
                                                      QStringLiteral("LIB_REG_ID")));
        expectSound(test::integrity::pointingNowhere(t.db()));
    }

    // The upgrade moves several pupils a run (listed against the order of
    // their keys, so its locks are taken in key order, not the list's) while
    // three workstations save those pupils' memberships again, the very ones
    // the run is moving among them: the run takes the enrolments, then the
    // series, then the membership rows, as the membership writer takes its
    // membership, the enrolment, the series and the rows, so the server finds
    // no deadlock and every moved pupil's new enrolment has one "Inactive" copy.
    void sectionUpgradeAgainstMembershipSaves() {
        test::TestDb t;
        seedSchool();
        constexpr int kPupils = 8, kRuns = 4, kPerRun = kPupils / kRuns;
        for (int p = 0; p < kPupils; ++p) {
            addStudent(pupil(p), QStringLiteral("PUPIL %1").arg(p));
            addMember(pupil(p), 100 + p);
        }
        const test::ConcurrentOutcome out =
            test::runConcurrently(t, 4, kRuns, [&](db::Db& conn, int w, int round) {
                if (w == 0) {
                    QVector<qint64> listed;
                    for (int i = kPerRun - 1; i >= 0; --i)
                        listed << pupil(round * kPerRun + i);
                    students::ClassUpgrade(conn).run(listed, {kSession, kNextSection});
                    return;
                }
                library::Membership m;
                m.prefix = QStringLiteral("L");
                m.number = double(300 + w * 10 + round);
                m.numberText = QStringLiteral("L-%1").arg(300 + w * 10 + round);
                m.date = QDate(2024, 6, 1);
                library::MembershipWriter(conn).replace(pupil((round * kPerRun + w - 1) % kPupils), m);
            });
        QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
                 qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        if (t.backend() == db::Backend::PostgreSQL)
            QCOMPARE(out.serverDeadlocks, 0);
        QCOMPARE(out.succeeded, 4 * kRuns);
        QCOMPARE(
            rows(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("UPPER(STUDENT_STATUS) = 'UPGRADED'")),
            qint64(kPupils));
        QCOMPARE(rows(QStringLiteral("STUDENT_LIB_REG"),
                      QStringLiteral("REG_STATUS = 'Inactive' AND SEM_ID IN (SELECT SEM_ID FROM "
                                     "STUDENT_SEM_DETAILS WHERE SEMESTER_ID = 21)")),
                 qint64(kPupils));
        expectSound(test::integrity::duplicateNumbers(t.db(), QStringLiteral("STUDENT_LIB_REG"),
                                                      QStringLiteral("LIB_REG_ID")));
        expectSound(test::integrity::pointingNowhere(t.db()));
    }
};

QTEST_MAIN(TestCirculationLoad)
#include "tst_circulation.moc"
