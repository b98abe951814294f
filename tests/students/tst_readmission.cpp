/*
 * Tests taking a former student back through ReadmissionStore, which retires the old records and
 * writes a new student with enrolment, membership, documents and fee chart. The former student is
 * first saved through AdmissionStore and then given a leaving status by SQL, since the store is to
 * act on someone who has left. Results are read back from the tables and through the two searches
 * that staff use. Failures are injected with a step hook, and simultaneous saves run on separate
 * workers. Most tests run once for each edition of the store.
 */
#include "AdmissionForms.h"
#include "StudentFixture.h"
#include "fees/collection/StudentFinder.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "platform/db/DbError.h"
#include "students/AdmissionStore.h"
#include "students/ProvisionalAdmission.h"
#include "students/Readmission.h"
#include "students/StudentSearch.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

// Reads one status by key. Table and column names cannot be bound as parameters, so they are put
// into the text, which is acceptable for the literals used here; the key is bound. Despite its
// name, the second argument is a column and not a whole condition.
QString statusOf(const char* table, const char* where, qint64 key) {
    return value(QStringLiteral("SELECT STUDENT_STATUS FROM %1 WHERE %2 = :k")
                     .arg(QLatin1String(table), QLatin1String(where)),
                 {{QStringLiteral(":k"), key}})
        .toString();
}

// Turns the text of a data row into an edition. A name other than "college" gives the school
// edition.
ReadmissionEdition editionNamed(const QString& name) {
    return name == QLatin1String("college") ? ReadmissionEdition::college_() : ReadmissionEdition::school();
}

// Shared by the _data slots of three tests, so each of them runs once per edition.
void addEditions() {
    QTest::addColumn<QString>("edition");
    QTest::newRow("school") << "school";
    QTest::newRow("college") << "college";
}

} // namespace

// The store is called directly and no screen is opened, so a database is all the fixture needs.
// The one-line _data slots in the class forward to addEditions.
class TestReadmission : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formerStudentsAreRetiredAndTakenBackFresh_data();
    void formerStudentsAreRetiredAndTakenBackFresh();
    void aFailureAtTheChartUndoesTheRetirementToo_data() { addEditions(); }
    void aFailureAtTheChartUndoesTheRetirementToo();
    void onlyTheFirstActiveMembershipIsRetired_data() { addEditions(); }
    void onlyTheFirstActiveMembershipIsRetired();
    void twoWorkstationsReadmittingOneStudentMakeOneNewStudent_data() { addEditions(); }
    void twoWorkstationsReadmittingOneStudentMakeOneNewStudent();

private:
    std::unique_ptr<test::TestDb> m_db;
};

// Runs before each data row too, so the keys and numbers expected below, such as SCH-1, start
// afresh for every edition and status.
void TestReadmission::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
}

void TestReadmission::cleanup() {
    m_db.reset();
}

// Both statuses count as former: a student who left with a certificate, and one who was admitted
// provisionally.
void TestReadmission::formerStudentsAreRetiredAndTakenBackFresh_data() {
    QTest::addColumn<QString>("formerStatus");
    QTest::newRow("transfer certificate") << "TC";
    QTest::newRow("provisional admission") << "A/F";
}

