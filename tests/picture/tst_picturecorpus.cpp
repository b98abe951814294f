// Every picture file that ever hurt a decoder or the header reader (the
// fuzzers' corpus, and the crafted files made in the test), each taken as a
// chosen file and shown as stored bytes in a process of its own: that process
// ends normally, and the program and its decoder process stay within the
// decoding bound of memory and processor time, whatever the file holds.
#include "../fuzz/CraftedPictures.h"
#include "fixtures/ProcessCost.h"
#include "fixtures/ProcessWait.h"
#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureFiles.h"
#include "platform/picture/PictureProcess.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/resource.h>

using namespace telvo;
using namespace telvo::test::pictures;

namespace {

// In a process of its own: the header reader, the chooser and the stored
// picture's show, then what the program and its decoder process spent.
int measureInChild(const QString& path) {
    // The program's own start is counted first; each decoder's peak counts
    // above its own rest.
    decodePicture(encoded(photograph(4, 4), "PNG"));
    pictures::endDecoderProcess();
    pictures::resetDecoderUse();
    resetPeak();
    const qint64 before = statusKb("VmRSS:");
    const qint64 selfMs = processorMs();

    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const pictures::Plan plan = pictures::planFor(bytes);
    const PictureFile chosen = checkPictureFile(path);
    const QImage shown = decodePicture(bytes, QSize(120, 150));
    pictures::endDecoderProcess();

    const qint64 selfAfterMs = processorMs();
    const pictures::DecoderUse decoder = pictures::decoderUse();
    std::printf("%lld\t%lld\t%lld\t%lld\t%d\t%d\t%d\t%s\n", statusKb("VmHWM:") - before, selfAfterMs - selfMs,
                std::max<qint64>(0, decoder.peakAboveRestKb), decoder.cpuMs, int(plan.decodable()),
                int(chosen.status), int(!shown.isNull()), chosen.message.toUtf8().constData());
    return 0;
}

// Above what a refusal by the headers costs, the program holds only the
// picture as shown; the decoder process may use the whole bound.
constexpr qint64 kProgramPeakKb = qint64(kPictureDecodePeakMB) * 1024;
constexpr qint64 kCpuMs = 2000;
// What starting the decoder process costs it, beside its pictures.
constexpr qint64 kDecoderStartMs = 300;

} // namespace

class TestPictureCorpus : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void replayed_data() {
        QTest::addColumn<QString>("path");
        QVERIFY(!pictures::decoderProgram().isEmpty());
        const QDir corpus(qEnvironmentVariable("TELVO_SOURCE_DIR") + QStringLiteral("/tests/fuzz/corpus"));
        QVERIFY2(corpus.exists(), qPrintable(corpus.path()));
        const QStringList kept = corpus.entryList(QDir::Files, QDir::Name);
        QVERIFY(!kept.isEmpty());
        for (const QString& name : kept)
            QTest::newRow(qPrintable(name)) << corpus.filePath(name);
        for (const Crafted& c : craftedPictures()) {
            QFile f(m_dir.filePath(QLatin1String(c.name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
            QTest::newRow(c.name) << f.fileName();
        }
    }
    void replayed() {
        QFETCH(QString, path);
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), path});
        QVERIFY(test::finishedWhileWorking(p));
        // Not ended by a signal, nor by an exit of its own.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QStringList parts =
            QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
        QVERIFY2(parts.size() >= 7, qPrintable(parts.join(QLatin1Char(' '))));
        const qint64 peakKb = parts[0].toLongLong(), cpuMs = parts[1].toLongLong();
        const qint64 decoderPeakKb = parts[2].toLongLong(), decoderCpuMs = parts[3].toLongLong();
        QVERIFY2(peakKb < kProgramPeakKb, qPrintable(QStringLiteral("program peak %1 KB").arg(peakKb)));
        QVERIFY2(decoderPeakKb < kProgramPeakKb,
                 qPrintable(QStringLiteral("decoder peak %1 KB").arg(decoderPeakKb)));
        // Each of the chooser's and the show's decodes is held to the bound.
        QVERIFY2(cpuMs < kCpuMs, qPrintable(QStringLiteral("program %1 ms").arg(cpuMs)));
        QVERIFY2(decoderCpuMs < 2 * (kCpuMs + kDecoderStartMs),
                 qPrintable(QStringLiteral("decoder %1 ms").arg(decoderCpuMs)));
        // Every refusal is in words, and one for its size names the pixels
        // a picture of its kind may have: some.
        const auto status = PictureFile::Status(parts[5].toInt());
        if (status != PictureFile::Status::Ok)
            QVERIFY(!parts.value(7).isEmpty());
        if (status == PictureFile::Status::TooManyPixels)
            QVERIFY2(QRegularExpression(
                         QStringLiteral("may have at most [1-9][0-9]*( thousand| million)? pixels\\.$"))
                         .match(parts.value(7))
                         .hasMatch(),
                     qPrintable(parts.value(7)));
        std::printf("  %s: program %lld KB %lld ms, decoder %lld KB %lld ms, judged %s, taken %s, shown %s\n",
                    QTest::currentDataTag(), peakKb, cpuMs, decoderPeakKb, decoderCpuMs,
                    parts[4] == QLatin1String("1") ? "decodable" : "refused",
                    status == PictureFile::Status::Ok ? "yes" : "no",
                    parts[6] == QLatin1String("1") ? "yes" : "no");
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0)
        return measureInChild(QString::fromLocal8Bit(argv[2]));
    TestPictureCorpus t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_picturecorpus.moc"
