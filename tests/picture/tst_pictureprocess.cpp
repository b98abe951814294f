// The picture decoder process as offices run it: on a busy machine, started
// from a program that ignores SIGPROF, ended from outside while idle or at
// work, stopped, trickling or dribbling its reply, sipping the processor
// without answering, missing, not executable or broken. Its own bounds
// (processor time, address space) hold; the program's wait never cuts a
// decoder that works, finds one that stopped within a few seconds, and ends
// any request at its wall time; a failing picture is that picture's failure
// alone, and what failures cost a print is bounded; only the decoder's own
// failure stops a print asking, said as the installation's fault.
#include "../fuzz/CraftedPictures.h"
#include "fixtures/DecoderStandIn.h"
#include "fixtures/ProcessWait.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/picture/PictureBatch.h"
#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureFiles.h"
#include "platform/picture/PictureProcess.h"
#include "platform/picture/PictureProtocol.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>

using namespace telvo;
using namespace telvo::test::pictures;

namespace {

// A photograph as a camera writes it: its light with the grain of a sensor,
// so it does not compress to nothing and decodes at a camera file's cost.
QByteArray cameraPhoto(int w, int h, bool progressive, int quality) {
    QImage img = photograph(w, h);
    QRandomGenerator grain(7);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(grain.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                           qBound(0, qBlue(p) + n, 255));
        }
    }
    return encoded(img, "JPG", progressive, quality);
}

QByteArray craftedNamed(const char* name) {
    for (const Crafted& c : craftedPictures())
        if (qstrcmp(c.name, name) == 0)
            return c.bytes;
    qFatal("no crafted picture %s", name);
}

// Busy loops sharing the decoder's processor: it gets a fifteenth of it, so a
// photograph of half a second of its time takes several seconds to decode.
constexpr int kSpinners = 14;

// The decoder's processor time for one picture may be its bound, and its start.
constexpr qint64 kPictureCpuMs = 2000 + 300;

qint64 statusMask(pid_t pid, const char* key) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().toLongLong(nullptr, 16);
    return -1;
}

bool gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Sends `sig` to the decoder `pid` as soon as it is at work (it has used
// processor time since the call), from a thread of its own.
class SignalAtWork {
public:
    SignalAtWork(pid_t pid, int sig)
        : m_thread([pid, sig, this] {
              const qint64 start = test::processTicks(pid);
              // Until the decoder is at work, or the picture is answered.
              while (!m_done) {
                  const qint64 now = test::processTicks(pid);
                  if (now < 0)
                      return;
                  if (now > start) {
                      ::kill(pid, sig);
                      m_sent = true;
                      return;
                  }
                  ::usleep(500);
              }
          }) {}
    ~SignalAtWork() {
        m_done = true;
        m_thread.join();
    }
    bool sent() const { return m_sent; }

private:
    std::atomic<bool> m_done{false}, m_sent{false};
    std::thread m_thread;
};

// A busy machine on one processor: the calling thread (and so each decoder
// it starts, which inherits it) and `n` threads spinning on that same
// processor, for at most `seconds`, so the decoder gets a small share of it.
constexpr int kBusySeconds = 6;
// One busy loop, until `done` or for `seconds`.
void spin(const std::atomic<bool>& done, int seconds) {
    QElapsedTimer t;
    t.start();
    volatile quint64 x = 0;
    while (!done && t.elapsed() < seconds * 1000)
        for (int k = 0; k < 100000; ++k)
            x = x + 1;
}

class BusyCore {
public:
    BusyCore(int n, int seconds) {
        sched_getaffinity(0, sizeof m_before, &m_before);
        int cpu = 0;
        while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &m_before))
            ++cpu;
        CPU_ZERO(&m_one);
        CPU_SET(cpu, &m_one);
        sched_setaffinity(0, sizeof m_one, &m_one);
        for (int i = 0; i < n; ++i)
            m_spinners.emplace_back([this, seconds] {
                sched_setaffinity(0, sizeof m_one, &m_one);
                spin(m_done, seconds);
            });
    }
    ~BusyCore() {
        m_done = true;
        for (std::thread& t : m_spinners)
            t.join();
        sched_setaffinity(0, sizeof m_before, &m_before);
    }

private:
    cpu_set_t m_before{}, m_one{};
    std::atomic<bool> m_done{false};
    std::vector<std::thread> m_spinners;
};

// A decoder program of the test's own making, in `dir`.
QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(body);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString catcherr() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

} // namespace

