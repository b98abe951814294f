/*
 * Runs Qt tests of the admission rules: the field checks, the save of new and edited students,
 * numbering, loading and deleting, each on a database of its own. A save writes the holder in
 * ALL_TRANS, the master row, the enrolment, the checklist documents and the library membership,
 * and its result carries the ids that later calls need. The tests compare those tables after a
 * save succeeds, fails halfway or runs beside others. Numbering depends on the global session
 * (current firm, prefix and flags), so tests that use it set it before they save.
 */
#include "StudentFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/db/DbError.h"
#include "platform/db/TextWidths.h"
#include "students/AdmissionStore.h"

#include <QMutex>
#include <QThread>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

// There is no init or cleanup here: each test that needs tables creates its own TestDb as a local
// and seeds it before the first save, so each data row starts from the same state.
class TestAdmission : public QObject {
    Q_OBJECT

private slots:
    void checksRefuseInOrder_data();
    void checksRefuseInOrder();
    void firstAdmissionWritesEveryTable();
    void registrationNumbersFollowTheFlag_data();
    void registrationNumbersFollowTheFlag();
    void formNumberProposalFollowsTheFlag_data();
    void formNumberProposalFollowsTheFlag();
    void typedRegistrationNumber_data();
    void typedRegistrationNumber();
    void failureHalfWayLeavesNothing_data();
    void failureHalfWayLeavesNothing();
    void editRewritesTheLoadedEnrolment();
    void editOfAVanishedStudentFails();
    void editKeepsTheLibraryMembership_data();
    void editKeepsTheLibraryMembership();
    void loadShowsStoredValues_data();
    void loadShowsStoredValues();
    void deleteRemovesEveryRowOfTheStudent();
    void deleteRefusedWhileMoneyDocumentsReferToIt_data();
    void deleteRefusedWhileMoneyDocumentsReferToIt();
    void twoWorkstationsNeverShareANumber();
    void overlongNameRefusedOnBothBackends();
    void concurrentEditsOfOneStudent();
};

// "blank" names the fields to empty, joined by "+" when there are several. The other columns give
// the control, the page it is on and the message that must come back.
void TestAdmission::checksRefuseInOrder_data() {
    QTest::addColumn<QString>("blank");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("message");
    QTest::newRow("class") << "course"
                           << "cboCourse" << 0 << "Please Enter Course Name...(F2 for New)";
    // Three spaces count as empty, so the check has to trim the text.
    QTest::newRow("form number of blanks") << "formNo"
                                           << "txtFormNo" << 0 << "Form No. can't be blank...";
    QTest::newRow("mother") << "mother"
                            << "txtMotherName" << 0 << "Mother's Name can't be blank...";
    QTest::newRow("nationality") << "nationality"
                                 << "cboNationality" << 0 << "Please Enter Country Name...(F2 for New)";
    QTest::newRow("tongue") << "tongue"
                            << "cboTongue" << 1 << "Please Enter Mother Tongue...(F2 for New)";
    QTest::newRow("admission type") << "type"
                                    << "cboAdmissionType" << 2 << "Please Enter Admission Type...";
    QTest::newRow("house") << "house"
                           << "cboHouse" << 2 << "Please Enter House of Student...(F2 for New)";
    QTest::newRow("vehicle") << "vehicle"
                             << "cboVehicle" << 2 << "Can't be blank...";
    QTest::newRow("present status") << "status"
                                    << "cboStatus" << 2 << "Can't be blank...";
    // With course and house both missing, the course on page 0 is reported, not the house on page
    // 2.
    QTest::newRow("first of several") << "course+house"
                                      << "cboCourse" << 0 << "Please Enter Course Name...(F2 for New)";
}

// Empties the named fields of a valid form and expects the check to return the first problem with
// its control, page and message. It needs no database.
void TestAdmission::checksRefuseInOrder() {
    QFETCH(QString, blank);
    QFETCH(QString, field);
    QFETCH(int, page);
    QFETCH(QString, message);
    AdmissionForm f = test::students::sampleForm();
    // The sample form has to pass first; otherwise the refusal below might come from a field the
    // row did not empty.
    QVERIFY(!checkAdmission(f));
    // A name without a "+" gives a list of one, so single and combined rows take the same path.
    for (const QString& b : blank.split(QLatin1Char('+'))) {
        if (b == QLatin1String("course"))
            f.courseId.reset();
        else if (b == QLatin1String("formNo"))
            f.formNo = QStringLiteral("   ");
        else if (b == QLatin1String("mother"))
            f.motherName.clear();
        else if (b == QLatin1String("nationality"))
            f.nationalityId.reset();
        else if (b == QLatin1String("tongue"))
            f.languageId.reset();
        else if (b == QLatin1String("type"))
            f.admissionType.clear();
        else if (b == QLatin1String("house"))
            f.houseId.reset();
        else if (b == QLatin1String("vehicle"))
            f.schoolVehicle.clear();
        else if (b == QLatin1String("status"))
            f.studentStatus.clear();
    }
    const auto failure = checkAdmission(f);
    QVERIFY(failure);
    QCOMPARE(failure->field, field);
    QCOMPARE(failure->page, page);
    QCOMPARE(failure->message, message);
}

