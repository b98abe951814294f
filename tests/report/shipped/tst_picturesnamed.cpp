// Every layout of the Report folder that prints a stored picture, printed by
// the part of the program that prints it, from the rows of a small school
// whose pictures cannot be shown: a student's photograph cut short, an
// employee's photograph that is no picture, the firm's logos that are no
// pictures. The one question the print asks names each picture as the clerk
// knows its row (the student's name and number, the employee's, the firm's
// logo) with its pages, and nothing by a nearby text. A layout joins this test
// by holding an image; one this test cannot print fails it.
#include "CertificateFixture.h"
#include "CollectionFixture.h"
#include "FeeCardFixture.h"
#include "HrFixture.h"
#include "MusterFixture.h"
#include "PictureTables.h"
#include "ScreenHelpers.h"
#include "accounts/VoucherPrint.h"
#include "accounts/VoucherWriter.h"
#include "feecards/FeeCardScreen.h"
#include "fees/collection/CollectionReportScreen.h"
#include "fees/collection/ReceiptWriter.h"
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "hr/HrReports.h"
#include "hr/muster/MusterPrint.h"
#include "library/NoDuesSlip.h"
#include "library/NoDuesWriter.h"
#include "library/frmStudentLibCard.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/report/PicturesNotShown.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "students/ImageStore.h"
#include "students/frmCertificateSearch.h"
#include "students/rptPhoto.h"
#include "students/rptStudentCard.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <map>

using namespace telvo;
using Answer = MessageService::Answer;

namespace {

// A photograph whose file ends halfway: stored, but no picture can be shown of it.
QByteArray cutPhotograph() {
    const QByteArray whole = test::photographJpeg(7, QSize(240, 300));
    return whole.left(whole.size() / 2);
}
QByteArray notAPicture() {
    return QByteArrayLiteral("a scanner's note, not a picture");
}

void run(const QString& sql, const QVariantMap& binds = {}) {
    db::SqlQuery::run(sql, binds);
}
QString text(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds).toString();
}

// Every firm's logo and second logo are bytes that are no picture.
void spoilLogos() {
    run(QStringLiteral(
            "UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n, PHOTO2 = :p, PHOTO_LEN2 = :n"),
        {{QStringLiteral(":p"), notAPicture()}, {QStringLiteral(":n"), int(notAPicture().size())}});
}

// The question as the print asks it: the pictures as named, then what it asks.
struct Told {
    QStringList named; // "whose (pages)"
    QString question;
};

QString asked(const Told& t) {
    const QString head =
        t.named.size() == 1
            ? QStringLiteral("One picture of the report cannot be shown, as it cannot be read:")
            : QStringLiteral("%1 pictures of the report cannot be shown, as they cannot be read:")
                  .arg(t.named.size());
    return head + QLatin1Char('\n') + t.named.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + t.question;
}

const QString kShow = QStringLiteral("Show the report without them?");
const QString kShowIt = QStringLiteral("Show the report without it?");

// --------------------------------------------------------- the students' prints

namespace st = telvo::test::students;

// The student school: ASHA VERMA with a photograph and signature that show,
// RAVI KUMAR whose photograph is cut short; returns RAVI's enrolment.
students::SaveResult studentsWithABadPhoto() {
    st::seedSchool();
    const students::SaveResult asha =
        students::AdmissionStore().save(st::sampleForm(QStringLiteral("asha verma")), true);
    const students::SaveResult ravi =
        students::AdmissionStore().save(st::sampleForm(QStringLiteral("ravi kumar")), true);
    students::ImageStore().save(asha.studentId, {{1, test::photographJpeg(1, QSize(240, 300))},
                                                 {3, test::photographJpeg(2, QSize(240, 60))}});
    students::ImageStore().save(ravi.studentId, {{1, cutPhotograph()}});
    spoilLogos();
    return ravi;
}

QString ravi(const students::SaveResult& r) {
    return QStringLiteral("RAVI KUMAR, Reg. No. %1").arg(r.regNo);
}

