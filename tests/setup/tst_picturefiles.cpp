// Picture files as every screen that takes one reads them: a file above the
// size limit is refused before it is read, a picture too large to decode is
// said to be too large, a cut file is refused, and a real large photograph is
// taken and decoded scaled down, all at little memory.
#include "platform/ui/Pictures.h"
#include "setup/Logo.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using Status = ui::PictureFile::Status;

namespace {

QByteArray encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    if (!img.save(&b, format))
        qFatal("cannot write %s", format);
    return bytes;
}

QImage gradient(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x % 256, y % 256, (x / 7 + y / 5) % 256);
    }
    return img;
}

// The process's peak resident memory, in KB, since the last reset.
qint64 peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}
qint64 residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

class TestPictureFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QMap<QString, QString> m_files; // row name -> path

    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(m_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

private slots:
    void initTestCase() {
        const QByteArray jpeg = encoded(gradient(800, 600), "JPG");
        const QByteArray png = encoded(gradient(800, 600), "PNG");
        const QByteArray bmp = encoded(gradient(300, 200), "BMP");
        // A small photograph with 300 MB behind it: a sparse file, so the test is fast.
        m_files["300 MB tail"] = write("tail.jpg", jpeg);
        QVERIFY(QFile::resize(m_files["300 MB tail"], 300LL * 1024 * 1024));
        m_files["7,000 x 7,000 PNG"] = write("big.png", encoded(gradient(7000, 7000), "PNG"));
        m_files["156 million pixels"] = [&] {
            QImage mono(13000, 12000, QImage::Format_Mono);
            mono.fill(0);
            return write("huge.png", encoded(mono, "PNG"));
        }();
        m_files["cut JPEG"] = write("cut.jpg", jpeg.left(jpeg.size() / 2));
        m_files["cut PNG"] = write("cut.png", png.left(png.size() / 2));
        m_files["cut BMP"] = write("cut.bmp", bmp.left(bmp.size() - 600));
        m_files["not a picture"] = write("notes.gif", "this is no picture, only words");
        m_files["empty"] = write("empty.jpg", {});
        m_files["missing"] = m_dir.filePath("gone.jpg");
        m_files["JPEG with bytes after its end"] = write("trailer.jpg", jpeg + QByteArray(4000, '\xDA'));
        m_files["small JPEG"] = write("photo.bmp", jpeg); // read by content, not by name
    }

    void table_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // with %1 for the path
        QTest::newRow("300 MB tail") << "300 MB tail" << int(Status::TooLarge)
                                     << "tail.jpg is 300.0 MB; a picture file may be at most 5 MB.";
        QTest::newRow("7,000 x 7,000 PNG") << "7,000 x 7,000 PNG" << int(Status::Ok) << "";
        QTest::newRow("156 million pixels")
            << "156 million pixels" << int(Status::TooManyPixels)
            << "huge.png is too large to take: 13000 x 12000 pixels; a picture may have at most 150 million "
               "pixels.";
        QTest::newRow("cut JPEG")
            << "cut JPEG" << int(Status::Cut)
            << "cut.jpg is cut short or damaged: the picture in it cannot be read whole.";
        QTest::newRow("cut PNG")
            << "cut PNG" << int(Status::Cut)
            << "cut.png is cut short or damaged: the picture in it cannot be read whole.";
        QTest::newRow("cut BMP")
            << "cut BMP" << int(Status::Cut)
            << "cut.bmp is cut short or damaged: the picture in it cannot be read whole.";
        QTest::newRow("not a picture")
            << "not a picture" << int(Status::NotPicture) << "notes.gif is not a picture.";
        QTest::newRow("empty") << "empty" << int(Status::Empty) << "%1 empty or not found.";
        QTest::newRow("missing") << "missing" << int(Status::Empty) << "%1 empty or not found.";
        QTest::newRow("JPEG with bytes after its end")
            << "JPEG with bytes after its end" << int(Status::Ok) << "";
        QTest::newRow("small JPEG") << "small JPEG" << int(Status::Ok) << "";
    }
    void table() {
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString path = m_files.value(file);
        const ui::PictureFile f = ui::checkPictureFile(path);
        QCOMPARE(int(f.status), status);
        QCOMPARE(f.message, message.isEmpty() ? QString() : message.arg(path));
        QString error;
        const auto bytes = ui::readPictureFile(path, &error);
        QCOMPARE(bytes.has_value(), status == int(Status::Ok));
        if (bytes) {
            QFile whole(path);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            QCOMPARE(*bytes, whole.readAll()); // stored as the file holds it
            QVERIFY(!ui::decodePicture(*bytes).isNull());
        } else {
            QCOMPARE(error, f.message);
        }
        // The firm's logo takes and refuses the same files.
        const setup::LogoFile logo = setup::readLogoFile(path);
        QCOMPARE(logo.status == setup::LogoFile::Status::Ok, status == int(Status::Ok));
        if (status == int(Status::TooLarge) || status == int(Status::TooManyPixels) ||
            status == int(Status::Cut))
            QCOMPARE(logo.error, f.message);
    }

    // The big file is refused unread and the big picture decoded scaled down:
    // neither raises the process's memory by more than a few megabytes.
    void memoryStaysLow() {
        if (!resetPeak())
            QSKIP("this system cannot reset the peak memory count (/proc/self/clear_refs)");
        qint64 before = residentKb();
        QCOMPARE(int(ui::checkPictureFile(m_files["300 MB tail"]).status), int(Status::TooLarge));
        QVERIFY2(peakKb() - before < 8 * 1024, qPrintable(QString::number(peakKb() - before)));

        QVERIFY(resetPeak());
        before = residentKb();
        const ui::PictureFile big = ui::checkPictureFile(m_files["7,000 x 7,000 PNG"]);
        QCOMPARE(int(big.status), int(Status::Ok));
        QCOMPARE(big.pixels, QSize(7000, 7000));
        const QImage shown = ui::decodePicture(big.bytes);
        QCOMPARE(shown.size(), QSize(ui::kDecodedSideLimit, ui::kDecodedSideLimit));
        // Decoded whole, the picture alone would take 196 MB.
        QVERIFY2(peakKb() - before < 64 * 1024, qPrintable(QString::number(peakKb() - before)));
    }
};

QTEST_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
