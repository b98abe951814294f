/*
 * Checks which students the certificate searches and registers list, and what the printed
 * certificates contain. Each test starts from the same four students, admitted and partly given
 * certificates by init. The searches, queries and reports then run against that database, and
 * their rows, titles, page texts or PDF output are compared with the expected ones. Messages are
 * scripted through m_msg, and a replaceable shower receives the reports that the dialogs would
 * show, so no test waits for a user.
 */
#include "CertificateFixture.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/ProcessWait.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/RowSet.h"
#include "students/CertificateQueries.h"
#include "students/frmCertificateSearch.h"
#include "students/rptStudentRegister.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::certificates;

namespace {

// Runs the query with its binds and returns one column as sorted text, so a comparison does not
// depend on the order of the rows. Expected lists must therefore be in alphabetical order.
// Duplicates are kept: a join that doubled a student would make the comparison fail.
QStringList column(const ReportQuery& q, const QString& name) {
    const report::RowSet rows = report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds);
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, name).toString();
    out.sort();
    return out;
}

// Returns the tool's standard output, or an empty string if it does not finish or exits with a
// code other than 0. Callers need no separate error check, since an empty text fails their search
// for the expected words.
QString runTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!telvo::test::finishedWhileWorking(p) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Qt Test calls init and cleanup around each test function and again for each data row, so changes
// made by one row never reach the next. The _data functions run before init, which is why their
// rows hold constants and not keys such as m_bina.semId.
class TestCertificatePrints : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void certificateSearchKeepsToTheFirm_data();
    void certificateSearchKeepsToTheFirm();
    void characterSearchFollowsTheStatus();
    void registersSplitStudyingAndLeft_data();
    void registersSplitStudyingAndLeft();
    void registerScreenNeedsAClass();
    void issueRegisterKeepsToFirmAndPeriod_data();
    void issueRegisterKeepsToFirmAndPeriod();
    void certificatesPrintWithMissingLookups();
    void pdfsCarryNameAndDevanagari();
    void printAsksAndNeedsARow();

private:
    // Made anew by init and dropped by cleanup; the message guard goes before the database.
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
    // Keys of the admitted students, valid only for the database of the current test.
    SaveResult m_anil, m_bina, m_chen, m_dev;
};

void TestCertificatePrints::init() {
    // The database has to exist before it is seeded, and the seeded classes and sections before
    // anyone is admitted.
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    m_msg = std::make_unique<ScriptedMessagesGuard>();
    // Firm A: anil studying in A1, bina and dev left from A2 (dev without a
    // numbered certificate); firm B: chen, who left too.
    m_anil = admit("anil");
    m_bina = admit("bina", kClassA, kSecA2);
    m_dev = admit("dev", kClassA, kSecA2);
    m_chen = admit("chen", kClassB, kSecB1);
    TcDetails d = sampleDetails("0003");
    d.issueDate = QDate(2025, 3, 10);
    // bina and chen share the number 0003 in different firms, so a search by that number shows
    // whether the firm is respected.
    TransferCertificates().saveNew(m_bina.semId, m_bina.holder, d);
    // 31 March lies inside the period of the "day after the end" row, so only the firm keeps chen
    // out of that result.
    d.issueDate = QDate(2025, 3, 31);
    TransferCertificates().saveNew(m_chen.semId, m_chen.holder, d);
    // The number 0 gives dev a stored certificate that the certificate search and issue register
    // list, but that the admission register does not count as leaving.
    d.tcNumber = "0";
    d.issueDate = QDate(2025, 4, 1);
    TransferCertificates().saveNew(m_dev.semId, m_dev.holder, d);
    // Gives the gender filter of the issue register one student to find.
    run("UPDATE STUDENT_MASTER SET SEX = 'Female' WHERE STUDENT_ID = :s", {{":s", m_bina.studentId}});
}

// Runs after a failed test too. The shower is shared by all dialogs and may hold a lambda with a
// reference to a local variable of the finished test, so it is cleared here.
void TestCertificatePrints::cleanup() {
    CertificateSearch::setShower({});
    m_msg.reset();
    m_db.reset();
    resetSession();
}