Told studentCards() {
    test::TestDb t;
    const auto r = studentsWithABadPhoto();
    students::rptStudentCard screen;
    screen.findChild<QPushButton*>(QStringLiteral("cmdReport"))->click();
    // Set TELVO_REPORT_OUT to a folder to look at the cards.
    if (const QString out = qEnvironmentVariable("TELVO_REPORT_OUT"); !out.isEmpty())
        screen.buildCards()->writePdf(QDir(out).filePath(QStringLiteral("student-cards.pdf")));
    return {{QStringLiteral("the logo of FIRST SCHOOL (page 1)"), ravi(r) + QStringLiteral(" (page 1)")},
            kShow};
}

// The photo report shows on its screen, which asks before it shows.
Told photoReport() {
    test::TestDb t;
    const auto r = studentsWithABadPhoto();
    students::ImageStore().save(r.studentId, {{1, cutPhotograph()}, {3, notAPicture()}});
    students::rptPhoto screen;
    return {{ravi(r) + QStringLiteral(" (page 1)"),
             QStringLiteral("the signature of ") + ravi(r) + QStringLiteral(" (page 1)")},
            kShow};
}

Told certificate(students::CertificateKind kind, bool hindi) {
    test::TestDb t;
    const auto r = studentsWithABadPhoto();
    qint64 key = r.semId;
    if (kind == students::CertificateKind::Transfer)
        key = students::TransferCertificates().saveNew(r.semId, r.holder,
                                                       telvo::test::certificates::sampleDetails());
    report::Report cert = students::certificateReport(kind, hindi, key);
    report::showReport(cert);
    return {{QStringLiteral("the logo of FIRST SCHOOL (page 1)")}, kShowIt};
}

Told libraryCards() {
    test::TestDb t;
    const auto r = studentsWithABadPhoto();
    std::unique_ptr<report::Report> cards = library::libraryCards({r.semId});
    report::showReport(*cards);
    return {{QStringLiteral("the logo of FIRST SCHOOL (page 1)"), ravi(r) + QStringLiteral(" (page 1)")},
            kShow};
}

Told noDuesSlips() {
    test::TestDb t;
    const auto r = studentsWithABadPhoto();
    library::NoDuesWriter().clear(r.semId, {library::Department::Library, QDate(2025, 3, 20), {}, {}});
    std::unique_ptr<report::Report> slips = library::noDuesSlips({r.semId});
    report::showReport(*slips);
    return {{QStringLiteral("the logo of FIRST SCHOOL (page 1)")}, kShowIt};
}

// ------------------------------------------------------------ the fees' prints

Told claimCertificate() {
    test::CollectionFixture fx;
    fees::ReceiptWriter().saveNew(test::CollectionFixture::julyReceipt());
    spoilLogos();
    session().currentFirmId = 1;
    fees::CollectionReportScreen screen(fees::CollectionReportScreen::Kind::ClaimCertificate);
    screen.findChild<QRadioButton*>(QStringLiteral("optCourse"))->setChecked(true);
    test::pick(screen.findChild<QComboBox*>(QStringLiteral("cboVno")), QStringLiteral("CLASS V"));
    screen.getReport();
    return {{QStringLiteral("the logo of NAME OF YOUR ORGANIZATION (page 1)")}, kShowIt};
}

Told feeCard(bool withDues) {
    test::FeeCardFixture fx;
    spoilLogos();
    feecards::FeeCardScreen screen(feecards::FeeCardScreen::Kind::Class);
    test::chooseSectionA(screen);
    test::tick(screen.findChild<QListWidget*>(QStringLiteral("lstLedger")), QStringLiteral("TUITION FEE"));
    if (withDues)
        screen.cmdOkDue_Click();
    else
        screen.cmdOk_Click();
    return {{QStringLiteral("the logo of NAME OF YOUR ORGANIZATION (page 1)")}, kShowIt};
}

// ---------------------------------------------------------- the accounts' prints

