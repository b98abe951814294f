#include "platform/core/OwnFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telvo {

namespace {

constexpr mode_t kPrivate = S_IRUSR | S_IWUSR;

// The rule itself, on what lstat (or fstat of a descriptor opened without
// following a link) says of a path.
OwnFile judged(const struct stat& st) {
    OwnFile f;
    f.mode = uint(st.st_mode & 07777);
    if (S_ISLNK(st.st_mode)) {
        f.kind = OwnFile::Kind::Link;
        f.what = QStringLiteral("a symbolic link");
    } else if (!S_ISREG(st.st_mode)) {
        f.kind = OwnFile::Kind::NotAFile;
        if (S_ISDIR(st.st_mode))
            f.what = QStringLiteral("a folder");
        else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            f.what = QStringLiteral("a device");
        else if (S_ISFIFO(st.st_mode))
            f.what = QStringLiteral("a pipe");
        else if (S_ISSOCK(st.st_mode))
            f.what = QStringLiteral("a socket");
        else
            f.what = QStringLiteral("not a regular file");
    } else if (st.st_uid != ::geteuid()) {
        f.kind = OwnFile::Kind::OtherUsers;
        f.size = qint64(st.st_size);
        f.what = QStringLiteral("another user's file");
    } else if (st.st_nlink > 1) {
        // Writing or changing the mode of one name changes the other too.
        f.kind = OwnFile::Kind::HardLinked;
        f.size = qint64(st.st_size);
        f.what = QStringLiteral("a file with another name elsewhere (a hard link)");
    } else {
        f.kind = OwnFile::Kind::Own;
        f.size = qint64(st.st_size);
        f.what = QStringLiteral("a file of this user");
    }
    return f;
}

// The mode a file of this user is given: the owner's read and write bits as
// they are (a read-only file stays so), nothing for anyone else.
mode_t privateMode(uint mode) {
    return mode_t(mode) & kPrivate;
}

} // namespace

QString OwnFile::refusal(const QString& path) const {
    return mayWrite() ? QString() : QStringLiteral("%1 is %2").arg(path, what);
}

OwnFile judgeOwnFile(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {}; // nothing there (or not reachable: writing it says why)
    return judged(st);
}

OwnFile judgeOwnFile(const struct ::stat& opened) {
    return judged(opened);
}

int openOwnFile(const QString& path, int flags, QString* why) {
    const auto refuse = [&](const QString& words) {
        if (why)
            *why = words;
        return -1;
    };
    const OwnFile named = judgeOwnFile(path);
    if (!named.mayWrite())
        return refuse(named.refusal(path));
    const QByteArray p = QFile::encodeName(path);
    // O_NONBLOCK: a pipe put there meanwhile never holds the program up. A
    // file is cut short only once the one held is judged the program's own.
    const bool truncate = flags & O_TRUNC;
    const int common = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (flags & ~O_TRUNC);
    int fd = -1;
    if (named.kind == OwnFile::Kind::Absent) {
        fd = ::open(p.constData(), common | O_CREAT | O_EXCL, kPrivate);
        if (fd < 0 && errno == EEXIST)
            fd = ::open(p.constData(), common);
    } else {
        fd = ::open(p.constData(), common);
    }
    if (fd < 0) {
        const int error = errno;
        return refuse(error == ELOOP ? QStringLiteral("%1 is a symbolic link").arg(path)
                                     : QStringLiteral("%1 cannot be written (%2)")
                                           .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return refuse(QStringLiteral("%1 cannot be written").arg(path));
    }
    const OwnFile held = judged(st);
    if (!held.mayWrite()) {
        ::close(fd);
        return refuse(held.refusal(path));
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return refuse(QStringLiteral("%1 cannot be written").arg(path));
    }
    if ((st.st_mode & 07777) != privateMode(held.mode))
        (void)::fchmod(fd, privateMode(held.mode));
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openOwnFile(QFile& file, const QString& path, bool append, QString* why) {
    const int fd = openOwnFile(path, append ? O_APPEND : O_TRUNC, why);
    if (fd < 0)
        return false;
    const QIODevice::OpenMode mode = append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly;
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    if (why)
        *why = QStringLiteral("%1 cannot be written").arg(path);
    return false;
}

void makeOwnFilePrivate(const QString& path) {
    const OwnFile f = judgeOwnFile(path);
    if (f.kind != OwnFile::Kind::Own || f.mode == privateMode(f.mode))
        return;
    // By name, never following a link (a link put there meanwhile is left as
    // it is); the C library does it through a path-only handle, whose close
    // drops no lock.
    (void)::fchmodat(AT_FDCWD, QFile::encodeName(path).constData(), privateMode(f.mode), AT_SYMLINK_NOFOLLOW);
}

bool createOwnFile(const QString& path) {
    if (judgeOwnFile(path).kind != OwnFile::Kind::Absent)
        return false;
    // A file made here this instant: no connection holds a lock on it yet,
    // so closing it drops none.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivate);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace telvo
