/*
 * Tests transfer certificates at two levels: directly through TransferCertificates, and through
 * the frmStudentTC screen with its buttons and boxes. A test admits students, saves or corrects a
 * certificate, then reads the certificate, enrolment and student rows back with SQL, because one
 * save has to change all three together. A new database and message guard are set up before each
 * test, so keys and row counts can be expected exactly. The screen gets its student or certificate
 * from picker functions installed by the test instead of a dialog. The last test saves from
 * several connections at once.
 */
#include "CertificateFixture.h"
#include "fees/collection/StudentFinder.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/NonNumbers.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"
#include "students/StudentSearch.h"
#include "students/frmCertificateSearch.h"
#include "students/frmStudentTC.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::certificates;

namespace {

// Fills the certificate fields of the screen that the checks ask for.
void typeCertificate(frmStudentTC& s, const QString& number, const QString& reason) {
    // findChild looks a box up by its object name and returns null when there is none, so renaming
    // a box on the screen makes this crash rather than fail a check.
    s.findChild<QComboBox*>("cboLastClass")->setEditText("Pass");
    s.findChild<QComboBox*>("cboQualified")->setEditText("Yes");
    s.findChild<QComboBox*>("cboCheckedBy")->setEditText("MR GUPTA");
    s.findChild<QComboBox*>("cboTeacher")->setEditText("MRS SHARMA");
    s.findChild<QLineEdit*>("txtTCNumber")->setText(number);
    s.findChild<QLineEdit*>("txtReason")->setText(reason);
}

// Turns the result of an admission into what a student picker hands to the screen. Only these keys
// are filled in, so the screen has to find the name it shows from them.
FoundEnrolment enrolmentOf(const SaveResult& r) {
    FoundEnrolment e;
    e.studentId = r.studentId;
    e.semId = r.semId;
    e.holder = r.holder;
    return e;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, with init and cleanup
// around each one. A slot ending in _data supplies the rows for the slot of the same name, which
// then runs once per row, again with init and cleanup each time, so rows can't disturb each other.
class TestTransferCertificate : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newCertificateMarksEnrolmentAndStudent();
    void failureAtStudentRowRollsEverythingBack();
    void secondCertificateOfAnIssuedEnrolmentIsRefused();
    void correctionRewritesOnlyTheLoadedCertificate();
    void correctionKeepsStoredNonNumbers_data();
    void correctionKeepsStoredNonNumbers();
    void pickStaysTheScreensOwn();
    void checksStopTheSaveBeforeAnythingIsWritten_data();
    void checksStopTheSaveBeforeAnythingIsWritten();
    void workstationsSavingAtOnceNeverShareANumber();

private:
    std::unique_ptr<test::TestDb> m_db;
    // Collects the messages shown during a test. A test checks that none came, or looks for an
    // expected text among them.
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

// The database has to exist before the school is seeded. Starting from a new one is what lets the
// tests expect the first certificate to get key 1.
void TestTransferCertificate::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    grantRights("TC GENERATION", "YYYYYY");
    m_msg = std::make_unique<ScriptedMessagesGuard>();
}

// Also runs after a failed check, which leaves the test function early. The pickers are static and
// hold lambdas that capture a test's local variables by reference, so one left installed would
// refer to variables that no longer exist.
void TestTransferCertificate::cleanup() {
    frmStudentTC::setStudentPicker({});
    frmStudentTC::setCertificatePicker({});
    m_msg.reset();
    m_db.reset();
    resetSession();
}

void TestTransferCertificate::newCertificateMarksEnrolmentAndStudent() {
    const SaveResult a = admit("anil");
    const SaveResult b = admit("bina", kClassB, kSecB1);
    // Shows that the search does find the student beforehand. Without this, the empty result after
    // the save would prove nothing.
    QVERIFY(!fees::StudentFinder().search(QString(), "ANIL").empty());

    const qint64 first = TransferCertificates().saveNew(a.semId, a.holder, sampleDetails("0012"));
    QCOMPARE(first, 1);
    // The number is kept twice: "0012" becomes 12 in TC_NO, while TC_NO_TXT keeps the leading
    // zeros as typed.
    QCOMPARE(value("SELECT TC_NO FROM STUDENT_TC WHERE TC_ID = 1").toDouble(), 12.0);
    QCOMPARE(value("SELECT TC_NO_TXT FROM STUDENT_TC WHERE TC_ID = 1").toString(), QString("0012"));
    QCOMPARE(value("SELECT SERIAL_NO FROM STUDENT_TC WHERE TC_ID = 1").toLongLong(), 1);
    QCOMPARE(value("SELECT SEM_ID FROM STUDENT_TC WHERE TC_ID = 1").toLongLong(), a.semId);
    QCOMPARE(value("SELECT ALL_TRANSECTION FROM STUDENT_TC WHERE TC_ID = 1").toLongLong(), a.holder);
    QCOMPARE(value("SELECT USER_ID FROM STUDENT_TC WHERE TC_ID = 1").toString(), QString("1"));
    QCOMPARE(statusOf(a.semId), QString("TC"));
    QCOMPARE(studentStatusOf(a.studentId), QString("TC"));
    // The enrolment and the student get the numeric form, so the enrolment's text reads "12" and
    // not "0012".
    QCOMPARE(
        value("SELECT TC_NUMBER FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s", {{":s", a.semId}}).toString(),
        QString("12"));
    QCOMPARE(
        value("SELECT TC_NUMBER FROM STUDENT_MASTER WHERE STUDENT_ID = :s", {{":s", a.studentId}}).toDouble(),
        12.0);
    QCOMPARE(
        db::toDate(value("SELECT TC_DATE FROM STUDENT_MASTER WHERE STUDENT_ID = :s", {{":s", a.studentId}})),
        QDate(2025, 3, 10));
    // The student left every list of current students.
    QVERIFY(fees::StudentFinder().search(QString(), "ANIL").empty());
    QVERIFY(searchEnrolments(db::Db::main(), "ANIL", kFirmA).isEmpty());

    // The next certificate takes the next key, whatever its firm; the same TC number is allowed.
    QCOMPARE(TransferCertificates().saveNew(b.semId, b.holder, sampleDetails("0012")), 2);
}

void TestTransferCertificate::failureAtStudentRowRollsEverythingBack() {
    const SaveResult a = admit("anil");
    // Remembered rather than assumed, so the check after the refusal holds whatever the admission
    // put in the column.
    const QVariant numberBefore =
        value("SELECT TC_NUMBER FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s", {{":s", a.semId}});
    // The student row is gone when the save reaches it.
    test::TestDb::runWithoutReferences(QStringLiteral("DELETE FROM STUDENT_MASTER WHERE STUDENT_ID = :s"),
                                       {{QStringLiteral(":s"), a.studentId}});
    QVERIFY_THROWS_EXCEPTION(TcRefusal, TransferCertificates().saveNew(a.semId, a.holder, sampleDetails()));
    // The certificate row, the enrolment's status and its number must all be as before. A save
    // that committed in steps would leave at least one of them changed.
    QCOMPARE(count("STUDENT_TC"), 0);
    QCOMPARE(statusOf(a.semId), QString("FRESH"));
    QCOMPARE(value("SELECT TC_NUMBER FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s", {{":s", a.semId}}),
             numberBefore);
}

void TestTransferCertificate::secondCertificateOfAnIssuedEnrolmentIsRefused() {
    // Two workstations picked the same student before either saved.
    const SaveResult a = admit("anil");
    TransferCertificates().saveNew(a.semId, a.holder, sampleDetails("1"));
    // The first save set the enrolment's status to TC, and that status is what refuses the second.
    // The certificate row alone doesn't block it: further down, with the status back at FRESH, the
    // same call succeeds while certificate 1 still exists.
    QVERIFY_THROWS_EXCEPTION(TcRefusal,
                             TransferCertificates().saveNew(a.semId, a.holder, sampleDetails("2")));
    QCOMPARE(count("STUDENT_TC"), 1);
    // Once its status is changed back elsewhere, it may be given another.
    run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'FRESH' WHERE SEM_ID = :s", {{":s", a.semId}});
    // Key 2 also shows that the refused attempt used up no number.
    QCOMPARE(TransferCertificates().saveNew(a.semId, a.holder, sampleDetails("2")), 2);
}

// The certificate's numbers stored by another tool as a NaN or an infinity:
// a correction loaded and saved untouched writes them back as they were (the
// student's TC_NUMBER follows the certificate's); typed numbers are read as typed.
void TestTransferCertificate::correctionKeepsStoredNonNumbers_data() {
    test::addStoredNonNumberRows();
}

void TestTransferCertificate::correctionKeepsStoredNonNumbers() {
    QFETCH(double, stored);
    const SaveResult a = admit("anil");
    TransferCertificates tcs;
    const qint64 id = tcs.saveNew(a.semId, a.holder, sampleDetails("0012"));
    // No WHERE is needed here or in the reads below, since this test's database holds a single
    // certificate.
    run("UPDATE STUDENT_TC SET TC_NO = :v, FAILED_NO = :v", {{":v", stored}});
    // NaN is not equal to itself under ==, so the stored values are compared through sameStored.
    auto same = [stored](const QVariant& v) { return test::sameStored(v.toDouble(), stored); };
    const auto c = tcs.certificate(id);
    QVERIFY(c);
    // Saves exactly what was loaded. The details carry these numbers as text, and a NaN or
    // infinity must still survive the way out and back.
    tcs.saveCorrection(id, c->details);
    for (const char* column : {"TC_NO", "FAILED_NO"})
        QVERIFY2(same(value(QStringLiteral("SELECT %1 FROM STUDENT_TC").arg(QLatin1String(column)))), column);
    QVERIFY(same(value("SELECT TC_NUMBER FROM STUDENT_MASTER WHERE STUDENT_ID = :s", {{":s", a.studentId}})));
    // Starts from the same loaded details but changes both numbers, so keeping the stored value
    // must apply only to a field left untouched: "0013" is now stored as 13.
    TcDetails typed = c->details;
    typed.tcNumber = QStringLiteral("0013");
    typed.failedTimes = QStringLiteral("2");
    tcs.saveCorrection(id, typed);
    QCOMPARE(value("SELECT TC_NO FROM STUDENT_TC").toDouble(), 13.0);
    QCOMPARE(value("SELECT FAILED_NO FROM STUDENT_TC").toDouble(), 2.0);
}

void TestTransferCertificate::correctionRewritesOnlyTheLoadedCertificate() {
    const SaveResult a = admit("anil");
    // Both certificates belong to one enrolment, which saveNew would refuse, so they are inserted
    // directly. Each row uses its id for the key, serial, number and reason, so a mix-up between 5
    // and 6 shows at once.
    for (int id : {5, 6})
        run("INSERT INTO STUDENT_TC (TC_ID, SEM_ID, ALL_TRANSECTION, SERIAL_NO, TC_NO, TC_NO_TXT, TC_DATE, "
            "IF_FAILED, "
            "IF_QUALIFIED, CLASS_TEACHER, CHECKED_BY, TC_REASON) VALUES (:id, :s, :h, :id2, :no, :txt, "
            "'2025-01-10', "
            "'Pass', 'Yes', 'T', 'C', :reason)",
            {{":id", id},
             {":id2", id},
             {":s", a.semId},
             {":h", a.holder},
             {":no", id},
             {":txt", QString::number(id)},
             {":reason", QString("REASON %1").arg(id)}});
    // The direct inserts bypass the writer, so the status a normal save would have set is set by
    // hand.
    run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC' WHERE SEM_ID = :s", {{":s", a.semId}});

    // Both certificates share the student and the enrolment, so only tcId tells them apart. A
    // correction that looked its row up by SEM_ID would overwrite certificate 5 as well.
    frmStudentTC::setCertificatePicker([&](QWidget*) {
        FoundCertificate c;
        c.studentId = a.studentId;
        c.semId = a.semId;
        c.tcId = 6;
        return std::optional<FoundCertificate>(c);
    });
    frmStudentTC s;
    s.show();
    s.cmdLoadClick();
    QCOMPARE(s.mode(), frmStudentTC::Mode::Loaded);
    QCOMPARE(s.findChild<QLineEdit*>("txtReason")->text(), QString("REASON 6"));
    s.cmdeditClick();
    QCOMPARE(s.mode(), frmStudentTC::Mode::Editing);
    s.findChild<QLineEdit*>("txtReason")->setText("CHANGED");
    s.findChild<QLineEdit*>("txtTCNumber")->setText("66");
    // The button that starts a new certificate also saves: in Editing mode this click writes the
    // correction and returns the screen to Idle.
    s.cmdaddClick();
    // Checked before the mode and the rows, so that a refused save fails with the message the
    // screen gave.
    QVERIFY2((*m_msg)->shown.empty(), (*m_msg)->shown.empty() ? "" : qPrintable((*m_msg)->shown.back().text));
    QCOMPARE(s.mode(), frmStudentTC::Mode::Idle);
    QCOMPARE(value("SELECT TC_REASON FROM STUDENT_TC WHERE TC_ID = 6").toString(), QString("CHANGED"));
    QCOMPARE(value("SELECT TC_NO FROM STUDENT_TC WHERE TC_ID = 6").toDouble(), 66.0);
    // A correction changes the TC number but leaves the serial number alone.
    QCOMPARE(value("SELECT SERIAL_NO FROM STUDENT_TC WHERE TC_ID = 6").toLongLong(), 6);
    QCOMPARE(value("SELECT TC_REASON FROM STUDENT_TC WHERE TC_ID = 5").toString(), QString("REASON 5"));
    QCOMPARE(value("SELECT TC_NO FROM STUDENT_TC WHERE TC_ID = 5").toDouble(), 5.0);
    // The corrected number reaches the enrolment and the student.
    QCOMPARE(
        value("SELECT TC_NUMBER FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s", {{":s", a.semId}}).toString(),
        QString("66"));
    QCOMPARE(
        value("SELECT TC_NUMBER FROM STUDENT_MASTER WHERE STUDENT_ID = :s", {{":s", a.studentId}}).toDouble(),
        66.0);
    // Delete removes nothing and is never offered.
    QVERIFY(!s.findChild<QPushButton*>("cmddelete")->isEnabled());
}

void TestTransferCertificate::pickStaysTheScreensOwn() {
    const SaveResult a = admit("anil");
    const SaveResult b = admit("bina");
    frmStudentTC::setStudentPicker([&](QWidget*) { return std::optional<FoundEnrolment>(enrolmentOf(a)); });
    frmStudentTC s;
    s.show();
    // The first click asks the picker for a student and enters Adding mode. The second click,
    // after the other search has closed, does the saving.
    s.cmdaddClick();
    QCOMPARE(s.mode(), frmStudentTC::Mode::Adding);
    QCOMPARE(s.findChild<QLineEdit*>("txtStudentName")->text(), QString("ANIL"));
    typeCertificate(s, "7", "LEAVING TOWN");

    // Meanwhile the character certificate search picks B and is closed.
    {
        frmStudentSearchCC cc;
        auto* grid = cc.findChild<QTableWidget*>("vsCombo");
        // The row is looked up by the name in column 3, so the test doesn't depend on the order of
        // the grid. -1 means not found.
        int rowOfB = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 3)->text() == "BINA")
                rowOfB = r;
        QVERIFY(rowOfB >= 0);
        grid->setCurrentCell(rowOfB, 3);
        cc.pick();
        // Makes sure the other search really holds B, since otherwise the checks on A below would
        // pass without testing anything.
        QCOMPARE(cc.pickedEnrolment()->semId, b.semId);
        cc.reject();
    }
    // The character certificate search picked B meanwhile; the screen saves the student it shows.

    s.cmdaddClick();
    QVERIFY2((*m_msg)->shown.empty(), (*m_msg)->shown.empty() ? "" : qPrintable((*m_msg)->shown.back().text));
    QCOMPARE(statusOf(a.semId), QString("TC"));
    QCOMPARE(studentStatusOf(a.studentId), QString("TC"));
    QCOMPARE(statusOf(b.semId), QString("FRESH"));
    QCOMPARE(studentStatusOf(b.studentId), QString("FRESH"));
    QCOMPARE(value("SELECT SEM_ID FROM STUDENT_TC").toLongLong(), a.semId);
}

