#include "platform/picture/PictureProcess.h"

#include "platform/core/ErrorHandler.h"
#include "platform/picture/PictureBatch.h"
#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureFiles.h"
#include "platform/picture/PictureProtocol.h"
#include "platform/picture/ProcessLook.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace telvo::pictures {

namespace {

// The decoder ends itself after a minute without a picture; one idle for
// longer than this is started afresh rather than asked.
constexpr qint64 kIdleRestartMs = 45'000;
// While the program waits on its decoder it looks at it this often, whether
// bytes move or not; one that has used no processor time, had no thread at
// work (nor waiting for a processor or the disk) and moved fewer than
// kProgressBytes for kStalledAfterMs has stopped. A working decoder moves its
// reply at the speed of memory, megabytes a millisecond; one that sends it a
// byte at a time is stuck, not working.
constexpr int kLookEveryMs = 100;
constexpr qint64 kStalledAfterMs = 1500;
constexpr size_t kProgressBytes = 1024 * 1024;
// Once the reply has begun the decoder has nothing left to compute: it only
// writes what it decoded, a pipe's buffer (64 KiB) at a time, as fast as the
// program reads. Then only the bytes count: a decoder that is busy or waiting
// for a processor yet sends fewer than a pipe's buffer in kStalledAfterMs (a
// reply shorter than that not whole) has stopped, whatever the machine's load.
constexpr size_t kReplyProgressBytes = 64 * 1024;
// The decoder's own timer ends a picture after two seconds of its processor
// time, and the operating system's limit a few seconds later; should both
// fail, the program ends a decoder that has used this much on one request.
constexpr qint64 kRequestCpuMs = 8000;
// A request held to less than the decoder's bound: the decoder's timer ends
// it there, and the program ends it this much later should it go on.
constexpr qint64 kHeldCpuGraceMs = 500;
// Neither rule above ends a decoder that makes a little progress now and then
// (a pipe's buffer every second, or a tick of processor time, and never an
// answer): the wall time of the whole request does (kRequestWallMs).
std::atomic<qint64> g_requestWallMs{kRequestWallMs};
// A decoder still working at the wall time is not ended there: working is
// what its threads show over the last kWorkWindowMs, processor time used or
// waited for (the scheduler's count of both) for at least half of it, and
// its processor time rising. So a decoder starved by a busy machine goes on,
// its processor time its bound; one that sips the processor now and then and
// never answers is ended at the wall time. Not past kBusyWallFactor times
// the wall time even so, and then said as the machine being too busy.
constexpr qint64 kWorkWindowMs = 1000;
constexpr qint64 kBusyWallFactor = 10;
// How long a decoder that closed its socket may take to end before it is ended.
constexpr int kEndingMs = 2000;
// The decoder's own bound of one picture's processor time.
constexpr qint64 kDecoderBoundMs = 2000;
// The error number an installation fault is logged with: a file not found.
constexpr qint32 kInstallationFault = 53;

const char kDecoderName[] = "telvo-picture-decoder";

bool present(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The first of the places a decoder is looked for that holds a file, whether
// it can be run or not: one that cannot is said so when it is started.
std::string findDecoder() {
    // Beside the running program (an installed program and its decoder).
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string dir(self);
        dir.resize(dir.rfind('/') + 1);
        const std::string beside = dir + kDecoderName;
        if (present(beside))
            return beside;
    }
#ifdef TELVO_PICTURE_DECODER
    // Where the build put it (test programs live in other folders).
    if (present(TELVO_PICTURE_DECODER))
        return TELVO_PICTURE_DECODER;
#endif
    return {};
}

std::mutex& settingsLock() {
    static std::mutex m;
    return m;
}
std::optional<std::string>& chosenPath() {
    static std::optional<std::string> path;
    return path;
}

std::string decoderPath() {
    static const std::string found = findDecoder();
    std::lock_guard lock(settingsLock());
    return chosenPath().value_or(found);
}

// The installation's fault, said once: logged and shown the first time it is
// met, and again only after a decoder has started meanwhile.
QString& faultText() {
    static QString text;
    return text;
}
bool& faultSaid() {
    static bool said = false;
    return said;
}

void sayInstallationFault(const QString& text) {
    {
        std::lock_guard lock(settingsLock());
        if (faultSaid() && faultText() == text)
            return;
        faultText() = text;
        faultSaid() = true;
    }
    const AppError e{kInstallationFault, text, QStringLiteral("Picture decoder")};
    // A message box only on the program's own thread, and not inside a print,
    // whose question before it goes out says the fault (its batch keeps it);
    // the log from any.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread() && !PictureBatch::current())
        handleError(e);
    else
        appendErrorLog(e.number, e.description, e.source);
}

void decoderStarted() {
    std::lock_guard lock(settingsLock());
    faultText().clear();
    faultSaid() = false;
}

QString programName(const std::string& path) {
    return QString::fromStdString(path.empty() ? std::string(kDecoderName) : path);
}

QString endingText(int status) {
    if (WIFEXITED(status))
        return QStringLiteral("it ended with exit code %1 as it started").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("it ended on signal %1 as it started").arg(WTERMSIG(status));
    return QStringLiteral("it ended as it started");
}

thread_local AskOutcome t_lastAsk;

// A picture of the program's own, which a working decoder decodes at once:
// asked of a decoder that stopped on a picture twice, it tells the decoder's
// fault from the picture's.
const QByteArray& ownPicture() {
    static const QByteArray bytes = [] {
        QImage dot(8, 8, QImage::Format_RGB32);
        dot.fill(Qt::gray);
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        dot.save(&out, "PNG");
        return png;
    }();
    return bytes;
}

// What the decoders of threads that have ended used since the last reset.
std::mutex& endedThreadsLock() {
    static std::mutex m;
    return m;
}
DecoderUse& endedThreadsUse() {
    static DecoderUse use;
    return use;
}

class DecoderProcess {
public:
    ~DecoderProcess() {
        stop();
        std::lock_guard lock(endedThreadsLock());
        DecoderUse& ended = endedThreadsUse();
        ended.cpuMs += m_use.cpuMs;
        ended.peakAboveRestKb = std::max(ended.peakAboveRestKb, m_use.peakAboveRestKb);
        ended.started += m_use.started;
    }

