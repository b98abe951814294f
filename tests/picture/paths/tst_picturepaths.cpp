// Each crafted picture file through every path a picture takes: chosen on the
// Student Images screen, stored as an earlier version would have stored it
// and shown again from the images store, and printed on an identity card and
// in the photo report. On either backend no path ends the program, each stays
// within the decoding bound of memory and processor time, a refused file is
// refused in words and a stored one that cannot be shown shows "No Image";
// a genuine photograph still shows and prints, and so does a small picture
// whose file holds huge texts or lists it thousands of times.
#include "../../fuzz/CraftedPictures.h"
#include "StudentFixture.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/ProcessCost.h"
#include "fixtures/TestDb.h"
#include "inventory/frmSupplierMaster.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/db/SqlQuery.h"
#include "platform/picture/PictureFiles.h"
#include "platform/picture/PictureProcess.h"
#include "platform/report/Report.h"
#include "platform/ui/Pictures.h"
#include "students/AdmissionStore.h"
#include "students/ImageStore.h"
#include "students/StudentReports.h"
#include "students/frmStudentImages.h"
#include "students/frmStudentSearch.h"
#include "students/rptStudentCard.h"
#include "transport/Screens.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;
using namespace telvo::test::pictures;

namespace {

// What one path cost: the program's peak above what it held before, the
// processor time of the program and of its decoder processes (ended after
// the path, so their time is counted), and the decoders' own peak above
// their rest, as they report it.
struct Cost {
    qint64 peakKb = 0, programMs = 0, decoderMs = 0, decoderPeakKb = 0;
};
template <typename Path> Cost measured(Path path) {
    pictures::endDecoderProcess();
    pictures::resetDecoderUse();
    resetPeak();
    const qint64 before = statusKb("VmRSS:");
    const qint64 selfMs = processorMs();
    path();
    pictures::endDecoderProcess();
    const pictures::DecoderUse decoder = pictures::decoderUse();
    return {statusKb("VmHWM:") - before, processorMs() - selfMs, decoder.cpuMs, decoder.peakAboveRestKb};
}

constexpr qint64 kPeakKb = qint64(kPictureDecodePeakMB) * 1024;
// The program's own share: the header reader and the work of the screen or
// print around one picture.
constexpr qint64 kProgramMs = 2000;
// The decoder's: two seconds a picture, and its own start.
constexpr qint64 kDecoderMs = 2000 + 300;

void pickOnSearch(const SaveResult& r) {
    frmStudentSearch::setRunner([r](QWidget*, const StudentSearchPolicy&) {
        return std::optional<FoundEnrolment>(
            FoundEnrolment{r.studentId, r.semId, r.holder, {}, {}, {}, {}, {}});
    });
}

} // namespace

class TestPicturePaths : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QMap<QString, QByteArray> m_bytes;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;

    void check(const char* path, const Cost& c) {
        const QString where = QStringLiteral("%1: program %2 KB %3 ms, decoder %4 KB %5 ms")
                                  .arg(QLatin1String(path))
                                  .arg(c.peakKb)
                                  .arg(c.programMs)
                                  .arg(c.decoderPeakKb)
                                  .arg(c.decoderMs);
        // The decoder process never passes the bound on any path.
        QVERIFY2(c.peakKb < kPeakKb && c.programMs < kProgramMs && c.decoderMs < kDecoderMs &&
                     c.decoderPeakKb < kPeakKb,
                 qPrintable(where));
    }

