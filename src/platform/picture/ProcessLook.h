#pragma once
// What the kernel shows of a running process in /proc: whether it is still
// there, whether it is working, the processor time it has used and its
// resident peak. The program watches its picture decoder by these (a decoder
// that uses no processor time and waits on nothing is one that stopped), and
// the decoder reports its own peak by them. Plain reads, no Qt: the decoder
// shares this header.
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace telvo::pictures::proc {

// Reads a small /proc file whole into `buf`, ended by a 0; its length, or -1.
inline ssize_t readSmall(const char* path, char* buf, size_t size) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t n = 0;
    while (n + 1 < size) {
        const ssize_t r = ::read(fd, buf + n, size - 1 - n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        n += size_t(r);
    }
    ::close(fd);
    buf[n] = '\0';
    return ssize_t(n);
}

struct Look {
    bool there = false;   // the process runs (not ended, not a zombie)
    char state = '?';     // R running or waiting for a processor, S, D, T stopped ...
    qint64 cpuTicks = -1; // user and system time of all its threads, in clock ticks
};

// One line of /proc/<pid>/stat or /proc/<pid>/task/<tid>/stat.
inline Look lookAtStat(const char* path) {
    Look look;
    char buf[1024];
    if (readSmall(path, buf, sizeof buf) <= 0)
        return look;
    // The name in brackets may hold anything: the fields start after the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p || p[1] != ' ')
        return look;
    p += 2;
    look.state = *p;
    look.there = look.state != 'Z' && look.state != 'X' && look.state != 'x';
    // Fields 3 (the state) onwards; utime and stime are fields 14 and 15.
    qint64 times[2] = {0, 0};
    int field = 3;
    for (const char* q = p; *q && field <= 15; ++q) {
        if (*q != ' ')
            continue;
        ++field;
        if (field == 14 || field == 15)
            times[field - 14] = std::strtoll(q + 1, nullptr, 10);
    }
    if (field >= 15)
        look.cpuTicks = times[0] + times[1];
    return look;
}

inline Look lookAt(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    return lookAtStat(path);
}

// Whether any thread of the process is running or waiting for a processor
// or the disk: working, however little of the machine it gets.
inline bool anyThreadWorking(pid_t pid) {
    char dirPath[64];
    std::snprintf(dirPath, sizeof dirPath, "/proc/%d/task", int(pid));
    DIR* dir = ::opendir(dirPath);
    if (!dir)
        return false;
    bool working = false;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        char path[sizeof dirPath + sizeof e->d_name + 8];
        std::snprintf(path, sizeof path, "%s/%s/stat", dirPath, e->d_name);
        const char state = lookAtStat(path).state;
        if (state == 'R' || state == 'D') {
            working = true;
            break;
        }
    }
    ::closedir(dir);
    return working;
}

// What the scheduler counts of a process's threads: the processor time they
// ran and the time they waited on a run queue for a processor, in
// nanoseconds (/proc/<pid>/task/*/schedstat); 0 and 0 when it cannot be read.
struct Scheduled {
    qint64 cpuNs = 0;
    qint64 waitNs = 0;
};

inline Scheduled scheduled(pid_t pid) {
    Scheduled out;
    char dirPath[64];
    std::snprintf(dirPath, sizeof dirPath, "/proc/%d/task", int(pid));
    DIR* dir = ::opendir(dirPath);
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        char path[sizeof dirPath + sizeof e->d_name + 16];
        std::snprintf(path, sizeof path, "%s/%s/schedstat", dirPath, e->d_name);
        char buf[128];
        if (readSmall(path, buf, sizeof buf) <= 0)
            continue;
        char* end = nullptr;
        const long long ran = std::strtoll(buf, &end, 10);
        const long long waited = std::strtoll(end, nullptr, 10);
        out.cpuNs += ran;
        out.waitNs += waited;
    }
    ::closedir(dir);
    return out;
}

// The time the calling thread has waited on a run queue for a processor, in
// nanoseconds (/proc/thread-self/schedstat); 0 when it cannot be read.
inline qint64 ownThreadWaitNs() {
    char buf[128];
    if (readSmall("/proc/thread-self/schedstat", buf, sizeof buf) <= 0)
        return 0;
    char* end = nullptr;
    std::strtoll(buf, &end, 10);
    return std::strtoll(end, nullptr, 10);
}

// A "Key:   123 kB" figure of /proc/<pid>/status ("self" for this process),
// in KB; -1 when it cannot be read.
inline qint64 statusKb(const char* pid, const char* key) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/status", pid);
    char buf[4096];
    if (readSmall(path, buf, sizeof buf) <= 0)
        return -1;
    const size_t keyLength = std::strlen(key);
    for (const char* line = buf; line && *line;
         line = std::strchr(line, '\n') ? std::strchr(line, '\n') + 1 : nullptr)
        if (std::strncmp(line, key, keyLength) == 0)
            return std::strtoll(line + keyLength, nullptr, 10);
    return -1;
}

// The resident peak of the process's own memory (VmHWM). Unlike the peak the
// kernel keeps for rusage, it holds nothing of the parent a spawned process
// was started from.
inline qint64 residentPeakKb(pid_t pid) {
    char id[24];
    std::snprintf(id, sizeof id, "%d", int(pid));
    return statusKb(id, "VmHWM:");
}
inline qint64 ownResidentPeakKb() {
    return statusKb("self", "VmHWM:");
}

// Clock ticks in milliseconds.
inline qint64 ticksMs(qint64 ticks) {
    static const long perSecond = ::sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? ticks * 1000 / perSecond : ticks * 10;
}

} // namespace telvo::pictures::proc
