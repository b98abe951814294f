// What a print's pictures cost its decoders is counted as measured, on the
// print's own thread and on the threads that decode ahead of it alike: a
// decoder whose photographs cost far more than their plans say spends the
// print's failure budget, after which each is held to what its plan
// justifies and named by its row; the same bytes in many rows are decoded
// once.
#include "PictureTables.h"
#include "ReportTestUtil.h"
#include "fixtures/DecoderStandIn.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/TestDb.h"
#include "fuzz/CraftedPictures.h"
#include "platform/picture/PictureBatch.h"
#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureProcess.h"
#include "platform/report/PicturesNotShown.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QtTest>

#include <sys/resource.h>

using namespace telvo;
using namespace telvo::report;
using telvo::test::createPictureTables;
using telvo::test::photoSheet;
using telvo::test::storeLogo;
using telvo::test::storeOf;
using telvo::test::storePhoto;
namespace standin = telvo::test::pictures;

namespace {

// What the decoders this process started and has ended spent, as the system
// counts it: a print's threads end theirs when its pages go.
qint64 endedChildrenMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

QByteArray craftedNamed(const char* name) {
    for (const test::pictures::Crafted& c : test::pictures::craftedPictures())
        if (qstrcmp(c.name, name) == 0)
            return c.bytes;
    qFatal("no crafted picture %s", name);
}

} // namespace

class TestPictureBudget : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        qunsetenv(standin::kPlayVariable);
        qunsetenv(standin::kCostVariable);
        pictures::useDecoderProgram({});
        pictures::endDecoderProcess();
    }

    // Photographs that each cost the decoder 900 ms, whose plans say a few:
    // the budget counts what they cost as the decoders measure it, those
    // decoded ahead on the print's threads included, so the print is told
    // they were dear; past the budget each is cut at what its plan
    // justifies and named by its row. What they cost in all stays within
    // the budget, the pictures under way on each thread when it was spent,
    // and the cut ones' bounds.
    void mispricedPhotosCountInAPrint_data() {
        QTest::addColumn<int>("students");
        QTest::newRow("30 photographs") << 30;
        QTest::newRow("80 photographs") << 80;
    }
    void mispricedPhotosCountInAPrint() {
        constexpr qint64 kCostMs = 900;
        QFETCH(int, students);
        const int kStudents = students;
        qputenv(standin::kCostVariable, QByteArray::number(kCostMs));
        qputenv(standin::kPlayVariable, "costs");
        pictures::endDecoderProcess();
        pictures::useDecoderProgram(QCoreApplication::applicationFilePath());
        test::TestDb t(false);
        createPictureTables(t.db());
        storeLogo(test::picturePng(Qt::darkRed));
        qint64 justified = 0;
        for (int s = 1; s <= kStudents; ++s) {
            const QByteArray photo = test::photographJpeg(s, QSize(240, 300));
            justified = std::max(justified, PictureBatch::justifiedCpuMs(pictures::planFor(photo).costMs));
            storePhoto(s, photo);
        }
        QVERIFY(justified + 300 < kCostMs);
        pictures::endDecoderProcess();
        const qint64 before = endedChildrenMs();
        std::vector<PictureNotShown> missing;
        qint64 measured = 0;
        {
            Report r = photoSheet(t.db(), kStudents);
            const auto doc = r.document();
            missing = picturesNotShown(*doc);
            const PictureBatch& batch = storeOf(*doc)->pictureBatch();
            measured = batch.measuredCpuMs();
            QVERIFY(!batch.givenUp());
            QVERIFY(batch.budgetSpent());
            QCOMPARE(batch.spentCpuMs(), measured);
        }
        pictures::endDecoderProcess();
        const qint64 cpuMs = endedChildrenMs() - before;
        std::printf("  %d not shown, decoders %lld ms (%lld ms measured and counted)\n", int(missing.size()),
                    cpuMs, measured);
        QVERIFY2(missing.size() >= 10, qPrintable(QString::number(missing.size())));
        QCOMPARE(missing.back().whose, QStringLiteral("STUDENT %1").arg(kStudents));
        // What the budget saw is what the decoders spent, their starts aside:
        // each picture cut ends its decoder, and the next starts another (a
        // checked build's start costs tens of milliseconds).
        QVERIFY2(measured > cpuMs - 500 - qint64(missing.size()) * 60, qPrintable(QString::number(measured)));
        QVERIFY2(cpuMs < PictureBatch::kFailureBudgetMs + 3 * kCostMs +
                             qint64(missing.size()) * (justified + 150),
                 qPrintable(QString::number(cpuMs)));
        // Whatever their number: the budget, its margin, the pictures under
        // way on each thread as it was spent and one cut each past it.
        QVERIFY2(cpuMs < PictureBatch::kFailureBudgetMs + PictureBatch::kFailureMarginMs + 3 * kCostMs + 2000,
                 qPrintable(QString::number(cpuMs)));
    }

    // One picture that fails only after a whole picture's work, stored for
    // twenty students among photographs: decoded once, each of its rows
    // named, every photograph shown.
    void sameBytesInManyRowsDecodedOnce() {
        const QByteArray bomb = craftedNamed("png-failing-late.png");
        test::TestDb t(false);
        createPictureTables(t.db());
        storeLogo(test::picturePng(Qt::darkRed));
        constexpr int kStudents = 40;
        for (int s = 1; s <= kStudents; ++s)
            storePhoto(s, s % 2 ? bomb : test::photographJpeg(s, QSize(240, 300)));
        pictures::endDecoderProcess();
        {
            PictureBatch alone;
            PictureBatch::Scope open(alone);
            pictures::resetDecoderUse();
            decodePictureResult(bomb);
        }
        const qint64 once = pictures::decoderUse().cpuMs;
        pictures::endDecoderProcess();
        const qint64 before = endedChildrenMs();
        std::vector<PictureNotShown> missing;
        {
            Report r = photoSheet(t.db(), kStudents);
            missing = picturesNotShown(*r.document());
        }
        pictures::endDecoderProcess();
        const qint64 cpuMs = endedChildrenMs() - before;
        std::printf("  one copy %lld ms, the print %lld ms\n", once, cpuMs);
        QCOMPARE(int(missing.size()), kStudents / 2);
        for (size_t i = 0; i < missing.size(); ++i)
            QCOMPARE(missing[i].whose, QStringLiteral("STUDENT %1").arg(2 * i + 1));
        QVERIFY2(cpuMs < 2 * once + 1000, qPrintable(QString::number(cpuMs)));
    }
};

int main(int argc, char** argv) {
    if (const QByteArray play = qgetenv(standin::kPlayVariable); !play.isEmpty())
        return standin::playDecoder(play);
    QApplication app(argc, argv);
    TestPictureBudget t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_picturebudget.moc"
