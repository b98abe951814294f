#pragma once
// What the program and its picture decoder process say to each other over
// their socket: a request of the picture's bytes and the box to fit, and a
// reply of the decoded picture's pixels. Both ends are built from one source
// tree, so the words are plain structures in the machine's own order.
#include <QtGlobal>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace telvo::pictures::wire {

struct Request {
    enum Mode : qint32 { Decode = 0, Judge = 1 };
    quint32 size = 0; // the picture's bytes that follow
    qint32 mode = Decode;
    qint32 boxWidth = 0, boxHeight = 0;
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

// Sends all `n` bytes; never raises SIGPIPE when the other end is gone.
inline bool sendAll(int fd, const void* data, size_t n, int ms) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        if (!waitFor(fd, POLLOUT, ms))
            return false;
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Receives exactly `n` bytes; false at the end of the stream, an error or a timeout.
inline bool receiveAll(int fd, void* data, size_t n, int ms) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        if (!waitFor(fd, POLLIN, ms))
            return false;
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

} // namespace telvo::pictures::wire
