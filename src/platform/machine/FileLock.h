#pragma once
#include <QByteArray>
#include <QString>

namespace telvo::machine {

// The operating system's lock on a file of the program's own (never one of
// SQLite's files): an open-file-description write lock on the whole file,
// held while this object keeps the file open and let go by the system when
// the process ends, however it ends. What the file holds says nothing about
// the lock: an empty file, one of another computer, or one a process that
// has ended left is taken at once; only a living process holding it keeps
// others out. The lock is the descriptor's own, so another descriptor of
// the same file opened and closed in this process (reading who holds it)
// leaves it held, and two descriptors of one process exclude each other as
// two processes do. On a network file system it is the server's lock.
class FileLock {
public:
    enum class State {
        Held,          // this object holds it now
        HeldElsewhere, // a living process (or another descriptor) holds it
        Missing,       // no such file (and not asked to make it)
        Unusable       // not a regular file of this user of one name, a link, or locks not available there
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries the lock on `path` without waiting; with `create` the file is
    // made (private to its user) when missing. A file its last holder
    // removed between the open and the lock is met again as it is now.
    State take(const QString& path, bool create);
    bool held() const { return m_fd >= 0; }
    // Replaces the file's content while it is held (who holds it, for the
    // words of those who find it held).
    bool write(const QByteArray& content);
    // Lets go of the lock; with `remove` the file is removed first, while
    // still held, so no one takes a lock on a file that is gone.
    void release(bool remove);

    // The first bytes of the file at `path` (a regular file, never through a
    // link); empty when it cannot be read.
    static QByteArray contentOf(const QString& path, int most = 200);

private:
    int m_fd = -1;
    QString m_path;
};

} // namespace telvo::machine