// Follows a student with two enrolments through the whole re-admission: who is offered, what is
// retired, what is new, what is carried over, and who is found afterwards.
void TestReadmission::formerStudentsAreRetiredAndTakenBackFresh() {
    QFETCH(QString, formerStatus);
    const SaveResult former = AdmissionStore().save(sampleForm(QStringLiteral("gopal")), true);
    // A second, older enrolment of the same student.
    run(QStringLiteral(
            "INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, COURSE_ID, SEMESTER_ID, "
            "SESSION_ID, STUDENT_STATUS, ADMIT_STATUS) VALUES (50, :s, :h, 10, 11, 5, 'UPGRADED', 'NEW')"),
        {{QStringLiteral(":s"), former.studentId}, {QStringLiteral(":h"), former.holder}});
    // The older enrolment has to stay UPGRADED, so it is left out. The test for NULL is needed
    // because in SQL a comparison of NULL with <> is not true, and rows without a status would be
    // skipped.
    for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS"})
        run(QStringLiteral(
                "UPDATE %1 SET STUDENT_STATUS = :st WHERE STUDENT_ID = :s AND (STUDENT_STATUS IS NULL OR "
                "STUDENT_STATUS <> 'UPGRADED')")
                .arg(QLatin1String(t)),
            {{QStringLiteral(":st"), formerStatus}, {QStringLiteral(":s"), former.studentId}});
    // The former student is offered by the re-admission search.
    bool offered = false;
    // The search may list more than one enrolment, so it is enough that the former one is among
    // them. The excluded statuses come from the re-admission policy itself, not from a list
    // repeated here.
    for (const FoundEnrolment& e :
         searchEnrolments(db::Db::main(), QStringLiteral("GOPAL"), kFirmA, std::nullopt,
                          StudentSearchPolicy::readmission().excludedStatuses))
        offered = offered || e.semId == former.semId;
    QVERIFY(offered);

    const ReadmissionForm r = backAgain(QStringLiteral("gopal"));
    const SaveResult back = ReadmissionStore().readmit(former.studentId, r, chartFor(r), QDate(2025, 4, 1));
    // The student key and the account holder are new, while the registration number goes over to
    // the new student. All later checks rest on this split.
    QVERIFY(back.studentId != former.studentId);
    QVERIFY(back.holder != former.holder);
    QCOMPARE(back.regNo, former.regNo);
    QCOMPARE(statusOf("STUDENT_MASTER", "STUDENT_ID", former.studentId), QStringLiteral("RE-ADMISSION"));
    // Both enrolments are retired, including the one that was UPGRADED, hence 2.
    QCOMPARE(
        count(QStringLiteral("STUDENT_SEM_DETAILS"),
              QStringLiteral("STUDENT_ID = :s AND STUDENT_STATUS = 'RE-ADMISSION' AND ADMIT_STATUS = 'OLD'"),
              {{QStringLiteral(":s"), former.studentId}}),
        2);
    QCOMPARE(statusOf("STUDENT_MASTER", "STUDENT_ID", back.studentId), QStringLiteral("FRESH"));
    QCOMPARE(statusOf("STUDENT_SEM_DETAILS", "SEM_ID", back.semId), QStringLiteral("FRESH"));
    // The numeric part of the registration number must be carried over along with its text.
    QCOMPARE(value(QStringLiteral("SELECT REG_NO_NUM FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :k"),
                   {{QStringLiteral(":k"), back.semId}})
                 .toDouble(),
             former.regNoNum);
    // The membership: the former one retired, the new one "Inactive" with its number.
    QCOMPARE(value(QStringLiteral("SELECT REG_STATUS FROM STUDENT_LIB_REG WHERE SEM_ID = :k"),
                   {{QStringLiteral(":k"), former.semId}})
                 .toString(),
             QStringLiteral("RE-ADMISSION"));
    // Status and number are joined, so one comparison shows that the new membership starts
    // inactive and keeps the number of the former one.
    QCOMPARE(value(QStringLiteral(
                       "SELECT REG_STATUS || ' ' || LIB_REG_NO_TXT FROM STUDENT_LIB_REG WHERE SEM_ID = :k"),
                   {{QStringLiteral(":k"), back.semId}})
                 .toString(),
             QStringLiteral("Inactive SCH-1"));
    QCOMPARE(count(QStringLiteral("STUDENT_DOCS"), QStringLiteral("STUDENT_ID = :s"),
                   {{QStringLiteral(":s"), back.studentId}}),
             2);
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART"), QStringLiteral("SEM_ID = :s"),
                   {{QStringLiteral(":s"), back.semId}}),
             4);
    // Fee collection finds the new enrolment and no longer the former one;
    // the re-admission search no longer offers the former one.
    std::vector<qint64> found;
    for (const auto& m : fees::StudentFinder().search(QString(), QStringLiteral("GOPAL")))
        found.push_back(m.semId);
    // Comparing the whole list checks two things: the new enrolment is found, and nothing else is.
    QCOMPARE(found, std::vector<qint64>{back.semId});
    for (const FoundEnrolment& e :
         searchEnrolments(db::Db::main(), QStringLiteral("GOPAL"), kFirmA, std::nullopt,
                          StudentSearchPolicy::readmission().excludedStatuses))
        QCOMPARE(e.semId, back.semId);
    // Taking the same former student back twice is refused.
    QVERIFY_THROWS_EXCEPTION(db::DbError, ReadmissionStore().readmit(former.studentId, r, chartFor(r)));
    // The former and the new student, and no third one from the refused call.
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 2);
}