// Saves one student into an empty school and reads back all five tables, including the values that
// save derives itself: age, birthday text, numbers and status.
void TestAdmission::firstAdmissionWritesEveryTable() {
    test::TestDb t;
    seedSchool();
    AdmissionForm f = sampleForm();
    // Chosen as A/F, yet both rows are expected to say FRESH: this store, opened without a screen
    // mode, sets the status of a new admission itself.
    f.studentStatus = QStringLiteral("A/F");
    f.birthDate = QDate(2000, 1, 5);
    // The last argument is the date the age is counted to. From 5 January 2000 to 20 December 2010
    // makes 10 full years and 11 full months; the 15 days left over are dropped.
    const SaveResult r = AdmissionStore().save(f, true, 0, 0, QDate(2010, 12, 20));

    // The first student gets number 1 in each series, and the registration number adds the firm's
    // prefix, SCH-1.
    QCOMPARE(r.studentId, 1);
    QCOMPARE(r.semId, 1);
    QCOMPARE(r.regNo, QStringLiteral("SCH-1"));
    QCOMPARE(r.libraryNo, 1);
    QCOMPARE(value("SELECT ALL_TRANSECTION_DSC FROM ALL_TRANS WHERE ALL_TRANSECTION = :h", {{":h", r.holder}})
                 .toString(),
             QStringLiteral("Student"));

    db::SqlQuery s(QStringLiteral("SELECT * FROM STUDENT_MASTER WHERE STUDENT_ID = 1"));
    s.exec();
    QVERIFY(s.next());
    // The holder written to ALL_TRANS links the master row and the enrolment, so the same value is
    // checked in both.
    QCOMPARE(s.integer("ALL_TRANSECTION"), r.holder);
    QCOMPARE(s.text("STUDENT_NAME"), QStringLiteral("RAVI KUMAR"));
    QCOMPARE(s.text("STUDENT_NAME_HINDI"), QString::fromUtf8("रवि कुमार"));
    QCOMPARE(s.text("F_NAME"), QStringLiteral("MOHAN LAL"));
    QCOMPARE(s.text("STUDENT_STATUS"), QStringLiteral("FRESH"));
    QCOMPARE(s.integer("AGE_YEAR"), 10);
    QCOMPARE(s.integer("AGE_MONTH"), 11);
    QCOMPARE(s.text("BIRTH_DAY"), QStringLiteral("5-January"));
    QCOMPARE(s.text("BOARD_REG_NO"), QStringLiteral("N/R"));
    // The master row stores the TC number as 0, while the enrolment below stores an empty text.
    QCOMPARE(s.value("TC_NUMBER").toDouble(), 0.0);
    // 1250050 paise, that is 12500.50.
    QCOMPARE(s.money("INCOME"), Money::fromPaise(1250050));
    QCOMPARE(s.text("MARRIED"), QStringLiteral("No"));
    QCOMPARE(s.text("USER_ID"), QStringLiteral("1"));
    QCOMPARE(s.text("MB_No"), QStringLiteral("MB1"));

    db::SqlQuery e(QStringLiteral("SELECT * FROM STUDENT_SEM_DETAILS WHERE SEM_ID = 1"));
    e.exec();
    QVERIFY(e.next());
    QCOMPARE(e.integer("STUDENT_ID"), 1);
    QCOMPARE(e.integer("ALL_TRANSECTION"), r.holder);
    QCOMPARE(e.text("REG_NO"), QStringLiteral("SCH-1"));
    QCOMPARE(e.text("STUDENT_STATUS"), QStringLiteral("FRESH"));
    QCOMPARE(e.text("BOARD_REG_NO"), QStringLiteral("N/R"));
    QCOMPARE(e.text("TC_NUMBER"), QString());
    QCOMPARE(e.integer("BATCH_ID"), 1);
    // No hostel is stored as NULL, not as 0.
    QVERIFY(e.isNull("HOSTEL_ID"));
    QCOMPARE(e.text("HOSTELAR"), QStringLiteral("DAY-BOARDERS"));

    QCOMPARE(count("STUDENT_DOCS", "STUDENT_ID = 1"), 2);
    // Document ids start at 1 like the other series.
    QCOMPARE(value("SELECT MIN(DOC_ID) FROM STUDENT_DOCS").toLongLong(), 1);
    QCOMPARE(value("SELECT DOC_OK FROM STUDENT_DOCS WHERE CLST_ID = 2").toString(), QStringLiteral("*"));
    QCOMPARE(value("SELECT MARKS_PER FROM STUDENT_DOCS WHERE CLST_ID = 2").toDouble(), 75.0);
    QCOMPARE(value("SELECT PASS_YR FROM STUDENT_DOCS WHERE CLST_ID = 1").toDouble(), 0.0);

    db::SqlQuery l(QStringLiteral("SELECT * FROM STUDENT_LIB_REG"));
    l.exec();
    QVERIFY(l.next());
    QCOMPARE(l.integer("LIB_REG_ID"), 1);
    QCOMPARE(l.integer("SEM_ID"), 1);
    QCOMPARE(l.text("LIB_REG_NO_TXT"), QStringLiteral("SCH-1"));
    QCOMPARE(l.text("REG_STATUS"), QStringLiteral("Active"));
    // This date differs from the 2010-12-20 given to save, so that argument does not set the
    // membership date.
    QCOMPARE(l.date("LIB_REG_DATE"), QDate(2024, 7, 1));
    // One admission makes one membership row.
    QVERIFY(!l.next());
}