void TestTransferCertificate::checksStopTheSaveBeforeAnythingIsWritten_data() {
    // "field" is either the object name of a box on the screen or a column of STUDENT_MASTER. The
    // test tells them apart by name and by whether findChild finds a box.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("no TC number") << "txtTCNumber"
                                  << "Please Give TC Number";
    QTest::newRow("no teacher") << "cboTeacher"
                                << "Please Enter Teacher's Name...";
    QTest::newRow("no checker") << "cboCheckedBy"
                                << "Please Enter Name of Checking Staff...";
    QTest::newRow("no result") << "cboLastClass"
                               << "Can't be blank...";
    QTest::newRow("no mother") << "M_NAME"
                               << "Mother Name can't be blank...";
    QTest::newRow("no category row") << "CAST_ID"
                                     << "Can't be blank...";
    // A figure too long to read is refused as typed, never stored as another number.
    for (const char* box : {"txtDays", "txtDaysPresent"})
        QTest::newRow(qPrintable(QStringLiteral("%1 of 20 digits").arg(QLatin1String(box))))
            << box
            << QStringLiteral(
                   "%1 can have at most 15 digits before the point: \"12345678901234567890\" has more.")
                   .arg(QLatin1String(qstrcmp(box, "txtDays") == 0 ? "Total No. of working days"
                                                                   : "Total No. of working days Present"));
}

