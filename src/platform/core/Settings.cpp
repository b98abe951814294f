#include "platform/core/Settings.h"

#include "platform/core/OwnFile.h"
#include "platform/core/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <unistd.h>

namespace telvo {

namespace {
QString& dataDirSlot() {
    static QString d;
    return d;
}
} // namespace

QString dataDir() {
    if (dataDirSlot().isEmpty())
        dataDirSlot() = QDir::homePath() + QStringLiteral("/.local/share/telvo");
    return dataDirSlot();
}

void setDataDir(const QString& dir) {
    dataDirSlot() = QDir(dir).absolutePath();
}

QString dataFile(const QString& name) {
    return QDir(dataDir()).filePath(name);
}

namespace {
constexpr auto kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The bits QFileInfo reports beside the owner's (it reports those twice, as owner and user).
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

bool ensureDataDir() {
    const QString dir = dataDir();
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
        return false;
    // It holds the database and the installation's secrets: private to its
    // user, given with --data-dir or the default, found so or not.
    if (QFileInfo(dir).permissions() & kOthers)
        QFile(dir).setPermissions(kOwnerFile | QFileDevice::ExeOwner);
    return true;
}

void makeDataFolderPrivate() {
    ensureDataDir();
    // Written before the first start (a second workstation, a PostgreSQL
    // install) it may hold the database password and the cipher key.
    makeOwnFilePrivate(dataFile(QStringLiteral("telvo.conf")));
    makeOwnFilePrivate(dataFile(QStringLiteral("catcherr.txt")));
}

InstallSettings& InstallSettings::instance() {
    static InstallSettings s;
    return s;
}

void InstallSettings::load() {
    m_values.clear();
    const QString path = dataFile(QStringLiteral("telvo.conf"));
    // A pipe or a device in its place is never opened: it would hold the
    // start for ever. The start says it in words (settingsFilesRefusal).
    if (!QFile::exists(path) || !settingsFileRefusal(path).isEmpty())
        return;
    makeOwnFilePrivate(path);
    QSettings ini(path, QSettings::IniFormat);
    for (const QString& k : ini.allKeys())
        m_values[k] = ini.value(k).toString();
}

bool InstallSettings::save(QString* why) const {
    ensureDataDir();
    const QString path = dataFile(QStringLiteral("telvo.conf"));
    const auto refuse = [&](const QString& words) {
        if (why)
            *why = words;
        return false;
    };
    // Only the program's own file is written: a symbolic link of that name
    // (QSettings would write what it points at), another user's file or one
    // with another name elsewhere is left as it is. The file is owner-only
    // before any secret goes into it, and the new copy that takes its place
    // keeps that mode.
    const OwnFile found = judgeOwnFile(path);
    if (!found.mayWrite())
        return refuse(found.refusal(path));
    // What took its place meanwhile, or a folder the file cannot be made in.
    const auto refuseNow = [&] {
        const OwnFile now = judgeOwnFile(path);
        return refuse(now.mayWrite() ? QStringLiteral("%1 cannot be written").arg(path) : now.refusal(path));
    };
    if (found.kind == OwnFile::Kind::Absent && !createOwnFile(path))
        return refuseNow();
    makeOwnFilePrivate(path);
    if (judgeOwnFile(path).kind != OwnFile::Kind::Own)
        return refuseNow();
    QSettings ini(path, QSettings::IniFormat);
    ini.clear();
    for (const auto& [k, v] : m_values)
        ini.setValue(k, v);
    ini.sync();
    makeOwnFilePrivate(path);
    if (ini.status() != QSettings::NoError)
        return refuse(QStringLiteral("%1 cannot be written").arg(path));
    return true;
}

QString InstallSettings::value(const QString& key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? QString() : it->second;
}

void InstallSettings::setValue(const QString& key, const QString& value) {
    m_values[key] = value;
}

QString InstallSettings::backend() const {
    const QString b = value(QStringLiteral("DatabaseBackend")).trimmed().toLower();
    return b == QLatin1String("postgresql") ? b : QStringLiteral("sqlite");
}

QString InstallSettings::sqliteFile() const {
    const QString f = value(QStringLiteral("DatabaseFile")).trimmed();
    if (f.isEmpty())
        return dataFile(QStringLiteral("telvo.db"));
    return QDir::isAbsolutePath(f) ? f : dataFile(f);
}

QString InstallSettings::institutionKind() const {
    const QString k = value(QStringLiteral("InstitutionKind")).trimmed().toUpper();
    return k == QLatin1String("COLLEGE") ? k : QStringLiteral("SCHOOL");
}

QString InstallSettings::databaseName() const {
    const QString n = value(QStringLiteral("DatabaseName")).trimmed();
    return n.isEmpty() ? QStringLiteral("telvo") : n;
}

} // namespace telvo
