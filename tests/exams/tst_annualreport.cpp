/*
 * Checks the annual marks report at two levels: the rows its query selects and the texts its
 * screen shows. Both tests build the fixture school first and add exam results with result(). The
 * query test runs the built statement through keysOf() and compares short keys, while the screen
 * test drives the form as a user would, first without a session and then with one.
 */
#include "ExamsFixture.h"
#include "exams/AnnualMarksReport.h"
#include "exams/rptStudentMarksAnnual.h"
#include "platform/core/MessageService.h"

#include <QComboBox>
#include <QListWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::exams;
using Fx = telvo::test::ExamsFixture;

namespace {

// Exam results: (key, enrolment, paper, section, session, exam).
void result(qint64 id, qint64 sem, qint64 paper, qint64 section, qint64 sessionId, qint64 exam) {
    // Section and session are given apart from the enrolment, so a row can disagree with it. The
    // marks are in hundredths: 4550 of 10000 is the 45.50 the screen test looks for.
    Fx::run(
        "INSERT INTO STUDENT_MARKS (STUDENT_MARKS_ID, SEM_ID, PAPER_ID, SEMESTER_ID, SESSION_ID, EXAM_ID, "
        "MAX_MARKS, OBTAINED_MARKS, PRESENT) VALUES (:id, :sem, :p, :sec, :ses, :e, 10000, 4550, 'Y')",
        {{":id", id}, {":sem", sem}, {":p", paper}, {":sec", section}, {":ses", sessionId}, {":e", exam}});
}

// Runs the query for the criteria and packs each row into one number, enrolment * 100 + exam:
// enrolment 11 in exam 2 gives 1102. An empty list can mean no rows or no query at all, so the
// missing session is checked on annualMarksQuery() directly.
QList<qint64> keysOf(const AnnualMarksCriteria& c) {
    const auto q = annualMarksQuery(c);
    if (!q)
        return {};
    db::SqlQuery s(q->sql + QStringLiteral(" ORDER BY STUDENT_MARKS.RESULT_ID"));
    for (auto it = q->binds.begin(); it != q->binds.end(); ++it)
        s.bind(it.key(), it.value());
    s.exec();
    QList<qint64> out;
    while (s.next())
        out << s.integer(QStringLiteral("SEM_ID")) * 100 + s.integer(QStringLiteral("EXAM_ID"));
    return out;
}

} // namespace

class TestAnnualReport : public QObject {
    Q_OBJECT
private slots:
    void theQueryKeepsToMatchingRows() {
        Fx fx;
        Fx::run("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME) VALUES (2, '2025-26')");
        Fx::run("INSERT INTO EXAM_MASTER (EXAM_ID, EXAM_NAME) VALUES (1, 'UNIT TEST'), (2, 'FINAL')");
        result(1, Fx::kAnil, Fx::kEnglish, Fx::kSecA, 1, 1);
        result(2, Fx::kAnil, Fx::kEnglish, Fx::kSecA, 1, 2);
        result(3, Fx::kBina, Fx::kHindi, Fx::kSecA, 1, 2);
        result(4, Fx::kBina, Fx::kHindi, Fx::kSecB, 1, 2);  // section differs from the enrolment's
        result(5, Fx::kChand, Fx::kHindi, Fx::kSecA, 2, 2); // session differs from the enrolment's
        // result() leaves RESULT_ID out, and keysOf() sorts by it; without this step the expected
        // order would not be settled.
        Fx::run("UPDATE STUDENT_MARKS SET RESULT_ID = STUDENT_MARKS_ID");

        QCOMPARE(keysOf({1, {}, {}, {}}), (QList<qint64>{1101, 1102, 1202}));
        QCOMPARE(keysOf({1, {2}, {}, {}}), (QList<qint64>{1102, 1202}));
        QCOMPARE(keysOf({1, {1, 2}, {Fx::kSecA}, {Fx::kBina}}), (QList<qint64>{1202}));
        // The only result stored for section B is row 4, and its enrolment is in section A, so
        // nothing is left. Session 2 is empty in the same way because of row 5.
        QCOMPARE(keysOf({1, {}, {Fx::kSecB}, {}}), QList<qint64>{});
        QCOMPARE(keysOf({2, {}, {}, {}}), QList<qint64>{});
        QVERIFY(!annualMarksQuery({std::nullopt, {}, {}, {}}));
        // The picks travel as bound values, never as text in the statement.
        const auto q = annualMarksQuery({1, {7, 8}, {}, {9}});
        QVERIFY(!q->sql.contains(QLatin1String("7")));
        // One value for the session, two for the exams and one for the enrolment; the empty
        // section list adds none.
        QCOMPARE(q->binds.size(), 4);
    }

    void theScreenShowsTheReport() {
        Fx fx;
        ScriptedMessagesGuard msgs;
        Fx::run("INSERT INTO EXAM_MASTER (EXAM_ID, EXAM_NAME) VALUES (1, 'UNIT TEST')");
        result(1, Fx::kAnil, Fx::kEnglish, Fx::kSecA, 1, 1);
        rptStudentMarksAnnual f;
        f.GetReport();
        QVERIFY(msgs->sawText(QStringLiteral("Please select a Session.")));
        auto* s = f.findChild<QComboBox*>(QStringLiteral("cboSession"));
        QVERIFY(s);
        s->setCurrentIndex(s->findText(QStringLiteral("2024-25")));
        QCOMPARE(f.findChild<QListWidget*>(QStringLiteral("lstExam"))->count(), 1);
        f.GetReport();
        QCOMPARE(f.shownRows(), 1);
        const QString texts = f.shownTexts().join(QLatin1Char('\n'));
        QVERIFY(texts.contains(QStringLiteral("EXAM/TEST RESULT OF STUDENTS")));
        QVERIFY(texts.contains(QStringLiteral("SUNRISE PUBLIC SCHOOL")));
        QVERIFY(texts.contains(QStringLiteral("45.50")));
    }
};

QTEST_MAIN(TestAnnualReport)
#include "tst_annualreport.moc"
