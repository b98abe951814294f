/*
 * Checks how requisitions from students and staff are saved, changed, deleted, searched and
 * numbered, against a test database that each database test creates for itself and fills through
 * setUp. Most tests build a Requisition with student(), pass it to a RequisitionWriter made for
 * one subject, and then read the table with plain SQL, so that the writer is not judged by its own
 * load. The current firm and the audit stamp come from the global session, which setUp sets anew
 * and the search test switches midway. Refusals arrive as RequisitionRefused exceptions. The last
 * test runs several writers at once on connections of their own.
 */
#include "fixtures/Concurrency.h"
#include "fixtures/NonNumbers.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/MasterScreen.h"
#include "requisitions/Requisitions.h"
#include "requisitions/Screens.h"

#include <QLineEdit>
#include <QSet>
#include <QtTest>
#include <algorithm>

using namespace telvo;
using namespace telvo::requisitions;
using db::SqlQuery;

namespace {

// A NULL or a missing row reads as 0 here, because toLongLong turns an empty QVariant into 0. The
// helper also serves for reading one whole-number column, not just for COUNT(*).
qint64 count(const QString& sql, const QVariantMap& binds = {}) {
    return SqlQuery::scalar(sql, binds).toLongLong();
}

// Two firms: classes 1 (firm 1) and 2 (firm 2), each with a section;
// enrolments 11 (firm 1, status NEW), 12 (firm 2), 13 (firm 1, TC) and 14
// (firm 1, no status). Heads 1 STUDENT, 2 STAFF, 3 BOTH. Employees 21 (firm 1)
// and 22 (firm 2).
void setUp() {
    // The tests lean on these values: the searches take their firm from the session, and
    // saveAndRefusals expects MB-1 in the saved row.
    session().currentFirmId = 1;
    session().currentUserId = QStringLiteral("7");
    session().audit.mbNo = QStringLiteral("MB-1");
    SqlQuery::run(QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, FIRM_NAME) VALUES (2, 'B')"));
    // From here on parents go in before the rows that name them: courses before semesters,
    // students and semesters before enrolments, designation and group before employees. A database
    // that enforces foreign keys would refuse another order.
    SqlQuery::run(QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES "
                                 "(1, 'FIRST', 1), (2, 'SECOND', 2)"));
    SqlQuery::run(QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES "
                                 "(1, 1, 'A'), (2, 2, 'A')"));
    SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME) VALUES (1, 'ASHA'), "
                                 "(2, 'BINA'), (3, 'CHANDU'), (4, 'DEEPA')"));
    // Each of 12, 13 and 14 differs from 11 in what should hide it: another firm, a status of TC,
    // no status at all. A search in firm 1 that gives 11 alone has therefore applied all three
    // rules.
    SqlQuery::run(QStringLiteral(
        "INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, SEMESTER_ID, REG_NO, "
        "STUDENT_STATUS) "
        "VALUES (11, 1, 1, 1, 'R1', 'NEW'), (12, 2, 2, 2, 'R2', 'NEW'), (13, 3, 1, 1, 'R3', 'TC'), "
        "(14, 4, 1, 1, 'R4', NULL)"));
    SqlQuery::run(QStringLiteral("INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME, REQ_TYPE) VALUES "
                                 "(1, 'BONAFIDE', 'STUDENT'), (2, 'LEAVE', 'STAFF'), (3, 'OTHER', 'BOTH')"));
    SqlQuery::run(
        QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER')"));
    SqlQuery::run(QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, "
                                 "EMP_GROUP) VALUES (1, 'T', 'TEACHING')"));
    SqlQuery::run(QStringLiteral(
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (1, 'PERMANENT')"));
    SqlQuery::run(QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (101, "
                                 "'Staff'), (102, 'Staff')"));
    // Both employee codes begin with 50 and both employees share one designation, so only the firm
    // can tell them apart in a search.
    SqlQuery::run(QStringLiteral(
        "INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, EMP_GROUP_ID, "
        "RECR_ID, LEDGER_ID, CITY_ID, NAME) VALUES (21, 1, 501, 101, 1, 1, 1, 9, 1, 'RAJ'), "
        "(22, 2, 502, 102, 1, 1, 1, 9, 1, 'RANI')"));
}

// Builds an unsaved requisition that passes the blank checks as it stands; a test then spoils or
// replaces one value. It serves for staff too, with a staff head and an employee's SNO in place of
// the enrolment: student("7/2011", 2, 21). The head's name stays BONAFIDE whichever head is
// passed.
Requisition student(const QString& formNo, int head = 1, qint64 sem = 11) {
    Requisition r;
    r.subjectId = sem;
    r.headId = head;
    r.headName = QStringLiteral("BONAFIDE");
    r.formNo = formNo;
    r.date = QDate(2010, 5, 3);
    r.status = QStringLiteral("Pending");
    // The blanks around the name are deliberate: saveAndRefusals expects the stored value to be
    // trimmed to ADMIN.
    r.checkedBy = QStringLiteral(" ADMIN ");
    r.description = QStringLiteral("needs a certificate");
    return r;
}

} // namespace