// Both rows start with seven students in another firm: numbered per firm the new student gets 1,
// in one series 7 + 1 = 8.
void TestAdmission::registrationNumbersFollowTheFlag_data() {
    QTest::addColumn<bool>("perFirm");
    QTest::addColumn<QString>("expected");
    QTest::newRow("per firm starts at 1") << true << "SCH-1";
    QTest::newRow("one series over all firms") << false << "SCH-8";
}

// Fills firm B, switches the session to firm A and checks the number of its first student, then
// that of the next.
void TestAdmission::registrationNumbersFollowTheFlag() {
    QFETCH(bool, perFirm);
    QFETCH(QString, expected);
    test::TestDb t;
    seedSchool();
    // Firm B already holds seven students.
    session().currentFirmId = kFirmB;
    session().firmPrefix1 = QStringLiteral("SEC");
    for (int i = 0; i < 7; ++i) {
        // Class and section are replaced by firm B's own, since the sample form is made for firm
        // A.
        AdmissionForm f = sampleForm(QStringLiteral("B%1").arg(i));
        f.courseId = kClassB;
        f.semesterId = kSecB1;
        AdmissionStore().save(f, true);
    }
    // The flag is set after firm B's students are stored, so it governs just the numbers under
    // test.
    session().numberingFlags.rollNumberPerFirm = perFirm;
    session().currentFirmId = kFirmA;
    session().firmPrefix1 = QStringLiteral("SCH");
    const SaveResult first = AdmissionStore().save(sampleForm(), true);
    QCOMPARE(first.regNo, expected);
    QCOMPARE(
        value("SELECT REG_NO FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s", {{":s", first.semId}}).toString(),
        expected);
    // The next student of the firm follows on.
    const SaveResult second = AdmissionStore().save(sampleForm(QStringLiteral("next")), true);
    // Whichever series is used, the next number is one higher: 1 then 2, or 8 then 9.
    QCOMPARE(second.regNoNum, first.regNoNum + 1);
}

// All seven forms are in firm A, so firm B is proposed 1 when counted alone and 8 when all firms
// share one series.
void TestAdmission::formNumberProposalFollowsTheFlag_data() {
    QTest::addColumn<bool>("perFirm");
    QTest::addColumn<int>("firm");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("per firm: forms 1 to 7 give 8") << true << kFirmA << qint64(8);
    QTest::newRow("per firm: an empty firm gives 1") << true << kFirmB << qint64(1);
    QTest::newRow("over all firms") << false << kFirmB << qint64(8);
}

// Checks the proposed form number on an empty database and after seven saves. The firm is passed
// in, so it may differ from the session's current one.
void TestAdmission::formNumberProposalFollowsTheFlag() {
    QFETCH(bool, perFirm);
    QFETCH(int, firm);
    QFETCH(qint64, expected);
    test::TestDb t;
    seedSchool();
    QCOMPARE(AdmissionStore().proposeFormNumber(kFirmA), 1); // empty database
    for (int i = 1; i <= 7; ++i) {
        AdmissionForm f = sampleForm(QStringLiteral("A%1").arg(i));
        // Form numbers are text on the form; they are typed here as "1" to "7".
        f.formNo = QString::number(i);
        AdmissionStore().save(f, true);
    }
    session().numberingFlags.registrationFormPerFirm = perFirm;
    QCOMPARE(AdmissionStore().proposeFormNumber(firm), expected);
}

// A typed number is stored twice: as text with the prefix, and as a number read from its leading
// digits. The library text is built from the number, so the two texts can differ.
void TestAdmission::typedRegistrationNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("regNo");
    QTest::addColumn<double>("regNoNum");
    QTest::addColumn<QString>("libraryText");
    QTest::newRow("number") << " 105 "
                            << "SCH-105" << 105.0 << "SCH-105";
    // Without leading digits the number is 0, hence SCH-ABC on the student but SCH-0 at the
    // library.
    QTest::newRow("not a number") << "ABC"
                                  << "SCH-ABC" << 0.0 << "SCH-0";
    // Reading stops at the colon: "12:5" gives 12 and the library text SCH-12.
    QTest::newRow("leading digits") << "12:5"
                                    << "SCH-12:5" << 12.0 << "SCH-12";
}

