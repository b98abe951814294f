/*
 * Holds a lock through an open descriptor: m_fd is the lock, and -1 means none. Taking it opens
 * the file, checks whose it is, locks it and then makes sure the path still leads to that same
 * file. The content is a note for readers and plays no part in the locking.
 */
#include "platform/machine/FileLock.h"

#include "platform/core/OwnFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telvo::machine {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FileLock::~FileLock() {
    release(false);
}

FileLock::State FileLock::take(const QString& path, bool create) {
    // One object holds one lock: while it has one, the path given is not looked at.
    if (m_fd >= 0)
        return State::Held;
    const QByteArray p = QFile::encodeName(path);
    // A holder removes the file before it lets go: a lock taken on a file
    // that is gone meanwhile is given back and the file met again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return errno == ENOENT ? State::Missing : State::Unusable;
        struct stat opened {};
        // The program's own file alone: never another user's, nor one with
        // another name elsewhere (its other name would be written too).
        if (::fstat(fd, &opened) != 0 || judgeOwnFile(opened).kind != OwnFile::Kind::Own) {
            ::close(fd);
            return State::Unusable;
        }
        // Start and length stay 0, which means the whole file however long it grows; an
        // open-file-description lock also needs l_pid to be 0.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
            const int e = errno;
            ::close(fd);
            return e == EAGAIN || e == EACCES ? State::HeldElsewhere : State::Unusable;
        }
        struct stat now {};
        // The path may by now lead to a new file, or to none. A lock on the old inode would keep
        // nobody out, since others would open the new one.
        if (::lstat(p.constData(), &now) == 0 && sameFile(now, opened)) {
            m_fd = fd;
            m_path = path;
            return State::Held;
        }
        ::close(fd);
        if (!create)
            return State::Missing;
    }
    return State::HeldElsewhere;
}

bool FileLock::write(const QByteArray& content) {
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    // pwrite may take fewer bytes than asked, so the rest is sent from where it stopped. A failure
    // part way leaves the file shortened.
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::pwrite(m_fd, content.constData() + done, size_t(content.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void FileLock::release(bool remove) {
    if (m_fd < 0)
        return;
    if (remove)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    // Makes a second release, such as the destructor's after an explicit one, do nothing.
    m_fd = -1;
    m_path.clear();
}

QByteArray FileLock::contentOf(const QString& path, int most) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the fstat
    // below then turns it away. No lock is asked for, so this works while another process holds
    // the file.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        out.resize(most);
        const ssize_t n = ::pread(fd, out.data(), size_t(most), 0);
        out.resize(n > 0 ? qsizetype(n) : 0);
    }
    ::close(fd);
    return out;
}

} // namespace telvo::machine