class TestRequisitions : public QObject {
    Q_OBJECT
private slots:
    // The rows spell out the reading rule: blanks are skipped, and reading stops at the first
    // character that cannot continue the number. " 1 2.5x" gives 12.5, the second point ends
    // "3.1.4" at 3.1, and "A-15" stops at once and gives 0, not 15.
    void formNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("number and year") << "15/2010" << 15.0;
        QTest::newRow("letters first") << "A-15" << 0.0;
        QTest::newRow("blanks inside") << " 1 2.5x" << 12.5;
        QTest::newRow("two points") << "3.1.4" << 3.1;
        QTest::newRow("sign") << "-7" << -7.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void formNumbers() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE allows doubles a tiny relative difference, so 3.1 need not match to the last
        // bit, while an expected 0 matches only zero.
        QCOMPARE(floatColumnNumber(text), value);
    }

    // Keys, the leading number, the audit stamp; one number twice gives two
    // requisitions; blanks refused with their messages, nothing written.
    void saveAndRefusals() {
        // The database has to exist before setUp runs, since the statements in setUp name no
        // connection.
        test::TestDb t;
        setUp();
        RequisitionWriter w(RequisitionSubject::student());
        const qint64 a = w.save(student(QStringLiteral("15/2010")));
        const qint64 b = w.save(student(QStringLiteral("15/2010")));
        const qint64 c = w.save(student(QStringLiteral("A-15")));
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
        QCOMPARE(c, 3);
        // Two columns hold the form number: the text as typed, and the number read from its start.
        // Both saves of "15/2010" must show 15 in the one and the whole text in the other.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_REQUISITION WHERE REQUISITION_NO = 15 AND "
                                 "REQUISITION_NO_TXT = '15/2010'")),
            2);
        QCOMPARE(
            count(QStringLiteral("SELECT REQUISITION_NO FROM STUDENT_REQUISITION WHERE REQUISITION_ID = 3")),
            0);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT CHECKED_BY FROM STUDENT_REQUISITION WHERE "
                                                 "REQUISITION_ID = 1"))
                     .toString(),
                 QStringLiteral("ADMIN"));
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT MB_No FROM STUDENT_REQUISITION WHERE REQUISITION_ID = 1"))
                .toString(),
            QStringLiteral("MB-1"));

        // Gives "title|message" for a refusal and an empty string when the save goes through, so a
        // requisition accepted by mistake fails the comparison instead of passing unnoticed.
        auto refused = [&](const Requisition& r) {
            try {
                w.save(r);
            } catch (const RequisitionRefused& e) {
                return e.title() + QLatin1Char('|') + e.message();
            }
            return QString();
        };
        QCOMPARE(refused(student(QStringLiteral("   "))),
                 QStringLiteral("Requisition|Requisition Form No. Can't be blank..."));
        // Head 0 means that no head is chosen. A missing head and a blank status give the same
        // message, so the text alone does not tell which of them was refused.
        QCOMPARE(refused(student(QStringLiteral("9"), 0)), QStringLiteral("Requisition|Can't be blank..."));
        Requisition noStatus = student(QStringLiteral("9"));
        noStatus.status = QStringLiteral(" ");
        QCOMPARE(refused(noStatus), QStringLiteral("Requisition|Can't be blank..."));
        // The three saves at the top are still the only rows.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_REQUISITION")), 3);
    }

    // A number another tool stored as a NaN or an infinity: an untouched
    // change writes it back as it was (its text still shown), a typed form
    // number is read as typed.
    void storedNonNumberKept_data() { test::addStoredNonNumberRows(); }
    void storedNonNumberKept() {
        QFETCH(double, stored);
        test::TestDb t;
        setUp();
        RequisitionWriter w(RequisitionSubject::student());
        const qint64 id = w.save(student(QStringLiteral("15/2010")));
        const QVariantMap key{{QStringLiteral(":i"), id}};
        // The odd value goes in by a direct UPDATE, past the writer, which derives the number from
        // the typed text. The text column still holds 15/2010, so the two columns now disagree, as
        // they must for this test.
        SqlQuery::run(
            QStringLiteral("UPDATE STUDENT_REQUISITION SET REQUISITION_NO = :v WHERE REQUISITION_ID = :i"),
            {{QStringLiteral(":v"), stored}, {QStringLiteral(":i"), id}});
        // Queries afresh at each call, so the same name gives the stored number after the first
        // save and again after the second.
        auto number = [&] {
            return SqlQuery::scalar(
                       QStringLiteral(
                           "SELECT REQUISITION_NO FROM STUDENT_REQUISITION WHERE REQUISITION_ID = :i"),
                       key)
                .toDouble();
        };
        Requisition r = *w.load(id);
        // Only the status changes. Were the number worked out again from the unchanged text, the
        // save would replace the stored value with 15.
        r.status = QStringLiteral("Approved");
        w.save(r);
        // A NaN is not equal even to itself, so an ordinary comparison would fail on a value that
        // was kept correctly.
        QVERIFY2(test::sameStored(number(), stored), qPrintable(QString::number(number())));
        r.formNo = QStringLiteral("16/2010");
        w.save(r);
        QCOMPARE(number(), 16.0);
    }

    // A change keeps the key and subject and rewrites the rest; a load is
    // whole; a head no longer offered is left unchosen, so a save asks for one;
    // a delete removes exactly the requisition named; one deleted meanwhile is refused.
    void changeLoadDelete() {
        test::TestDb t;
        setUp();
        RequisitionWriter w(RequisitionSubject::student());
        const qint64 a = w.save(student(QStringLiteral("1")));
        const qint64 b = w.save(student(QStringLiteral("2"), 3));
        // load gives an empty result for a key that is not there, as the check after the delete
        // shows, so it is dereferenced directly only for a requisition known to exist.
        Requisition r = *w.load(a);
        QCOMPARE(r.headId, 1);
        QCOMPARE(r.formNo, QStringLiteral("1"));
        r.status = QStringLiteral("Approved");
        r.remark = QStringLiteral(" ok ");
        QCOMPARE(w.save(r), a);
        QCOMPARE(SqlQuery::scalar(
                     QStringLiteral("SELECT STATUS FROM STUDENT_REQUISITION WHERE REQUISITION_ID = :i"),
                     {{QStringLiteral(":i"), a}})
                     .toString(),
                 QStringLiteral("Approved"));

        // Head 3 is made a staff head: requisition b no longer shows it.
        SqlQuery::run(QStringLiteral("UPDATE REQUISITION_MASTER SET REQ_TYPE = 'STAFF' WHERE REQ_ID = 3"));
        Requisition rb = *w.load(b);
        // The loaded copy shows head 0 while the row itself still holds 3. The refused save must
        // leave that 3 in place, which the query after it confirms.
        QCOMPARE(rb.headId, 0);
        QVERIFY_THROWS_EXCEPTION(RequisitionRefused, w.save(rb));
        QCOMPARE(count(QStringLiteral("SELECT REQ_ID FROM STUDENT_REQUISITION WHERE REQUISITION_ID = :i"),
                       {{QStringLiteral(":i"), b}}),
                 3);

        w.remove(b);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_REQUISITION")), 1);
        QVERIFY(!w.load(b));
        // A head has to be chosen again first; otherwise the save could be refused for the blank
        // head and would prove nothing about the deleted row.
        rb.headId = 1;
        try {
            w.save(rb);
            QFAIL("a deleted requisition was changed");
        } catch (const RequisitionRefused& e) {
            // Blank fields raise the same exception type, so isGone() is what shows that the
            // refusal is about the missing row.
            QVERIFY(e.isGone());
        }
        QVERIFY_THROWS_EXCEPTION(RequisitionRefused, w.remove(b));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_REQUISITION")), 1);

        // Staff requisitions: the same writer with the staff subject.
        RequisitionWriter s(RequisitionSubject::staff());
        Requisition st = student(QStringLiteral("7/2011"), 2, 21);
        const qint64 sid = s.save(st);
        // Staff keys run apart from student keys: the first staff requisition gets 1 although
        // student requisitions were saved before it.
        QCOMPARE(sid, 1);
        QCOMPARE(s.load(sid)->subjectId, 21);
    }

    // The searches keep to the current firm and to current enrolments.
    void searches() {
        test::TestDb t;
        setUp();
        RequisitionWriter w(RequisitionSubject::student());
        // The writer accepts all four, even the enrolment of firm 2 while firm 1 is current.
        // Leaving them out is the work of the search, not of the save.
        w.save(student(QStringLiteral("1"), 1, 11));
        w.save(student(QStringLiteral("2"), 1, 12)); // firm 2
        w.save(student(QStringLiteral("3"), 1, 13)); // TC
        w.save(student(QStringLiteral("4"), 1, 14)); // no status
        QVector<SearchRow> rows = searchStudentRequisitions(t.db(), QString());
        // A failed QCOMPARE leaves the test at once, so rows[0] is read only when there is a row.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].subjectId, 11);
        QCOMPARE(rows[0].texts.value(1), QStringLiteral("ASHA"));
        // Lower-case "as" finds ASHA, so case does not matter. In "_SHA" below, the underscore
        // stands for any one character, as in SQL LIKE.
        QCOMPARE(searchStudentRequisitions(t.db(), QStringLiteral("as")).size(), 1);
        QCOMPARE(searchStudentRequisitions(t.db(), QStringLiteral("zz")).size(), 0);
        QCOMPARE(searchStudentRequisitions(t.db(), QStringLiteral("_SHA")).size(),
                 1); // wildcards keep their meaning
        QCOMPARE(searchStudentRequisitions(t.db(), QString(), 2).size(), 0);
        // The search reads the firm at each call: the same call now gives enrolment 12 instead of
        // 11. Firm 1 is put back afterwards because the staff searches below count on it.
        session().currentFirmId = 2;
        rows = searchStudentRequisitions(t.db(), QString());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].subjectId, 12);
        session().currentFirmId = 1;

        // Staff: firm 1 sees RAJ only; an employee's designation row gone still finds him.
        QCOMPARE(searchStaff(t.db(), QString()).size(), 1);
        // "50" fits the codes 501 and 502 alike; the single result is the firm limit at work.
        QCOMPARE(searchStaff(t.db(), QStringLiteral("50")).size(), 1); // by code
        // Neither RAJ nor 501 contains "tea", so the match must come from a row joined to the
        // employee, such as the designation TEACHER.
        QCOMPARE(searchStaff(t.db(), QStringLiteral("tea")).size(), 1);
        RequisitionWriter s(RequisitionSubject::staff());
        s.save(student(QStringLiteral("15/2010"), 2, 21));
        s.save(student(QStringLiteral("16"), 2, 22));
        rows = searchStaffRequisitions(t.db(), QStringLiteral("15"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].subjectId, 21);
        QCOMPARE(rows[0].texts.value(0), QStringLiteral("15/2010"));
        // Two staff requisitions are saved, but employee 22 belongs to firm 2, so even an empty
        // search text gives one.
        QCOMPARE(searchStaffRequisitions(t.db(), QString()).size(), 1);
    }

    // Needs no database: both functions only turn amounts into text. Whole results show no
    // decimals (5000 - 1500 gives 3500), while 100050 paise less 25 paise, 1000.50 - 0.25, gives
    // 1000.25.
    void dues() {
        QCOMPARE(advanceDuesText(Money::fromRupees(5000), Money::fromRupees(1500)),
                 QStringLiteral("Advance Dues As On = ( 3500 )"));
        QCOMPARE(advanceDuesText(Money(), Money()), QStringLiteral("Advance Dues As On = ( 0 )"));
        QCOMPARE(advanceDuesText(Money::fromPaise(100050), Money::fromPaise(25)),
                 QStringLiteral("Advance Dues As On = ( 1000.25 )"));
        // The salary sheet keeps the days paid in millionths of a day.
        QCOMPARE(absentDays(30, 27000000), QStringLiteral("3"));
        // 28500000 millionths are 28.5 days paid, and 30 - 28.5 leaves 1.5. More days paid than
        // the month holds gives a negative result, not zero, and an empty QVariant counts as 0 on
        // either side.
        QCOMPARE(absentDays(30, 28500000), QStringLiteral("1.5"));
        QCOMPARE(absentDays(30, 30250000), QStringLiteral("-0.25"));
        QCOMPARE(absentDays(4, QVariant()), QStringLiteral("4"));
        QCOMPARE(absentDays(QVariant(), QVariant()), QStringLiteral("0"));
    }

    // The heads master: key from the allocator, a head in use not deleted.
    void headsMaster() {
        test::TestDb t;
        setUp();
        // Collects the messages the screen raises, so the test can look for their text afterwards.
        ScriptedMessagesGuard msgs;
        // Grants every right asked for, so that no missing right can be the cause when the delete
        // below is refused.
        rights::install([](const QString&, int) { return true; });
        // This requisition puts head 1 in use; without it the delete further down would have no
        // reason to be refused.
        RequisitionWriter(RequisitionSubject::student()).save(student(QStringLiteral("1"), 1));
        frmRequisitionMaster s;
        s.onAdd();
        s.textField(QStringLiteral("txtTypeName"))->setText(QStringLiteral("  fee waiver "));
        // setUp made heads 1 to 3, so the new one is expected under key 4, with its name trimmed
        // and put in capitals.
        QVERIFY(s.onSave());
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT REQ_NAME FROM REQUISITION_MASTER WHERE REQ_ID = 4"))
                     .toString(),
                 QStringLiteral("FEE WAIVER"));
        QVERIFY(s.chooseEntry(1));
        QVERIFY(!s.onDelete());
        QVERIFY(msgs->sawText(QStringLiteral("Shared Information Must not be Deleted")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM REQUISITION_MASTER WHERE REQ_ID = 1")), 1);
        // Head 4 was just added and no requisition names it, so here the same delete must succeed.
        QVERIFY(s.chooseEntry(4));
        QVERIFY(s.onDelete());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM REQUISITION_MASTER WHERE REQ_ID = 4")), 0);
        // PostgreSQL's foreign keys refuse it too, whatever screen deletes.
        if (test::TestDb::usePostgres())
            QVERIFY_THROWS_EXCEPTION(db::DbError, SqlQuery::run(QStringLiteral(
                                                      "DELETE FROM REQUISITION_MASTER WHERE REQ_ID = 1")));
    }

    // Two new requisitions at once get distinct keys; two changing and one
    // deleting the same fifty: no engine message, each survivor whole.
    // A requisition's key is given once: the key of a deleted requisition,
    // the highest too, never comes back, for students and staff alike; a
    // change keeps its key.
    void keysAreNeverGivenAgain_data() {
        QTest::addColumn<bool>("staff");
        QTest::newRow("student") << false;
        QTest::newRow("staff") << true;
    }
    void keysAreNeverGivenAgain() {
        QFETCH(bool, staff);
        test::TestDb t;
        setUp();
        const RequisitionSubject& subject =
            staff ? RequisitionSubject::staff() : RequisitionSubject::student();
        RequisitionWriter w(subject);
        // Each subject needs a matching head and subject key: head 2 (STAFF) with employee 21, or
        // by default head 1 (STUDENT) with enrolment 11.
        const auto fresh = [&](const QString& formNo) {
            return staff ? student(formNo, 2, 21) : student(formNo);
        };
        QSet<qint64> given;
        qint64 highest = 0;
        for (int i = 1; i <= 3; ++i) {
            const qint64 id = w.save(fresh(QString::number(i)));
            QVERIFY(!given.contains(id));
            given << id;
            highest = std::max(highest, id);
        }
        // The highest deleted, then every one: the next keys stand above all of them.
        w.remove(highest);
        // A key taken as the highest in the table plus one would fail here: with 1, 2 and 3 given
        // and 3 deleted, it would hand out 3 again.
        qint64 next = w.save(fresh(QStringLiteral("4")));
        QVERIFY2(next > highest, qPrintable(QStringLiteral("%1 after %2").arg(next).arg(highest)));
        given << next;
        // The highest is skipped because it is already deleted, and removing a missing requisition
        // throws.
        for (qint64 id : std::as_const(given))
            if (id != highest)
                w.remove(id);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(subject.table)), 0);
        // The table is empty now, so the next key cannot be worked out from its rows; it must
        // still stand above every key given before.
        const qint64 afterAll = w.save(fresh(QStringLiteral("5")));
        QVERIFY2(afterAll > next, qPrintable(QStringLiteral("%1 after %2").arg(afterAll).arg(next)));
        // A change keeps the key it has.
        Requisition changed = *w.load(afterAll);
        changed.status = QStringLiteral("Approved");
        QCOMPARE(w.save(changed), afterAll);
        // The changed requisition is the only row, so a greatest key equal to its own shows that
        // the change added no second row under a new key.
        QCOMPARE(count(QStringLiteral("SELECT MAX(REQUISITION_ID) FROM %1").arg(subject.table)), afterAll);
    }

    void concurrency() {
        test::TestDb t;
        setUp();
        // Each writer is built on the connection handed to its worker, so the saves really compete
        // in the database. Four workers with ten rounds each must end in 40 different keys.
        auto out = test::runConcurrently(t, 4, 10, [](db::Db& conn, int wk, int round) {
            RequisitionWriter(RequisitionSubject::student(), conn)
                .save(student(QStringLiteral("%1/%2").arg(wk).arg(round)));
        });
        QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
                 qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT REQUISITION_ID) FROM STUDENT_REQUISITION")), 40);
        // Clears the forty rows so that the counts at the end cover only the fifty saved next.
        SqlQuery::run(QStringLiteral("DELETE FROM STUDENT_REQUISITION"));

        QList<qint64> ids;
        for (int i = 0; i < 50; ++i)
            ids << RequisitionWriter(RequisitionSubject::student()).save(student(QStringLiteral("base")));
        // Worker 0 changes the fifty from first to last and worker 1 from last to first, so they
        // lock rows in opposite orders and cross midway. Worker 2 deletes those at even positions
        // meanwhile. The list of keys is complete before the workers start and is only read by
        // them.
        out = test::runConcurrently(t, 3, 50, [&](db::Db& conn, int wk, int round) {
            RequisitionWriter w(RequisitionSubject::student(), conn);
            if (wk == 2) {
                if (round % 2 == 0)
                    w.remove(ids[round]);
                return;
            }
            // The form number and the remark both carry the worker's name, so a row mixing two
            // changes would show w0 in one and w1 in the other.
            Requisition r = student(QStringLiteral("w%1").arg(wk));
            r.id = ids[wk == 0 ? round : 49 - round];
            r.remark = QStringLiteral("w%1").arg(wk);
            w.save(r);
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        // A refusal is expected when a change comes after the delete of its row, but for that
        // reason alone. How many there are depends on timing, so they are not counted.
        for (const QString& r : out.refusals)
            QVERIFY2(r.endsWith(RequisitionRefused::gone().message()), qPrintable(r));
        // Worker 2 deletes positions 0, 2 and so on to 48, which is 25 of the 50. Exactly 25 left
        // also shows that a late change does not bring a deleted row back.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_REQUISITION")), 25);
        // A survivor holds one change whole: its form number and remark name the same worker.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_REQUISITION WHERE REQUISITION_NO_TXT <> "
                                      "REMARK1")),
                 0);
    }
};

// Supplies main() and the application object, which the widgets of the heads master screen need.
QTEST_MAIN(TestRequisitions)
#include "tst_requisitions.moc"
