/*
 * Tests the student reports at three levels: the queries built from criteria, the pages made from
 * their rows, and the report screens themselves. init() gives every case the same seven students,
 * whose differences in status, date, language, city and category decide who belongs in which list.
 * The query cases run the SQL and binds of a ReportQuery and compare names or row counts. The card
 * and photo cases go on to the printed document and count its pictures, and the screen cases work
 * named controls and watch the messages and the report shown.
 */
#include "StudentFixture.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/picture/PictureFiles.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "platform/report/RowSet.h"
#include "students/AdmissionStore.h"
#include "students/ImageStore.h"
#include "students/StudentReports.h"
#include "students/rptPhoto.h"
#include "students/rptStudentCard.h"
#include "students/rptStudentList.h"

#include <QBuffer>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

// Runs the query exactly as built, with its own binds, and sorts the names, so callers compare who
// is listed and not the report's own order.
QStringList namesOf(const ReportQuery& q) {
    const report::RowSet rows = report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds);
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, QStringLiteral("STUDENT_NAME")).toString();
    out.sort();
    return out;
}

// Saves a student of firm A with the given changes, then sets stored columns.
SaveResult admit(const QString& name, const QVariantMap& enrolment = {}, const QVariantMap& student = {}) {
    // The given columns are written after the normal save, because states such as a null status or
    // a changed form date are wanted exactly as stored. Keys of the two maps go into the SQL as
    // column names and must be literal names from the tests; the values are bound.
    AdmissionForm f = sampleForm(name);
    f.admissionDate = QDate(2024, 7, 10);
    const SaveResult r = AdmissionStore().save(f, true);
    for (auto it = enrolment.begin(); it != enrolment.end(); ++it)
        run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET %1 = :v WHERE SEM_ID = :s").arg(it.key()),
            {{":v", it.value()}, {":s", r.semId}});
    for (auto it = student.begin(); it != student.end(); ++it)
        run(QStringLiteral("UPDATE STUDENT_MASTER SET %1 = :v WHERE STUDENT_ID = :s").arg(it.key()),
            {{":v", it.value()}, {":s", r.studentId}});
    return r;
}

} // namespace

// Seven students stand behind the numbers in these cases, so adding one in init() changes expected
// lists, document counts and card counts throughout.
class TestReports : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void studentListCriteria_data();
    void studentListCriteria();
    void studentListNeedsTheChosenEntry();
    void provisionalListKeepsOnlyApplicants();
    void documentsByKind_data();
    void documentsByKind();
    void birthdaysMatchDayAndMonth();
    void cardsOfEveryFirmWithPhotosAndLogo();
    void cardsFollowTheOption_data();
    void cardsFollowTheOption();
    void photoReportReadsThePrintedSlotsOnce();
    void studentListScreenShowsItsTitles();

private:
    // Declared in this order so that, if cleanup() has not run, the message guard is destroyed
    // before the database, as cleanup() does it.
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

// Qt Test calls this before every test function and again for each data row, so changes made by
// one row never reach the next and the numbering of students starts again at 1.
void TestReports::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    m_msg = std::make_unique<ScriptedMessagesGuard>();
    run("INSERT INTO LANGUAGE_MASTER (LANGUAGE_ID, LANGUAGE_NAME) VALUES (2, 'HINDI')");
    run("INSERT INTO CAST_MASTER (CAST_ID, CAST_NAME) VALUES (2, 'OBC')");
    // The order of these calls fixes the student numbers that later cases write out: ANIL is 1,
    // BINA 2 and FARID 6.
    admit("anil");
    admit("bina", {{"HOSTELAR", "HOSTELLERS"}}, {{"SEX", "Female"}, {"LANGUAGE_ID", 2}});
    admit("chetan", {{"STUDENT_STATUS", "TC"}});
    admit("deepa", {{"SEMESTER_ID", kSecA2}}, {{"CITY_ID", kOtherCity}, {"CAST_ID", 2}});
    // The provisional applicant's mother tongue is a language an older version let be deleted.
    admit("esha", {{"STUDENT_STATUS", "A/F"}}, {{"LANGUAGE_ID", 99}});
    test::TestDb::keepOlderRows({QStringLiteral("STUDENT_MASTER.LANGUAGE_ID")});
    // A form date in June puts FARID outside the July range of the list cases, with nothing else
    // different from ANIL.
    admit("farid", {}, {{"FORM_DATE", QDate(2024, 6, 1)}});
    // An invalid QVariant is bound as null: GOPAL has an enrolment but no status.
    admit("gopal", {{"STUDENT_STATUS", QVariant()}});
}