void TestCertificatePrints::certificateSearchKeepsToTheFirm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // The order matters in this table: BINA has number 0003 and DEV has 0, and the test compares
    // without sorting.
    QTest::newRow("all of firm A, highest number first") << "" << QStringList{"BINA", "DEV"};
    QTest::newRow("by name") << "bi" << QStringList{"BINA"};
    QTest::newRow("by class") << "FIR" << QStringList{"BINA", "DEV"};
    QTest::newRow("by TC number") << "0003" << QStringList{"BINA"};
    // BINA does not end in N, so "%N" finds it only if the search also allows text after what was
    // typed.
    QTest::newRow("typed wildcard keeps its meaning") << "%N" << QStringList{"BINA"};
    // An empty result is expected, not a failed statement, so the quote must not end the SQL text.
    QTest::newRow("a quote is a character") << "O'B" << QStringList{};
    QTest::newRow("firm B's student is never found") << "chen" << QStringList{};
}

void TestCertificatePrints::certificateSearchKeepsToTheFirm() {
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QStringList found;
    for (const FoundCertificate& c : searchCertificates(db::Db::main(), text, kFirmA))
        found << c.studentName;
    QCOMPARE(found, names);
}

void TestCertificatePrints::characterSearchFollowsTheStatus() {
    auto names = [](const QVector<FoundEnrolment>& rows) {
        QStringList out;
        for (const FoundEnrolment& e : rows)
            out << e.studentName;
        return out;
    };
    // dev now has an enrolment left behind by an upgrade, while bina's keeps the status given by
    // the certificate. That makes both kinds of former student present in section A2.
    run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'UPGRADED' WHERE SEM_ID = :s",
        {{":s", m_dev.semId}});
    // Over all sections the students who left are listed, the rows left behind by an upgrade are not.
    QCOMPARE(names(searchCharacterStudents(db::Db::main(), "", kFirmA)), (QStringList{"ANIL", "BINA"}));
    // Within a section only its current students.
    QCOMPARE(names(searchCharacterStudents(db::Db::main(), "", kFirmA, kSecA2)), QStringList{});
    // ANIL has no certificate and is still enrolled in A1, so he is found with a section and
    // without one.
    QCOMPARE(names(searchCharacterStudents(db::Db::main(), "", kFirmA, kSecA1)), QStringList{"ANIL"});
    // The dialog's section search needs a section.
    frmStudentSearchCC cc;
    // Controls are looked up by object name, and findChild gives null for an unknown one. Renaming
    // a control in a dialog means changing it here too.
    cc.findChild<QCheckBox*>("chkSemester")->setChecked(true);
    // The box is ticked but no section is chosen, so the search has to ask for one.
    cc.search();
    QVERIFY((*m_msg)->sawText("Select Section/Sem..."));
}

// The register kind travels as an int and is cast back in the test. Section 0 stands for no
// section and becomes an empty optional there.
void TestCertificatePrints::registersSplitStudyingAndLeft_data() {
    QTest::addColumn<int>("docs");
    QTest::addColumn<qint64>("section");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("title");
    QTest::newRow("all") << int(RegisterDocs::AllStudents) << qint64(0) << QStringList{"ANIL", "BINA", "DEV"}
                         << "ADMISSION REGISTER OF ALL STUDENTS";
    // A certificate numbered 0 does not count: dev is among the studying students.
    QTest::newRow("studying") << int(RegisterDocs::Studying) << qint64(0) << QStringList{"ANIL", "DEV"}
                              << "ADMISSION REGISTER OF STUDENTS STUDING IN SCHOOL";
    QTest::newRow("tc issued") << int(RegisterDocs::TcIssued) << qint64(0) << QStringList{"BINA"}
                               << "ADMISSION REGISTER OF STUDENTS TAKEN TC";
    QTest::newRow("all of A2") << int(RegisterDocs::AllStudents) << qint64(kSecA2)
                               << QStringList{"BINA", "DEV"} << "ADMISSION REGISTER OF ALL STUDENTS";
    QTest::newRow("studying in A1") << int(RegisterDocs::Studying) << qint64(kSecA1) << QStringList{"ANIL"}
                                    << "ADMISSION REGISTER OF STUDENTS STUDING IN SCHOOL";
    // The only student of A1 is anil, who has no certificate, so the list is empty.
    QTest::newRow("left A1") << int(RegisterDocs::TcIssued) << qint64(kSecA1) << QStringList{}
                             << "ADMISSION REGISTER OF STUDENTS TAKEN TC";
}