// Saves with a typed registration number instead of letting the store assign one, then reads its
// text and number forms.
void TestAdmission::typedRegistrationNumber() {
    QFETCH(QString, typed);
    QFETCH(QString, regNo);
    QFETCH(double, regNoNum);
    QFETCH(QString, libraryText);
    test::TestDb t;
    seedSchool();
    AdmissionForm f = sampleForm();
    f.regNo = typed;
    const SaveResult r = AdmissionStore().save(f, true);
    // Master row and enrolment both hold the pair, so each is checked.
    for (const char* table : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS"}) {
        db::SqlQuery q(QStringLiteral("SELECT REG_NO, REG_NO_NUM FROM %1").arg(QLatin1String(table)));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text("REG_NO"), regNo);
        QCOMPARE(q.value("REG_NO_NUM").toDouble(), regNoNum);
    }
    QCOMPARE(
        value("SELECT LIB_REG_NO_TXT FROM STUDENT_LIB_REG WHERE SEM_ID = :s", {{":s", r.semId}}).toString(),
        libraryText);
}

// Each row breaks the save at one place, by a table that is gone or by a number too large, once
// for a new student and once for an edit.
void TestAdmission::failureHalfWayLeavesNothing_data() {
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("failingTable");
    QTest::addColumn<QString>("regNo");
    QTest::newRow("new: documents fail") << true << "STUDENT_DOCS"
                                         << "";
    QTest::newRow("new: library row fails") << true << "STUDENT_LIB_REG"
                                            << "";
    // 99999999999 is above 2147483647, the largest signed 32-bit value.
    QTest::newRow("new: registration number beyond 32 bits") << true << ""
                                                             << "99999999999";
    QTest::newRow("edit: library row fails") << false << "STUDENT_LIB_REG"
                                             << "";
    QTest::newRow("edit: documents fail") << false << "STUDENT_DOCS"
                                          << "";
}

// Stores one student, makes a second save fail partway and checks that all five tables look as
// before, so the save has to be one transaction.
void TestAdmission::failureHalfWayLeavesNothing() {
    QFETCH(bool, adding);
    QFETCH(QString, failingTable);
    QFETCH(QString, regNo);
    test::TestDb t;
    seedSchool();
    // This student gives the edit rows something to change and gives every row something that must
    // survive.
    const SaveResult before = AdmissionStore().save(sampleForm(QStringLiteral("stored")), true);
    const QStringList tables = {"ALL_TRANS", "STUDENT_MASTER", "STUDENT_SEM_DETAILS", "STUDENT_DOCS",
                                "STUDENT_LIB_REG"};
    // The counts are taken before a table is renamed, while all five can still be read.
    QMap<QString, qint64> counts;
    for (const QString& table : tables)
        counts[table] = count(table);

    if (!failingTable.isEmpty()) // the table goes away under the save
        t.db().exec(QStringLiteral("ALTER TABLE %1 RENAME TO GONE_%1").arg(failingTable));
    AdmissionForm f = sampleForm(QStringLiteral("changed"));
    f.regNo = regNo;
    bool failed = false;
    try {
        // The ids of the stored student are passed when adding too; the flag decides whether the
        // save is an edit.
        AdmissionStore().save(f, adding, before.studentId, before.semId);
    } catch (const db::DbError& e) {
        failed = true;
        // The oversized number must be reported as an overflow; for a missing table any DbError
        // will do.
        if (!regNo.isEmpty())
            QCOMPARE(e.number(), err::Overflow);
    }
    QVERIFY(failed);
    // The table gets its name back before the counts below, which read it as well.
    if (!failingTable.isEmpty())
        t.db().exec(QStringLiteral("ALTER TABLE GONE_%1 RENAME TO %1").arg(failingTable));
    for (const QString& table : tables)
        QCOMPARE(count(table), counts[table]);
    // Names are stored in capitals. An edit that was not undone would read CHANGED here.
    QCOMPARE(
        value("SELECT STUDENT_NAME FROM STUDENT_MASTER WHERE STUDENT_ID = :s", {{":s", before.studentId}})
            .toString(),
        QStringLiteral("STORED"));
    // An edit replaces the documents, so losing the old ones in a failed save would show in this
    // count.
    QCOMPARE(count("STUDENT_DOCS", "STUDENT_ID = :s", {{":s", before.studentId}}), 2);
}