// Runs after failed cases as well. The shower is static and outlives the screen, and one case sets
// it to a lambda that refers to a local variable, so it has to be cleared before the next case.
void TestReports::cleanup() {
    rptStudentCard::setShower({});
    m_msg.reset();
    m_db.reset();
}

void TestReports::studentListCriteria_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("names");
    const QStringList current{"ANIL", "BINA", "DEEPA"}; // july admissions, current, with a mother tongue
    // Four of the seven drop out: CHETAN by status TC, ESHA because language 99 is not in the
    // language table, FARID by the June date and GOPAL by the null status.
    QTest::newRow("detailed") << "" << current;
    // A null first date leaves the range open at the start, which lets FARID's 1 June in; the last
    // date still applies.
    QTest::newRow("no first date") << "nofrom" << QStringList{"ANIL", "BINA", "DEEPA", "FARID"};
    QTest::newRow("first date after the last") << "reversed" << QStringList{};
    QTest::newRow("female") << "female" << QStringList{"BINA"};
    QTest::newRow("one section") << "section" << QStringList{"DEEPA"};
    QTest::newRow("one mother tongue") << "hindi" << QStringList{"BINA"};
    QTest::newRow("one student type") << "hostellers" << QStringList{"BINA"};
    QTest::newRow("the student's own city") << "city" << QStringList{"DEEPA"};
    QTest::newRow("category without a first date") << "category" << QStringList{"DEEPA"};
}

void TestReports::studentListCriteria() {
    QFETCH(QString, change);
    QFETCH(QStringList, names);
    // The range of 1 to 31 July takes in the 10 July on which admit() dates the students.
    StudentListCriteria c;
    c.from = QDate(2024, 7, 1);
    c.to = QDate(2024, 7, 31);
    if (change == "nofrom")
        c.from = QDate();
    if (change == "reversed")
        c.from = QDate(2024, 8, 1);
    // The blanks around the word are deliberate input: the stored value is "Female", so the
    // criterion has to be trimmed before it is compared.
    if (change == "female")
        c.sex = QStringLiteral(" Female ");
    if (change == "section")
        c.sections = {kSecA2};
    if (change == "hindi")
        c.languages = {2};
    if (change == "hostellers")
        c.types = {QStringLiteral("HOSTELLERS")};
    if (change == "city") {
        c.option = ListOption::City;
        c.cityId = kOtherCity;
        c.cityText = QStringLiteral("KOTA");
    }
    // The first date is cleared as well, so this row covers the category together with an open
    // start of the range.
    if (change == "category") {
        c.option = ListOption::Category;
        c.categoryId = 2;
        c.from = QDate();
    }
    // The short and the detailed list must pick the same students for every change of criteria.
    for (bool shortList : {false, true}) {
        const auto q = studentListShow(c, shortList, kFirmA);
        QVERIFY(q);
        QCOMPARE(namesOf(*q), names);
    }
    if (change == "city")
        QCOMPARE(studentListShow(c, false, kFirmA)->title, QStringLiteral("LIST OF STUDENTS FOR KOTA CITY"));
    // Another firm's students are in no list.
    QCOMPARE(namesOf(*studentListShow(c, false, kFirmB)), QStringList{});
}

