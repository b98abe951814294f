#pragma once
// What the program and its picture decoder process say to each other over
// their socket: a request of the picture's bytes and the box to fit, and a
// reply of the decoded picture's pixels. Both ends are built from one source
// tree, so the words are plain structures in the machine's own order; the
// decoder greets the program once it has started, so that a decoder program
// that cannot start, or one of another version, is told from a picture it
// could not decode.
#include <QtGlobal>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace telvo::pictures::wire {

// The decoder's first words, once it has loaded its readers and set its
// limits, before it reads any picture.
struct Hello {
    // "TPD2": its requests carry the processor time a picture may take.
    static constexpr quint32 kMagic = 0x54504432;
    quint32 magic = kMagic;
    quint32 size = sizeof(Hello); // another version's greeting has another size
    qint64 restKb = 0;            // its resident memory at rest (VmHWM), in KB
};

struct Request {
    enum Mode : qint32 { Decode = 0, Judge = 1 };
    quint32 size = 0; // the picture's bytes that follow
    qint32 mode = Decode;
    qint32 boxWidth = 0, boxHeight = 0;
    // The processor time the picture may take, in milliseconds, when less
    // than the decoder's own bound; 0: that bound.
    qint32 cpuLimitMs = 0;
};

// The reply to Judge: what the image reader's handler read of the header.
struct Judged {
    qint32 picture = 0, within = 0, whole = 0;
    qint32 decodedWidth = -1, decodedHeight = -1, judgedWidth = -1, judgedHeight = -1;
    qint64 pixelLimit = 0;
    char format[16] = {}; // the reader's name for the format, ended by a 0
};

struct Reply {
    qint32 ok = 0; // 1: the pixels follow; 0: the picture could not be decoded
    qint32 width = 0, height = 0;
    qint32 format = 0; // a QImage::Format: RGB32, ARGB32 or Grayscale8
    qint32 bytesPerLine = 0;
    // What the decoder has used so far: its processor time (all threads) and
    // its resident peak (VmHWM), which holds nothing of the program it was
    // started from.
    qint64 cpuUs = 0;
    qint64 peakKb = 0;
};

// Waits until `fd` is ready for `events`, at most `ms` milliseconds (-1:
// without end). False on a timeout, a hang-up without data, or an error.
inline bool waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r > 0)
            return (p.revents & events) != 0;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

// Sends all `n` bytes, waiting with `wait(fd, events)` (false: give up) before
// each part; never raises SIGPIPE when the other end is gone. `moved` hears
// how many bytes each part that went held.
template <typename Wait, typename Moved>
bool sendAll(int fd, const void* data, size_t n, Wait wait, Moved moved) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        if (!wait(fd, short(POLLOUT)))
            return false;
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        moved(size_t(w));
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Sends all `n` bytes, waiting at most `ms` milliseconds (-1: without end) for each part.
inline bool sendAll(int fd, const void* data, size_t n, int ms) {
    return sendAll(
        fd, data, n, [ms](int f, short events) { return waitFor(f, events, ms); }, [](size_t) {});
}

// Receives exactly `n` bytes, waiting with `wait` as sendAll does; false at
// the end of the stream, an error, or when `wait` gives up.
template <typename Wait, typename Moved>
bool receiveAll(int fd, void* data, size_t n, Wait wait, Moved moved) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        if (!wait(fd, short(POLLIN)))
            return false;
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        moved(size_t(r));
        p += r;
        n -= size_t(r);
    }
    return true;
}

// Receives exactly `n` bytes, waiting at most `ms` milliseconds for each part.
inline bool receiveAll(int fd, void* data, size_t n, int ms) {
    return receiveAll(
        fd, data, n, [ms](int f, short events) { return waitFor(f, events, ms); }, [](size_t) {});
}

} // namespace telvo::pictures::wire