void TestCertificatePrints::registersSplitStudyingAndLeft() {
    QFETCH(int, docs);
    QFETCH(qint64, section);
    QFETCH(QStringList, names);
    QFETCH(QString, title);
    // A student whose category row is missing (an older version let it be
    // deleted) is still in the register.
    run("UPDATE STUDENT_MASTER SET CAST_ID = 99 WHERE STUDENT_ID = :s", {{":s", m_anil.studentId}});
    test::TestDb::keepOlderRows({QStringLiteral("STUDENT_MASTER.CAST_ID")});
    // A student's photograph: the register, which does not print it, never reads it.
    const QByteArray photo = test::picturePng(Qt::darkYellow);
    // The photograph has to be stored for the check below to mean anything; without it the
    // register would have no picture cells in any case.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO STUDENT_IMG (IMG_ID, STUDENT_ID, PHOTO1, PHOTO_LEN1) VALUES "
                       "(1, :s, :p, :n)"),
        {{QStringLiteral(":s"), m_anil.studentId},
         {QStringLiteral(":p"), photo},
         {QStringLiteral(":n"), int(photo.size())}});
    // A section of 0 becomes nullopt, which asks for the whole firm; any other value limits the
    // register to that section.
    const ReportQuery q = admissionRegisterQuery(
        static_cast<RegisterDocs>(docs), section ? std::optional<qint64>(section) : std::nullopt, kFirmA);
    QCOMPARE(column(q, "STUDENT_NAME"), names);
    QVERIFY(test::pictureCells(report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds)).isEmpty());
    QCOMPARE(q.title, title);
    // Firm B's student is in firm B's register only.
    QCOMPARE(column(admissionRegisterQuery(RegisterDocs::AllStudents, std::nullopt, kFirmB), "STUDENT_NAME"),
             QStringList{"CHEN"});
}

void TestCertificatePrints::registerScreenNeedsAClass() {
    rptStudentRegister screen;
    QCOMPARE(screen.shownRows(), 3); // the first view: every row of the firm
    // No class is chosen and chkAll is not ticked, so the screen asks for a class and keeps the
    // three rows it already shows.
    screen.GetReport();
    QVERIFY((*m_msg)->sawText("Select a Class"));
    QCOMPARE(screen.shownRows(), 3);
    auto* docs = screen.findChild<QComboBox*>("cboDocs");
    // Index 2 picks the register of students with a certificate, as the title below confirms.
    // Ticking chkAll removes the need for a class, and only BINA remains because dev's number is
    // 0.
    docs->setCurrentIndex(2);
    screen.findChild<QCheckBox*>("chkAll")->setChecked(true);
    screen.GetReport();
    QCOMPARE(screen.shownRows(), 1);
    QVERIFY(screen.shownTexts().join('\n').contains("ADMISSION REGISTER OF STUDENTS TAKEN TC"));
    QVERIFY(screen.shownTexts().join('\n').contains("FIRST SCHOOL"));
}

void TestCertificatePrints::issueRegisterKeepsToFirmAndPeriod_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<bool>("byCategory");
    QTest::addColumn<QList<qint64>>("sections");
    QTest::addColumn<QStringList>("names");
    // An empty list means no limit by section. The typed variable is needed because the stream
    // operator must receive exactly the column's type.
    const QList<qint64> none;
    // BINA's certificate is dated 10 March and DEV's 1 April, so both fall on an end of the
    // period.
    QTest::newRow("both ends included")
        << QDate(2025, 3, 10) << QDate(2025, 4, 1) << "All" << false << none << QStringList{"BINA", "DEV"};
    // DEV's date, 1 April, is one day past the end and drops out.
    QTest::newRow("day after the end")
        << QDate(2025, 3, 1) << QDate(2025, 3, 31) << "All" << false << none << QStringList{"BINA"};
    QTest::newRow("gender typed with blanks")
        << QDate(2025, 1, 1) << QDate(2025, 12, 31) << " Female " << false << none << QStringList{"BINA"};
    // An empty gender is not the same as "All": it matches nobody.
    QTest::newRow("empty gender") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << "" << false << none
                                  << QStringList{};
    // Both certificates of firm A belong to section A2, so choosing A1 leaves nothing.
    QTest::newRow("chosen section") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << "All" << false
                                    << QList<qint64>{kSecA1} << QStringList{};
    QTest::newRow("category") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << "All" << true << none
                              << QStringList{"BINA", "DEV"};
}

