// The picture decoder: a process of its own that the program hands picture
// bytes to, so that a decoder fault or a picture that costs too much ends
// this process and never the program. It holds itself to operating-system
// limits before it reads any picture: no core file, an address space of what
// it needs to start plus the decoding bound, and a processor-time timer
// armed for every picture. It greets the program once it is ready, reads
// requests on its standard input (a socket, also its standard output) and
// ends when the program closes it or after a minute without one. Each reply
// tells what it has used (processor time and its own resident peak), so that
// what decoding costs is measured on the decoder itself.
#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureFiles.h"
#include "platform/picture/PictureProtocol.h"
#include "platform/picture/ProcessLook.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>
#include <csignal>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/time.h>

using namespace telvo;
namespace wire = telvo::pictures::wire;

namespace {

constexpr int kIdleMs = 60'000;
// Processor time one picture may take, in seconds.
constexpr int kPictureCpuSeconds = 2;
// A decoded picture up to this size is kept for the next one, which is
// written over it when it has the same size: a print's photographs then take
// no new pages each. A larger one is let go, so that nothing kept stands
// beside the next picture's bytes above a small part of the bound.
constexpr qsizetype kReusedBytes = 4 * 1024 * 1024;

// Loads every image plugin and its library before the limits are set, so that
// the address space measured is what decoding starts from.
void loadReaders() {
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::white);
    for (const char* format : {"png", "jpeg", "bmp", "ico"}) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QImageWriter(&out, format).write(dot);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        QImageReader(&in, format).read();
    }
    static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                              ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
    QByteArray bytes(gif, sizeof gif - 1);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader(&in, "gif").read();
}

qint64 addressSpace() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The image library scales and converts large pictures on a pool of threads:
// their stacks are kept small and their allocations in the one heap, so that
// the address-space limit bounds the memory really used and leaves room to
// start them (a thread that cannot start stalls the conversion until the
// program's wait ends).
constexpr size_t kThreadStack = 256 * 1024;

void shareOneHeap() {
    mallopt(M_ARENA_MAX, 1);
    // Every large buffer is mapped for itself and given back when freed, so
    // one picture's leavings never count against the next one's bound (the
    // allocator would otherwise raise this threshold as buffers are freed).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kThreadStack);
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
}

// The address space at rest (the program, its libraries and plugins) and the
// decoding bound above it; the threads' small stacks are within that bound.
void limitMemory() {
    const qint64 now = addressSpace();
    if (now <= 0)
        return;
    const rlim_t bound = rlim_t(now) + rlim_t(kPictureDecodePeakMB) * 1024 * 1024;
    rlimit r{bound, bound};
    setrlimit(RLIMIT_AS, &r);
}

// Processor time for one picture: a profiling timer of the whole process
// (every thread) armed before the picture and stopped after it; when it runs
// out, its signal ends the process. The processor-time limit stands behind it
// at a few seconds more, should the timer ever be missed.
// A request may hold its picture to less (`limitMs` above 0).
constexpr int kPictureCpuMs = kPictureCpuSeconds * 1000 - 50;

void armProcessorTime(bool on, qint32 limitMs = 0) {
    itimerval t{};
    if (on) {
        const int ms = limitMs > 0 && limitMs < kPictureCpuMs ? int(limitMs) : kPictureCpuMs;
        t.it_value.tv_sec = ms / 1000;
        t.it_value.tv_usec = (ms % 1000) * 1000;
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        rlimit r{};
        getrlimit(RLIMIT_CPU, &r);
        r.rlim_cur = rlim_t(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 2 * kPictureCpuSeconds;
        if (r.rlim_max != RLIM_INFINITY && r.rlim_cur > r.rlim_max)
            r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_CPU, &r);
    }
    setitimer(ITIMER_PROF, &t, nullptr);
}

// The signals that end it at its limits do so whatever it was started with: a
// disposition or a blocked mask handed on would leave the timer without effect.
void limitSignalsAtDefault() {
    sigset_t limits;
    sigemptyset(&limits);
    for (int sig : {SIGPROF, SIGXCPU}) {
        std::signal(sig, SIG_DFL);
        sigaddset(&limits, sig);
    }
    sigprocmask(SIG_UNBLOCK, &limits, nullptr);
}

bool answer(const QImage& image) {
    wire::Reply reply;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    reply.cpuUs =
        (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1'000'000 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
    // Its own peak, not rusage's: that holds the program's size at the spawn.
    reply.peakKb = pictures::proc::ownResidentPeakKb();
    if (!image.isNull()) {
        reply.ok = 1;
        reply.width = image.width();
        reply.height = image.height();
        reply.format = int(image.format());
        reply.bytesPerLine = int(image.bytesPerLine());
    }
    if (!wire::sendAll(1, &reply, sizeof reply, -1))
        return false;
    return !reply.ok || wire::sendAll(1, image.constBits(), size_t(image.sizeInBytes()), -1);
}

bool judged(const pictures::Plan& plan) {
    wire::Judged j;
    j.picture = plan.picture;
    j.within = plan.within;
    j.whole = plan.whole;
    j.decodedWidth = plan.decoded.width();
    j.decodedHeight = plan.decoded.height();
    j.judgedWidth = plan.judged.width();
    j.judgedHeight = plan.judged.height();
    j.pixelLimit = plan.pixelLimit;
    qstrncpy(j.format, plan.format.constData(), sizeof j.format);
    return wire::sendAll(1, &j, sizeof j, -1);
}

} // namespace

int main(int argc, char** argv) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    limitSignalsAtDefault();
    shareOneHeap();
    QCoreApplication app(argc, argv);
    loadReaders();
    limitMemory();
    wire::Hello hello;
    hello.restKb = pictures::proc::ownResidentPeakKb();
    if (!wire::sendAll(1, &hello, sizeof hello, kIdleMs))
        return 0;
    QImage reused;
    for (;;) {
        if (!wire::waitFor(0, POLLIN, kIdleMs))
            return 0;
        wire::Request request;
        if (!wire::receiveAll(0, &request, sizeof request, kIdleMs))
            return 0;
        if (request.size == 0 || request.size > quint32(kPictureFileLimit))
            return 2;
        QByteArray bytes(qsizetype(request.size), Qt::Uninitialized);
        if (!wire::receiveAll(0, bytes.data(), size_t(bytes.size()), kIdleMs))
            return 0;
        armProcessorTime(true, request.mode == wire::Request::Decode ? request.cpuLimitMs : 0);
        if (request.mode == wire::Request::Judge) {
            const pictures::Plan plan = pictures::readerPlan(bytes);
            armProcessorTime(false);
            if (!judged(plan))
                return 0;
            continue;
        }
        const pictures::Plan plan = pictures::planFor(bytes);
        QImage image = pictures::decodeHere(bytes, plan, QSize(request.boxWidth, request.boxHeight), &reused);
        bytes.clear();
        if (!image.isNull() && image.format() != QImage::Format_Grayscale8)
            image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        armProcessorTime(false);
        if (!answer(image))
            return 0;
        if (image.sizeInBytes() <= kReusedBytes)
            reused = std::move(image);
    }
}
