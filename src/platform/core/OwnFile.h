#pragma once
#include <QString>
#include <QtGlobal>

class QFile;
struct stat;

namespace telvo {

// The one rule for every file the program writes or changes in its data
// folder, and for every file it writes where the user names it (telvo.conf,
// catcherr.txt and the other logs, conn.txt, the SQLite database and its
// journal files, backups): the program may write or change a path when
// nothing is there yet, or when it is a regular file of this user with no
// other name. What a symbolic link points at is never written (the link is
// refused, not followed), and neither is a folder, a device, a pipe, a
// socket, another user's file, or a file of several names (a hard link):
// its other name, anywhere on the disk, would be written or changed too.
//
// The path is looked at with lstat alone, so the judgement opens no
// descriptor of it: SQLite's locks on its files belong to the process, and a
// close() of any descriptor of a file would drop them all.
struct OwnFile {
    enum class Kind {
        Absent,     // nothing there yet: it may be made
        Own,        // a regular file of this user
        Link,       // a symbolic link, followed nowhere
        NotAFile,   // a folder, a device, a pipe or a socket
        OtherUsers, // a regular file of another user
        HardLinked  // a regular file of this user with another name elsewhere
    };
    Kind kind = Kind::Absent;
    qint64 size = 0; // a regular file's size
    uint mode = 0;   // the permission bits (07777) of what is there
    QString what; // what is there, as the user would name it: "a symbolic link", "a folder", "another user's
                  // file", "a file with another name elsewhere (a hard link)"...

    bool mayWrite() const { return kind == Kind::Absent || kind == Kind::Own; }
    // "<path> is a symbolic link" and the like; empty when it may be written.
    QString refusal(const QString& path) const;
};

OwnFile judgeOwnFile(const QString& path);

// Opens `path` to write by the rule: never through a link (O_NOFOLLOW), made
// with mode 0600 when nothing is there (and never over a file made
// meanwhile), and the file held is judged again by the same rule and made
// 0600 when wider. `flags` adds O_APPEND or O_TRUNC. Returns the descriptor,
// or -1 with `why` set to the reason in words. Never for SQLite's files:
// they are SQLite's to open (see makeOwnFilePrivate).
int openOwnFile(const QString& path, int flags, QString* why = nullptr);

// The same, as `file` opened to write at the end (`append`) or from the start.
bool openOwnFile(QFile& file, const QString& path, bool append, QString* why = nullptr);

// Judges what fstat says of a descriptor opened without following a link:
// the same rule, for the programs' lock files held open by a descriptor.
OwnFile judgeOwnFile(const struct ::stat& opened);

// Makes a regular file of this user private (its group's and others' bits,
// and the owner's execute bit, taken away) when it is wider, by its name and
// without following a link: no descriptor of the file is opened, so the
// locks a connection holds on SQLite's files stay held. A file its owner
// made read-only stays read-only.
void makeOwnFilePrivate(const QString& path);

// Makes `path` an empty file of mode 0600 when nothing is there, never
// through a link nor over a file made meanwhile: the SQLite database before
// its first connection opens it (SQLite gives its journal files the
// database file's mode). True when it was made.
bool createOwnFile(const QString& path);

} // namespace telvo