void TestCertificatePrints::issueRegisterKeepsToFirmAndPeriod() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, sex);
    QFETCH(bool, byCategory);
    QFETCH(QList<qint64>, sections);
    QFETCH(QStringList, names);
    TcIssueCriteria c;
    c.from = from;
    c.to = to;
    c.sex = sex;
    c.sections = sections;
    c.byCategory = byCategory;
    // The category is filled in for every row, but it shows in the title only when byCategory is
    // set.
    c.categoryId = 1;
    c.categoryText = "NOT SPECIFIED";
    const auto q = tcIssueRegisterQuery(c, kFirmA);
    QVERIFY(q);
    QCOMPARE(column(*q, "STUDENT_NAME"), names);
    QCOMPARE(q->title, byCategory ? QString("TC ISSUE REGISTER FOR NOT SPECIFIED CATEGORY")
                                  : QString("TC ISSUE REGISTER"));
    // Without a category id there is no query if the register is asked for by category; otherwise
    // the id is not needed and the query is still built.
    c.categoryId.reset();
    QCOMPARE(tcIssueRegisterQuery(c, kFirmA).has_value(), !byCategory);
}

void TestCertificatePrints::certificatesPrintWithMissingLookups() {
    // Lookups an older version could leave pointing nowhere.
    test::TestDb::runWithoutReferences(
        QStringLiteral("UPDATE STUDENT_MASTER SET CAST_ID = 99, RELIGION_ID = 98, NATIONALITY_ID = 97 WHERE "
                       "STUDENT_ID = :s"),
        {{QStringLiteral(":s"), m_bina.studentId}});
    // A transfer certificate is looked up by its TC_ID, a character certificate by the enrolment's
    // SEM_ID.
    const qint64 tcId =
        value("SELECT TC_ID FROM STUDENT_TC WHERE SEM_ID = :s", {{":s", m_bina.semId}}).toLongLong();
    // The firm's logo heads each certificate, read apart from its row.
    const QByteArray logo = test::picturePng(Qt::darkBlue);
    // There is no WHERE clause, so every firm gets the logo.
    db::SqlQuery::run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n"),
                      {{QStringLiteral(":p"), logo}, {QStringLiteral(":n"), int(logo.size())}});
    for (bool hindi : {false, true}) {
        report::Report tc = certificateReport(CertificateKind::Transfer, hindi, tcId);
        // A join that required the missing category, religion or nationality row would return 0
        // rows here instead of 1.
        QCOMPARE(tc.rows().rowCount(), 1);
        QVERIFY(tc.document()->pages.front().texts().join(' ').contains("BINA"));
        report::Report cc = certificateReport(CertificateKind::Character, hindi, m_bina.semId);
        QCOMPARE(cc.rows().rowCount(), 1);
        QVERIFY(cc.document()->pages.front().texts().join(' ').contains("MOHAN LAL"));
        for (report::Report* r : {&tc, &cc}) {
            // The report's rows carry no picture, yet its document has exactly one: the logo,
            // which therefore reached the page by another way.
            QVERIFY(test::pictureCells(r->rows()).isEmpty());
            QCOMPARE(test::picturesIn(*r->document()), 1);
        }
    }
}