    QImage decode(const QByteArray& bytes, const QSize& box, qint64 cpuLimitMs) {
        QImage image;
        m_cpuLimitMs = cpuLimitMs > 0 && cpuLimitMs < kDecoderBoundMs ? cpuLimitMs : 0;
        ask(bytes, wire::Request::Decode, box, [&](bool& answered) { image = decoded(answered); });
        m_cpuLimitMs = 0;
        return image;
    }

    Plan judge(const QByteArray& bytes) {
        m_cpuLimitMs = 0;
        Plan plan;
        ask(bytes, wire::Request::Judge, {}, [&](bool& answered) {
            wire::Judged j;
            if (!receive(&j, sizeof j))
                return;
            answered = true;
            j.format[sizeof j.format - 1] = '\0';
            plan.picture = j.picture != 0;
            plan.within = j.within != 0;
            plan.whole = j.whole != 0;
            plan.decoded = QSize(j.decodedWidth, j.decodedHeight);
            plan.judged = QSize(j.judgedWidth, j.judgedHeight);
            plan.pixelLimit = j.pixelLimit;
            plan.format = QByteArray(j.format);
        });
        return plan;
    }

    // Ends the decoder, if one runs, and waits for it.
    void stop() { reap(true); }

    pid_t pid() const { return m_pid; }

    DecoderUse use() const {
        DecoderUse u = m_use;
        if (m_pid > 0) {
            const proc::Look look = proc::lookAt(m_pid);
            if (look.cpuTicks >= 0)
                u.cpuMs += proc::ticksMs(look.cpuTicks);
            u.peakAboveRestKb = std::max(u.peakAboveRestKb, proc::residentPeakKb(m_pid) - m_restKb);
        }
        return u;
    }
    void resetUse() {
        m_use = {};
        // The one running counts from here: its time so far is taken off.
        if (m_pid > 0)
            m_use.cpuMs = -proc::ticksMs(std::max<qint64>(0, proc::lookAt(m_pid).cpuTicks));
    }

private:
    enum class Ending {
        Itself,      // ended on its own: a fault or one of its limits
        FromOutside, // ended by another, or by itself when its input closed or idle
        Stopped,     // ended by the program
    };
    enum class Start { Started, Missing, Failed, Stalled, Overdue, EndedFromOutside };

    pid_t m_pid = -1;
    int m_fd = -1;
    qint64 m_restKb = 0;
    QElapsedTimer m_lastUse;
    QString m_fault; // why the decoder cannot be asked, in words

