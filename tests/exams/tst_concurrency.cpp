#include "ExamsFixture.h"
#include "exams/MarksSheet.h"
#include "exams/ResultRules.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::exams;
using Fx = telvo::test::ExamsFixture;

// Several workstations saving the marks sheets of one section at once: each
// save replaces its paper's sheet whole and rewrites the final results of the
// section. Afterwards every paper holds exactly the rows of one save (or none,
// after an empty sheet), no key repeats, and every enrolment's final result
// agrees with its rows.
class TestConcurrency : public QObject {
    Q_OBJECT
private slots:
    void savingTheSameSheetsAtOnce() {
        Fx fx;
        const QList<qint64> papers{Fx::kEnglish, Fx::kHindi};
        const test::ConcurrentOutcome out =
            test::runConcurrently(fx.t, 6, 6, [&](db::Db& conn, int worker, int round) {
                const qint64 paper = papers[(worker + round) % 2];
                // One mark for the whole sheet, so a mixed sheet shows; every sixth save empties it.
                QList<SheetRow> rows;
                if ((worker * 6 + round) % 6 != 5) {
                    const QString mark = QString::number(20 + worker * 7 + round);
                    for (qint64 sem : {Fx::kAnil, Fx::kBina, Fx::kChand})
                        rows << Fx::row(sem, {QString(), QString(), QString(), QString(), mark});
                }
                MarksWriter(conn).save(Fx::choice(paper), rows);
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        QCOMPARE(out.succeeded, 36);

        expectSound(test::integrity::duplicateNumbers(fx.t.db(), QStringLiteral("MARKSHEET"),
                                                      QStringLiteral("MARKSHEET_ID")));
        for (qint64 paper : papers) {
            const qint64 rows =
                Fx::scalar("SELECT COUNT(*) FROM MARKSHEET WHERE PAPER_ID = :p", {{":p", paper}})
                    .toLongLong();
            QVERIFY2(rows == 0 || rows == 3, qPrintable(QString::number(rows)));
            QVERIFY(Fx::scalar("SELECT COUNT(DISTINCT ANNUAL_MAIN) FROM MARKSHEET WHERE PAPER_ID = :p",
                               {{":p", paper}})
                        .toLongLong() <= 1);
        }
        expectFinalsFollowRows({Fx::kAnil, Fx::kBina, Fx::kChand});
    }

    // Sheets of two sections saved at once, where one enrolment has marks in
    // both (a student of section B sits section A's English paper and his own
    // section's Hindi one):
    // each save rewrites that enrolment's final result as well as its own
    // section's. The saves take turns on the enrolments they share, so the
    // server finds no deadlock, nothing fails and every final result agrees
    // with its rows.
    void sectionsSharingAnEnrolment() {
        Fx fx;
        constexpr qint64 kFarid = 16;
        Fx::student(kFarid, "FARID", "DAY-BOARDERS", "FRESH", Fx::kSecB);
        const test::ConcurrentOutcome out =
            test::runConcurrently(fx.t, 6, 6, [&](db::Db& conn, int worker, int round) {
                // Section A: English and music by turns; section B: Hindi.
                const qint64 paper = (worker + round) % 2 ? Fx::kMusic : Fx::kEnglish;
                // A low mark now and then, so results differ between saves.
                const QString mark = QString::number((worker + round) % 3 == 0 ? 10 : 60 + worker);
                QList<SheetRow> rows;
                if (worker % 2 == 0) {
                    for (qint64 sem : {Fx::kAnil, Fx::kBina, kFarid})
                        rows << Fx::row(sem, {QString(), QString(), QString(), QString(), mark});
                    MarksWriter(conn).save(Fx::choice(paper), rows);
                } else {
                    rows << Fx::row(kFarid, {QString(), QString(), QString(), QString(), mark});
                    MarksWriter(conn).save(Fx::choice(Fx::kHindi, "DAY-BOARDERS", Fx::kSecB), rows);
                }
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        QVERIFY(out.serverDeadlocks <= 0);
        QCOMPARE(out.succeeded, 36);
        expectSound(test::integrity::duplicateNumbers(fx.t.db(), QStringLiteral("MARKSHEET"),
                                                      QStringLiteral("MARKSHEET_ID")));
        QCOMPARE(
            Fx::scalar("SELECT COUNT(*) FROM MARKSHEET WHERE SEM_ID = :s", {{":s", kFarid}}).toLongLong(), 3);
        expectFinalsFollowRows({Fx::kAnil, Fx::kBina, kFarid});
    }

private:
    // Every enrolment's final result follows the rule over all its rows.
    static void expectFinalsFollowRows(const QList<qint64>& sems) {
        for (qint64 sem : sems) {
            db::SqlQuery q(
                QStringLiteral("SELECT RESULT_SUB, FINAL_RESULT FROM MARKSHEET WHERE SEM_ID = :s"));
            q.bind(QStringLiteral(":s"), sem).exec();
            QStringList results, finals;
            while (q.next()) {
                results << q.value(0).toString();
                finals << q.value(1).toString();
            }
            finals.removeDuplicates();
            if (!results.isEmpty())
                QCOMPARE(finals, QStringList{ResultRules::finalResult(results)});
        }
    }
};

QTEST_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