void TestCertificatePrints::pdfsCarryNameAndDevanagari() {
    // Both tools are needed, so the test is skipped and not failed where either is absent.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
        QStandardPaths::findExecutable("pdffonts").isEmpty())
        QSKIP("poppler-utils are not installed");
    const qint64 tcId =
        value("SELECT TC_ID FROM STUDENT_TC WHERE SEM_ID = :s", {{":s", m_bina.semId}}).toLongLong();
    // The directory and its PDFs are deleted when the test ends; TELVO_KEEP_PDF names a folder for
    // copies that stay.
    QTemporaryDir dir;
    // pdftotext gives back only glyphs the font maps to one character: the
    // Devanagari conjuncts and the reordered vowel signs of the headings are
    // drawn right but do not come back as text. So the headings are checked on
    // the laid-out page, and in the PDF text the words that have none.
    struct Case {
        // One certificate to print. The key is a TC_ID or a SEM_ID depending on the kind, heading
        // is looked for on the laid-out page, and pdfWords in the text taken from the PDF.
        CertificateKind kind;
        bool hindi;
        qint64 key;
        QString heading;
        QString pdfWords;
    };
    // The cases sit in the function and not in a _data table because their keys exist only after
    // init.
    const QList<Case> cases{
        {CertificateKind::Transfer, false, tcId, "TRANSFER CERTIFICATE", "TRANSFER CERTIFICATE"},
        {CertificateKind::Transfer, true, tcId, QString::fromUtf8("स्थानान्तरण प्रमाण पत्र"),
         QString::fromUtf8("माता का नाम")},
        {CertificateKind::Character, false, m_bina.semId, "CHARACTER CERTIFICATE", "CHARACTER CERTIFICATE"},
        {CertificateKind::Character, true, m_bina.semId, QString::fromUtf8("चरित्र प्रमाण पत्र"),
         QString::fromUtf8("पंजीयन")},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("c%1.pdf").arg(n++));
        report::Report r = certificateReport(c.kind, c.hindi, c.key);
        QVERIFY(r.document()->pages.front().texts().contains(c.heading));
        r.writePdf(path);
        // n has already been raised, so c0.pdf is kept as 1.pdf. QFile::copy does not overwrite,
        // so copies from an earlier run have to be removed first to get new ones.
        if (qEnvironmentVariableIsSet("TELVO_KEEP_PDF"))
            QFile::copy(path, QString("%1/%2.pdf").arg(qEnvironmentVariable("TELVO_KEEP_PDF")).arg(n));
        // The last argument "-" sends the text to standard output, where runTool reads it.
        const QString text = runTool("pdftotext", {"-layout", path, "-"});
        QVERIFY2(text.contains("BINA"), qPrintable(text));
        QVERIFY2(text.contains(c.pdfWords), qPrintable(text));
        if (c.hindi) {
            QVERIFY(text.contains(QString::fromUtf8("कुमार")));
            const QString fonts = runTool("pdffonts", {path});
            bool devanagari = false;
            // The first two lines of the pdffonts table are its headings and a rule.
            for (const QString& line : fonts.split('\n').mid(2)) {
                // The type column can contain a blank, as in "CID TrueType", so columns cannot be
                // counted from the front. The line "X CID TrueType Identity-H yes yes yes 8 0" has
                // 9 parts, and 9 - 5 = 4 is the emb column.
                const QStringList parts = line.simplified().split(' ');
                // Passes over the empty piece after the final line break, which would otherwise be
                // indexed out of range.
                if (parts.size() < 7)
                    continue;
                // Columns from the end: object number, generation, uni, sub, emb.
                QVERIFY2(parts[parts.size() - 5] == "yes", qPrintable(fonts));
                // An embedded subset has a prefix before the font name, so the name is searched
                // for and not compared. One such font is enough.
                devanagari = devanagari || parts[0].contains("NotoSansDevanagari");
            }
            QVERIFY2(devanagari, qPrintable(fonts));
        }
        QCOMPARE(r.document()->pages.size(), size_t(1));
    }
}

void TestCertificatePrints::printAsksAndNeedsARow() {
    int shown = 0;
    // Takes the place of showing the report and adds up the rows handed over, so shown stays 0 as
    // long as nothing is printed.
    CertificateSearch::setShower([&](report::Report& r, QWidget*) { shown += r.rows().rowCount(); });
    frmStudentSearchTC tc;
    auto* grid = tc.findChild<QTableWidget*>("vsCombo");
    // The dialog fills its grid on opening: BINA and DEV, the certificates of firm A.
    QCOMPARE(grid->rowCount(), 2);
    // No row has been chosen yet, so the dialog shows a message and does not reach the shower.
    tc.print(false);
    QVERIFY((*m_msg)->sawText("You have not selected any TC Number to Print..."));
    QCOMPARE((*m_msg)->last()->title, QString("TC Print (English)"));
    // Row 0 is BINA, since the highest number comes first.
    grid->setCurrentCell(0, 3);
    (*m_msg)->answers = {MessageService::Answer::No};
    tc.print(true);
    QCOMPARE((*m_msg)->last()->text, QString("Do you want to print TC of\n\n'BINA (%1)'").arg(m_bina.regNo));
    QCOMPARE((*m_msg)->last()->title, QString("TC Print (Regional Font)"));
    QCOMPARE(shown, 0);
    // The scripted No was used up by the previous call, so this one goes on to print.
    tc.print(true);
    QCOMPARE(shown, 1);

    frmStudentSearchCC cc;
    cc.print(false);
    QVERIFY((*m_msg)->sawText("You have not selected any Student to Print..."));
    cc.findChild<QTableWidget*>("vsCombo")->setCurrentCell(0, 3);
    // The count rises from 1 to 2, one row for the character certificate.
    cc.print(false);
    QCOMPARE(shown, 2);
}

// Supplies main with the application object that the widgets need. The moc output is included
// after it because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestCertificatePrints)
#include "tst_certificateprints.moc"