    // The watch over the request under way.
    qint64 m_ticks = -1, m_requestTicks = 0;
    QElapsedTimer m_sinceProgress, m_sinceLook;
    size_t m_movedSinceProgress = 0;
    bool m_replying = false; // the first byte of the reply has come
    bool m_stalled = false, m_overspent = false;
    // The processor time the request under way may take, when held to less
    // than the decoder's bound (0: that bound).
    qint64 m_cpuLimitMs = 0;
    // The scheduler's count of the decoder's work over the window under way:
    // its start, and whether the window before it showed it working.
    QElapsedTimer m_sinceWindow;
    qint64 m_windowWorkNs = 0, m_windowCpuNs = 0;
    // The program's own wait for a processor at the window's start.
    qint64 m_windowOwnWaitNs = 0;
    // A window was passed over because the program itself waited for a
    // processor: the machine is busy, whatever the decoder showed.
    bool m_ownWaitSeen = false;
    bool m_working = false;
    bool m_windowClosed = false; // a whole window of the request has been looked at
    bool m_busy = false;         // ended at the wall time while still working
    // The wall time of the request under way, the restart and the program's
    // own picture it may take included, and its bound.
    QElapsedTimer m_sinceAsked;
    qint64 m_askLimitMs = kRequestWallMs;
    bool m_overdue = false;
    // The processor time of the last decoder ended, all of it (from wait4).
    qint64 m_endedCpuMs = 0;
    DecoderUse m_use;

    void beginWatch() {
        m_stalled = m_overspent = m_replying = false;
        m_ticks = proc::lookAt(m_pid).cpuTicks;
        m_requestTicks = std::max<qint64>(0, m_ticks);
        m_sinceLook.start();
        // The first window begins at the first look: a picture answered
        // within a look costs no reading of the scheduler's counts.
        m_sinceWindow.invalidate();
        m_working = m_windowClosed = m_ownWaitSeen = false;
        progressed();
    }
    void beginWindow() {
        const proc::Scheduled now = proc::scheduled(m_pid);
        m_windowCpuNs = now.cpuNs;
        m_windowWorkNs = now.cpuNs + now.waitNs;
        m_windowOwnWaitNs = proc::ownThreadWaitNs();
        m_sinceWindow.start();
    }
    // Closes the window under way once it is whole: whether the decoder
    // worked, or wanted to, for most of it, its processor time rising.
    void lookAtWork() {
        if (!m_sinceWindow.isValid()) {
            beginWindow();
            return;
        }
        const qint64 wallMs = m_sinceWindow.elapsed();
        if (wallMs < kWorkWindowMs)
            return;
        // A window over which the program itself mostly waited for a
        // processor tells nothing: the decoder may have waited on the
        // program's next bytes. It is looked at again over the next one.
        if ((proc::ownThreadWaitNs() - m_windowOwnWaitNs) * 2 >= wallMs * 1'000'000) {
            m_ownWaitSeen = true;
            beginWindow();
            return;
        }
        const proc::Scheduled now = proc::scheduled(m_pid);
        const qint64 workNs = now.cpuNs + now.waitNs - m_windowWorkNs;
        m_working = now.cpuNs > m_windowCpuNs && workNs * 2 >= wallMs * 1'000'000;
        m_windowClosed = true;
        beginWindow();
    }
    qint64 cpuBoundMs() const { return m_cpuLimitMs > 0 ? m_cpuLimitMs + kHeldCpuGraceMs : kRequestCpuMs; }
    void progressed() {
        m_sinceProgress.start();
        m_movedSinceProgress = 0;
    }
    void moved(size_t n) {
        m_movedSinceProgress += n;
        if (m_movedSinceProgress >= (m_replying ? kReplyProgressBytes : kProgressBytes))
            progressed();
    }
    void received(size_t n) {
        if (n > 0 && !m_replying) {
            // The reply begins: from here its bytes alone are its progress.
            m_replying = true;
            progressed();
        }
        moved(n);
    }
    // The decoder's processor time on the request under way, while it runs.
    qint64 requestCpuMs() const {
        const qint64 ticks = m_pid > 0 ? proc::lookAt(m_pid).cpuTicks : -1;
        return ticks >= m_requestTicks ? proc::ticksMs(ticks - m_requestTicks) : 0;
    }
    // The same of a decoder just ended on it.
    qint64 endedRequestCpuMs() const {
        return std::max<qint64>(0, m_endedCpuMs - proc::ticksMs(m_requestTicks));
    }

