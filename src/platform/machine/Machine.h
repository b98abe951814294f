#pragma once
#include <QString>

namespace telvo::machine {

// Facts about the workstation, read from the operating system. A source that
// cannot be read gives "" (texts) or 0 (numbers); none of them fails.

// The workstation's computer name (the kernel's host name).
QString computerName();
// The mainboard's serial number (DMI board_serial; usually readable by root only).
QString boardSerial();
// The serial number of the volume holding `path` (the file system's id), as a
// signed 32-bit value; 0 when it cannot be read.
qint32 volumeSerial(const QString& path = QStringLiteral("/"));
// The first IPv4 address of an interface that is up and not the loop-back.
QString localIp();
// The host name the network knows the workstation by.
QString localHostName();

// A lock that says "this program is running" for the user: the operating
// system's lock on a file in the user's runtime folder (see FileLock.h),
// held for the life of the process. Only a running copy holds it: a file left
// by a copy that died, empty or holding anything else, is taken over.
class SingleInstance {
public:
    // Tries to take the lock at `path` (default: <runtime folder>/telvo.lock).
    // Returns true when this process now holds it; false when another running
    // copy holds it. Calling it again in the same process answers the same.
    static bool acquire(const QString& path = {});
    // True when acquire() found another running copy.
    static bool anotherCopyRunning();
    // Releases the lock (tests).
    static void release();
    static QString defaultPath();
};

} // namespace telvo::machine
