// What a print of many photographs costs: the same print is made with and
// without its students' photographs, each in a process of its own whose peak
// memory is measured, and the photographs may cost no more than the pictures
// a print keeps and the few it decodes at a time, however many rows it has.
#include "PictureTables.h"
#include "fixtures/ProcessCost.h"
#include "fixtures/ProcessWait.h"
#include "fixtures/TestDb.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <malloc.h>

using namespace telvo;
using namespace telvo::report;
using telvo::test::pictures::statusKb;

namespace {

// In a process of its own: `students` students of a photo sheet, with their
// photographs or without, printed to a PDF file (as Save as PDF and a
// printer's spool take it); prints the peak memory the print took beyond
// what the process held before it, the pages and the pictures in the file.
int printInChild(int students, bool photos, const QString& pdfPath) {
    // Large blocks are mapped and given back when freed, so the peak is what
    // the print holds at once, not what the allocator keeps at hand.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    test::TestDb t(false);
    test::createPictureTables(t.db());
    const QByteArray logo = test::photographJpeg(0, QSize(200, 200));
    test::storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), logo,
                       int(logo.size()));
    QList<QVariantMap> rows;
    for (int s = 1; s <= students; ++s) {
        if (photos) {
            const QByteArray photo = test::photographJpeg(s, QSize(720, 960));
            test::storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), s,
                               QStringLiteral("PHOTO"), photo, int(photo.size()));
        }
        rows << QVariantMap{{QStringLiteral("FIRM_ID"), 1},
                            {QStringLiteral("STUDENT_ID"), s},
                            {QStringLiteral("STUDENT_NAME"), QStringLiteral("STUDENT %1").arg(s)}};
    }
    const ReportLayout layout = ReportLayout::fromXml(QString::fromUtf8(test::kPhotoSheet));
    const QList<PictureQuery> pictures{pictureByKey(QStringLiteral("LOGO"), QStringLiteral("RPT_FIRM"),
                                                    QStringLiteral("FIRM_ID"), QStringLiteral("LOGO")),
                                       pictureByKey(QStringLiteral("PHOTO"), QStringLiteral("RPT_PHOTO"),
                                                    QStringLiteral("STUDENT_ID"), QStringLiteral("PHOTO"),
                                                    QStringLiteral("PHOTO_LEN"))};
    {
        // Fonts and the picture decoders are made ready before the count starts.
        Report warm(layout);
        warm.setRows(rows.mid(0, 1));
        warm.setPictures(t.db(), pictures);
        warm.writePdf(pdfPath);
    }
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    int pages = 0;
    {
        Report r(layout);
        r.setRows(rows);
        r.setPictures(t.db(), pictures);
        r.writePdf(pdfPath);
        pages = r.document()->pageCount();
    }
    const qint64 peak = statusKb("VmHWM:") - before;
    QFile pdf(pdfPath);
    pdf.open(QIODevice::ReadOnly);
    const int images = int(pdf.readAll().count("/Subtype /Image"));
    std::printf("%lld\t%d\t%d\n", peak, pages, images);
    return 0;
}

struct Printed {
    qint64 peakKb = -1;
    int pages = 0, images = 0;
};

Printed printMeasured(int students, bool photos, const QString& pdfPath) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Under the address sanitizer freed blocks wait in its quarantine; here
    // they are given back at once, as the program's allocator gives them.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                   QStringLiteral("quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--print"), QString::number(students),
             photos ? QStringLiteral("photos") : QStringLiteral("none"), pdfPath});
    Printed out;
    if (!test::finishedWhileWorking(p) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return out;
    }
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
    if (parts.size() == 3) {
        out.peakKb = parts[0].toLongLong();
        out.pages = parts[1].toInt();
        out.images = parts[2].toInt();
    }
    return out;
}

} // namespace

class TestPictureMemory : public QObject {
    Q_OBJECT
private slots:
    // Sixty photographs of 2.7 MB each as printed (160 MB in all) print within
    // the pictures a print keeps and a few decoded at once; every photograph
    // and the logo are in the file, the logo once for all its pages.
    void photographsCostNoMoreThanTheKeptPictures() {
        QTemporaryDir dir;
        const int students = 60;
        const Printed none = printMeasured(students, false, dir.filePath(QStringLiteral("none.pdf")));
        const Printed photos = printMeasured(students, true, dir.filePath(QStringLiteral("photos.pdf")));
        QVERIFY(none.peakKb >= 0 && photos.peakKb >= 0);
        qInfo("peak without the photographs %lld KB, with them %lld KB", none.peakKb, photos.peakKb);
        QCOMPARE(photos.pages, none.pages);
        QCOMPARE(none.images, 1);
        QCOMPARE(photos.images, students + 1);
        // The kept pictures (40 MB, with room set aside for those decoded
        // ahead), three photographs being decoded and scaled at once (5.5 MB
        // each) and the writer's copy of the one it writes: well below the
        // 160 MB that keeping them all would take.
        const qint64 boundKb = 64 * 1024;
        QVERIFY2(photos.peakKb - none.peakKb <= boundKb,
                 qPrintable(QStringLiteral("the photographs took %1 KB at the peak (the print without them "
                                           "%2 KB), bound %3 KB")
                                .arg(photos.peakKb - none.peakKb)
                                .arg(none.peakKb)
                                .arg(boundKb)));
    }
};

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--print") == 0) {
        QGuiApplication app(argc, argv);
        return printInChild(QString::fromLocal8Bit(argv[2]).toInt(), qstrcmp(argv[3], "photos") == 0,
                            QString::fromLocal8Bit(argv[4]));
    }
    QGuiApplication app(argc, argv);
    TestPictureMemory t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_picturememory.moc"
