/*
 * Tests the appointments diary and the birthday list, first through their data classes and then
 * through the two screens built on them. Each test function gets its own database and message
 * recorder from init(), so the expected keys and row counts start from a known state. Tests write
 * through Diary or through direct SQL, then read the tables back with SQL or look at the widgets
 * by object name. Dates are passed in as fixed values, so results don't depend on the day the
 * tests run.
 */
#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"
#include "tools/Birthdays.h"
#include "tools/Diary.h"
#include "tools/frmBirthday.h"
#include "tools/frmReminder.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

using namespace telvo;
using namespace telvo::test;
using namespace telvo::tools;

namespace {
int run(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::run(sql, binds);
}
QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}
// Counts the rows, not the texts, so a second row for the same day shows up as 2 and a deleted day
// as 0.
int diaryRows(const QDate& d) {
    return value(QStringLiteral("SELECT COUNT(*) FROM DAILY_DIARY WHERE R_Date = :d"),
                 {{QStringLiteral("d"), d}})
        .toInt();
}
} // namespace

// The appointments diary (one row a day, whoever saves it) and the students'
// birthdays of a day.
class TestDiaryBirthdays : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Declared after db, so it is also destroyed first if cleanup() has not already reset both.
    std::unique_ptr<ScriptedMessagesGuard> msgs;
    // The first star reaches the guard and the second the messages it holds, so this is valid only
    // between init() and cleanup().
    ScriptedMessages& shown() { return **msgs; }

    // Two firms' classes; students born on 5 December (one per status of
    // interest), on 29 February and on 15 December.
    void seedStudents() {
        test::TestDb::addFirms({2});
        run(QStringLiteral(
            "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (1, 'FIRST', "
            "1), (2, 'SECOND', 2)"));
        run(QStringLiteral(
            "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES (1, 1, 'A'), "
            "(2, 2, 'B')"));
        struct S {
            int id;
            const char* name;
            const char* birthDay;
            int course;
            const char* status;
        };
        // On 5 December only ASHA and BHANU are expected: "FAIL" still counts, while CHETAN's "TC"
        // and FARAH's missing status do not. BHANU's lower-case month tests the matching. Changing
        // a row here changes the counts expected in birthdaysOfADay().
        const S students[] = {{1, "ASHA", "5-December", 1, "FRESH"},  {2, "BHANU", "5-december", 2, "FAIL"},
                              {3, "CHETAN", "5-December", 1, "TC"},   {4, "DEEPA", "29-February", 1, "FRESH"},
                              {5, "EKTA", "15-December", 1, "FRESH"}, {6, "FARAH", "5-December", 2, nullptr}};
        for (const S& s : students) {
            run(QStringLiteral(
                    "INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME, BIRTH_DAY, PHONE1) VALUES "
                    "(:id, :n, :b, NULL)"),
                {{QStringLiteral("id"), s.id},
                 {QStringLiteral("n"), QLatin1String(s.name)},
                 {QStringLiteral("b"), QLatin1String(s.birthDay)}});
            // One value serves two columns twice over: :id is both enrolment and student, and :c
            // is both course and semester. This works because semester 1 belongs to course 1 and
            // semester 2 to course 2.
            run(QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, SEMESTER_ID, "
                               "STUDENT_STATUS) VALUES (:id, :id, :c, :c, :st)"),
                {{QStringLiteral("id"), s.id},
                 {QStringLiteral("c"), s.course},
                 {QStringLiteral("st"), s.status ? QVariant(QLatin1String(s.status)) : QVariant()}});
        }
    }