// Stops the save at one step after another and checks that the database is back as it was,
// including the retirement that comes first. All passes use the same former student, so a pass
// that left something behind would also spoil the next one.
void TestReadmission::aFailureAtTheChartUndoesTheRetirementToo() {
    QFETCH(QString, edition);
    const SaveResult former = AdmissionStore().save(sampleForm(QStringLiteral("hari")), true);
    // Changes the enrolment alone. The master row stays FRESH, which is why the checks in the loop
    // expect two different statuses.
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC'"));
    const ReadmissionForm r = backAgain(QStringLiteral("hari"));
    // Counted beforehand, because the first admission already stored a holder and may have stored
    // documents.
    const int holders = count(QStringLiteral("ALL_TRANS"));
    const int documents = count(QStringLiteral("STUDENT_DOCS"));
    // Steps: 1 former retired, 3 enrolment, 4 membership, 5 documents, 6 chart.
    for (int failAt : {1, 3, 4, 5, 6}) {
        // A new store for each pass, so that a hook from the pass before is not carried along.
        ReadmissionStore store(db::Db::main(), editionNamed(edition));
        // The store calls the hook with the number of the step; throwing from it looks like a
        // database error at that point, and the save has to undo the steps already done. With
        // failAt 6, everything up to the documents has been written by then.
        store.setStepHook([failAt](int s) {
            if (s == failAt)
                throw db::DbError(db::kGenericDbError, QStringLiteral("injected"));
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, store.readmit(former.studentId, r, chartFor(r)));
        QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 1);
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 1);
        QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders);
        QCOMPARE(count(QStringLiteral("STUDENT_DOCS")), documents);
        QCOMPARE(statusOf("STUDENT_MASTER", "STUDENT_ID", former.studentId), QStringLiteral("FRESH"));
        QCOMPARE(statusOf("STUDENT_SEM_DETAILS", "SEM_ID", former.semId), QStringLiteral("TC"));
        // A retirement would have turned this into OLD, so NEW shows that it was undone in the
        // enrolment too.
        QCOMPARE(value(QStringLiteral("SELECT ADMIT_STATUS FROM STUDENT_SEM_DETAILS")).toString(),
                 QStringLiteral("NEW"));
        QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG")), 1);
        // The membership is retired in a later step than the student, so it is checked separately.
        QCOMPARE(value(QStringLiteral("SELECT REG_STATUS FROM STUDENT_LIB_REG")).toString(),
                 QStringLiteral("Active"));
        QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART")), 0);
    }
    // The same save without a failure goes through.
    ReadmissionStore(db::Db::main(), editionNamed(edition)).readmit(former.studentId, r, chartFor(r));
    // Shows that the refusals came from the hook alone and that the five undone attempts do not
    // stand in the way of a later save.
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 2);
}