class TestPictureProcess : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QByteArray m_photo;

    // `bytes` as the file `name` in the test's folder.
    QString fileOf(const QString& name, const QByteArray& bytes) {
        QFile f(m_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        return f.fileName();
    }

    // A photograph, decoded: the decoder is running after it.
    pid_t warmDecoder() {
        const DecodedPicture d = decodePictureResult(m_photo);
        [&] { QVERIFY(d.decoded()); }();
        return pictures::decoderProcessId();
    }

private slots:
    void initTestCase() {
        QVERIFY(!pictures::decoderProgram().isEmpty());
        // A minute, as the README says.
        QCOMPARE(pictures::requestWallLimitMs(), qint64(60'000));
        setDataDir(m_dir.filePath(QStringLiteral("data")));
        m_photo = encoded(photograph(600, 800), "JPG");
    }
    void cleanup() {
        qunsetenv(kPlayVariable);
        qunsetenv(kCostVariable);
        pictures::limitRequestWallTime(0);
        pictures::useDecoderProgram({});
        pictures::endDecoderProcess();
    }

    // Decoders of the test's own: this program playing `play`, or a script.
    void useDecoderThatPlays(const QString& play) {
        pictures::endDecoderProcess();
        if (play == QLatin1String("neverGreets")) {
            pictures::useDecoderProgram(
                script(m_dir, QStringLiteral("stalls"), "#!/bin/sh\nexec sleep 600\n"));
            return;
        }
        qputenv(kPlayVariable, play.toLatin1());
        pictures::useDecoderProgram(QCoreApplication::applicationFilePath());
    }

    // A decoder whose every picture costs `ms` of its processor time.
    void useDecoderThatCosts(qint64 ms) {
        qputenv(kCostVariable, QByteArray::number(ms));
        useDecoderThatPlays(QStringLiteral("costs"));
    }
    // A photograph of other bytes for each `n` (a number after its end): one
    // picture as its plan judges it, other bytes for the batch.
    QByteArray photoNumber(int n) const { return m_photo + QByteArray::number(n); }

    // What the budget counts is what the pictures cost as measured, not what
    // their plans promise: a decoder that spends a second on each of a
    // print's photographs, whose plans say a few milliseconds, spends the
    // budget in ten of them; after that each is held to what its plan
    // justifies, cut early and named; what they cost in all stays within the
    // budget, one picture and the cut ones' bounds.
    void measuredCostCountsAgainstTheBudget() {
        constexpr qint64 kCostMs = 1000;
        constexpr int kPictures = 14;
        useDecoderThatCosts(kCostMs);
        const qint64 planned = pictures::planFor(m_photo).costMs;
        const qint64 justified = PictureBatch::justifiedCpuMs(planned);
        QVERIFY2(justified + 300 < kCostMs, qPrintable(QString::number(justified)));
        PictureBatch batch;
        PictureBatch::Scope open(batch);
        int decoded = 0, cut = 0;
        pictures::resetDecoderUse();
        for (int i = 0; i < kPictures; ++i) {
            const bool spent = batch.budgetSpent();
            const qint64 before = pictures::decoderUse().cpuMs;
            batch.about(QStringLiteral("PHOTO1 %1").arg(i), i);
            const DecodedPicture d = decodePictureResult(photoNumber(i));
            const qint64 cpuMs = pictures::decoderUse().cpuMs - before;
            if (!spent) {
                QVERIFY2(d.decoded(), qPrintable(QString::number(i)));
                ++decoded;
                continue;
            }
            ++cut;
            QCOMPARE(int(d.outcome), int(PictureOutcome::Damaged));
            QVERIFY2(cpuMs < justified + 150, qPrintable(QStringLiteral("%1: %2 ms").arg(i).arg(cpuMs)));
        }
        const qint64 total = pictures::decoderUse().cpuMs;
        std::printf("  %d decoded, %d cut, %lld ms counted of %lld ms measured\n", decoded, cut,
                    batch.spentCpuMs(), total);
        QVERIFY(cut >= 2);
        QVERIFY(decoded <= int(PictureBatch::kFailureBudgetMs / kCostMs) + 1);
        QCOMPARE(int(batch.failures().size()), cut);
        QCOMPARE(batch.failures().back().key.toInt(), kPictures - 1);
        QVERIFY2(total < PictureBatch::kFailureBudgetMs + kCostMs + cut * (justified + 150),
                 qPrintable(QString::number(total)));
    }

    // The same bytes are decoded once in a batch: a picture that failed fails
    // again at once, named by its row, and a second thread of the batch
    // asking for bytes another is decoding waits for that outcome.
    void sameBytesDecodedOnce() {
        const QByteArray bomb = craftedNamed("png-failing-late.png");
        pictures::endDecoderProcess();
        PictureBatch batch;
        PictureBatch::Scope open(batch);
        pictures::resetDecoderUse();
        batch.about(QStringLiteral("PHOTO1 0"), 0);
        QCOMPARE(int(decodePictureResult(bomb).outcome), int(PictureOutcome::Damaged));
        const qint64 once = pictures::decoderUse().cpuMs;
        QVERIFY(once > 0);
        for (int i = 1; i < 4; ++i) {
            batch.about(QStringLiteral("PHOTO1 %1").arg(i), i);
            QCOMPARE(int(decodePictureResult(bomb).outcome), int(PictureOutcome::Damaged));
        }
        QCOMPARE(pictures::decoderUse().cpuMs, once);
        QCOMPARE(int(batch.failures().size()), 4);
        QCOMPARE(batch.failures()[3].subject, QStringLiteral("PHOTO1 3"));
        // Two threads of one batch at once, on other bytes of the same kind.
        const QByteArray other = bomb + "x";
        PictureBatch ahead[2];
        for (PictureBatch& a : ahead)
            a.startAs(batch);
        PictureOutcome outcome[2] = {PictureOutcome::None, PictureOutcome::None};
        pictures::resetDecoderUse();
        {
            std::vector<std::thread> threads;
            for (int k = 0; k < 2; ++k)
                threads.emplace_back([&, k] {
                    PictureBatch::Scope mine(ahead[k]);
                    outcome[k] = decodePictureResult(other).outcome;
                });
            for (std::thread& t : threads)
                t.join();
        }
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(int(outcome[k]), int(PictureOutcome::Damaged));
            ahead[k].addTo(batch);
        }
        QCOMPARE(int(batch.failures().size()), 6);
        const qint64 twice = pictures::decoderUse().cpuMs;
        QVERIFY2(twice < once * 3 / 2, qPrintable(QStringLiteral("%1 ms, once %2 ms").arg(twice).arg(once)));
    }

    // A picture its headers show costly counts against the budget when it
    // decodes, as one that fails does.
    void costlyThatDecodesCounts() {
        const QByteArray costly = pngPhotograph(7000, 7000, {6, 8, false});
        QVERIFY(pictures::planFor(costly).costly);
        pictures::endDecoderProcess();
        PictureBatch batch;
        PictureBatch::Scope open(batch);
        QVERIFY(decodePictureResult(costly).decoded());
        QVERIFY2(batch.spentCpuMs() > 100, qPrintable(QString::number(batch.spentCpuMs())));
        QCOMPARE(batch.spentCpuMs(), batch.measuredCpuMs());
        QCOMPARE(batch.failedCpuMs(), qint64(0));
    }

    // The decoder holds a picture to the processor time its request allows.
    void decoderHoldsThePictureToItsRequest() {
        const QByteArray costly = pngPhotograph(7000, 7000, {6, 8, false});
        pictures::endDecoderProcess();
        pictures::resetDecoderUse();
        QVERIFY(pictures::decodeApart(costly, QSize(), 60).isNull());
        const pictures::AskOutcome asked = pictures::takeLastAsk();
        QCOMPARE(int(asked.outcome), int(PictureOutcome::Damaged));
        QVERIFY(asked.atBound);
        QVERIFY2(asked.cpuMs < 200, qPrintable(QString::number(asked.cpuMs)));
        // Unheld, it decodes.
        QVERIFY(!pictures::decodeApart(costly, QSize()).isNull());
    }

    // The chooser takes a picture only when it decoded within what its plan
    // justifies, as measured: the bound a print holds it to once its budget
    // is spent. One that costs more is too large to take, never "cut short or
    // damaged", and never taken to fail at random in a print.
    void chooserTakesWhatItsPlanJustifies_data() {
        QTest::addColumn<qint64>("costMs");
        QTest::addColumn<bool>("taken");
        QTest::newRow("cheap") << qint64(50) << true;
        QTest::newRow("dearer than its plan") << qint64(1200) << false;
        QTest::newRow("past the decoder's bound") << qint64(2500) << false;
    }
    void chooserTakesWhatItsPlanJustifies() {
        QFETCH(qint64, costMs);
        QFETCH(bool, taken);
        useDecoderThatCosts(costMs);
        QElapsedTimer t;
        t.start();
        const PictureFile f = checkPictureFile(fileOf(QStringLiteral("photo.jpg"), m_photo));
        std::printf("  %lld ms: %s\n", qint64(t.elapsed()), qPrintable(f.message));
        if (taken) {
            QCOMPARE(int(f.status), int(PictureFile::Status::Ok));
            return;
        }
        QCOMPARE(int(f.status), int(PictureFile::Status::TooManyPixels));
        QVERIFY2(f.message.startsWith(QStringLiteral("photo.jpg is too large to take: ")),
                 qPrintable(f.message));
        // Cut at what its plan justifies, not at the decoder's bound.
        QVERIFY2(t.elapsed() < PictureBatch::justifiedCpuMs(pictures::planFor(m_photo).costMs) + 1500,
                 qPrintable(QString::number(t.elapsed())));
    }

    // A decoder starved by a busy machine (its core shared with forty busy
    // loops) is still working when the request's wall time ends: its
    // processor time rises and it waits for a processor, so it goes on and
    // its picture is shown; one that cannot finish even so is said as the
    // machine being too busy, never as a fault of the installation.
    void starvedDecoderGoesOn_data() {
        QTest::addColumn<qint64>("costMs");
        QTest::addColumn<qint64>("wallMs");
        QTest::addColumn<bool>("shown");
        // Its cost small enough that a few such tests at once (the suite's
        // programs run side by side) still finish within the longest wait.
        QTest::newRow("finishes past the wall time") << qint64(60) << qint64(1500) << true;
        QTest::newRow("too busy to finish") << qint64(150) << qint64(200) << false;
    }
    void starvedDecoderGoesOn() {
        QFETCH(qint64, costMs);
        QFETCH(qint64, wallMs);
        QFETCH(bool, shown);
        useDecoderThatCosts(costMs);
        QFile::remove(dataFile(QStringLiteral("catcherr.txt")));
        ScriptedMessagesGuard said;
        const QString file = fileOf(QStringLiteral("photo.jpg"), m_photo);
        // Started on the busy core (it inherits the test's processor).
        pictures::endDecoderProcess();
        pictures::limitRequestWallTime(wallMs);
        QElapsedTimer t;
        t.start();
        PictureFile f;
        {
            BusyCore busy(40, 40);
            f = checkPictureFile(file);
        }
        std::printf("  %lld ms: %s\n", qint64(t.elapsed()), qPrintable(f.message));
        QVERIFY(pictures::installationFault().isEmpty());
        QCOMPARE(int(said->shown.size()), 0);
        QVERIFY(!catcherr().contains(QStringLiteral("installed again")));
        if (shown) {
            QCOMPARE(int(f.status), int(PictureFile::Status::Ok));
            QVERIFY2(t.elapsed() > wallMs, qPrintable(QString::number(t.elapsed())));
            return;
        }
        QCOMPARE(int(f.status), int(PictureFile::Status::NotDecoded));
        QVERIFY2(f.message.contains(QStringLiteral("the computer is too busy")), qPrintable(f.message));
        QVERIFY2(t.elapsed() < wallMs * 10 + 3000, qPrintable(QString::number(t.elapsed())));
    }

    // Started from a program that ignores and blocks SIGPROF and SIGXCPU, the
    // decoder still has both at their defaults, so its processor timer ends a
    // picture that computes too long at its bound.
    void timerHoldsWhateverTheProgramIgnores() {
        struct sigaction ignore {
        }, prof{}, xcpu{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPROF, &ignore, &prof);
        sigaction(SIGXCPU, &ignore, &xcpu);
        sigset_t block, before;
        sigemptyset(&block);
        sigaddset(&block, SIGPROF);
        sigaddset(&block, SIGXCPU);
        pthread_sigmask(SIG_BLOCK, &block, &before);
        pictures::endDecoderProcess();
        const pid_t pid = warmDecoder();
        const qint64 ignored = statusMask(pid, "SigIgn:"), blocked = statusMask(pid, "SigBlk:");
        pictures::resetDecoderUse();
        // Asked of the decoder itself: the program refuses it unasked.
        const QImage bomb = pictures::decodeApart(craftedNamed("jpeg-arithmetic-bomb.jpg"), QSize());
        const pictures::AskOutcome asked = pictures::takeLastAsk();
        const qint64 cpuMs = pictures::decoderUse().cpuMs;
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        sigaction(SIGPROF, &prof, nullptr);
        sigaction(SIGXCPU, &xcpu, nullptr);

        std::printf("  arithmetic bomb: %s, decoder %lld ms\n", bomb.isNull() ? "refused" : "decoded", cpuMs);
        // Ended at its bound, or decoded within it.
        QVERIFY(asked.outcome == PictureOutcome::Damaged || !bomb.isNull());
        const qint64 limits = (qint64(1) << (SIGPROF - 1)) | (qint64(1) << (SIGXCPU - 1));
        QVERIFY(ignored >= 0 && blocked >= 0);
        QCOMPARE(ignored & limits, 0);
        QCOMPARE(blocked & limits, 0);
        // Within its bound, decoded or not.
        QVERIFY2(cpuMs < kPictureCpuMs, qPrintable(QStringLiteral("decoder %1 ms").arg(cpuMs)));
    }

    // The decoder holds its address space to what it uses at rest and the
    // decoding bound above it.
    void addressSpaceIsLimited() {
        const pid_t pid = warmDecoder();
        QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
        QVERIFY(limits.open(QIODevice::ReadOnly));
        QByteArray soft;
        for (const QByteArray& line : limits.readAll().split('\n'))
            if (line.startsWith("Max address space"))
                soft = line.mid(26).simplified().split(' ').value(0);
        QVERIFY2(!soft.isEmpty() && soft != "unlimited", soft.constData());
        const qint64 vmKb = statusMask(pid, "VmSize:") >= 0 ? [&] {
            QFile f(QStringLiteral("/proc/%1/status").arg(pid));
            f.open(QIODevice::ReadOnly);
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    return line.mid(7).trimmed().split(' ').first().toLongLong();
            return qint64(-1);
        }()
                                                             : -1;
        QVERIFY(vmKb > 0);
        // Set at rest; it has only grown since, by the decoding threads' stacks.
        const qint64 aboveKb = soft.toLongLong() / 1024 - vmKb;
        QVERIFY2(aboveKb <= qint64(kPictureDecodePeakMB) * 1024,
                 qPrintable(QStringLiteral("%1 KB above its size").arg(aboveKb)));
    }

    // A decoder ended from outside, or stopped, while idle or on a picture:
    // the picture it was asked is decoded by another, or said to be the
    // picture's fault only when the decoder faulted on it, and the next
    // picture always has a decoder.
    void endedDecoderIsReplaced_data() {
        QTest::addColumn<int>("sig");
        QTest::addColumn<bool>("atWork");
        QTest::addColumn<int>("outcome");
        QTest::newRow("killed while idle") << SIGKILL << false << int(PictureOutcome::Decoded);
        QTest::newRow("ended while idle") << SIGTERM << false << int(PictureOutcome::Decoded);
        QTest::newRow("stopped while idle") << SIGSTOP << false << int(PictureOutcome::Decoded);
        QTest::newRow("killed on the picture") << SIGKILL << true << int(PictureOutcome::Decoded);
        QTest::newRow("crashed on the picture") << SIGSEGV << true << int(PictureOutcome::Damaged);
        QTest::newRow("stopped on the picture") << SIGSTOP << true << int(PictureOutcome::Decoded);
    }
    void endedDecoderIsReplaced() {
        QFETCH(int, sig);
        QFETCH(bool, atWork);
        QFETCH(int, outcome);
        // A picture that keeps the decoder at work for over half a second of
        // its own time, so the signal meets it at work however busy the machine
        // (a photograph of a tenth of that could be answered before it lands).
        const QByteArray large = pngPhotograph(7000, 7000, {6, 8, false});
        const pid_t first = warmDecoder();
        QVERIFY(first > 0);
        DecodedPicture asked;
        if (atWork) {
            SignalAtWork signal(first, sig);
            asked = decodePictureResult(large);
            QVERIFY(signal.sent());
        } else {
            ::kill(first, sig);
            // Stopped for certain before it is asked (a signal arrives in its own time).
            while (sig == SIGSTOP && test::processState(first) != 'T' && !gone(first))
                ::usleep(1000);
            asked = decodePictureResult(large);
        }
        QCOMPARE(int(asked.outcome), outcome);
        QCOMPARE(asked.image.isNull(), outcome != int(PictureOutcome::Decoded));
        QVERIFY(gone(first));
        QVERIFY(decodePictureResult(m_photo).decoded());
        QVERIFY(pictures::decoderProcessId() != first);
    }

    // On a busy machine, the decoder sharing its processor with busy loops
    // for the first seconds of each picture, far longer than a stall takes to
    // be found: every genuine photograph is taken, however long the wait, and
    // a bomb is ended at the decoder's bound of its own processor time. The
    // loops end after those seconds, so the test's time is bounded by the
    // decoder's processor time, at any load of the machine.
    void busyMachine() {
        struct Case {
            const char* name;
            QByteArray bytes;
            bool genuine;
        };
        const std::vector<Case> cases{
            {"passport photo", m_photo, true},
            {"12-megapixel photo", cameraPhoto(4000, 3000, false, 85), true},
            {"7000 x 7000 PNG", pngPhotograph(7000, 7000, {6, 8, false}), true},
            {"arithmetic bomb", craftedNamed("jpeg-arithmetic-bomb.jpg"), false},
        };
        pictures::endDecoderProcess();
        for (const Case& c : cases) {
            pictures::resetDecoderUse();
            QElapsedTimer t;
            t.start();
            DecodedPicture d;
            {
                BusyCore busy(kSpinners, kBusySeconds);
                d = decodePictureResult(c.bytes);
            }
            const qint64 cpuMs = pictures::decoderUse().cpuMs;
            std::printf("  %s: %s, decoder %lld ms in %lld ms\n", c.name, d.decoded() ? "decoded" : "refused",
                        cpuMs, qint64(t.elapsed()));
            QCOMPARE(d.decoded(), c.genuine);
            if (!c.genuine)
                QCOMPARE(int(d.outcome), int(PictureOutcome::Damaged));
            QVERIFY2(cpuMs < kPictureCpuMs,
                     qPrintable(QStringLiteral("%1: decoder %2 ms").arg(c.name).arg(cpuMs)));
        }
    }

    // A print whose first pictures are bombs, then bombs between genuine
    // photographs: each bomb fails alone, every photograph (progressive ones
    // too) is shown, and the bombs cost the decoder its failure budget and
    // one bound at most: once spent, a bomb whose headers show it costly is
    // refused unseen. The bomb is one the headers cannot refuse: a large PNG
    // that fails only at its end, after the work of a whole picture.
    void failuresCostTheirBudget() {
        const QByteArray bomb = craftedNamed("png-failing-late.png");
        const QByteArray progressive = encoded(photograph(1200, 1600), "JPG", true);
        pictures::endDecoderProcess();
        PictureBatch batch;
        PictureBatch::Scope open(batch);
        int genuine = 0, bombs = 0, unseen = 0;
        for (int i = 0; i < 33; ++i) {
            const bool isBomb = i < 3 || i % 3 != 2;
            const bool spent = batch.budgetSpent();
            const qint64 before = pictures::decoderUse().cpuMs;
            batch.about(QStringLiteral("PHOTO1 %1").arg(i), i);
            // Each bomb of other bytes (a number after its end): the same
            // bytes would fail at once, unasked.
            const DecodedPicture d = decodePictureResult(isBomb  ? bomb + QByteArray::number(i)
                                                         : i % 2 ? m_photo
                                                                 : progressive);
            const qint64 cpuMs = pictures::decoderUse().cpuMs - before;
            if (!isBomb) {
                ++genuine;
                QVERIFY2(d.decoded(), qPrintable(QString::number(i)));
                continue;
            }
            ++bombs;
            QCOMPARE(int(d.outcome), int(PictureOutcome::Damaged));
            if (spent) {
                ++unseen;
                QVERIFY2(cpuMs < 100, qPrintable(QStringLiteral("bomb %1: %2 ms").arg(i).arg(cpuMs)));
            }
        }
        std::printf("  %d bombs, %d refused unseen, %lld ms of the decoder on them\n", bombs, unseen,
                    batch.failedCpuMs());
        QVERIFY(!batch.givenUp());
        QVERIFY(unseen > 0);
        QCOMPARE(batch.decodedCount(), genuine);
        QCOMPARE(int(batch.failures().size()), bombs);
        QVERIFY2(batch.failedCpuMs() < PictureBatch::kFailureBudgetMs + kPictureCpuMs,
                 qPrintable(QString::number(batch.failedCpuMs())));
    }

    // The costliest picture the chooser takes, of each kind the headers
    // judge by its decoding's cost (an arithmetic-coded JPEG of full-size
    // scans, the largest PNG taken), chosen ten times at once on a machine
    // whose every processor is busy: taken and shown ten times, each decoding
    // well within the decoder's bound. One step costlier is refused unseen,
    // in the words of a picture too large to take.
    void worstTakenShownEveryTime_data() {
        QTest::addColumn<QByteArray>("worst");
        QTest::addColumn<QByteArray>("refused");
        int scans = 1;
        auto taken = [this](const QByteArray& bytes) {
            return checkPictureFile(fileOf(QStringLiteral("probe.jpg"), bytes)).status;
        };
        while (taken(crafted::jpegArithmeticScans(5016, scans + 1)) == PictureFile::Status::Ok)
            ++scans;
        QVERIFY(scans < 64);
        QTest::newRow("arithmetic scans")
            << crafted::jpegArithmeticScans(5016, scans) << crafted::jpegArithmeticScans(5016, scans + 1);
        // The largest PNG taken is bounded by its pixels before its cost.
        QTest::newRow("PNG rows") << pngPhotograph(7000, 7000, {6, 8, false}) << QByteArray();
    }
    void worstTakenShownEveryTime() {
        QFETCH(QByteArray, worst);
        QFETCH(QByteArray, refused);
        const QString worstFile = fileOf(QStringLiteral("worst"), worst);
        if (!refused.isEmpty()) {
            const PictureFile costlier = checkPictureFile(fileOf(QStringLiteral("costlier"), refused));
            QCOMPARE(int(costlier.status), int(PictureFile::Status::TooManyPixels));
            QVERIFY2(costlier.message.startsWith(QStringLiteral("costlier is too large to take: ")),
                     qPrintable(costlier.message));
            std::printf("  %s\n", qPrintable(costlier.message));
        }
        constexpr int kAtOnce = 10;
        std::vector<PictureFile::Status> status(kAtOnce, PictureFile::Status::Empty);
        QElapsedTimer wall;
        wall.start();
        {
            // Busy loops on every processor, besides the ten choosers, for
            // a few seconds: the decoders share the processors with them.
            std::atomic<bool> done{false};
            std::vector<std::thread> spinners;
            for (unsigned k = 0; k < std::max(2u, std::thread::hardware_concurrency()); ++k)
                spinners.emplace_back([&done] { spin(done, kBusySeconds); });
            std::vector<std::thread> choosers;
            for (int k = 0; k < kAtOnce; ++k)
                choosers.emplace_back([&, k] { status[size_t(k)] = checkPictureFile(worstFile).status; });
            for (std::thread& t : choosers)
                t.join();
            done = true;
            for (std::thread& t : spinners)
                t.join();
        }
        for (int k = 0; k < kAtOnce; ++k)
            QCOMPARE(int(status[size_t(k)]), int(PictureFile::Status::Ok));
        // What is taken decodes within half the decoder's bound of its
        // processor time, measured alone: the room the busy machine has.
        pictures::endDecoderProcess();
        QVERIFY(!pictures::decodeApart(worst, QSize()).isNull());
        const qint64 aloneMs = pictures::takeLastAsk().cpuMs;
        std::printf("  alone: %lld ms\n", aloneMs);
        QVERIFY2(aloneMs <= PictureBatch::kDecoderBoundMs / 2, qPrintable(QString::number(aloneMs)));
        // Where the chooser's limit of a plan's cost is what bounds it (not
        // its pixels), it leaves more room still: a picture taken at twice
        // that limit costs more than this.
        if (!refused.isEmpty())
            QVERIFY2(aloneMs <= PictureBatch::kDecoderBoundMs * 2 / 5, qPrintable(QString::number(aloneMs)));
        std::printf("  taken ten times at once in %lld ms\n", qint64(wall.elapsed()));
    }

    // A decoder that fails by itself (it never greets, stops answering after
    // its greeting, or trickles its reply) is found within a few stalls,
    // again after a restart and on the program's own picture: the print's
    // first picture is the installation's fault, the rest are not asked, and
    // the fault is logged once and left for the print to say (no message box
    // inside a print). A reply sent a byte at a time would take minutes. One
    // that makes a little progress now and then (dribbles its reply, or sips
    // the processor without answering) is never a stall: it is ended at the
    // request's wall time, here held to a few seconds (`limitMs`), and is
    // the installation's fault the same way; a megabyte dribbled would take
    // 22 seconds, and the sipping decoder eight minutes.
    void decoderFailureStopsTheBatch_data() {
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("words");
        QTest::addColumn<qint64>("limitMs");
        QTest::newRow("never greets")
            << QStringLiteral("neverGreets") << QStringLiteral("does not answer") << qint64(0);
        QTest::newRow("stops after greeting")
            << QStringLiteral("stalls") << QStringLiteral("stops answering") << qint64(0);
        QTest::newRow("trickles its reply")
            << QStringLiteral("trickles") << QStringLiteral("stops answering") << qint64(0);
        const QString overdue = QStringLiteral("stops answering: %1 was still at one picture after 4 seconds")
                                    .arg(QCoreApplication::applicationFilePath());
        QTest::newRow("dribbles its reply") << QStringLiteral("dribbles") << overdue << qint64(4000);
        QTest::newRow("sips the processor") << QStringLiteral("sips") << overdue << qint64(4000);
    }
    void decoderFailureStopsTheBatch() {
        QFETCH(QString, play);
        QFETCH(QString, words);
        QFETCH(qint64, limitMs);
        useDecoderThatPlays(play);
        pictures::limitRequestWallTime(limitMs);
        QFile::remove(dataFile(QStringLiteral("catcherr.txt")));
        ScriptedMessagesGuard said;
        constexpr int kPictures = 10;
        PictureBatch batch;
        QElapsedTimer t;
        t.start();
        {
            PictureBatch::Scope open(batch);
            for (int i = 0; i < kPictures; ++i) {
                batch.about(QStringLiteral("PHOTO1 %1").arg(i), i);
                decodePictureResult(m_photo);
            }
        }
        const qint64 elapsed = t.elapsed();
        std::printf("  %d pictures in %lld ms\n", kPictures, elapsed);
        QVERIFY(batch.givenUp());
        QVERIFY2(batch.decoderFault().contains(words), qPrintable(batch.decoderFault()));
        const auto& failed = batch.failures();
        QCOMPARE(int(failed.size()), kPictures);
        QCOMPARE(int(failed[0].outcome), int(PictureOutcome::Installation));
        for (size_t i = 1; i < failed.size(); ++i)
            QCOMPARE(int(failed[i].outcome), int(PictureOutcome::GivenUp));
        QCOMPARE(int(said->shown.size()), 0);
        QCOMPARE(catcherr().count(batch.decoderFault()), 1);
        QVERIFY2(elapsed < 30'000, qPrintable(QString::number(elapsed)));
        // Ended at the wall time, neither before (it was not found a stall) nor
        // long after.
        if (limitMs > 0)
            QVERIFY2(elapsed >= limitMs && elapsed < limitMs + 2000, qPrintable(QString::number(elapsed)));
        // The decoder was ended, not left at its work.
        QCOMPARE(pictures::decoderProcessId(), pid_t(-1));
        // Installed again, the next print's pictures show.
        cleanup();
        PictureBatch next;
        PictureBatch::Scope open(next);
        QVERIFY(decodePictureResult(m_photo).decoded());
    }

    // A decoder that stops on pictures, again when started anew, yet decodes
    // the program's own picture: each such picture fails alone, and the
    // print goes on asking.
    void pictureThatStopsTheDecoderFailsAlone() {
        useDecoderThatPlays(QStringLiteral("stallsOnPictures"));
        PictureBatch batch;
        PictureBatch::Scope open(batch);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(int(decodePictureResult(m_photo).outcome), int(PictureOutcome::Stalled));
        QVERIFY(!batch.givenUp());
        QCOMPARE(int(batch.failures().size()), 2);
    }

    // A decoder program that is missing or broken is the installation's
    // fault: said in its own words and logged once, never a damaged picture.
    void brokenDecoderIsTheInstallations_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("words");
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("is missing");
        QTest::newRow("not executable")
            << QStringLiteral("notExecutable") << QStringLiteral("is not executable");
        QTest::newRow("not a program") << QStringLiteral("garbage") << QStringLiteral("cannot be started");
        QTest::newRow("ends as it starts") << QStringLiteral("exits") << QStringLiteral("exit code 127");
        QTest::newRow("another program") << QStringLiteral("speaks") << QStringLiteral("not the decoder");
    }
    void brokenDecoderIsTheInstallations() {
        QFETCH(QString, program);
        QFETCH(QString, words);
        QString path = m_dir.filePath(QStringLiteral("no-such-decoder"));
        if (program == QLatin1String("garbage"))
            path = script(m_dir, program, QByteArray(64, '\x7f'));
        else if (program == QLatin1String("exits"))
            path = script(m_dir, program, "#!/bin/sh\nexit 127\n");
        else if (program == QLatin1String("speaks"))
            path = script(m_dir, program, "#!/bin/sh\necho 'hello there, this is not it'\nsleep 600\n");
        else if (program == QLatin1String("notExecutable")) {
            path = m_dir.filePath(program);
            QFile::remove(path);
            QVERIFY(QFile::copy(pictures::decoderProgram(), path));
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        QFile::remove(dataFile(QStringLiteral("catcherr.txt")));
        pictures::endDecoderProcess();
        pictures::useDecoderProgram(path);
        ScriptedMessagesGuard said;
        QFile file(m_dir.filePath(QStringLiteral("photo.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_photo);
        file.close();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(int(decodePictureResult(m_photo).outcome), int(PictureOutcome::Installation));
        const PictureFile chosen = checkPictureFile(file.fileName());
        QCOMPARE(int(chosen.status), int(PictureFile::Status::NotDecoded));
        QVERIFY2(chosen.message.contains(words), qPrintable(chosen.message));
        QVERIFY(!chosen.message.contains(QStringLiteral("damaged")));
        QCOMPARE(chosen.message, pictures::installationFault());
        // Said once, and logged once.
        QCOMPARE(int(said->shown.size()), 1);
        QCOMPARE(said->shown[0].text, pictures::installationFault());
        QCOMPARE(catcherr().count(pictures::installationFault()), 1);
        // Installed again: pictures show, and the fault is over.
        pictures::useDecoderProgram({});
        QVERIFY(decodePictureResult(m_photo).decoded());
        QVERIFY(pictures::installationFault().isEmpty());
    }
};

int main(int argc, char** argv) {
    if (const QByteArray play = qgetenv(kPlayVariable); !play.isEmpty())
        return playDecoder(play);
    QGuiApplication app(argc, argv);
    TestPictureProcess t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_pictureprocess.moc"
