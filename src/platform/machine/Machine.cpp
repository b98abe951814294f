#include "platform/machine/Machine.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QLockFile>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QSysInfo>
#include <memory>
#include <sys/statvfs.h>

namespace telvo::machine {

namespace {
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
    return static_cast<qint32>(static_cast<quint32>(st.f_fsid & 0xFFFFFFFFu));
}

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
struct LockState {
    std::unique_ptr<QLockFile> lock;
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
    if (s.decided)
        return s.held;
    s.lock = std::make_unique<QLockFile>(path.isEmpty() ? defaultPath() : path);
    // A lock never goes stale by age: only a copy that is no longer running leaves it.
    s.lock->setStaleLockTime(0);
    s.held = s.lock->tryLock(0);
    s.decided = true;
    return s.held;
}

bool SingleInstance::anotherCopyRunning() {
    const LockState& s = lockState();
    return s.decided && !s.held;
}

void SingleInstance::release() {
    LockState& s = lockState();
    if (s.lock && s.held)
        s.lock->unlock();
    s.lock.reset();
    s.decided = false;
    s.held = false;
}

} // namespace telvo::machine