void TestReports::studentListNeedsTheChosenEntry() {
    StudentListCriteria c;
    c.to = QDate(2024, 7, 31);
    c.option = ListOption::City;
    // An option chosen without its entry gives no query at all, not an unfiltered list, so callers
    // must test the result before using it.
    QVERIFY(!studentListShow(c, false, kFirmA));
    QVERIFY(!provisionalShow(c, kFirmA));
    // The opening report (today's admissions) leaves out only "UPGRADED".
    run("UPDATE STUDENT_MASTER SET FORM_DATE = :d", {{":d", QDate::currentDate()}});
    QCOMPARE(namesOf(studentListOpening(false, kFirmA, QDate::currentDate())),
             (QStringList{"ANIL", "BINA", "CHETAN", "DEEPA", "ESHA", "FARID"}));
}

void TestReports::provisionalListKeepsOnlyApplicants() {
    StudentListCriteria c;
    c.from = QDate(2024, 7, 1);
    c.to = QDate(2024, 7, 31);
    // The provisional applicant has no valid mother tongue: the "Show" lists join the languages.
    QCOMPARE(namesOf(*provisionalShow(c, kFirmA)), QStringList{});
    // Giving everyone an existing language brings ESHA in, which shows that the language alone
    // kept the list empty above.
    run("UPDATE STUDENT_MASTER SET LANGUAGE_ID = 1");
    QCOMPARE(namesOf(*provisionalShow(c, kFirmA)), QStringList{"ESHA"});
    // The opening list takes a single day, here the 10 July of the admission, in place of a
    // criteria object.
    QCOMPARE(namesOf(provisionalOpening(kFirmA, QDate(2024, 7, 10))), QStringList{"ESHA"});
    QCOMPARE(provisionalOpening(kFirmA, QDate(2024, 7, 10)).title,
             QStringLiteral("LIST OF PROVISIONAL STUDENTS"));
}

void TestReports::documentsByKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("title");
    // Each of the seven students has two documents of required items: one marked, one empty;
    // ANIL's empty one is made null.
    QTest::newRow("pending") << int(DocsKind::Pending) << 6 << "LIST OF PENDING DOCUMENTS";
    QTest::newRow("submitted") << int(DocsKind::Submitted) << 7 << "LIST OF SUBMITTED DOCUMENTS";
    QTest::newRow("all") << int(DocsKind::All) << 14 << "LIST OF DOCUMENTS";
}

void TestReports::documentsByKind() {
    QFETCH(int, kind);
    QFETCH(int, rows);
    QFETCH(QString, title);
    // Turns ANIL's empty mark into null, which counts as neither pending nor submitted. That is
    // why pending is 6 and submitted 7 while all is 14. Student 1 is ANIL, the first one admitted.
    run("UPDATE STUDENT_DOCS SET DOC_OK = NULL WHERE CLST_ID = 1 AND STUDENT_ID = 1");
    // A scanned document: the list never reads it.
    const QByteArray scan = pngOf(Qt::gray, 200, 280);
    run("UPDATE STUDENT_DOCS SET DOC_IMAGE = :p, DOC_IMAGE_LEN = :n",
        {{":p", scan}, {":n", int(scan.size())}});
    DocumentsCriteria c;
    c.kind = DocsKind(kind);
    const auto q = documentsShow(c, kFirmA);
    QVERIFY(q);
    QCOMPARE(q->title, title);
    const report::RowSet listed = report::RowSet::fromQuery(db::Db::main(), q->sql, q->binds);
    QCOMPARE(listed.rowCount(), rows);
    // Every document row now holds a scan, so a picture cell in the result would mean that the
    // list had read it.
    QVERIFY(test::pictureCells(listed).isEmpty());
    // The student option without a student gives no query, like the city option of the student
    // list.
    c.option = DocsOption::Student;
    QVERIFY(!documentsShow(c, kFirmA));
    c.studentId = 1;
    c.checklist = {2};
    // Item 2 is ANIL's marked document: it is not pending, so that kind gives 0 rows, and both
    // other kinds give 1.
    QCOMPARE(report::RowSet::fromQuery(db::Db::main(), documentsShow(c, kFirmA)->sql,
                                       documentsShow(c, kFirmA)->binds)
                 .rowCount(),
             kind == int(DocsKind::Pending) ? 0 : 1);
}