// Saves, loads, changes and saves again, and checks that the same rows are rewritten: ids, holder
// and registration number stay, and the cleared fields follow their own rules.
void TestAdmission::editRewritesTheLoadedEnrolment() {
    test::TestDb t;
    seedSchool();
    AdmissionForm f = sampleForm();
    f.hostelId = 4;
    f.hostelText = QStringLiteral("NORTH WING");
    const SaveResult first = AdmissionStore().save(f, true, 0, 0, QDate(2024, 7, 1));
    const qint64 libBefore = value("SELECT LIB_REG_ID FROM STUDENT_LIB_REG").toLongLong();
    // A status that a newly written row would not have, so a membership replaced by the edit can
    // be told from one that was kept.
    run(QStringLiteral("UPDATE STUDENT_LIB_REG SET REG_STATUS = 'Inactive'"));

    auto loaded = AdmissionStore().load(first.semId);
    QVERIFY(loaded);
    AdmissionForm e = loaded->form;
    e.studentName = QStringLiteral("ravi k");
    e.birthDate = QDate(); // cleared: the stored age and birthday stay
    e.hostelId.reset();    // no hostel chosen: the stored one stays
    // This cell ends up in DOC_OK. One of the two documents was marked already, so afterwards both
    // are.
    e.documents[1][3] = QStringLiteral("*");
    const SaveResult second = AdmissionStore().save(e, false, loaded->studentId, loaded->semId);

    // The edit must answer with the ids and the number of the first save, not with new ones.
    QCOMPARE(second.studentId, first.studentId);
    QCOMPARE(second.holder, first.holder);
    QCOMPARE(second.regNo, first.regNo);
    QCOMPARE(count("STUDENT_MASTER"), 1);
    QCOMPARE(count("ALL_TRANS", "ALL_TRANSECTION_DSC = 'Student'"), 1);
    QCOMPARE(value("SELECT STUDENT_NAME FROM STUDENT_MASTER").toString(), QStringLiteral("RAVI K"));
    QVERIFY(value("SELECT DOB FROM STUDENT_MASTER").isNull());
    // From the first save: born on 15 March 2015, the student was 9 on 1 July 2024. The date of
    // birth itself is cleared, the values derived from it are not.
    QCOMPARE(value("SELECT AGE_YEAR FROM STUDENT_MASTER").toInt(), 9);
    QCOMPARE(value("SELECT BIRTH_DAY FROM STUDENT_MASTER").toString(), QStringLiteral("15-March"));
    QCOMPARE(value("SELECT HOSTEL_NAME FROM STUDENT_SEM_DETAILS").toString(), QStringLiteral("NORTH WING"));
    // The documents are replaced, never doubled.
    QCOMPARE(count("STUDENT_DOCS"), 2);
    QCOMPARE(count("STUDENT_DOCS", "DOC_OK = '*'"), 2);
    // The membership is the library's: kept as it was (its row, its status).
    QCOMPARE(count("STUDENT_LIB_REG"), 1);
    QCOMPARE(value("SELECT LIB_REG_ID FROM STUDENT_LIB_REG").toLongLong(), libBefore);
    QCOMPARE(value("SELECT REG_STATUS FROM STUDENT_LIB_REG").toString(), QStringLiteral("Inactive"));
}

// The screen is passed as int and turned back into the enum in the test, so the data column needs
// no registered type.
void TestAdmission::editKeepsTheLibraryMembership_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("status");
    QTest::newRow("records, inactive") << int(RecordsScreen::Administrator) << "Inactive";
    QTest::newRow("records, upgraded") << int(RecordsScreen::Administrator) << "UPGRADED";
    QTest::newRow("admission, inactive") << int(RecordsScreen::Admission) << "Inactive";
}

// The membership belongs to the library: an edit of the student on the
// admission or records screen keeps its row whole (fees, status, date, key);
// only a changed registration number renumbers it, the rest kept.
void TestAdmission::editKeepsTheLibraryMembership() {
    QFETCH(int, screen);
    QFETCH(QString, status);
    test::TestDb t;
    seedSchool();
    const SaveResult first = AdmissionStore().save(sampleForm(), true, 0, 0, QDate(2024, 7, 1));
    // Fees, status and date are set by hand to values the admission did not write, so a row built
    // afresh would differ.
    run(QStringLiteral(
            "UPDATE STUDENT_LIB_REG SET FORM_FEE = 10000, MEMBERSHIP_FEE = 50000, REG_STATUS = :st, "
            "LIB_REG_DATE = :d"),
        {{QStringLiteral(":st"), status}, {QStringLiteral(":d"), QDate(2024, 7, 3)}});
    // Joins the columns into one text so that a single comparison covers the row. In SQL one NULL
    // would make the whole text NULL, so all of them need a value.
    const QString row = QStringLiteral(
        "SELECT LIB_REG_ID || '/' || LIB_PFX || '/' || LIB_REG_NO_TXT || '/' || FORM_FEE || '/' || "
        "MEMBERSHIP_FEE || '/' || REG_STATUS || '/' || LIB_REG_DATE FROM STUDENT_LIB_REG");
    const QString before = value(row).toString();
    // Makes sure the text really holds the values set above; two empty texts would compare equal
    // later without proving anything.
    QVERIFY(before.contains(QStringLiteral("/10000/50000/") + status));

    AdmissionStore store(db::Db::main(), RecordsScreen(screen));
    auto loaded = store.load(first.semId);
    QVERIFY(loaded);
    // The registration number is left as loaded, so this save must not touch the membership at
    // all.
    loaded->form.studentName = QStringLiteral("RAVI KUMAR");
    store.save(loaded->form, false, loaded->studentId, loaded->semId);
    QCOMPARE(count("STUDENT_LIB_REG"), 1);
    QCOMPARE(value(row).toString(), before);

    // A new registration number renumbers the same row and keeps the rest.
    loaded = store.load(first.semId);
    // Typed without the prefix; the save adds it and gives SCH-77.
    loaded->form.regNo = QStringLiteral("77");
    store.save(loaded->form, false, loaded->studentId, loaded->semId);
    QCOMPARE(count("STUDENT_LIB_REG"), 1);
    QCOMPARE(value(QStringLiteral("SELECT LIB_REG_NO_TXT FROM STUDENT_LIB_REG")).toString(),
             QStringLiteral("SCH-77"));
    // The plain number is not part of the joined text, so it is checked on its own.
    QCOMPARE(value(QStringLiteral("SELECT LIB_REG_NO FROM STUDENT_LIB_REG")).toInt(), 77);
    QString after = value(row).toString();
    // With the new number put back to SCH-1 the text must match the old one, which shows that
    // nothing else in the row changed.
    after.replace(QStringLiteral("/SCH-77/"), QStringLiteral("/SCH-1/"));
    QCOMPARE(after, before);
}