// Gives the student two active memberships and checks that one of them is retired and its number
// passed on. The same run covers the link to an earlier enrolment and the values derived from the
// form.
void TestReadmission::onlyTheFirstActiveMembershipIsRetired() {
    QFETCH(QString, edition);
    ReadmissionStore store(db::Db::main(), editionNamed(edition));
    const SaveResult former = AdmissionStore().save(sampleForm(QStringLiteral("gopal")), true);
    // A second enrolment with a second "Active" membership of a higher key.
    run(QStringLiteral(
            "INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, COURSE_ID, SEMESTER_ID, "
            "SESSION_ID, STUDENT_STATUS, ADMIT_STATUS) VALUES (50, :s, :h, 10, 12, 5, 'TC', 'OLD')"),
        {{QStringLiteral(":s"), former.studentId}, {QStringLiteral(":h"), former.holder}});
    // Key 90 is meant to be above the key of the membership made by the admission, so that this
    // one comes second when the lowest key is taken first.
    run(QStringLiteral(
        "INSERT INTO STUDENT_LIB_REG (LIB_REG_ID, SEM_ID, LIB_PFX, LIB_REG_NO, LIB_REG_NO_TXT, "
        "REG_STATUS) VALUES (90, 50, 'SCH', 77, 'SCH-77', 'Active')"));
    // Without a condition, so both enrolments have the leaving status.
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC'"));

    // A ticked link without a chosen enrolment is refused before anything is written.
    ReadmissionForm r = backAgain(QStringLiteral("gopal"));
    // Ticks the link but leaves the enrolment key unset.
    r.previousStudy = true;
    try {
        // Caught by hand, not with the macro used elsewhere, because the error number is checked
        // as well: another database error must not pass for this refusal. QFAIL returns from the
        // test and throws nothing, so the catch does not swallow it.
        store.readmit(former.studentId, r, chartFor(r));
        QFAIL("a ticked link without an enrolment was saved");
    } catch (const db::DbError& e) {
        QCOMPARE(e.number(), err::InvalidIndex);
    }
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_STATUS = 'RE-ADMISSION'")),
             0);

    // With a key the same form is complete, and the store that refused it is used again.
    r.previousSemId = 50;
    // The end of a month and a save on the first of the next one are chosen to show how the months
    // of the age are counted.
    r.person.birthDate = QDate(2000, 1, 31);
    r.person.tcNumber = QStringLiteral("12/A");
    const SaveResult back = store.readmit(former.studentId, r, chartFor(r), QDate(2012, 2, 1));
    QVERIFY(back.studentId != former.studentId);
    QVERIFY(back.holder != former.holder);
    QCOMPARE(value(QStringLiteral("SELECT ALL_TRANSECTION_DSC FROM ALL_TRANS WHERE ALL_TRANSECTION = :h"),
                   {{QStringLiteral(":h"), back.holder}})
                 .toString(),
             QStringLiteral("Student"));
    // Gives status and number of an enrolment's membership as one text.
    auto membership = [](qint64 sem) {
        return value(QStringLiteral("SELECT REG_STATUS || ' ' || LIB_REG_NO_TXT FROM STUDENT_LIB_REG WHERE "
                                    "SEM_ID = :s"),
                     {{QStringLiteral(":s"), sem}})
            .toString();
    };
    // The first membership is retired and the second, of enrolment 50, stays active although that
    // enrolment is retired. The new one takes SCH-1, the number of the retired membership, and not
    // SCH-77.
    QCOMPARE(membership(former.semId), QStringLiteral("RE-ADMISSION SCH-1"));
    QCOMPARE(membership(50), QStringLiteral("Active SCH-77"));
    QCOMPARE(membership(back.semId), QStringLiteral("Inactive SCH-1"));
    // The new membership is the new student's: its account holder is the new one.
    QCOMPARE(value(QStringLiteral("SELECT ALL_TRANSECTION FROM STUDENT_LIB_REG WHERE SEM_ID = :s"),
                   {{QStringLiteral(":s"), back.semId}})
                 .toLongLong(),
             back.holder);
    // Unlike the memberships, both enrolments are retired.
    QCOMPARE(
        count(QStringLiteral("STUDENT_SEM_DETAILS"),
              QStringLiteral("STUDENT_ID = :s AND STUDENT_STATUS = 'RE-ADMISSION' AND ADMIT_STATUS = 'OLD'"),
              {{QStringLiteral(":s"), former.studentId}}),
        2);
    // TC_NUMBER and STUDENT_STATUS exist in both tables, so the enrolment's get aliases. The
    // condition on SEM_ID limits the join to the new enrolment.
    db::SqlQuery q(QStringLiteral(
        "SELECT M.AGE_YEAR, M.AGE_MONTH, M.BIRTH_DAY, M.PREVIOUS_REG, M.TC_NUMBER, D.STUDENT_ID_SELF, "
        "D.REG_NO, D.REG_NO_NUM, D.TC_NUMBER AS EN_TC, D.STUDENT_STATUS AS EN_STATUS, D.ADMIT_STATUS, "
        "D.AREA_ID, D.BATCH_ID, D.CENTER_ID, D.HOUSE_ID FROM STUDENT_MASTER M INNER JOIN "
        "STUDENT_SEM_DETAILS D ON D.STUDENT_ID = M.STUDENT_ID WHERE D.SEM_ID = :s"));
    q.bind(QStringLiteral(":s"), back.semId).exec();
    QVERIFY(q.next());
    // From 31 January 2000 to 1 February 2012 the years give 2012 - 2000 = 12 and the months 2 - 1
    // = 1. The day is not taken into account: counted in completed months, the second figure would
    // be 0.
    QCOMPARE(q.value(QStringLiteral("AGE_YEAR")).toInt(), 12);
    QCOMPARE(q.value(QStringLiteral("AGE_MONTH")).toInt(), 1);
    QCOMPARE(q.text(QStringLiteral("BIRTH_DAY")), QStringLiteral("31-January"));
    QCOMPARE(q.text(QStringLiteral("PREVIOUS_REG")), QStringLiteral("Yes"));
    // Despite its name, the column holds the key of the linked enrolment, 50, and not that of a
    // student.
    QCOMPARE(q.value(QStringLiteral("STUDENT_ID_SELF")).toInt(), 50);
    QCOMPARE(q.text(QStringLiteral("REG_NO")), former.regNo);
    QCOMPARE(q.value(QStringLiteral("REG_NO_NUM")).toDouble(), former.regNoNum);
    // From "12/A" the master keeps the leading number 12, while the enrolment keeps the text as
    // typed.
    QCOMPARE(q.value(QStringLiteral("TC_NUMBER")).toInt(), 12);
    QCOMPARE(q.text(QStringLiteral("EN_TC")), QStringLiteral("12/A"));
    QCOMPARE(q.text(QStringLiteral("EN_STATUS")), QStringLiteral("FRESH"));
    QCOMPARE(q.text(QStringLiteral("ADMIT_STATUS")), QStringLiteral("NEW"));
    for (const char* c : {"AREA_ID", "BATCH_ID", "CENTER_ID", "HOUSE_ID"})
        QCOMPARE(q.value(QLatin1String(c)).toInt(), 1);
    // Ends the read before the searches below run their own queries.
    q.finish();
    // Fee collection finds the new enrolment only; the re-admission search
    // no longer offers either former enrolment.
    std::vector<qint64> found;
    for (const auto& m : fees::StudentFinder().search(QString(), QStringLiteral("GOPAL")))
        found.push_back(m.semId);
    QCOMPARE(found, std::vector<qint64>{back.semId});
    std::vector<qint64> offered;
    for (const FoundEnrolment& e :
         searchEnrolments(db::Db::main(), QStringLiteral("GOPAL"), kFirmA, std::nullopt,
                          StudentSearchPolicy::readmission().excludedStatuses))
        offered.push_back(e.semId);
    // The new enrolment is itself offered again, since FRESH is not among the excluded statuses;
    // the two former ones have dropped out.
    QCOMPARE(offered, std::vector<qint64>{back.semId});
}