void TestReports::birthdaysMatchDayAndMonth() {
    // BIRTH_DAY is a text of day and month without a year, so the date asked for has to be turned
    // into the same form, "5-December", to match.
    run("UPDATE STUDENT_MASTER SET BIRTH_DAY = '5-December' WHERE STUDENT_NAME IN ('ANIL', 'CHETAN', "
        "'GOPAL')");
    BirthdayCriteria c;
    // The year is far from any birth year on purpose of the check: only day and month may decide.
    // GOPAL has the birthday too and is kept out by the null status.
    c.day = QDate(2031, 12, 5);
    // A TC student is listed on the birthday; one without a status is not.
    QCOMPARE(namesOf(*birthdayShow(c, kFirmA)), (QStringList{"ANIL", "CHETAN"}));
    c.day = QDate(2031, 12, 6);
    QCOMPARE(namesOf(*birthdayShow(c, kFirmA)), QStringList{});
    // Once ANIL's enrolment is marked UPGRADED only CHETAN is left, and the opening query must
    // agree for the same day in another year.
    run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'UPGRADED' WHERE STUDENT_ID = 1");
    QCOMPARE(namesOf(birthdayOpening(kFirmA, QDate(2020, 12, 5))), QStringList{"CHETAN"});
}

void TestReports::cardsOfEveryFirmWithPhotosAndLogo() {
    // ZOYA is enrolled in the second firm, to show that the cards are not limited to one firm.
    AdmissionForm other = sampleForm(QStringLiteral("zoya"));
    other.courseId = kClassB;
    other.semesterId = kSecB1;
    const SaveResult z = AdmissionStore().save(other, true);
    ImageStore().save(1, {{1, pngOf(QColor(200, 60, 60), 60, 75)}});
    ImageStore().save(z.studentId, {{1, pngOf(QColor(60, 60, 200), 60, 75)}});
    // Only the first firm gets a logo, so ZOYA's card adds a photo to the picture count but no
    // logo.
    run("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n WHERE UNIVERSITY_ID = 1",
        {{":p", pngOf(QColor(20, 140, 20), 60, 75)}, {":n", int(pngOf(QColor(20, 140, 20), 60, 75).size())}});
    // An enrolment in another session than the student's own gives no card.
    run("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES (6, '2025-26', "
        "'2025-2026')");
    // Student 6 is FARID. The enrolment moves to the new session while the student record keeps
    // the old one.
    run("UPDATE STUDENT_SEM_DETAILS SET SESSION_ID = 6 WHERE STUDENT_ID = 6");

    rptStudentCard screen;
    std::unique_ptr<report::Report> cards = screen.buildCards();
    // If no report is built, the last message the screen gave is printed as the reason for the
    // failure.
    QVERIFY2(cards, (*m_msg)->last() ? qPrintable((*m_msg)->last()->text) : "");
    QStringList names;
    for (int r = 0; r < cards->rows().rowCount(); ++r)
        names << cards->rows().value(r, QStringLiteral("STUDENT_NAME")).toString();
    names.sort();
    // Current enrolments of every firm; TC and no status give none; FARID's session differs.
    QCOMPARE(names, (QStringList{"ANIL", "BINA", "DEEPA", "ESHA", "ZOYA"}));
    const auto doc = cards->document();
    // Counts the places where a picture is printed, which differs from the number of pictures
    // read: the logo is placed four times but decoded once, so 6 placements come from 3 decoded
    // pictures.
    int images = 0;
    for (const auto& page : doc->pages)
        for (const auto& item : page.items)
            images += item.kind == report::PageItem::Kind::Image ? 1 : 0;
    QCOMPARE(images, 6); // two photos, and the first firm's logo on each of its four cards
    // Read apart from the rows, each once: the two photos and the one logo.
    QVERIFY(test::pictureCells(cards->rows()).isEmpty());
    QCOMPARE(test::decodedPictures(*doc).size(), 3);
    QVERIFY(doc->texts().contains(QStringLiteral("SECOND SCHOOL")));
    // The Devanagari name must reach the printed page unchanged, so neither saving nor layout may
    // lose characters outside Latin script.
    QVERIFY(doc->texts().contains(QString::fromUtf8("रवि कुमार")));
    const QString pdf = m_db->dataDir() + QStringLiteral("/cards.pdf");
    cards->writePdf(pdf);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    // With this variable set to a path, the PDF is copied there for viewing. QFile::copy does not
    // overwrite, so an existing file at that path stays as it was.
    if (!qEnvironmentVariableIsEmpty("TELVO_KEEP_CARD_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("TELVO_KEEP_CARD_PDF"));
}

// The photo report reads the slots its layout prints (the photograph and the
// third slot), each picture once, and no other slot; a picture above the
// picture file limit, stored by an older version, is never fetched and shows
// none. Its rows hold no picture.
void TestReports::photoReportReadsThePrintedSlotsOnce() {
    const QByteArray photo = pngOf(QColor(200, 60, 60), 60, 75), sign = pngOf(QColor(20, 20, 20), 120, 30);
    ImageStore().save(1, {{1, photo}, {3, sign}});
    ImageStore().save(2, {{1, pngOf(QColor(60, 200, 60), 60, 75)}});
    // A valid picture followed by zero bytes, longer than the limit by the size of the picture
    // itself. Its start could still be decoded, so its absence from the pages comes from the
    // length check and not from unreadable data.
    QByteArray huge = pngOf(Qt::blue, 60, 75);
    huge.append(QByteArray(int(kPictureFileLimit), '\0'));
    // Written by SQL, past ImageStore. Slot 2 is not printed by the layout and slot 3 is, so the
    // same bytes test both reasons for leaving a picture out.
    run("UPDATE STUDENT_IMG SET PHOTO2 = :p, PHOTO_LEN2 = :n, PHOTO3 = :p3, PHOTO_LEN3 = :n3 WHERE "
        "STUDENT_ID = 2",
        {{":p", huge}, {":n", int(huge.size())}, {":p3", huge}, {":n3", int(huge.size())}});

    const ReportQuery q = photoQuery();
    report::Report r(report::ReportLayout::load(QStringLiteral("dsrPhoto")));
    r.setQuery(q.sql, q.binds);
    // The rows are read before the counter is reset below, so the count covers the picture reads
    // alone. Moving this check after the reset could add the row query to it.
    QCOMPARE(r.rows().rowCount(), 2);
    QVERIFY(test::pictureCells(r.rows()).isEmpty());
    db::Db::main().resetCounts();
    r.setPictures(q.pictures);
    // The slot with the oversized picture still costs its statement, though the bytes are not
    // fetched; reading slot 2 as well would make the count 6.
    QCOMPARE(db::Db::main().counts().statements(), qint64(2 * 2)); // two printed slots of two rows
    const auto doc = r.document();
    // Two pictures of the first student and the photo of the second; the oversized one takes no
    // place on the page.
    QCOMPARE(test::picturesIn(*doc), 3);
    QCOMPARE(test::decodedPictures(*doc).size(), 3);

    // The screen shows the same at once.
    rptPhoto screen;
    QCOMPARE(screen.shownRows(), 2);
    QCOMPARE(test::picturesIn(*screen.viewer()->document()), 3);
}

// The class row gives 5 because FARID keeps the common session here: ANIL, BINA, DEEPA, ESHA and
// FARID. Section kSecA2 holds only DEEPA, and -1 stands for no report shown.
void TestReports::cardsFollowTheOption_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<qint64>("key");
    QTest::addColumn<int>("cards");
    QTest::newRow("class") << "optCourse" << qint64(kClassA) << 5;
    QTest::newRow("section") << "optSemester" << qint64(kSecA2) << 1;
    QTest::newRow("student") << "optStudent" << qint64(2) << 1;
    QTest::newRow("class without a choice") << "optCourse" << qint64(0) << -1;
}

void TestReports::cardsFollowTheOption() {
    QFETCH(QString, option);
    QFETCH(qint64, key);
    QFETCH(int, cards);
    rptStudentCard screen;
    // Controls are found by object name, so renaming one in the screen makes findChild return null
    // here.
    screen.findChild<QRadioButton*>(option)->setChecked(true);
    if (key) {
        // The class is chosen first for every row with a key, and only then is the entry looked up
        // in the list that belongs to the option. For the class option this picks the same entry
        // twice.
        auto* course = screen.findChild<QComboBox*>(QStringLiteral("cboCourse"));
        course->setCurrentIndex(course->findData(QVariant::fromValue<qlonglong>(kClassA)));
        const char* list = option == "optCourse"     ? "cboCourse"
                           : option == "optSemester" ? "cboSemester"
                                                     : "cboStudent";
        auto* c = screen.findChild<QComboBox*>(QLatin1String(list));
        c->setCurrentIndex(c->findData(QVariant::fromValue<qlonglong>(key)));
        // findData gives -1 for a key that is not in the list; without this check the case would
        // go on with no choice made and fail later for an unclear reason.
        QVERIFY(c->currentIndex() >= 0);
    }
    // Starts at -1, not 0, so that a report with no cards can be told from one that was never
    // shown.
    int shown = -1;
    // Takes the finished report in place of a display and keeps its row count. It refers to the
    // local variable, so it must not be called after this function ends; cleanup() clears it.
    rptStudentCard::setShower([&shown](report::Report& r) { shown = r.rows().rowCount(); });
    screen.findChild<QPushButton*>(QStringLiteral("cmdReport"))->click();
    QCOMPARE(shown, cards);
    // A message and a report exclude each other: the row without a choice must give a message, and
    // the others none.
    QCOMPARE((*m_msg)->shown.empty(), cards >= 0);
}

void TestReports::studentListScreenShowsItsTitles() {
    // The screen opens with today's admissions, so DEEPA alone is moved to today and the first
    // report has one row.
    run("UPDATE STUDENT_MASTER SET FORM_DATE = :d WHERE STUDENT_NAME = 'DEEPA'",
        {{":d", QDate::currentDate()}});
    rptStudentList screen;
    QVERIFY(screen.shownTexts().contains(QStringLiteral("FIRST SCHOOL")));
    QVERIFY(screen.shownTexts().contains(QStringLiteral("LIST OF STUDENTS")));
    QCOMPARE(screen.shownRows(), 1);
    screen.findChild<QRadioButton*>(QStringLiteral("optCity"))->setChecked(true);
    screen.GetReport(); // no city chosen: told, and the last report stays
    QVERIFY((*m_msg)->sawText(QStringLiteral("Please select a City...")));
    QCOMPARE(screen.shownRows(), 1);
    auto* city = screen.findChild<QComboBox*>(QStringLiteral("cboCitywise"));
    city->setCurrentIndex(city->findText(QStringLiteral("KOTA")));
    screen.GetReport();
    QVERIFY(screen.shownTexts().contains(QStringLiteral("LIST OF STUDENTS FOR KOTA CITY")));
    // DEEPA is also the one student living in KOTA, so the count stays 1 and the new title is what
    // proves that the report was built again.
    QCOMPARE(screen.shownRows(), 1);
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
