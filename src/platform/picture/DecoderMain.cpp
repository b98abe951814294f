// The picture decoder: a process of its own that the program hands picture
// bytes to, so that a decoder fault or a picture that costs too much ends
// this process and never the program. It holds itself to operating-system
// limits before it reads any picture: no core file, an address space of what
// it needs to start plus the decoding bound, and a processor-time limit
// renewed for every picture. It reads requests on its standard input (a
// socket, also its standard output) and ends when the program closes it or
// after a minute without one.
#include "platform/core/PictureDecode.h"
#include "platform/core/PictureFiles.h"
#include "platform/core/PictureProtocol.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>


#include <cmath>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

using namespace telvo;
namespace wire = telvo::pictures::wire;

namespace {

constexpr int kIdleMs = 60'000;
// Processor time one picture may take, in whole seconds as the limit counts it.
constexpr int kPictureCpuSeconds = 2;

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

// The processor time used so far, and the limit set just above it: the
// picture about to be decoded may use between one and two seconds more, and
// the process in all no more than two seconds past a whole second it had
// used before that picture.
void limitProcessorTime() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const double used = double(u.ru_utime.tv_sec) + u.ru_stime.tv_sec +
                        (double(u.ru_utime.tv_usec) + u.ru_stime.tv_usec) / 1e6;
    rlimit r{};
    getrlimit(RLIMIT_CPU, &r);
    r.rlim_cur = rlim_t(std::ceil(used)) + kPictureCpuSeconds - 1;
    if (r.rlim_max != RLIM_INFINITY && r.rlim_cur > r.rlim_max)
        r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_CPU, &r);
}

bool answer(const QImage& decoded) {
    wire::Reply reply;
    QImage image = decoded;
    if (!image.isNull() && image.format() != QImage::Format_Grayscale8)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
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

bool judge(const QByteArray& bytes) {
    const pictures::Plan plan = pictures::readerPlan(bytes);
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
    shareOneHeap();
    QCoreApplication app(argc, argv);
    loadReaders();
    limitMemory();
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
        limitProcessorTime();
        if (request.mode == wire::Request::Judge) {
            if (!judge(bytes))
                return 0;
            continue;
        }
        const pictures::Plan plan = pictures::planFor(bytes);
        const QImage image = pictures::decodeHere(bytes, plan, QSize(request.boxWidth, request.boxHeight));
        bytes.clear();
        if (!answer(image))
            return 0;
    }
}
