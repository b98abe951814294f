#include "platform/db/DatabaseFile.h"

#include "platform/db/DbError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telvo::db {

namespace {

// What a path that is not a regular file is, as the user would name it.
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// A regular file its owner made read-only: the write right taken away (the
// superuser, who could write it all the same, keeps to that choice too), or
// one the system refuses this user to write (another user's file). A file
// system mounted read-only is said by the opening, as the whole folder is.
bool readOnly(const QByteArray& path, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    if (st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0)
        return true;
    return ::access(path.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

// The file begins as every SQLite database does. A file that cannot be read
// is not judged here: opening it says why.
bool holdsDatabase(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    char head[16] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    return n == ssize_t(sizeof head) && std::memcmp(head, "SQLite format 3", sizeof head) == 0;
}

struct Refusal {
    qint32 number = 0;
    QString words;
};

// One path: the database file itself (`journal` false) or one SQLite keeps beside it.
Refusal refusalOf(const QString& path, const QString& databasePath, bool journal) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0)
        return {}; // nothing there yet (or not reachable: opening it says why)
    if (!S_ISREG(st.st_mode)) {
        if (journal)
            return {kGenericDbError, QStringLiteral("%1, where the database file %2 keeps its journal, is %3")
                                         .arg(path, databasePath, kindOf(st.st_mode))};
        return {
            kGenericDbError,
            QStringLiteral("the database file %1 is %2, not a database file").arg(path, kindOf(st.st_mode))};
    }
    // A file of something else (a system file, a document) is no database:
    // SQLite would refuse it, but only after the program had touched it.
    if (!journal && st.st_size > 0 && !holdsDatabase(p))
        return {kGenericDbError,
                QStringLiteral("the database file %1 is not a database file of the program").arg(path)};
    if (readOnly(p, st)) {
        if (journal)
            return {kDbReadOnly, QStringLiteral("the journal %1 of the database file %2 is read-only")
                                     .arg(path, databasePath)};
        return {kDbReadOnly, QStringLiteral("the database file %1 is read-only").arg(path)};
    }
    return {};
}

} // namespace

QString databaseFileRefusal(const QString& path, qint32* number) {
    if (number)
        *number = 0;
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return {};
    Refusal r = refusalOf(path, path, false);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!r.words.isEmpty())
            break;
        r = refusalOf(path + QLatin1String(suffix), path, true);
    }
    if (number)
        *number = r.number;
    return r.words;
}

void checkDatabaseFile(const QString& path) {
    qint32 number = 0;
    QString words = databaseFileRefusal(path, &number);
    if (words.isEmpty())
        return;
    words[0] = words[0].toUpper();
    throw DbError(number,
                  words + QStringLiteral(". It was left as it is: the program works only on a database "
                                         "file it may write (DatabaseFile in telvo.conf)."));
}

} // namespace telvo::db
