#include "setup/BackupDestination.h"

#include "platform/core/OwnFile.h"
#include "platform/core/Settings.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/DatabaseFile.h"
#include "setup/BackupFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace telvo::setup {

namespace {

// A file's identity: its device and inode, as stat gives them (a link
// followed). None when nothing is there.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

// The same file (or folder) by two names.
bool sameFile(const QString& a, const QString& b) {
    const std::optional<Identity> x = identityOf(a);
    return x && x == identityOf(b);
}

// `path` names the file `name` of the folder `folder` (by the folder's
// identity, so a linked folder is met), whether the file is there or not.
bool namesFileOf(const QFileInfo& path, const QString& folder, const QString& name) {
    return path.fileName() == name && sameFile(path.absolutePath(), folder);
}

// The first bytes of a backup of the program: its format's mark, as the
// writer puts it (a big-endian 32-bit word).
QByteArray backupMark() {
    const quint32 m = backupformat::kMagic;
    const char bytes[] = {char(m >> 24), char(m >> 16), char(m >> 8), char(m)};
    return QByteArray(bytes, sizeof bytes);
}

// Whether the regular file `path` begins as a backup of the program does.
// Read through a descriptor that neither follows a link nor waits on a pipe
// put there meanwhile; a file that cannot be read is not known to be one.
bool beginsAsBackup(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray mark = backupMark();
    QByteArray head(mark.size(), '\0');
    struct stat st {};
    bool backup = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ssize_t got = 0;
    while (backup && got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, size_t(head.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return backup && got == head.size() && head == mark;
}

QString leftAsItIs(const QString& path, const QString& what) {
    return QStringLiteral("The backup file %1 %2; it was left as it is.").arg(path, what);
}

// The database itself by any of its names; empty when `file` is none of them.
QString databaseRefusal(const QFileInfo& file, const QString& path, const QString& database) {
    const QFileInfo source(database);
    const QStringList names = db::databaseFilesOf(source.absoluteFilePath());
    for (int i = 0; i < names.size(); ++i) {
        const QString name = QFileInfo(names[i]).fileName();
        if (!namesFileOf(file, source.absolutePath(), name) && !sameFile(path, names[i]))
            continue;
        if (i == 0)
            return QStringLiteral("The backup file %1 would take the place of the database %2 itself; it was "
                                  "left as it is.")
                .arg(path, database);
        return QStringLiteral(
                   "The backup file %1 would take the place of %2, where the database %3 keeps its "
                   "journal; it was left as it is.")
            .arg(path, names[i], database);
    }
    return {};
}

// A file the program keeps in the data folder, there or not yet, by any
// name; empty when `file` is none of them.
QString dataFolderRefusal(const QFileInfo& file, const QString& path) {
    const QString folder = dataDir();
    const QString there = QStringLiteral("The backup file %1 would take the place of the file %2 of the data "
                                         "folder %3; it was left as it is.");
    for (const QString& name : dataFolderFileNames())
        if (namesFileOf(file, folder, name) || sameFile(path, QDir(folder).filePath(name)))
            return there.arg(path, name, folder);
    return {}; // any other file there is replaced only when it is a backup, as everywhere
}

} // namespace

QString backupDestinationRefusal(const db::ConnectionSettings& conn, const QString& database,
                                 const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("The backup file %1 cannot be written: its folder %2 does not exist.")
            .arg(path, folder.filePath());
    if (conn.backend == db::Backend::SQLite)
        if (QString why = databaseRefusal(file, path, database); !why.isEmpty())
            return why;
    if (QString why = dataFolderRefusal(file, path); !why.isEmpty())
        return why;
    // What is there already: replaced only when it is the program's own
    // backup. A link, a folder, a pipe or another user's file is never
    // opened nor replaced.
    const OwnFile there = judgeOwnFile(path);
    if (there.kind == OwnFile::Kind::Absent)
        return {};
    if (!there.mayWrite())
        return leftAsItIs(path, QStringLiteral("is %1").arg(there.what));
    if (!beginsAsBackup(path))
        return leftAsItIs(path,
                          QStringLiteral("is not a backup of the program (it does not begin as one does): "
                                         "only an earlier backup is replaced"));
    return {};
}

} // namespace telvo::setup
