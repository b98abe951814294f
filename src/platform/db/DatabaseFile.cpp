#include "platform/db/DatabaseFile.h"

#include "platform/core/OwnFile.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telvo::db {

namespace {

// A regular file its owner made read-only: the write right taken away (the
// superuser, who could write it all the same, keeps to that choice too), or
// one the system refuses this user to write (another user's file). A file
// system mounted read-only is said by the opening, as the whole folder is.
// Asked by name: access() opens nothing.
bool readOnly(const QByteArray& path, const OwnFile& f) {
    if ((f.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    if (f.kind == OwnFile::Kind::Own && (f.mode & S_IWUSR) == 0)
        return true;
    return ::access(path.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

// The file begins as every SQLite database does. A file that cannot be read
// is not judged here: opening it says why.
//
// Read through SQLite's own handle, never a descriptor of the program's: a
// connection of this process may hold locks on the file, and SQLite keeps a
// handle it closes open until those locks are let go, where a close() of the
// program's own would drop them all.
bool holdsDatabase(const QByteArray& path) {
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    bool database = true;
    sqlite3_file* file = nullptr;
    if (rc == SQLITE_OK &&
        sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods) {
        char head[16] = {};
        // The header's first bytes, read without a lock: they never change.
        if (file->pMethods->xRead(file, head, int(sizeof head), 0) == SQLITE_OK)
            database = std::memcmp(head, "SQLite format 3", sizeof head) == 0;
        else
            database = false; // shorter than any database's header
    }
    sqlite3_close_v2(handle);
    return database;
}

struct Refusal {
    qint32 number = 0;
    QString words;
};

// One path: the database file itself (`journal` false) or one SQLite keeps beside it.
Refusal refusalOf(const QString& path, const QString& databasePath, bool journal) {
    const QByteArray p = QFile::encodeName(path);
    const OwnFile f = judgeOwnFile(path);
    if (f.kind == OwnFile::Kind::Absent)
        return {}; // nothing there yet (or not reachable: opening it says why)
    // A file of two names is one SQLite cannot keep whole: its journal
    // goes by one name alone, and a workstation opening the other name
    // meets a database without it.
    const bool hardLinked = f.kind == OwnFile::Kind::HardLinked;
    if (f.kind == OwnFile::Kind::Link || f.kind == OwnFile::Kind::NotAFile || hardLinked) {
        if (journal)
            return {kGenericDbError, QStringLiteral("%1, where the database file %2 keeps its journal, is %3")
                                         .arg(path, databasePath, f.what)};
        if (hardLinked)
            return {kGenericDbError, QStringLiteral("the database file %1 is %2").arg(path, f.what)};
        return {kGenericDbError,
                QStringLiteral("the database file %1 is %2, not a database file").arg(path, f.what)};
    }
    // Another user's database (an office's shared file) is SQLite's to open
    // as its mode allows; but an empty one holds no database yet, and making
    // one in it would be writing another user's file.
    if (!journal && f.kind == OwnFile::Kind::OtherUsers && f.size == 0)
        return {kGenericDbError,
                QStringLiteral("the database file %1 is another user's empty file, not a database file")
                    .arg(path)};
    // A file of something else (a system file, a document) is no database:
    // SQLite would refuse it, but only after the program had touched it.
    if (!journal && f.size > 0 && !holdsDatabase(p))
        return {kGenericDbError,
                QStringLiteral("the database file %1 is not a database file of the program").arg(path)};
    if (readOnly(p, f)) {
        if (journal)
            return {kDbReadOnly, QStringLiteral("the journal %1 of the database file %2 is read-only")
                                     .arg(path, databasePath)};
        return {kDbReadOnly, QStringLiteral("the database file %1 is read-only").arg(path)};
    }
    return {};
}

} // namespace

QStringList journalFilesOf(const QString& path) {
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

QStringList databaseFilesOf(const QString& path) {
    return QStringList{path} + journalFilesOf(path);
}

QString databaseFileRefusal(const QString& path, qint32* number) {
    if (number)
        *number = 0;
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return {};
    Refusal r = refusalOf(path, path, false);
    for (const QString& journal : journalFilesOf(path)) {
        if (!r.words.isEmpty())
            break;
        r = refusalOf(journal, path, true);
    }
    if (number)
        *number = r.number;
    return r.words;
}

QString databaseFileWords(const QString& path, qint32* number) {
    QString words = databaseFileRefusal(path, number);
    if (words.isEmpty())
        return {};
    words[0] = words[0].toUpper();
    return words + QStringLiteral(". It was left as it is: the program works only on a database file it "
                                  "may write (DatabaseFile in telvo.conf).");
}

void checkDatabaseFile(const QString& path) {
    qint32 number = 0;
    if (const QString words = databaseFileWords(path, &number); !words.isEmpty())
        throw DbError(number, words);
}

void prepareDatabaseFiles(const QString& path) {
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return;
    // The file holds every student's data: private to its user from its
    // first byte, made so before SQLite opens it (SQLite gives its -wal and
    // -shm the database file's mode). Files of this user left wider by an
    // earlier version are made private by name, without a descriptor, so a
    // connection of this process keeps its locks on them.
    createOwnFile(path);
    for (const QString& file : databaseFilesOf(path))
        makeOwnFilePrivate(file);
}

} // namespace telvo::db