void TestTransferCertificate::checksStopTheSaveBeforeAnythingIsWritten() {
    QFETCH(QString, field);
    QFETCH(QString, message);
    // The student's stored data must be changed before the screen picks the student, so the steps
    // below come in that order.
    const SaveResult a = admit("anil");
    // A stored value the student record lacks is only mended on the admission screen.
    if (field == "M_NAME")
        run("UPDATE STUDENT_MASTER SET M_NAME = '' WHERE STUDENT_ID = :s", {{":s", a.studentId}});
    if (field == "CAST_ID") { // a category an older version let be deleted
        run("UPDATE STUDENT_MASTER SET CAST_ID = 99 WHERE STUDENT_ID = :s", {{":s", a.studentId}});
        test::TestDb::keepOlderRows({QStringLiteral("STUDENT_MASTER.CAST_ID")});
    }
    frmStudentTC::setStudentPicker([&](QWidget*) { return std::optional<FoundEnrolment>(enrolmentOf(a)); });
    frmStudentTC s;
    s.show();
    s.cmdaddClick();
    // Every field gets a good value first and then just one is spoiled, so the expected message
    // can be traced to that field.
    typeCertificate(s, "9", "X");
    if (auto* e = s.findChild<QLineEdit*>(field); e && field.startsWith("txtDays")) {
        // Typed with the keys and left: kept as typed, and said.
        s.activateWindow();
        // The keys and the Tab that leaves the box rely on keyboard focus, which needs an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("12345678901234567890"));
        QTest::keyClick(e, Qt::Key_Tab);
        QCOMPARE(e->text(), QStringLiteral("12345678901234567890"));
        // Retries for a while, as the message may come only once events are processed. The list is
        // then cleared, so the check after the save proves that the save gives the message again.
        QTRY_VERIFY2((*m_msg)->sawText(message),
                     (*m_msg)->last() ? qPrintable((*m_msg)->last()->text) : "nothing said");
        (*m_msg)->shown.clear();
    } else if (e) {
        // A TC number of 0 is refused in the same way as a missing one.
        e->setText(field == "txtTCNumber" ? "0" : "");
    }
    if (auto* c = s.findChild<QComboBox*>(field))
        c->setEditText("");
    s.cmdaddClick();
    QVERIFY((*m_msg)->sawText(message));
    // The screen stays in Adding mode after a refusal, so what was typed can be corrected and
    // saved again.
    QCOMPARE(s.mode(), frmStudentTC::Mode::Adding);
    QCOMPARE(count("STUDENT_TC"), 0);
    QCOMPARE(statusOf(a.semId), QString("FRESH"));
}

