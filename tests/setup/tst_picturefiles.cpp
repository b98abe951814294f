// Picture files as every screen that takes one reads them, crafted and real:
// a file above the size limit is refused before it is read; a picture that
// cannot be decoded within the decoding limits is refused at once as too large
// to take, whatever its headers claim; a file cut short or without its
// picture data is refused as such; a real large photograph is taken and
// decoded scaled down. Each file is taken and shown in a process of its own,
// whose peak memory and processor time are measured.
#include "PictureMakers.h"
#include "fixtures/ProcessCost.h"
#include "fixtures/ProcessWait.h"
#include "fixtures/Sanitizers.h"
#include "platform/ui/Pictures.h"
#include "setup/Logo.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/resource.h>

using namespace telvo;
using namespace telvo::test::pictures;
using Status = ui::PictureFile::Status;

namespace {

qint64 cpuMs() {
    return processorMs();
}

// In a process of its own: takes the file as a screen does, then shows its
// bytes as a stored picture is shown, and prints what that cost.
int measureInChild(const QString& path) {
    // The image plugins and their libraries are loaded before the count starts.
    for (const char* format : {"PNG", "JPEG", "ICO", "BMP"})
        ui::decodePicture(encoded(photograph(4, 4), format));
    ui::decodePicture(smallGif());
    resetPeak();
    const qint64 before = statusKb("VmRSS:"), cpuBefore = cpuMs();
    const ui::PictureFile file = ui::checkPictureFile(path);
    QImage shown;
    if (file.status == Status::Ok)
        shown = ui::decodePicture(file.bytes);
    const qint64 peak = statusKb("VmHWM:") - before, cpu = cpuMs() - cpuBefore;
    std::printf("%d\t%lld\t%lld\t%d\t%d\t%d\t%d\t%s\n", int(file.status), peak, cpu, file.image.width(),
                file.image.height(), shown.width(), shown.height(), file.message.toUtf8().constData());
    return 0;
}

struct Measured {
    int status = -1;
    qint64 peakKb = -1, cpuMs = -1;
    QSize taken, shown; // the picture decoded on taking, and shown from the stored bytes
    QString message;
};

Measured measure(const QString& path) {
    QProcess p;
    if (test::kAddressSanitizer) {
        // The peak is the program's own: AddressSanitizer's quarantine of freed
        // blocks (kept to catch a use after free) stays out of the measured process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (options.isEmpty() ? options : options + QLatin1Char(':')) +
                       QStringLiteral("quarantine_size_mb=0"));
        p.setProcessEnvironment(env);
    }
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), path});
    Measured m;
    if (!test::finishedWhileWorking(p) || p.exitCode() != 0)
        return m;
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
    if (parts.size() < 7)
        return m;
    m.status = parts[0].toInt();
    m.peakKb = parts[1].toLongLong();
    m.cpuMs = parts[2].toLongLong();
    m.taken = QSize(parts[3].toInt(), parts[4].toInt());
    m.shown = QSize(parts[5].toInt(), parts[6].toInt());
    m.message = parts.mid(7).join(QLatin1Char('\t'));
    return m;
}

// A refusal by the headers alone costs next to nothing.
constexpr int kRefusedMb = 8;
constexpr qint64 kRefusedCpuMs = 250;
// Taking and showing a picture that is decoded: within the stated peak, and
// at most a few seconds of processor time for the two decodes.
constexpr qint64 kDecodedCpuMs = 6000;

} // namespace

class TestPictureFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QMap<QString, QString> m_files; // row name -> path

    void write(const QString& row, const QString& name, const QByteArray& bytes) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        m_files[row] = f.fileName();
    }

