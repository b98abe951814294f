#pragma once
// What decoding pictures costs this test process and its decoder process:
// the resident peak (VmHWM, started again on request) and processor time.
#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

namespace telvo::test::pictures {

inline qint64 statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts the peak (VmHWM) again from what the process holds now.
inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// RUSAGE_SELF, or RUSAGE_CHILDREN: the decoder processes ended and waited for.
struct Usage {
    qint64 cpuMs = 0, peakKb = 0;
};
inline Usage usage(int who) {
    rusage u{};
    getrusage(who, &u);
    return {(qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000 +
                (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000,
            qint64(u.ru_maxrss)};
}

} // namespace telvo::test::pictures
