// A print decodes each stored picture at the size its box shows at print
// resolution, where it used to decode it whole and scale it down itself.
// The pages must look the same: each page is rendered as the old way would
// draw it (every picture decoded whole, then scaled down to its box) and as
// the print draws it now, and the two renderings (pdftoppm) differ only
// within the rounding of the scaling: the same places, to a printer's pixel,
// and the same pixels, to a few levels.
#include "PictureTables.h"
#include "ReportTestUtil.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/ProcessWait.h"
#include "platform/picture/PictureFiles.h"
#include "platform/report/Report.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace telvo;
using namespace telvo::report;

namespace {

// A page of pictures of every kind a print shows, each in the box of an
// element `%1` names: by a column (the print's way) or by a name (given whole).
const char* const kSheet = R"(
<report>
  <page size="A5" margins="10"/>
  <detail height="170">
    <image %1="PHOTO" x="0" y="0" w="26" h="32" border="0.2"/>
    <image %1="CAMERA" x="30" y="0" w="60" h="45"/>
    <image %1="WIDE" x="0" y="50" w="120" h="20"/>
    <image %1="SMALL" x="0" y="75" w="22" h="28"/>
    <image %1="STRETCHED" x="30" y="75" w="30" h="40" keepaspect="false"/>
    <image %1="TALL" x="65" y="75" w="40" h="40"/>
    <field column="NAME" x="0" y="120" w="100" h="6"/>
  </detail>
</report>)";

struct Picture {
    const char* column;
    QByteArray bytes;
    QSizeF box; // mm
    bool stretch = false;
};

QByteArray png(const QSize& size, const QColor& colour) {
    return test::picturePng(colour, size);
}

std::vector<Picture> pictures() {
    return {{"PHOTO", test::photographJpeg(3, QSize(480, 600)), {26, 32}},
            {"CAMERA", test::photographJpeg(7, QSize(2400, 1800)), {60, 45}},
            {"WIDE", png(QSize(1800, 250), Qt::darkBlue), {120, 20}},
            {"SMALL", png(QSize(60, 75), Qt::darkGreen), {22, 28}},
            {"STRETCHED", test::photographJpeg(11, QSize(900, 600)), {30, 40}, true},
            {"TALL", test::photographJpeg(13, QSize(333, 1001)), {40, 40}}};
}

// The picture as prints decoded it before: whole, then scaled down to what
// its box shows at print resolution.
QImage decodedTheOldWay(const Picture& p) {
    QImage image = decodePicture(p.bytes);
    const QSize room(int(std::ceil(p.box.width() / 25.4 * kPictureDpi)),
                     int(std::ceil(p.box.height() / 25.4 * kPictureDpi)));
    if (image.width() > room.width() || image.height() > room.height())
        image = p.stretch ? image.scaled(std::min(image.width(), room.width()),
                                         std::min(image.height(), room.height()), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation)
                          : image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage rendered(const QByteArray& pdf, const QTemporaryDir& dir, const QString& name) {
    const QString pdfPath = dir.filePath(name + QStringLiteral(".pdf"));
    QFile f(pdfPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdfPath, dir.filePath(name)});
    if (!test::finishedWhileWorking(p) || p.exitCode() != 0)
        return {};
    return QImage(dir.filePath(name + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPictureScale : public QObject {
    Q_OBJECT
private slots:
    void samePagesAsDecodedWhole() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        const std::vector<Picture> all = pictures();

        // Now: the pictures are the rows' blob cells, decoded by the print.
        QVariantMap row{{QStringLiteral("NAME"), QStringLiteral("PICTURES OF EVERY KIND")}};
        for (const Picture& p : all)
            row.insert(QString::fromLatin1(p.column), p.bytes);
        Report now(ReportLayout::fromXml(QString::fromUtf8(kSheet).arg(QStringLiteral("column"))));
        now.setRows(QList<QVariantMap>{row});
        // Before: the same pictures decoded whole and scaled down, given as they are drawn.
        Report before(ReportLayout::fromXml(QString::fromUtf8(kSheet).arg(QStringLiteral("name"))));
        before.setRows(
            QList<QVariantMap>{{{QStringLiteral("NAME"), QStringLiteral("PICTURES OF EVERY KIND")}}});
        for (const Picture& p : all)
            before.setImage(QString::fromLatin1(p.column), decodedTheOldWay(p));
        test::keepForEye(now, QStringLiteral("picturescale_now"));
        test::keepForEye(before, QStringLiteral("picturescale_before"));

        // The same places, to a printer's pixel.
        const auto nowItems = test::itemsOf(now.document()->pages.at(0), PageItem::Kind::Image);
        const auto beforeItems = test::itemsOf(before.document()->pages.at(0), PageItem::Kind::Image);
        QCOMPARE(int(nowItems.size()), int(all.size()));
        QCOMPARE(int(beforeItems.size()), int(all.size()));
        const double pixel = 25.4 / kPictureDpi;
        for (size_t i = 0; i < all.size(); ++i) {
            const QImage shown = nowItems[i]->shownImage();
            const QRectF a = nowItems[i]->drawnRect(shown);
            const QRectF b = beforeItems[i]->drawnRect(beforeItems[i]->image);
            for (const double d :
                 {a.left() - b.left(), a.top() - b.top(), a.right() - b.right(), a.bottom() - b.bottom()})
                QVERIFY2(std::abs(d) < pixel,
                         qPrintable(QStringLiteral("%1: %2 mm").arg(all[i].column).arg(d)));
            // Decoded no larger than before, and no smaller than its box shows.
            const QImage old = beforeItems[i]->image;
            QVERIFY2(std::abs(shown.width() - old.width()) <= 1 &&
                         std::abs(shown.height() - old.height()) <= 1,
                     qPrintable(QStringLiteral("%1: %2 x %3, before %4 x %5")
                                    .arg(all[i].column)
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(old.width())
                                    .arg(old.height())));
        }

        // The same pixels, to the rounding of the scaling.
        QTemporaryDir dir;
        const QImage a = rendered(now.toPdf(), dir, QStringLiteral("now"));
        const QImage b = rendered(before.toPdf(), dir, QStringLiteral("before"));
        QVERIFY(!a.isNull() && !b.isNull());
        QCOMPARE(a.size(), b.size());
        qint64 total = 0, off = 0;
        int worst = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const int d =
                    std::max({std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                              std::abs(qBlue(la[x]) - qBlue(lb[x]))});
                total += d;
                worst = std::max(worst, d);
                off += d > 8 ? 1 : 0;
            }
        }
        const double pixels = double(a.width()) * a.height();
        const QString figures = QStringLiteral("mean %1, worst %2, %3 pixels off by more than 8 of %4")
                                    .arg(double(total) / pixels)
                                    .arg(worst)
                                    .arg(off)
                                    .arg(qint64(pixels));
        qInfo("%s", qPrintable(figures));
        QVERIFY2(double(total) / pixels < 0.5, qPrintable(figures));
        QVERIFY2(double(off) / pixels < 0.001, qPrintable(figures));
    }
};

QTEST_MAIN(TestPictureScale)
#include "tst_picturescale.moc"