private slots:
    void initTestCase() {
        QVERIFY(!pictures::decoderProgram().isEmpty());
        for (const Crafted& c : craftedPictures())
            m_bytes[QLatin1String(c.name)] = c.bytes;
        m_bytes[QStringLiteral("photograph.jpg")] = encoded(photograph(600, 800), "JPG");
    }
    void init() {
        m_db = std::make_unique<test::TestDb>();
        seedSchool();
        grantRights(QStringLiteral("STUDENT IMAGES"), QStringLiteral("YYYYYY"));
        m_msg = std::make_unique<ScriptedMessagesGuard>();
    }
    void cleanup() {
        frmStudentSearch::setRunner({});
        m_msg.reset();
        m_db.reset();
    }

    void table_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("shows"); // 1 taken, shown and printed; 0 refused and not shown; -1 either
        // A picture under its texts and an icon listing one small picture
        // thousands of times are pictures. A JPEG of hundreds of scans is
        // judged by what decoding it costs, the same on every path and at any
        // load: every block of every scan is a step of the decoder's, so the
        // refinement bomb (480 scans over 65,536 blocks) is refused as a JPEG
        // of as many scans would be whose data held to its end. An icon's
        // PNG loses its texts as a PNG of its own does.
        const QStringList pictures{QStringLiteral("photograph.jpg"), QStringLiteral("png-ztxt.png"),
                                   QStringLiteral("png-itxt.png"), QStringLiteral("ico-65535-entries.ico"),
                                   QStringLiteral("ico-png-602-ztxt.ico")};
        const QStringList either;
        for (auto it = m_bytes.cbegin(); it != m_bytes.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key()
                                                << (either.contains(it.key())     ? -1
                                                    : pictures.contains(it.key()) ? 1
                                                                                  : 0);
    }
    void table() {
        QFETCH(QString, name);
        QFETCH(int, shows);
        const QByteArray bytes = m_bytes.value(name);
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const SaveResult student = AdmissionStore().save(sampleForm(QStringLiteral("ravi")), true);

        // Chosen on the screen: taken, or refused in words that name the file.
        frmStudentImages screen;
        pickOnSearch(student);
        screen.cmdLoadClick();
        screen.cmdeditClick();
        bool taken = false;
        check("chooser", measured([&] { taken = screen.chooseFile(1, file.fileName()); }));
        if (taken) {
            QVERIFY(!screen.shownPicture(1).isNull());
        } else {
            QVERIFY((*m_msg)->last());
            QVERIFY2((*m_msg)->last()->text.startsWith(name + QStringLiteral(" is ")),
                     qPrintable((*m_msg)->last()->text));
        }

        // Stored as an earlier version took any file, then shown from the store.
        ImageStore().save(student.studentId, {{1, bytes}});
        QImage shown;
        check("images store", measured([&] {
                  const auto images = ImageStore().load(student.studentId);
                  QVERIFY(images);
                  shown = decodePicture(images->pictures[0]);
              }));
        frmStudentImages shower;
        check("images screen", measured([&] {
                  pickOnSearch(student);
                  shower.cmdLoadClick();
              }));
        if (shows >= 0) {
            QCOMPARE(taken, shows == 1);
            QCOMPARE(shower.shownPicture(1).isNull(), shows == 0);
            QCOMPARE(shown.isNull(), shows == 0);
        }
        if (shower.shownPicture(1).isNull())
            QCOMPARE(shower.findChild<QLabel*>(QStringLiteral("Image1"))->text(), QStringLiteral("No Image"));

        // Printed: the identity card and the photo report.
        int cardPictures = -1, reportPictures = -1;
        check("identity card", measured([&] {
                  rptStudentCard cards;
                  std::unique_ptr<report::Report> r = cards.buildCards();
                  QVERIFY(r);
                  cardPictures = int(test::decodedPictures(*r->document()).size());
              }));
        check("photo report", measured([&] {
                  const ReportQuery q = photoQuery();
                  report::Report r(report::ReportLayout::load(QStringLiteral("dsrPhoto")));
                  r.setQuery(q.sql, q.binds);
                  r.setPictures(q.pictures);
                  reportPictures = int(test::decodedPictures(*r.document()).size());
              }));
        if (shows >= 0) {
            QCOMPARE(cardPictures > 0, shows == 1);
            QCOMPARE(reportPictures > 0, shows == 1);
        }
    }

    // The master screens with a picture (the shared one, and the supplier's
    // own) show the placeholder for a stored picture they cannot show, as
    // for none, and say nothing: they showed an empty box before.
    void masterScreensShowThePlaceholder_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"jpeg-sampling-zero.jpg", "jpeg-two-bytes.jpg", "png-long-tail.png",
                                 "png-16bit-2449.png", "bmp-overflowing.bmp", "jpeg-arithmetic-bomb.jpg"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void masterScreensShowThePlaceholder() {
        QFETCH(QString, name);
        rights::install([](const QString&, int) { return true; });
        const QByteArray bytes = m_bytes.value(name);
        const QVariantMap binds{{QStringLiteral(":b"), bytes}, {QStringLiteral(":l"), int(bytes.size())}};
        db::SqlQuery::run(
            QStringLiteral("INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME, Photo, Photo_Len) "
                           "VALUES (5, 'MOHAN', :b, :l)"),
            binds);
        db::SqlQuery::run(QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_NAME, STATUS, PHOTO, "
                                         "PHOTO_LEN) VALUES (7, 'PAPER MART', 'YES', :b, :l)"),
                          binds);
        Cost shared, supplier;
        transport::frmDriverMaster drivers;
        inventory::frmSupplierMaster suppliers;
        shared = measured([&] { QVERIFY(drivers.chooseEntry(5)); });
        supplier = measured([&] { QVERIFY(suppliers.chooseSupplier(7)); });
        check("driver master", shared);
        check("supplier master", supplier);
        const QImage placeholder = ui::noImagePicture();
        QCOMPARE(drivers.shownPicture(), placeholder);
        QCOMPARE(suppliers.shownPicture(), placeholder);
        QVERIFY((*m_msg)->shown.empty());
    }
};

QTEST_MAIN(TestPicturePaths)
#include "tst_picturepaths.moc"