private slots:
    void initTestCase() {
        const QImage small = photograph(800, 600);
        const QByteArray jpeg = encoded(small, "JPG");
        const QByteArray progressive = encoded(small, "JPG", true);
        const QByteArray png = encoded(small, "PNG");
        const QByteArray bmp = encoded(photograph(300, 200), "BMP");
        // A small photograph with 300 MB behind it: a sparse file, so the test is fast.
        write("300 MB tail", "tail.jpg", jpeg);
        QVERIFY(QFile::resize(m_files["300 MB tail"], 300LL * 1024 * 1024));
        write("cut JPEG", "cut.jpg", jpeg.left(jpeg.size() / 2));
        write("cut PNG", "cut.png", png.left(png.size() / 2));
        write("cut BMP", "cut.bmp", bmp.left(bmp.size() - 600));
        write("not a picture", "notes.gif", "this is no picture, only words");
        write("empty", "empty.jpg", {});
        m_files["missing"] = m_dir.filePath("gone.jpg");
        write("JPEG with bytes after its end", "trailer.jpg", jpeg + QByteArray(4000, '\xDA'));
        write("small JPEG", "photo.bmp", jpeg); // read by content, not by name

        // Crafted: headers that claim more than the file holds.
        write("progressive JPEG claiming 12000 x 12500", "claims.jpg",
              jpegClaiming(encoded(photograph(16, 16), "JPG", true), 12000, 12500, 4));
        write("JPEG claiming 12000 x 12500, scan cut", "grey.jpg",
              jpegClaiming(encoded(photograph(16, 16), "JPG"), 12000, 12500, 4));
        write("JPEG without its scan data", "noscan.jpg", jpegClaiming(jpeg, 800, 600, 0));
        write("progressive JPEG without its scan data", "noscans.jpg",
              jpegClaiming(progressive, 800, 600, 0));
        write("GIF declaring 5792 x 5792, no pixels", "empty.gif", gifWithoutPixels(5792));
        write("GIF of 100 x 100, no pixels", "blank.gif", gifWithoutPixels(100));
        write("small GIF", "dot.gif", smallGif());
        write("run-length BMP declaring 5792 x 5792", "rle.bmp", runLengthBitmap(5792));
        write("icon listing 256 x 256, holding 5792 x 5792", "big.ico",
              iconHolding(pngPhotograph(5792, 5792, {6, 8, false}), 0));
        write("icon holding a 256 x 256 PNG", "large.ico",
              iconHolding(pngPhotograph(256, 256, {6, 8, false}), 0));
        write("small icon", "small.ico", encoded(photograph(32, 32), "ICO"));

        // Real pictures, large ones.
        write("150 million pixels", "huge.png", pngPhotograph(12000, 12500, {2, 8, false}));
        write("156 million black and white pixels", "mono.png", [] {
            QImage mono(13000, 12000, QImage::Format_Mono);
            mono.fill(0);
            return encoded(mono, "PNG");
        }());
        write("7,000 x 7,000 PNG", "big.png", pngPhotograph(7000, 7000, {2, 8, false}));
        write("interlaced 7,000 x 7,000 PNG", "laced.png", pngPhotograph(7000, 7000, {2, 8, true}));
        write("16-bit 5,000 x 4,000 PNG", "deep.png", pngPhotograph(5000, 4000, {2, 16, false}));
        // Photographs of 12 and 24 megapixels.
        write("12 MP JPEG", "12.jpg", encoded(photograph(4000, 3000), "JPG"));
        write("24 MP JPEG", "24.jpg", encoded(photograph(6000, 4000), "JPG"));
        write("12 MP progressive JPEG", "12p.jpg", encoded(photograph(4000, 3000), "JPG", true));
        write("24 MP progressive JPEG", "24p.jpg", encoded(photograph(6000, 4000), "JPG", true));
        // At the most its coefficients may take.
        write("15 MP progressive JPEG", "15p.jpg", encoded(photograph(4800, 3200), "JPG", true));
        write("12 MP PNG", "12.png", pngPhotograph(4000, 3000, {2, 8, false}));
        write("24 MP PNG", "24.png", pngPhotograph(6000, 4000, {2, 8, false}));
        write("12 MP interlaced PNG", "12i.png", pngPhotograph(4000, 3000, {2, 8, true}));
        write("24 MP interlaced PNG", "24i.png", pngPhotograph(6000, 4000, {2, 8, true}));
        write("12 MP grey PNG", "12g.png", pngPhotograph(4000, 3000, {0, 8, false}));
        write("12 MP 16-bit PNG", "12d.png", pngPhotograph(4000, 3000, {2, 16, false}));
        write("24 MP 16-bit interlaced PNG", "24di.png", pngPhotograph(6000, 4000, {2, 16, true}));
        write("4 MP 16-bit PNG", "4d.png", pngPhotograph(2448, 1632, {2, 16, false}));
        write("4 MP 16-bit interlaced grey PNG", "4dg.png", pngPhotograph(2448, 1632, {0, 16, true}));
        // Above 100 MB to decode before.
        write("16-bit 2,449 x 2,449 PNG", "6d.png", pngPhotograph(2449, 2449, {2, 16, false}));
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
            if (it.key() != QLatin1String("300 MB tail") && it.key() != QLatin1String("missing"))
                QVERIFY2(QFileInfo(it.value()).size() <= ui::kPictureFileLimit, qPrintable(it.key()));
    }

    void table_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // with %1 for the path
        QTest::addColumn<QSize>("shown");     // the picture decoded for showing, when taken
        auto refused = [](const char* row, Status s, const QString& message) {
            QTest::newRow(row) << int(s) << message << QSize();
        };
        auto taken = [](const char* row, QSize shown) {
            QTest::newRow(row) << int(Status::Ok) << QString() << shown;
        };
        auto tooLarge = [&](const char* row, const char* name, int w, int h, const char* kind, int millions) {
            refused(
                row, Status::TooManyPixels,
                QStringLiteral("%1 is too large to take: %2 x %3 pixels; %4 of this kind may have at most "
                               "%5 million pixels.")
                    .arg(QLatin1String(name))
                    .arg(w)
                    .arg(h)
                    .arg(QLatin1String(kind))
                    .arg(millions));
        };
        auto cut = [&](const char* row, const char* name) {
            refused(row, Status::Cut,
                    QStringLiteral("%1 is cut short or damaged: the picture in it cannot be read whole.")
                        .arg(QLatin1String(name)));
        };
        refused("300 MB tail", Status::TooLarge, "tail.jpg is 300.0 MB; a picture file may be at most 5 MB.");
        cut("cut JPEG", "cut.jpg");
        cut("cut PNG", "cut.png");
        cut("cut BMP", "cut.bmp");
        refused("not a picture", Status::NotPicture, "notes.gif is not a picture.");
        refused("empty", Status::Empty, "%1 empty or not found.");
        refused("missing", Status::Empty, "%1 empty or not found.");
        taken("JPEG with bytes after its end", {800, 600});
        taken("small JPEG", {800, 600});

        // 522 bytes that cost 494 MB at every decode before.
        tooLarge("progressive JPEG claiming 12000 x 12500", "claims.jpg", 12000, 12500, "a JPEG picture", 16);
        // Shown grey before: the scans cannot hold what the frame says.
        cut("JPEG claiming 12000 x 12500, scan cut", "grey.jpg");
        cut("JPEG without its scan data", "noscan.jpg");
        cut("progressive JPEG without its scan data", "noscans.jpg");
        tooLarge("GIF declaring 5792 x 5792, no pixels", "empty.gif", 5792, 5792, "a GIF picture", 12);
        cut("GIF of 100 x 100, no pixels", "blank.gif");
        taken("small GIF", {1, 1});
        tooLarge("run-length BMP declaring 5792 x 5792", "rle.bmp", 5792, 5792, "a bitmap", 12);
        tooLarge("icon listing 256 x 256, holding 5792 x 5792", "big.ico", 5792, 5792, "an icon", 12);
        taken("icon holding a 256 x 256 PNG", {256, 256});
        taken("small icon", {32, 32});

        // 4.5 s of processor time at every decode before.
        tooLarge("150 million pixels", "huge.png", 12000, 12500, "a PNG picture", 50);
        tooLarge("156 million black and white pixels", "mono.png", 13000, 12000, "a PNG picture", 12);
        taken("7,000 x 7,000 PNG", {2048, 2048});
        // Said to be cut short or damaged before.
        tooLarge("interlaced 7,000 x 7,000 PNG", "laced.png", 7000, 7000, "a PNG picture", 12);
        tooLarge("16-bit 5,000 x 4,000 PNG", "deep.png", 5000, 4000, "a PNG picture", 4);
        taken("12 MP JPEG", {2048, 1536});
        taken("24 MP JPEG", {2048, 1365});
        taken("12 MP progressive JPEG", {2048, 1536});
        tooLarge("24 MP progressive JPEG", "24p.jpg", 6000, 4000, "a JPEG picture", 16);
        taken("15 MP progressive JPEG", {2048, 1365});
        taken("12 MP PNG", {2048, 1536});
        taken("24 MP PNG", {2048, 1365});
        taken("12 MP interlaced PNG", {2048, 1536});
        tooLarge("24 MP interlaced PNG", "24i.png", 6000, 4000, "a PNG picture", 12);
        taken("12 MP grey PNG", {2048, 1536});
        tooLarge("12 MP 16-bit PNG", "12d.png", 4000, 3000, "a PNG picture", 4);
        tooLarge("24 MP 16-bit interlaced PNG", "24di.png", 6000, 4000, "a PNG picture", 4);
        taken("4 MP 16-bit PNG", {2048, 1365});
        taken("4 MP 16-bit interlaced grey PNG", {2048, 1365});
        tooLarge("16-bit 2,449 x 2,449 PNG", "6d.png", 2449, 2449, "a PNG picture", 4);
    }
    void table() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QSize, shown);
        const QString path = m_files.value(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(!path.isEmpty());

        // Taken and shown in a process of its own: the words, the pictures, the cost.
        const Measured m = measure(path);
        QCOMPARE(m.status, status);
        QCOMPARE(m.message, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
        const bool ok = status == int(Status::Ok);
        const QSize none(0, 0); // a null picture's
        QCOMPARE(m.taken, ok ? shown : none);
        QCOMPARE(m.shown, ok ? shown : none);
        const qint64 peakBound = qint64(ok ? kPictureDecodePeakMB : kRefusedMb) * 1024;
        QVERIFY2(m.peakKb >= 0 && m.peakKb < peakBound,
                 qPrintable(QStringLiteral("peak %1 KB, bound %2 KB").arg(m.peakKb).arg(peakBound)));
        const qint64 cpuBound = ok ? kDecodedCpuMs : kRefusedCpuMs;
        QVERIFY2(
            m.cpuMs >= 0 && m.cpuMs <= cpuBound,
            qPrintable(QStringLiteral("%1 ms of processor time, bound %2 ms").arg(m.cpuMs).arg(cpuBound)));

        // The bytes taken are the file's, and the other readers agree.
        QString error;
        const auto bytes = ui::readPictureFile(path, &error);
        QCOMPARE(bytes.has_value(), ok);
        if (bytes) {
            QFile whole(path);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            QCOMPARE(*bytes, whole.readAll()); // stored as the file holds it
        } else {
            QCOMPARE(error, m.message);
        }
        // The firm's logo takes and refuses the same files.
        const setup::LogoFile logo = setup::readLogoFile(path);
        QCOMPARE(logo.status == setup::LogoFile::Status::Ok, ok);
        QCOMPARE(logo.image.size(), ok ? shown : none);
        if (status == int(Status::TooLarge) || status == int(Status::TooManyPixels) ||
            status == int(Status::Cut))
            QCOMPARE(logo.error, m.message);
    }

    // A stored picture that cannot be decoded within the limits (an earlier
    // version took it) is not shown, and costs nothing to pass over.
    void storedPictureTooLargeIsNotShown() {
        for (const char* row :
             {"progressive JPEG claiming 12000 x 12500", "150 million pixels",
              "GIF declaring 5792 x 5792, no pixels", "icon listing 256 x 256, holding 5792 x 5792"}) {
            QFile f(m_files.value(QLatin1String(row)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(ui::decodePicture(f.readAll()).isNull(), row);
        }
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0) {
        QGuiApplication app(argc, argv);
        return measureInChild(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestPictureFiles t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_picturefiles.moc"
