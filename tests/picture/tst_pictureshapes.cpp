// The plan against the decoder over the space of each format's shapes: the
// pictures are drawn at random from a fixed seed (TELVO_SHAPE_SEED, to run a
// failure again; TELVO_SHAPES pictures a format), each one the plan finds
// decodable is decoded as the decoder process decodes it, and none may cost
// the processor more than a small multiple of its plan. The worst ratio of
// each format is printed.
#include "shapes/ShapeSweep.h"

#include "platform/picture/PictureWalk.h"

#include <QGuiApplication>
#include <QtTest>

using namespace telvo;
using namespace telvo::test::shapes;

class TestPictureShapes : public QObject {
    Q_OBJECT

private slots:
    void decoderWithinItsPlan_data() {
        QTest::addColumn<int>("index");
        const std::vector<Format> all = formats();
        for (size_t k = 0; k < all.size(); ++k)
            QTest::newRow(all[k].name) << int(k);
    }
    void decoderWithinItsPlan() {
        QFETCH(int, index);
        const int n = shapesPerFormat();
        const SweepResult s = sweep(formats()[size_t(index)], seed() + quint32(index), n, kDecodedPlanMs);
        std::printf("  %s: %d of %d decoded, %.0f ms in all; worst %.2f of its plan (%.1f ms planned %.0f); "
                    "worst of 10 ms or more %.2f; least %.2f\n",
                    QTest::currentDataTag(), s.decoded, n, s.spentMs, s.worst, s.worstMs, s.worstPlanMs,
                    s.worstLarge, s.least);
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        // A sweep that decoded few of its shapes guards little.
        QVERIFY2(s.decoded >= n / 2, qPrintable(QStringLiteral("%1 of %2 decodable").arg(s.decoded).arg(n)));
    }
    // A chunk's length that claims more than the file holds makes the file
    // not whole, and never its plan costlier: whatever chunk of whatever
    // PNG says so.
    void lyingLengthsCostNothing() {
        QRandomGenerator r(seed());
        for (int k = 0; k < shapesPerFormat(); ++k) {
            PngShape s = randomPngShape(r);
            s.width = std::min(s.width, 64);
            s.height = std::min(s.height, 64);
            const QByteArray bytes = pngOf(s, r);
            const pictures::Plan plan = pictures::planFor(bytes);
            std::vector<qsizetype> chunks;
            pictures::walkPngChunks(bytes, [&](const pictures::PngChunk& c) {
                if (!c.is("IEND")) // the end's length is read by no one
                    chunks.push_back(c.begin);
                return true;
            });
            const qsizetype at = chunks[size_t(r.bounded(qint64(chunks.size())))];
            QByteArray lying = bytes;
            qToBigEndian<quint32>(0x7FFFFFF0u - quint32(r.bounded(1 << 20)), lying.data() + at);
            const pictures::Plan lied = pictures::planFor(lying);
            QVERIFY2(!lied.whole && lied.costMs <= plan.costMs,
                     qPrintable(QStringLiteral("shape %1 (seed %2), the chunk at %3: planned at %4 ms, %5 ms "
                                               "with its length a lie")
                                    .arg(k)
                                    .arg(seed())
                                    .arg(at)
                                    .arg(plan.costMs)
                                    .arg(lied.costMs)));
        }
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestPictureShapes t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_pictureshapes.moc"