    // Between looks at the socket: false when the decoder has ended, stopped
    // making progress, or spent more than any picture may.
    bool stillWorking() {
        const proc::Look look = proc::lookAt(m_pid);
        if (!look.there)
            return false;
        m_use.peakAboveRestKb = std::max(m_use.peakAboveRestKb, proc::residentPeakKb(m_pid) - m_restKb);
        if (look.cpuTicks != m_ticks) {
            m_ticks = look.cpuTicks;
            if (!m_replying)
                progressed();
        } else if (!m_replying && (look.state == 'R' || look.state == 'D' || proc::anyThreadWorking(m_pid))) {
            progressed(); // waiting for a processor or the disk: working, on a busy machine
        }
        lookAtWork();
        if (proc::ticksMs(m_ticks - m_requestTicks) > cpuBoundMs()) {
            m_overspent = true;
            return false;
        }
        if (m_sinceProgress.elapsed() >= kStalledAfterMs) {
            m_stalled = true;
            return false;
        }
        return true;
    }

    // Whether the request has taken its whole wall time: looked at before
    // every wait, so that not even a decoder whose bytes come steadily holds
    // the program past it. A decoder still working then goes on, up to
    // kBusyWallFactor times that wall time (stillWorking ends it at its
    // processor time).
    bool overdue() {
        if (m_overdue)
            return true;
        const qint64 elapsed = m_sinceAsked.elapsed();
        if (elapsed < m_askLimitMs)
            return false;
        // Whether it works is known once a whole window has been looked at.
        if (m_pid > 0 && (m_working || !m_windowClosed) && elapsed < m_askLimitMs * kBusyWallFactor)
            return false;
        m_overdue = true;
        // Ended at the longest wait without a window that showed it idle
        // (none whole yet, or the program itself starved): the machine is busy.
        m_busy = m_pid > 0 && (m_working || m_ownWaitSeen || !m_windowClosed);
        return true;
    }

    bool ready(int fd, short events) {
        for (;;) {
            if (overdue())
                return false;
            // What has come is taken before the decoder is judged: on a busy
            // machine the program itself may have waited for a processor
            // while the decoder's bytes stood ready.
            pollfd p{fd, events, 0};
            int r = ::poll(&p, 1, 0);
            if (r == 0) {
                if (m_sinceLook.elapsed() >= kLookEveryMs) {
                    m_sinceLook.start();
                    if (!stillWorking())
                        return false;
                }
                r = ::poll(&p, 1, kLookEveryMs);
            }
            if (r > 0)
                return (p.revents & events) != 0;
            if (r < 0 && errno != EINTR)
                return false;
        }
    }
    auto waiter() {
        return [this](int fd, short events) { return ready(fd, events); };
    }
    auto mover() {
        return [this](size_t n) { moved(n); };
    }
    bool send(const void* data, size_t n) { return wire::sendAll(m_fd, data, n, waiter(), mover()); }
    bool receive(void* data, size_t n) {
        return wire::receiveAll(m_fd, data, n, waiter(), [this](size_t got) { received(got); });
    }

    // Ends the decoder when `now` (or when it has closed its socket and does
    // not end by itself), waits for it, and says how it ended.
    Ending reap(bool now) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (m_pid <= 0)
            return Ending::Stopped;
        const pid_t pid = m_pid;
        m_pid = -1;
        m_lastUse.invalidate();
        m_use.peakAboveRestKb = std::max(m_use.peakAboveRestKb, proc::residentPeakKb(pid) - m_restKb);
        int status = 0;
        rusage used{};
        bool ended = false;
        if (!now) {
            // It closed its end: it is ending, or has ended.
            QElapsedTimer waited;
            waited.start();
            while (!ended && waited.elapsed() < kEndingMs) {
                const pid_t r = ::wait4(pid, &status, WNOHANG, &used);
                ended = r == pid || (r < 0 && errno != EINTR);
                if (!ended)
                    ::usleep(2000);
            }
        }
        bool stopped = false;
        if (!ended) {
            ::kill(pid, SIGKILL);
            stopped = true;
            while (::wait4(pid, &status, 0, &used) < 0 && errno == EINTR) {
            }
        }
        m_endedCpuMs = (qint64(used.ru_utime.tv_sec) + used.ru_stime.tv_sec) * 1000 +
                       (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1000;
        m_use.cpuMs += m_endedCpuMs;
        m_lastStatus = status;
        if (stopped)
            return Ending::Stopped;
        if (WIFEXITED(status))
            return WEXITSTATUS(status) == 0 ? Ending::FromOutside : Ending::Itself;
        switch (WIFSIGNALED(status) ? WTERMSIG(status) : 0) {
        case SIGKILL:
        case SIGTERM:
        case SIGHUP:
        case SIGINT:
        case SIGQUIT:
            return Ending::FromOutside;
        default:
            return Ending::Itself;
        }
    }
    int m_lastStatus = 0;