private slots:
    void init() {
        db = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessagesGuard>();
    }
    // Qt Test calls this after a failed test too, so the next one never inherits rows or messages.
    void cleanup() {
        msgs.reset();
        db.reset();
    }

    // Saving a day twice keeps its one row and key; only blanks are trimmed;
    // an all-blank save deletes the day; a blank save of an empty day is harmless.
    void diarySaveAndDelete() {
        Diary diary;
        const QDate day(2026, 3, 5);
        diary.save(day,
                   DiaryDay{QStringLiteral("  meet board  "), QStringLiteral("\n"), QString(), QString()});
        diary.save(day, DiaryDay{QStringLiteral("meet board at 10"), QStringLiteral("\n"),
                                 QStringLiteral(" r "), QString()});
        QCOMPARE(diaryRows(day), 1);
        // No WHERE is needed while the table holds one row. Key 1 shows that the second save kept
        // the row of the first.
        QCOMPARE(value(QStringLiteral("SELECT R_ID FROM DAILY_DIARY")).toInt(), 1);
        const std::optional<DiaryDay> got = diary.day(day);
        QVERIFY(got);
        QCOMPARE(got->reminder1, QStringLiteral("meet board at 10"));
        // A lone line break is not a blank, so it is stored unchanged.
        QCOMPARE(got->reminder2, QStringLiteral("\n"));
        QCOMPARE(got->remark1, QStringLiteral("r"));

        // Saved before the first day is emptied, so the checks below also show that deleting one
        // day leaves its neighbour alone.
        diary.save(day.addDays(1), DiaryDay{QStringLiteral("x"), {}, {}, {}});
        // A new key, above every one given before.
        QVERIFY(value(QStringLiteral("SELECT R_ID FROM DAILY_DIARY WHERE R_Date = :d"),
                      {{QStringLiteral("d"), day.addDays(1)}})
                    .toInt() > 1);
        diary.save(day, DiaryDay{QStringLiteral("   "), {}, QStringLiteral(" "), {}});
        QCOMPARE(diaryRows(day), 0);
        QCOMPARE(diaryRows(day.addDays(1)), 1);
        diary.save(day, DiaryDay{});
        QCOMPARE(diaryRows(day), 0);
    }

    // The screen greets on a day with an entry, edits another day, returns to
    // today; a failed save keeps the typed texts and the editing state.
    void reminderScreen() {
        const QDate today(2026, 3, 5);
        // The entry must exist before the screen is built, because the greeting is expected
        // straight after construction.
        Diary().save(today, DiaryDay{QStringLiteral("staff meeting"), {}, {}, {}});
        frmReminder s(nullptr, today);
        QVERIFY(shown().sawText(QStringLiteral("You have Appointments today")));
        auto* r1 = s.findChild<QPlainTextEdit*>(QStringLiteral("txtReminder1"));
        QCOMPARE(r1->toPlainText(), QStringLiteral("staff meeting"));
        QVERIFY(!s.findChild<QWidget*>(QStringLiteral("fraEntry"))->isEnabled());

        // The same button has two roles: this click starts editing, and a click while editing
        // saves.
        s.clickAdd();
        QVERIFY(s.editing());
        s.findChild<QDateEdit*>(QStringLiteral("dtpToday"))->setDate(today.addDays(2));
        QCOMPARE(r1->toPlainText(), QString()); // no entry that day
        r1->setPlainText(QStringLiteral("exam duty"));
        // With the table renamed away the next save must fail. Renaming it back lets the same
        // typed text be saved by another click, without retyping.
        db::Db::main().exec(QStringLiteral("ALTER TABLE DAILY_DIARY RENAME TO DAILY_DIARY_AWAY"));
        s.clickAdd();
        QVERIFY(s.editing());
        QCOMPARE(shown().last()->title, QStringLiteral("Error Prompt"));
        QCOMPARE(r1->toPlainText(), QStringLiteral("exam duty"));
        db::Db::main().exec(QStringLiteral("ALTER TABLE DAILY_DIARY_AWAY RENAME TO DAILY_DIARY"));
        s.clickAdd();
        QVERIFY(!s.editing());
        QCOMPARE(diaryRows(today.addDays(2)), 1);
        // The save went to 7 March, yet the screen is back on 5 March with that day's text loaded
        // again.
        QCOMPARE(s.findChild<QDateEdit*>(QStringLiteral("dtpToday"))->date(), today);
        QCOMPARE(r1->toPlainText(), QStringLiteral("staff meeting"));
    }

    // Several workstations saving the same new day at once leave one row.
    void sameNewDayFromManyWorkstations() {
        const QDate day(2026, 7, 1);
        // Four workers with three rounds each make 12 saves, each through the connection handed to
        // the lambda. All must succeed, although only the first can find the day empty.
        const ConcurrentOutcome out = runConcurrently(*db, 4, 3, [&](db::Db& conn, int worker, int round) {
            Diary(conn).save(day, DiaryDay{QStringLiteral("w%1 r%2").arg(worker).arg(round), {}, {}, {}});
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(out.succeeded, 12);
        QCOMPARE(diaryRows(day), 1);
    }

    // "5-December" on 5 December whatever the case stored; students of both
    // firms; a "TC" and a status-less enrolment left out; 29 February only
    // on a leap year.
    void birthdaysOfADay() {
        seedStudents();
        // The key has no leading zero and uses the full English month name, the form the seeded
        // rows hold.
        QCOMPARE(birthdayKey(QDate(2026, 12, 5)), QStringLiteral("5-December"));
        Birthdays b;
        const QList<BirthdayEntry> list = b.forDay(QDate(2026, 12, 5));
        QStringList texts;
        for (const BirthdayEntry& e : list)
            texts << e.text;
        // The lists are compared in order, so this also fixes ASHA before BHANU, which the row
        // numbers picked below rely on.
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("ASHA (FIRST - A)"), QStringLiteral("BHANU (SECOND - B)")}));
        QCOMPARE(b.countForDay(QDate(2026, 12, 5)), 2);
        // 2027 has no 29 February, and DEEPA must not be moved to 1 March instead.
        QCOMPARE(b.countForDay(QDate(2027, 3, 1)), 0);
        QCOMPARE(b.countForDay(QDate(2028, 2, 29)), 1);

        frmBirthday s(nullptr, QDate(2026, 12, 5));
        QCOMPARE(s.names()->count(), 2);
        s.pickRow(1); // BHANU: no "FRESH" enrolment, no phone
        // The list text shows BHANU's class as "SECOND - B", but this box stays at "*" because her
        // status is "FAIL".
        QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtClass"))->text(), QStringLiteral("*"));
        QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtBday"))->text(), QStringLiteral("*"));
        s.pickRow(0);
        QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtClass"))->text(), QStringLiteral("FIRST - A"));
        s.setDate(QDate(2026, 12, 15));
        s.clickRefresh();
        QCOMPARE(s.names()->count(), 1);
        // Only EKTA is listed now. The name box shows "*" because no row has been picked since the
        // refresh, so ASHA's details must not linger.
        QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtName"))->text(), QStringLiteral("*"));
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestDiaryBirthdays)
#include "tst_diarybirthdays.moc"