Told voucher(const accounts::VoucherKind& kind, int counterLedger, const QStringList& named) {
    test::TestDb t;
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
    session().currentUserId = QStringLiteral("7");
    run(QStringLiteral("UPDATE LEDGER_MASTER SET GROUP_ID = 1 WHERE LEDGER_ID = 12")); // a bank ledger
    run(QStringLiteral(
        "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (40, 18, 'POSTAGE')"));
    accounts::VoucherDraft d;
    d.date = QDate(2024, 6, 10);
    d.counterLedgerId = counterLedger;
    d.party = QStringLiteral("SHARMA TRADERS");
    d.sanctionedBy = QStringLiteral("PRINCIPAL");
    d.lines = {{40, Money(), Money::fromPaise(15000)}};
    const accounts::SavedVoucher saved = accounts::VoucherWriter(kind).save(d);
    spoilLogos();
    report::Report r = accounts::voucherReport(kind, saved.holder);
    accounts::showVoucherReport(r, nullptr);
    return {named, named.size() == 1 ? kShowIt : kShow};
}

// ----------------------------------------------------------------- HR's prints

namespace thr = telvo::test::hr;

Told experienceCertificate() {
    test::TestDb t;
    thr::seedOffice();
    const hr::AddedEmployee anita = hr::EmployeeStore().add(thr::sampleRecord(QStringLiteral("ANITA")));
    run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET PHOTO = :p, PHOTO_LEN = :n WHERE SNO = :s"),
        {{QStringLiteral(":p"), notAPicture()},
         {QStringLiteral(":n"), int(notAPicture().size())},
         {QStringLiteral(":s"), anita.sno}});
    report::Report r =
        hr::experienceCertificate(db::Db::main(), anita.sno, thr::kFirmA, QStringLiteral("FIRST SCHOOL"));
    report::showReport(r);
    const QString number = text(QStringLiteral("SELECT EMP_ID FROM EMPLOYEE_MASTER WHERE SNO = :s"),
                                {{QStringLiteral(":s"), anita.sno}});
    return {{QStringLiteral("ANITA, Employee No. %1 (page 1)").arg(number)}, kShowIt};
}

Told muster() {
    test::TestDb t;
    thr::seedOffice();
    thr::seedCodes();
    const QList<qint64> staff = thr::addStaff(2, thr::kFirmA, thr::kAcademic);
    const hr::MusterKey key{thr::kFirmA, thr::kAcademic, QStringLiteral("November"), 2024};
    hr::MusterStore(db::Db::main())
        .save(key, 30,
              {{staff[0], thr::month({{QStringLiteral("P"), 30}}, 30), {}},
               {staff[1], thr::month({{QStringLiteral("A"), 30}}, 30), {}}});
    spoilLogos();
    report::Report r = hr::musterReport(db::Db::main(), key);
    report::showReport(r);
    return {{QStringLiteral("the logo of FIRST SCHOOL (page 1)")}, kShowIt};
}

// Each shipped layout that prints a picture, printed by its part of the program.
const std::map<QString, std::function<Told()>>& prints() {
    using students::CertificateKind;
    static const std::map<QString, std::function<Told()>> table{
        {QStringLiteral("rptStudentCard"), studentCards},
        {QStringLiteral("dsrPhoto"), photoReport},
        {QStringLiteral("rptCC"), [] { return certificate(CertificateKind::Character, false); }},
        {QStringLiteral("rptCCHindi"), [] { return certificate(CertificateKind::Character, true); }},
        {QStringLiteral("rptTC"), [] { return certificate(CertificateKind::Transfer, false); }},
        {QStringLiteral("rptTCHindi"), [] { return certificate(CertificateKind::Transfer, true); }},
        {QStringLiteral("rptLibraryCard"), libraryCards},
        {QStringLiteral("rptLibraryNoDues"), noDuesSlips},
        {QStringLiteral("rptClaimCertificate"), claimCertificate},
        {QStringLiteral("rptFeeCard"), [] { return feeCard(false); }},
        {QStringLiteral("rptFeeCardDue"), [] { return feeCard(true); }},
        {QStringLiteral("rptPaymentVoucher"),
         [] {
             return voucher(accounts::VoucherKind::payment(), 12,
                            {QStringLiteral("the logo of NAME OF YOUR ORGANIZATION (page 1)")});
         }},
        {QStringLiteral("rptCashPayment"),
         [] {
             return voucher(accounts::VoucherKind::cashPayment(), 0,
                            {QStringLiteral("the logo of NAME OF YOUR ORGANIZATION (page 1)"),
                             QStringLiteral("the second logo of NAME OF YOUR ORGANIZATION (page 1)")});
         }},
        {QStringLiteral("rptExperience"), experienceCertificate},
        {QStringLiteral("crMuster"), muster},
    };
    return table;
}