    // Whether the decoder kept can be asked: it has ended; it is to be ended
    // (idle too long, stopped, or with something unread on its socket); or it
    // is ready.
    enum class Kept { Ready, Ended, Replace };
    Kept kept() {
        if (m_lastUse.isValid() && m_lastUse.elapsed() > kIdleRestartMs)
            return Kept::Replace;
        // Asked without waiting for it, so that reap still learns how it ended.
        siginfo_t info{};
        if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
            return Kept::Ended;
        const char state = proc::lookAt(m_pid).state;
        if (state == 'T' || state == 't')
            return Kept::Replace;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) != 0)
            return (p.revents & (POLLHUP | POLLERR)) ? Kept::Ended : Kept::Replace;
        return Kept::Ready;
    }

    Start start() {
        const std::string path = decoderPath();
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0) {
            m_fault = QStringLiteral("The picture decoder of this installation is missing: %1 is not "
                                     "found beside the program. No picture can be shown until the "
                                     "program is installed again.")
                          .arg(programName(path));
            return Start::Missing;
        }
        if (!S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0) {
            m_fault = QStringLiteral("The picture decoder of this installation is not executable: %1 is "
                                     "there, but it is not a program this user may run. No picture can "
                                     "be shown until the program is installed again.")
                          .arg(programName(path));
            return Start::Failed;
        }
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
            m_fault = QStringLiteral("The picture decoder cannot be started: %1.")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return Start::Failed;
        }
        // Room for a photograph's bytes and pixels in few passes each way.
        const int room = 4 * 1024 * 1024;
        for (int fd : sv) {
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, sv[1], 0);
        posix_spawn_file_actions_adddup2(&actions, sv[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The decoder's processor timer and limit end it by their signals: it
        // starts with every signal at its default and none blocked, whatever
        // the program was started with (a program started with SIGPROF
        // ignored would hand that on, and the timer would end nothing).
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        char* argv[] = {const_cast<char*>(kDecoderName), nullptr};
        pid_t pid = -1;
        // The program's path is fixed above: no shell, no search.
        const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv, environ);
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        ::close(sv[1]);
        if (rc != 0) {
            ::close(sv[0]);
            m_fault = QStringLiteral("The picture decoder of this installation cannot be started: %1: %2. "
                                     "No picture can be shown until the program is installed again.")
                          .arg(programName(path), QString::fromLocal8Bit(std::strerror(rc)));
            return Start::Failed;
        }
        m_pid = pid;
        m_fd = sv[0];
        ++m_use.started;
        // It greets the program once it has started: one that ends or says
        // something else first is not a decoder that works.
        beginWatch();
        wire::Hello hello;
        hello.magic = 0;
        if (!receive(&hello, sizeof hello)) {
            if (m_overdue) {
                stop();
                return Start::Overdue;
            }
            if (m_stalled) {
                stop();
                m_fault = QStringLiteral("The picture decoder of this installation does not answer: %1 "
                                         "was started twice and greeted the program neither time. No "
                                         "picture can be shown until the program is installed again.")
                              .arg(programName(path));
                return Start::Stalled;
            }
            const Ending e = reap(false);
            if (e == Ending::FromOutside && !WIFEXITED(m_lastStatus))
                return Start::EndedFromOutside;
            m_fault = QStringLiteral("The picture decoder of this installation does not work: %1: %2. No "
                                     "picture can be shown until the program is installed again.")
                          .arg(programName(path), endingText(m_lastStatus));
            return Start::Failed;
        }
        if (hello.magic != wire::Hello::kMagic || hello.size != sizeof hello) {
            stop();
            m_fault = QStringLiteral("The picture decoder of this installation does not work: %1 is not "
                                     "the decoder of this version of the program. No picture can be "
                                     "shown until the program is installed again.")
                          .arg(programName(path));
            return Start::Failed;
        }
        m_restKb = hello.restKb;
        decoderStarted();
        return Start::Started;
    }

    // How one request went.
    enum class Attempt {
        Answered,    // the reply came whole
        Overspent,   // the decoder spent more than any picture may: ended
        EndedItself, // it ended on the picture: a fault or one of its limits
        NotToBlame,  // it stopped making progress, or was ended by another
        Overdue,     // the request took its whole wall time: ended
        StartedNot,  // it stalled or was ended from outside as it started
        StartFault,  // it cannot be started (m_fault says why)
    };

    // Starts a decoder when none is ready, sends the request, then lets `read`
    // take the reply and say whether it came whole.
    template <typename Read>
    Attempt attempt(const QByteArray& bytes, wire::Request::Mode mode, const QSize& box, Read& read) {
        if (m_pid > 0)
            switch (kept()) {
            case Kept::Ready:
                break;
            case Kept::Ended:
                reap(false);
                break;
            case Kept::Replace:
                stop();
                break;
            }
        if (m_pid <= 0) {
            switch (start()) {
            case Start::Started:
                break;
            case Start::Stalled:
            case Start::EndedFromOutside:
                return Attempt::StartedNot;
            case Start::Overdue:
                return Attempt::Overdue;
            case Start::Missing:
            case Start::Failed:
                return Attempt::StartFault;
            }
        }
        beginWatch();
        wire::Request request;
        request.size = quint32(bytes.size());
        request.mode = mode;
        request.boxWidth = box.isValid() ? box.width() : 0;
        request.boxHeight = box.isValid() ? box.height() : 0;
        request.cpuLimitMs = qint32(m_cpuLimitMs);
        bool answered = false;
        if (send(&request, sizeof request) && send(bytes.constData(), size_t(bytes.size())))
            read(answered);
        if (answered) {
            m_lastUse.start();
            return Attempt::Answered;
        }
        if (m_overdue) {
            stop();
            return Attempt::Overdue;
        }
        if (m_stalled || m_overspent) {
            const bool overspent = m_overspent;
            stop();
            return overspent ? Attempt::Overspent : Attempt::NotToBlame;
        }
        // It ended, or answered out of step: the next picture starts another.
        if (reap(false) == Ending::FromOutside)
            return Attempt::NotToBlame;
        // Its processor timer or limit ended it: at its bound.
        m_overspent = WIFSIGNALED(m_lastStatus) &&
                      (WTERMSIG(m_lastStatus) == SIGPROF || WTERMSIG(m_lastStatus) == SIGXCPU);
        return Attempt::EndedItself;
    }

    // Whether a new decoder decodes the program's own picture.
    bool decodesOwnPicture() {
        m_cpuLimitMs = 0;
        QImage image;
        auto read = [&](bool& answered) { image = decoded(answered); };
        return attempt(ownPicture(), wire::Request::Decode, QSize(), read) == Attempt::Answered &&
               !image.isNull();
    }

    // Asks the request, and says how it went in t_lastAsk. A decoder that
    // ended while idle, stopped making progress, or was ended by another, on
    // the picture or as it started, is started again and asked once more; one
    // that ended on the picture is not (the picture's own failure). A decoder
    // that cannot start, or fails the same way again with no picture to
    // blame, is the installation's fault: said once, and every picture after
    // it in a print is not asked (PictureBatch.h). So is one still at the
    // request after its wall time, which is ended then and not asked again.
    template <typename Read>
    void ask(const QByteArray& bytes, wire::Request::Mode mode, const QSize& box, Read read) {
        m_fault.clear();
        m_overdue = m_busy = false;
        m_askLimitMs = requestWallLimitMs();
        m_sinceAsked.start();
        Attempt a = attempt(bytes, mode, box, read);
        if (a == Attempt::NotToBlame || a == Attempt::StartedNot)
            a = attempt(bytes, mode, box, read);
        switch (a) {
        case Attempt::Answered:
            t_lastAsk = {PictureOutcome::Decoded, requestCpuMs()};
            return;
        case Attempt::Overspent:
        case Attempt::EndedItself:
            t_lastAsk = {PictureOutcome::Damaged, endedRequestCpuMs(), m_overspent};
            return;
        case Attempt::NotToBlame: {
            // It stopped on this picture twice: the program's own picture
            // tells whether any picture can be decoded now.
            const qint64 cpuMs = endedRequestCpuMs();
            m_fault.clear();
            if (decodesOwnPicture()) {
                t_lastAsk = {PictureOutcome::Stalled, cpuMs};
                return;
            }
            if (m_fault.isEmpty())
                m_fault = QStringLiteral("The picture decoder of this installation stops answering: %1 "
                                         "stopped on a picture, again when started anew, and on a "
                                         "picture of the program's own. No picture can be shown until "
                                         "the program is installed again.")
                              .arg(programName(decoderPath()));
            break;
        }
        case Attempt::StartedNot:
            if (m_fault.isEmpty())
                m_fault = QStringLiteral("The picture decoder was ended as it started, twice.");
            break;
        case Attempt::Overdue:
            if (m_busy) {
                // Still working when the wall time ended it: the machine is
                // too busy now, which is no fault of the installation.
                t_lastAsk = {PictureOutcome::Stalled, endedRequestCpuMs(), false, true};
                return;
            }
            break;
        case Attempt::StartFault:
            break;
        }
        if (m_overdue)
            m_fault = QStringLiteral("The picture decoder of this installation stops answering: %1 was "
                                     "still at one picture after %2 seconds, longer than any picture "
                                     "takes. No picture can be shown until the program is installed "
                                     "again.")
                          .arg(programName(decoderPath()))
                          .arg((m_askLimitMs + 999) / 1000);
        sayInstallationFault(m_fault);
        t_lastAsk = {PictureOutcome::Installation, 0};
    }

    // The reply to Decode.
    QImage decoded(bool& answered) {
        wire::Reply reply;
        if (!receive(&reply, sizeof reply))
            return {};
        m_use.peakAboveRestKb = std::max(m_use.peakAboveRestKb, reply.peakKb - m_restKb);
        if (reply.ok == 0) {
            answered = true;
            return {};
        }
        // The reply is checked as any outside bytes are: a size within the
        // decoded limit, a known format, rows as long as that format makes them.
        const QSize size(reply.width, reply.height);
        const auto format = QImage::Format(reply.format);
        if (size.isEmpty() || size.width() > kDecodedSideLimit || size.height() > kDecodedSideLimit ||
            (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
             format != QImage::Format_Grayscale8))
            return {};
        QImage image(size, format);
        if (image.isNull() || image.bytesPerLine() != reply.bytesPerLine)
            return {};
        if (!receive(image.bits(), size_t(image.sizeInBytes())))
            return {};
        answered = true;
        return image;
    }
};