// Deletes the enrolment row under an edit. The save has to throw instead of adding a new row, and
// must leave the documents and the membership in place.
void TestAdmission::editOfAVanishedStudentFails() {
    test::TestDb t;
    seedSchool();
    const SaveResult r = AdmissionStore().save(sampleForm(), true);
    // Gone as an older version could leave it: its own rows still there.
    test::TestDb::runWithoutReferences(QStringLiteral("DELETE FROM STUDENT_SEM_DETAILS"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, AdmissionStore().save(sampleForm(), false, r.studentId, r.semId));
    QCOMPARE(count("STUDENT_DOCS"), 2);
    QCOMPARE(count("STUDENT_LIB_REG"), 1);
}

// Each row puts a raw value into one column and names the form field that shows it. A value the
// form does not know comes back as "*" or as a default, depending on the field.
void TestAdmission::loadShowsStoredValues_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::newRow("provisional status") << "STUDENT_STATUS"
                                        << "A/F"
                                        << "status"
                                        << "A/F";
    // The match is case-sensitive: "fresh" is not FRESH and is shown as "*".
    QTest::newRow("status in small letters") << "STUDENT_STATUS"
                                             << "fresh"
                                             << "status"
                                             << "*";
    QTest::newRow("empty status") << "STUDENT_STATUS"
                                  << ""
                                  << "status"
                                  << "*";
    // Trailing blanks do not stop the match, and they are kept in what is shown.
    QTest::newRow("blood group with blanks") << "BLOOD_GROUP"
                                             << "AB+  "
                                             << "blood"
                                             << "AB+  ";
    QTest::newRow("unknown blood group") << "BLOOD_GROUP"
                                         << "Z"
                                         << "blood"
                                         << "*";
    // This field, the sex and the vehicle fall back to a default when empty, while status and
    // student type show "*".
    QTest::newRow("empty admission status") << "ADMIT_STATUS"
                                            << ""
                                            << "admit"
                                            << "NEW";
    QTest::newRow("empty sex") << "SEX"
                               << ""
                               << "sex"
                               << "Male";
    QTest::newRow("empty vehicle") << "SCHOOL_VEHICLE"
                                   << ""
                                   << "vehicle"
                                   << "No";
    QTest::newRow("empty student type") << "HOSTELAR"
                                        << ""
                                        << "type"
                                        << "*";
    // The column now says SCH-17 but the form still shows 1, so load does not take the number from
    // this text.
    QTest::newRow("registration number without prefix") << "REG_NO"
                                                        << "SCH-17"
                                                        << "reg"
                                                        << "1";
}

// Saves the sample student, overwrites one column, loads the enrolment and compares one field. The
// checks at the end make sure the rest of the form still loads as saved.
void TestAdmission::loadShowsStoredValues() {
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    test::TestDb t;
    seedSchool();
    const SaveResult r = AdmissionStore().save(sampleForm(), true);
    // Blood group and sex are changed in the master row, the other columns in the enrolment.
    const QString table =
        (column == "BLOOD_GROUP" || column == "SEX") ? "STUDENT_MASTER" : "STUDENT_SEM_DETAILS";
    // Table and column names cannot be bound, so they are put into the text; the value itself is
    // bound. There is one student, so no WHERE is needed.
    run(QStringLiteral("UPDATE %1 SET %2 = :v").arg(table, column), {{":v", stored}});
    const auto l = AdmissionStore().load(r.semId);
    QVERIFY(l);
    const QMap<QString, QString> fields{{"status", l->form.studentStatus},
                                        {"blood", l->form.bloodGroup},
                                        {"admit", l->form.admitStatus},
                                        {"sex", l->form.sex},
                                        {"vehicle", l->form.schoolVehicle},
                                        {"type", l->form.admissionType},
                                        {"reg", l->form.regNo}};
    QCOMPARE(fields.value(field), shown);
    QCOMPARE(l->holder, r.holder);
    QCOMPARE(l->form.courseId.value_or(0), kClassA);
    QCOMPARE(l->form.birthDate, QDate(2015, 3, 15));
    // Shown without the trailing zero: 12500.50 becomes 12500.5.
    QCOMPARE(l->form.income, QStringLiteral("12500.5"));
}

