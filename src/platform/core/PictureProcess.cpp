#include "platform/core/PictureProcess.h"

#include "platform/core/PictureDecode.h"

#include "platform/core/PictureFiles.h"
#include "platform/core/PictureProtocol.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace telvo::pictures {

namespace {

// The longest the program waits for one picture: the decoder's own processor
// limit ends a picture that computes too long well before this.
constexpr int kWaitMs = 8000;
// The decoder ends itself after a minute without a picture; one idle for
// longer than this is started afresh rather than asked.
constexpr qint64 kIdleRestartMs = 45'000;

const char kDecoderName[] = "telvo-picture-decoder";

std::string findDecoder() {
    // Beside the running program (an installed program and its decoder).
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string dir(self);
        dir.resize(dir.rfind('/') + 1);
        const std::string beside = dir + kDecoderName;
        if (::access(beside.c_str(), X_OK) == 0)
            return beside;
    }
#ifdef TELVO_PICTURE_DECODER
    // Where the build put it (test programs live in other folders).
    if (::access(TELVO_PICTURE_DECODER, X_OK) == 0)
        return TELVO_PICTURE_DECODER;
#endif
    return {};
}

const std::string& decoderPath() {
    static const std::string path = findDecoder();
    return path;
}

class DecoderProcess {
public:
    ~DecoderProcess() { stop(); }

    QImage decode(const QByteArray& bytes, const QSize& box) {
        QImage image;
        ask(bytes, wire::Request::Decode, box, [&](bool& answered) { image = decoded(answered); });
        return image;
    }

    Plan judge(const QByteArray& bytes) {
        Plan plan;
        ask(bytes, wire::Request::Judge, {}, [&](bool& answered) {
            wire::Judged j;
            if (!wire::receiveAll(m_fd, &j, sizeof j, left()))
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

    void stop() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        m_pid = -1;
        m_lastUse.invalidate();
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    QElapsedTimer m_lastUse;

    bool start() {
        const std::string& path = decoderPath();
        if (path.empty())
            return false;
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            return false;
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
        char* argv[] = {const_cast<char*>(kDecoderName), nullptr};
        pid_t pid = -1;
        // The program's path is fixed above: no shell, no search.
        const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(sv[1]);
        if (rc != 0) {
            ::close(sv[0]);
            return false;
        }
        m_pid = pid;
        m_fd = sv[0];
        return true;
    }

    // `answered`: the decoder replied in full, the picture decoded or not.
    QElapsedTimer m_waited;

    // What is left of the wait for the request under way.
    int left() const { return int(std::max<qint64>(0, kWaitMs - m_waited.elapsed())); }

    // Sends the request, then lets `read` take the reply and say whether it
    // came whole; a process that did not answer is ended.
    template <typename Read>
    void ask(const QByteArray& bytes, wire::Request::Mode mode, const QSize& box, Read read) {
        if (m_pid > 0 && m_lastUse.isValid() && m_lastUse.elapsed() > kIdleRestartMs)
            stop();
        if (m_pid <= 0 && !start())
            return;
        m_waited.start();
        wire::Request request;
        request.size = quint32(bytes.size());
        request.mode = mode;
        request.boxWidth = box.isValid() ? box.width() : 0;
        request.boxHeight = box.isValid() ? box.height() : 0;
        bool answered = false;
        if (wire::sendAll(m_fd, &request, sizeof request, left()) &&
            wire::sendAll(m_fd, bytes.constData(), size_t(bytes.size()), left()))
            read(answered);
        if (answered)
            m_lastUse.start();
        else
            stop(); // it ended, or is in an unknown state: the next picture starts another
    }

    // The reply to Decode.
    QImage decoded(bool& answered) {
        wire::Reply reply;
        if (!wire::receiveAll(m_fd, &reply, sizeof reply, left()))
            return {};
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
        if (!wire::receiveAll(m_fd, image.bits(), size_t(image.sizeInBytes()), left()))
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

QImage decodeApart(const QByteArray& bytes, const QSize& box) {
    if (bytes.isEmpty() || bytes.size() > kPictureFileLimit)
        return {};
    return threadDecoder().decode(bytes, box);
}

void endDecoderProcess() {
    threadDecoder().stop();
}

Plan planApart(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kPictureFileLimit)
        return {};
    return threadDecoder().judge(bytes);
}

QString decoderProgram() {
    return QString::fromStdString(decoderPath());
}

} // namespace telvo::pictures
