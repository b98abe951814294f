/*
 * Writes a backup under a temporary name in the target's folder, then renames it over the target.
 * The calls run open(), write() as often as needed, finish(), putInPlace(); a failing one returns
 * false and leaves errno in m_osError. The destructor clears up according to m_pending and
 * m_placed.
 */
#include "setup/PendingBackupFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace telvo::setup {

PendingBackupFile::PendingBackupFile(const QString& path) : m_path(path) {}

PendingBackupFile::~PendingBackupFile() {
    if (m_file.isOpen())
        m_file.close();
    // m_pending stays empty until open() succeeds, so a failed open() removes nothing, not even a
    // file that already had the tried name.
    if (!m_placed && !m_pending.isEmpty())
        QFile::remove(m_pending);
}

bool PendingBackupFile::open() {
    const QFileInfo target(m_path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = QStringLiteral(".%1.writing-%2-%3")
                                 .arg(target.fileName())
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate() % 100000000u);
        m_file.setFileName(target.absoluteDir().filePath(name));
        errno = 0;
        // Private to its user from its first instant: it holds every record.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            m_pending = m_file.fileName();
            return true;
        }
        m_osError = errno;
        // Only a name already taken is worth another random number; a missing folder, for example,
        // ends the loop at once.
        if (m_osError != EEXIST)
            return false;
    }
    return false;
}

bool PendingBackupFile::write(const char* data, qsizetype size) {
    errno = 0;
    if (m_file.write(data, size) == size)
        return true;
    m_osError = errno;
    return false;
}

bool PendingBackupFile::finish() {
    errno = 0;
    // Must come before close(), which gives up the descriptor.
    if (::fsync(m_file.handle()) != 0) {
        m_osError = errno;
        return false;
    }
    m_file.close();
    return true;
}

bool PendingBackupFile::putInPlace() {
    errno = 0;
    if (std::rename(QFile::encodeName(m_pending).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_osError = errno;
        return false;
    }
    m_placed = true;
    // The new name itself written out to the disk too.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened, so failing to open or sync the folder does not change the
    // result.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace telvo::setup