// Gives a student rows in every dependent table and a second enrolment, then expects one remove
// call to clear them all and leave the other student alone.
void TestAdmission::deleteRemovesEveryRowOfTheStudent() {
    test::TestDb t;
    seedSchool();
    const SaveResult keep = AdmissionStore().save(sampleForm(QStringLiteral("keep")), true);
    const SaveResult r = AdmissionStore().save(sampleForm(), true);
    // A picture row and a plan line.
    run("INSERT INTO STUDENT_IMG (IMG_ID, STUDENT_ID) VALUES (1, :s)", {{":s", r.studentId}});
    // A planned instalment is no money document, so it does not stop the delete.
    run("INSERT INTO STUDENT_FEE_CHART (INST_ID, SEM_ID, STUDENT_ID) VALUES (1, :s, :st)",
        {{":s", r.semId}, {":st", r.studentId}});
    // A second enrolment of the same student (a later class).
    run("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, STUDENT_STATUS) VALUES (99, "
        ":st, :h, 'FRESH')",
        {{":st", r.studentId}, {":h", r.holder}});
    // The second enrolment gets its own membership row, which can be found by the enrolment id
    // alone.
    run("INSERT INTO STUDENT_LIB_REG (LIB_REG_ID, SEM_ID) VALUES (99, 99)");

    // Only the first enrolment's id is passed, so remove has to find enrolment 99 through the
    // student.
    AdmissionStore().remove(r.studentId, r.semId, r.holder);

    const QVariantMap ids{{":st", r.studentId}};
    for (const char* table : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS", "STUDENT_DOCS", "STUDENT_IMG"})
        QCOMPARE(count(QLatin1String(table), "STUDENT_ID = :st", ids), 0);
    // These two tables are searched by enrolment, so both ids are listed.
    for (const char* table : {"STUDENT_LIB_REG", "STUDENT_FEE_CHART"})
        QCOMPARE(count(QLatin1String(table), "SEM_ID IN (:a, 99)", {{":a", r.semId}}), 0);
    QCOMPARE(count("ALL_TRANS", "ALL_TRANSECTION = :h", {{":h", r.holder}}), 0);
    // The other student is untouched.
    QCOMPARE(count("STUDENT_DOCS", "STUDENT_ID = :st", {{":st", keep.studentId}}), 2);
    QCOMPARE(count("STUDENT_LIB_REG", "SEM_ID = :s", {{":s", keep.semId}}), 1);
    QCOMPARE(count("ALL_TRANS", "ALL_TRANSECTION = :h", {{":h", keep.holder}}), 1);
}

// A student whose enrolments carry money documents is not deleted: a receipt
// (on any enrolment, cancelled or not) or a refund keeps every row, and the
// receipt's postings keep their receipt.
void TestAdmission::deleteRefusedWhileMoneyDocumentsReferToIt_data() {
    // "laterEnrolment" decides whether :s is the saved enrolment or a second one of the same
    // student.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<bool>("laterEnrolment");
    QTest::newRow("refund") << "INSERT INTO STUDENT_FEES_REFUND (REFUND_ID, SEM_ID) VALUES (1, :s)" << false;
    QTest::newRow("receipt")
        << "INSERT INTO STUDENT_FEES (FEES_ID, SEM_ID, FEES_TOTAL, VNO_STATUS) VALUES (1, :s, 100, 'Active')"
        << false;
    // The receipt hangs on enrolment 99 while remove is called with the first id, so every
    // enrolment of the student has to be looked at.
    QTest::newRow("receipt of a later enrolment")
        << "INSERT INTO STUDENT_FEES (FEES_ID, SEM_ID, FEES_TOTAL, VNO_STATUS) VALUES (1, :s, 100, 'Active')"
        << true;
    QTest::newRow("cancelled receipt")
        << "INSERT INTO STUDENT_FEES (FEES_ID, SEM_ID, FEES_TOTAL, VNO_STATUS) VALUES (1, :s, 0, 'Inactive')"
        << false;
}

void TestAdmission::deleteRefusedWhileMoneyDocumentsReferToIt() {
    QFETCH(QString, insert);
    QFETCH(bool, laterEnrolment);
    test::TestDb t;
    seedSchool();
    const SaveResult r = AdmissionStore().save(sampleForm(), true);
    qint64 sem = r.semId;
    // Written by hand with the same holder, so it belongs to the same student but has no
    // membership row.
    if (laterEnrolment) {
        run("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, STUDENT_STATUS) VALUES "
            "(99, "
            ":st, :h, 'FRESH')",
            {{":st", r.studentId}, {":h", r.holder}});
        sem = 99;
    }
    run(insert, {{":s", sem}});
    QVERIFY_THROWS_EXCEPTION(db::DbError, AdmissionStore().remove(r.studentId, r.semId, r.holder));
    // One master row, one membership and two documents are what the save wrote; a partial delete
    // would lower one of these counts.
    QCOMPARE(count("STUDENT_MASTER"), 1);
    QCOMPARE(count("STUDENT_LIB_REG"), 1);
    QCOMPARE(count("STUDENT_DOCS"), 2);
    QCOMPARE(count("ALL_TRANS", "ALL_TRANSECTION = :h", {{":h", r.holder}}), 1);
    // Each data row inserts one document into one of the two tables, so the sum is 1 in every
    // case.
    QCOMPARE(count("STUDENT_FEES") + count("STUDENT_FEES_REFUND"), 1);
}

// Two threads admit twelve students each at the same time. All 24 saves must succeed, and no id,
// holder or registration number may occur twice.
void TestAdmission::twoWorkstationsNeverShareANumber() {
    test::TestDb t;
    seedSchool();
    constexpr int perStation = 12;
    QMutex lock;
    QList<SaveResult> results;
    QStringList errors;
    auto station = [&](int n) {
        try {
            // The connection is opened inside the thread because Qt allows a database connection
            // to be used just by the thread that created it.
            auto db = t.openSecond();
            for (int i = 0; i < perStation; ++i) {
                const SaveResult r =
                    AdmissionStore(*db).save(sampleForm(QStringLiteral("S%1-%2").arg(n).arg(i)), true);
                // The lock is taken after the save and guards the shared list alone, so the saves
                // themselves can overlap.
                QMutexLocker g(&lock);
                results << r;
            }
        } catch (const std::exception& e) {
            QMutexLocker g(&lock);
            errors << QString::fromUtf8(e.what());
        }
    };
    std::unique_ptr<QThread> a(QThread::create(station, 1));
    std::unique_ptr<QThread> b(QThread::create(station, 2));
    a->start();
    b->start();
    // The wait is limited to two minutes, so two saves that block each other fail the test instead
    // of hanging it.
    QVERIFY(a->wait(120000));
    QVERIFY(b->wait(120000));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(results.size(), 2 * perStation);
    // A set drops duplicates, so a number given out twice makes its set smaller than 24.
    std::set<qint64> students, sems, holders, regs;
    for (const SaveResult& r : results) {
        students.insert(r.studentId);
        sems.insert(r.semId);
        holders.insert(r.holder);
        regs.insert(qint64(r.regNoNum));
    }
    QCOMPARE(int(students.size()), 2 * perStation);
    QCOMPARE(int(sems.size()), 2 * perStation);
    QCOMPARE(int(holders.size()), 2 * perStation);
    QCOMPARE(int(regs.size()), 2 * perStation);
    // Two documents for each of the 24 students, 48 in all.
    QCOMPARE(count("STUDENT_DOCS"), 4 * perStation);
    QCOMPARE(value("SELECT COUNT(DISTINCT LIB_REG_ID) FROM STUDENT_LIB_REG").toLongLong(), 2 * perStation);
}

// A name one character longer than its column is refused with the one clear
// message on both backends, and nothing of the admission is saved.
void TestAdmission::overlongNameRefusedOnBothBackends() {
    test::TestDb t;
    seedSchool();
    // The width comes from the database, so the name below is too long by exactly one character.
    const int width =
        db::TextWidths::width(t.db(), QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_NAME"));
    // The expected message names 150 characters, so the width is pinned here first.
    QCOMPARE(width, 150);
    try {
        AdmissionStore().save(sampleForm(QString(width + 1, QLatin1Char('r'))), true);
        QFAIL("an over-long name was saved");
    } catch (const db::DbError& e) {
        QCOMPARE(e.number(), db::kDbValueTooLong);
        QCOMPARE(e.description(),
                 QStringLiteral("A text is longer than its field allows (at most 150 characters). "
                                "Please shorten it; nothing was saved."));
    }
    // The holder, the master row and the enrolment are all absent, so nothing written before the
    // refusal remains.
    QCOMPARE(count("STUDENT_MASTER"), 0);
    QCOMPARE(count("STUDENT_SEM_DETAILS"), 0);
    QCOMPARE(count("ALL_TRANS", "ALL_TRANSECTION_DSC = 'Student'"), 0);
    // A name of exactly 150 characters still fits; this is the other side of the limit.
    AdmissionStore().save(sampleForm(QString(width, QLatin1Char('r'))), true);
    QCOMPARE(count("STUDENT_MASTER"), 1);
}

// Four workstations editing one student at once: every edit succeeds, and the
// student keeps one row, one enrolment and one set of documents.
void TestAdmission::concurrentEditsOfOneStudent() {
    test::TestDb t;
    seedSchool();
    const SaveResult first = AdmissionStore().save(sampleForm(), true, 0, 0, QDate(2024, 7, 1));
    // Loaded once before the workers start. Each of them copies the form before changing it, so
    // the shared one stays as it is.
    const auto loaded = AdmissionStore().load(first.semId);
    QVERIFY(loaded);
    const auto out = test::runConcurrently(t, 4, 5, [&](db::Db& conn, int w, int round) {
        AdmissionForm e = loaded->form;
        e.studentName = QStringLiteral("ravi %1 %2").arg(w).arg(round);
        AdmissionStore(conn).save(e, false, loaded->studentId, loaded->semId, QDate(2024, 7, 1));
    });
    // Neither errors nor refusals are allowed: edits of the same student have to wait for each
    // other, not turn one away.
    QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
             qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
    // 4 workers with 5 rounds each make 20 edits.
    QCOMPARE(out.succeeded, 20);
    QCOMPARE(count("STUDENT_MASTER"), 1);
    QCOMPARE(count("STUDENT_SEM_DETAILS"), 1);
    QCOMPARE(count("STUDENT_DOCS"), 2);
    // Which edit comes last depends on timing, so only the start of the name, in capitals, is
    // compared.
    QVERIFY(value("SELECT STUDENT_NAME FROM STUDENT_MASTER").toString().startsWith(QLatin1String("RAVI ")));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc include has to follow it.
QTEST_MAIN(TestAdmission)
#include "tst_admission.moc"