// Lets two workers compete for each of two former students. One of each pair must win and the
// other must be refused, without a deadlock and without traces of the losing save.
void TestReadmission::twoWorkstationsReadmittingOneStudentMakeOneNewStudent() {
    QFETCH(QString, edition);
    if (!test::TestDb::usePostgres())
        QSKIP("several workstations at once are a PostgreSQL matter");
    const SaveResult a = AdmissionStore().save(sampleForm(QStringLiteral("first")), true);
    const SaveResult b = AdmissionStore().save(sampleForm(QStringLiteral("second")), true);
    // Marks both students' enrolments as left, since both were just admitted.
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC'"));
    const ReadmissionForm r = backAgain(QStringLiteral("again"));
    const ReadmissionEdition ed = editionNamed(edition);
    // Atomic, because several workers may count a refusal at the same time.
    QAtomicInt refused;
    // Workers 0 and 1 take back the first student, 2 and 3 the second, at once.
    const test::ConcurrentOutcome out = test::runConcurrently(*m_db, 4, 1, [&](db::Db& conn, int w, int) {
        // The expected refusal is counted and swallowed. Other database errors are thrown on, so
        // that they appear among the failures instead of passing as a refusal.
        try {
            ReadmissionStore(conn, ed).readmit(w < 2 ? a.studentId : b.studentId, r, chartFor(r));
        } catch (const db::DbError& e) {
            if (!e.description().contains(QStringLiteral("already been re-admitted")))
                throw;
            refused.ref();
        }
    });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QVERIFY(!out.sawDeadlock());
    // Four attempts for two former students leave two winners and two refusals.
    QCOMPARE(refused.loadRelaxed(), 2);
    // One new student per former one, each with its own key, holder, enrolment and plan.
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 4);
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_STATUS = 'FRESH'")), 2);
    // All workers save the same form, so the new enrolments are told apart by the registration
    // number taken over from the former student. The former enrolment has the same number but is
    // no longer FRESH, which leaves one match.
    for (const qint64 former : {a.studentId, b.studentId})
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"),
                       QStringLiteral("STUDENT_STATUS = 'FRESH' AND REG_NO = (SELECT REG_NO FROM "
                                      "STUDENT_MASTER WHERE STUDENT_ID = :s)"),
                       {{QStringLiteral(":s"), former}}),
                 1);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT ALL_TRANSECTION) FROM STUDENT_MASTER")).toInt(), 4);
    // Four chart rows for each of the two new enrolments.
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART")), 8);
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'Inactive'")), 2);
    // One membership retired per former student, matching the two new inactive ones above.
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'RE-ADMISSION'")), 2);
    expectSound(test::integrity::duplicateNumbers(db::Db::main(), QStringLiteral("STUDENT_MASTER"),
                                                  QStringLiteral("ALL_TRANSECTION"), {}));
    // The numbers carried over stay one to a membership of each status.
    expectSound(test::integrity::duplicateNumbers(db::Db::main(), QStringLiteral("STUDENT_LIB_REG"),
                                                  QStringLiteral("LIB_REG_NO_TXT"),
                                                  {QStringLiteral("REG_STATUS")}));
    // Looks for enrolments without a chart row. The h in the condition is the header table, here
    // the enrolments. It is limited to FRESH ones because the first admission stores no chart, so
    // the former enrolments have none.
    expectSound(
        test::integrity::headersWithoutLines(db::Db::main(),
                                             {QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"),
                                              QStringLiteral("STUDENT_FEE_CHART"), QStringLiteral("SEM_ID")},
                                             QStringLiteral("h.STUDENT_STATUS = 'FRESH'")));
    // The same check for new students without documents, joined by the student key.
    expectSound(
        test::integrity::headersWithoutLines(db::Db::main(),
                                             {QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"),
                                              QStringLiteral("STUDENT_DOCS"), QStringLiteral("STUDENT_ID")},
                                             QStringLiteral("h.STUDENT_STATUS = 'FRESH'")));
}

QTEST_MAIN(TestReadmission)
#include "tst_readmission.moc"