DecoderProcess& threadDecoder() {
    thread_local DecoderProcess decoder;
    return decoder;
}

} // namespace

QImage decodeApart(const QByteArray& bytes, const QSize& box, qint64 cpuLimitMs) {
    if (bytes.isEmpty() || bytes.size() > kPictureFileLimit)
        return {};
    return threadDecoder().decode(bytes, box, cpuLimitMs);
}

Plan planApart(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kPictureFileLimit)
        return {};
    return threadDecoder().judge(bytes);
}

AskOutcome takeLastAsk() {
    return std::exchange(t_lastAsk, AskOutcome{});
}

QString installationFault() {
    std::lock_guard lock(settingsLock());
    return faultText();
}

void endDecoderProcess() {
    threadDecoder().stop();
}

pid_t decoderProcessId() {
    return threadDecoder().pid();
}

DecoderUse decoderUse() {
    DecoderUse u = threadDecoder().use();
    std::lock_guard lock(endedThreadsLock());
    const DecoderUse& ended = endedThreadsUse();
    u.cpuMs += ended.cpuMs;
    u.peakAboveRestKb = std::max(u.peakAboveRestKb, ended.peakAboveRestKb);
    u.started += ended.started;
    return u;
}

void resetDecoderUse() {
    threadDecoder().resetUse();
    std::lock_guard lock(endedThreadsLock());
    endedThreadsUse() = {};
}

qint64 requestWallLimitMs() {
    return g_requestWallMs.load();
}

void limitRequestWallTime(qint64 ms) {
    g_requestWallMs.store(ms > 0 ? ms : kRequestWallMs);
}

QString decoderProgram() {
    return QString::fromStdString(decoderPath());
}

void useDecoderProgram(const QString& path) {
    std::lock_guard lock(settingsLock());
    if (path.isEmpty())
        chosenPath().reset();
    else
        chosenPath() = path.toStdString();
}

} // namespace telvo::pictures
