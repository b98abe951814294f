#pragma once
#include <QFile>
#include <QString>

namespace telvo::setup {

// A backup being written: a file of its own beside `path` (".<name>.writing-
// <process>-<n>", 0600 from its creation, never over a file there), which
// takes the place of `path` only when put in place; until then an earlier
// file of that name stays as it was, and a pending file that is not put in
// place is removed with this object.
class PendingBackupFile {
public:
    explicit PendingBackupFile(const QString& path);
    ~PendingBackupFile();
    PendingBackupFile(const PendingBackupFile&) = delete;
    PendingBackupFile& operator=(const PendingBackupFile&) = delete;

    // Makes the pending file; false with osError()/errorString() when it cannot be made.
    bool open();
    // Writes all of `data`; false with osError() set (errno, read at once) when the file refused it.
    bool write(const char* data, qsizetype size);
    // Writes the file out to the disk and closes it; false with osError() as write().
    bool finish();
    // The pending file takes the place of `path`; false with osError() set.
    bool putInPlace();

    QString pendingPath() const { return m_pending; }
    int osError() const { return m_osError; }
    QString errorString() const { return m_file.errorString(); }

private:
    QString m_path;
    QString m_pending;
    QFile m_file;
    bool m_placed = false;
    int m_osError = 0;
};

} // namespace telvo::setup