QString sourceDir() {
    return qEnvironmentVariable("TELVO_SOURCE_DIR");
}

} // namespace

class TestPicturesNamed : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetSession(); }

    // Every layout file of the Report folder holding an image (a file of
    // shared bands by the layouts that take it in), each printed once.
    void everyShippedPicture_data() {
        QTest::addColumn<QString>("layout");
        const QDir report(sourceDir() + QStringLiteral("/Report"));
        QVERIFY2(report.exists(), qPrintable(report.path()));
        QStringList withImages, bands;
        QDirIterator it(report.path(), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString xml = QString::fromUtf8(f.readAll());
            const QString name = QFileInfo(f.fileName()).completeBaseName();
            if (xml.contains(QLatin1String("<image")))
                (it.fileInfo().dir().dirName() == QLatin1String("bands") ? bands : withImages) << name;
        }
        // A file of shared bands with an image prints in each layout that takes it in.
        QDirIterator layouts(report.path(), {QStringLiteral("*.xml")}, QDir::Files);
        while (layouts.hasNext()) {
            QFile f(layouts.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString xml = QString::fromUtf8(f.readAll());
            for (const QString& b : bands)
                if (xml.contains(QStringLiteral("bands=\"%1\"").arg(b)))
                    withImages << QFileInfo(f.fileName()).completeBaseName();
        }
        withImages.removeDuplicates();
        withImages.sort();
        QVERIFY(withImages.size() >= 15);
        for (const QString& name : withImages)
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyShippedPicture() {
        QFETCH(QString, layout);
        const auto found = prints().find(layout);
        QVERIFY2(found != prints().end(),
                 qPrintable(layout + QStringLiteral(" prints a picture; no print of it is known here")));
        ScriptedMessagesGuard msgs;
        msgs->answers = std::vector<Answer>(8, Answer::No); // stop at the question: no window opens
        const Told told = found->second();
        std::vector<QString> questions;
        for (const auto& m : msgs->shown)
            if (m.title == QLatin1String("Report..."))
                questions.push_back(m.text);
        QCOMPARE(int(questions.size()), 1);
        QCOMPARE(questions.front(), asked(told));
    }

    // A layout compiled into the program that does not say whose its stored
    // picture is will not load; a firm's own copy of it (an older layout)
    // still prints, its picture told by its column.
    void aShippedLayoutNamesItsPictures() {
        try {
            report::ReportLayout::load(QStringLiteral("tstUnnamedPicture"));
            QFAIL("a compiled-in layout loaded without saying whose its picture is");
        } catch (const report::ReportError& e) {
            QVERIFY2(e.message().contains(QLatin1String("<image column=\"PHOTO\"> needs whose=")),
                     qPrintable(e.message()));
        }
        test::TestDb t(false);
        test::createPictureTables(t.db());
        test::storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), 1,
                           QStringLiteral("PHOTO"), notAPicture(), int(notAPicture().size()));
        QFile shipped(QStringLiteral(":/Report/tstUnnamedPicture.xml"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QVERIFY(QDir().mkpath(t.dataDir() + QStringLiteral("/Report")));
        QFile copy(t.dataDir() + QStringLiteral("/Report/tstUnnamedPicture.xml"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(shipped.readAll());
        copy.close();
        report::Report r(report::ReportLayout::load(QStringLiteral("tstUnnamedPicture")));
        r.setRows(test::photoSheetRows(1));
        r.setPictures(t.db(), test::photoSheetPictures());
        const auto missing = report::picturesNotShown(*r.document());
        QCOMPARE(int(missing.size()), 1);
        QCOMPARE(missing[0].whose, QStringLiteral("a picture of PHOTO"));
    }
};

QTEST_MAIN(TestPicturesNamed)
#include "tst_picturesnamed.moc"