void TestTransferCertificate::workstationsSavingAtOnceNeverShareANumber() {
    // Eight enrolments; four workstations each try to issue a certificate to
    // every one of them at the same time.
    QList<SaveResult> students;
    for (int i = 0; i < 8; ++i)
        students << admit(QString("student %1").arg(i));
    // Workstation w takes student (r + w) % 8 in round r, so round 0 covers students 0 to 3 and
    // round 1 covers 1 to 4. Student 3 is tried by workstation 3 in round 0, 2 in round 1, 1 in
    // round 2 and 0 in round 3. Over 8 rounds each workstation reaches all eight students.
    const test::ConcurrentOutcome out = test::runConcurrently(*m_db, 4, 8, [&](db::Db& conn, int w, int r) {
        const SaveResult& s = students[(r + w) % students.size()];
        // Each call works on the connection of its own workstation, so the saves really compete in
        // the database.
        TransferCertificates(conn).saveNew(s.semId, s.holder, sampleDetails(QString::number(r + 1)));
    });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join('\n')));
    QVERIFY(!out.sawDeadlock());
    // There are 4 * 8 = 32 attempts. One per student succeeds, which makes 8, and the other three
    // are refused because the enrolment is already TC, which makes 24.
    QCOMPARE(out.succeeded, 8);
    QCOMPARE(out.refusals.size(), 24);
    QVERIFY(test::integrity::duplicateNumbers(m_db->db(), "STUDENT_TC", "TC_ID").isEmpty());
    QCOMPARE(count("STUDENT_TC"), 8);
    QCOMPARE(value("SELECT COUNT(DISTINCT SEM_ID) FROM STUDENT_TC").toInt(), 8);
    // Eight rows without a repeated key and a highest key of 8 mean the keys run from 1 to 8, so
    // the refused attempts left no gaps.
    QCOMPARE(value("SELECT MAX(TC_ID) FROM STUDENT_TC").toInt(), 8);
    QCOMPARE(count("STUDENT_SEM_DETAILS", "STUDENT_STATUS = 'TC'"), 8);
    QCOMPARE(count("STUDENT_MASTER", "STUDENT_STATUS = 'TC'"), 8);
}

QTEST_MAIN(TestTransferCertificate)
#include "tst_transfercertificate.moc"
