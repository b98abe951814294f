/*
 * Answers questions about the computer from the system's files and Qt, and keeps a second copy of
 * the program from running beside the first. The lookups return an empty text or 0 when the system
 * gives no answer. The single-copy check takes a file lock once and remembers the outcome for the
 * process until it is released.
 */
#include "platform/machine/Machine.h"
#include "platform/machine/FileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QSysInfo>
#include <memory>
#include <sys/statvfs.h>

namespace telvo::machine {

namespace {
// A file that is missing or may not be read gives an empty text, the same as an empty first line.
QString readFirstLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readLine()).trimmed();
}
} // namespace

QString computerName() {
    QString name = readFirstLine(QStringLiteral("/proc/sys/kernel/hostname"));
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    return name;
}

QString boardSerial() {
    return readFirstLine(QStringLiteral("/sys/class/dmi/id/board_serial"));
}

qint32 volumeSerial(const QString& path) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Keeps the low 32 bits and reads them as signed, so an id of 0x1FFFFFFFF gives -1.
    return static_cast<qint32>(static_cast<quint32>(st.f_fsid & 0xFFFFFFFFu));
}

// The first IPv4 address in the system's own order of interfaces; a computer with IPv6 alone gives
// an empty text.
QString localIp() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : nic.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return e.ip().toString();
    }
    return {};
}

QString localHostName() {
    return QHostInfo::localHostName();
}

namespace {
// "held" is the answer given to callers, not proof of a lock: it is also true where no lock file
// could be used.
struct LockState {
    FileLock lock;
    bool decided = false;
    bool held = false;
};
LockState& lockState() {
    static LockState s;
    return s;
}
} // namespace

QString SingleInstance::defaultPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("telvo.lock"));
}

bool SingleInstance::acquire(const QString& path) {
    LockState& s = lockState();
    // The first answer stands until release(), whatever path a later call names. Without this, a
    // refused copy could get the lock on a later call.
    if (s.decided)
        return s.held;
    // Only a running copy holds the lock: a file left empty, with junk in
    // it or by a copy that is gone is taken over. Where no lock file can be
    // made at all, this copy cannot tell and goes on.
    switch (s.lock.take(path.isEmpty() ? defaultPath() : path, true)) {
    case FileLock::State::Held:
        s.lock.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        s.held = true;
        break;
    case FileLock::State::HeldElsewhere:
        s.held = false;
        break;
    default:
        // No descriptor is open in this case, so release() will have no file to remove.
        s.held = true;
        break;
    }
    s.decided = true;
    return s.held;
}

bool SingleInstance::anotherCopyRunning() {
    const LockState& s = lockState();
    // False until acquire() has been called, as nothing is known before that.
    return s.decided && !s.held;
}

void SingleInstance::release() {
    LockState& s = lockState();
    // Removes the file as well; a process that ends without this call leaves it behind, unlocked,
    // for the next copy to take.
    s.lock.release(true);
    s.decided = false;
    s.held = false;
}

} // namespace telvo::machine
