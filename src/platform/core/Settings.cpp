#include "platform/core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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

bool ensureDataDir() {
    const QString dir = dataDir();
    const bool existed = QFileInfo(dir).isDir();
    if (!existed && !QDir().mkpath(dir))
        return false;
    // A folder named with --data-dir may be shared on purpose; ours is made private.
    if (!existed || dir == QDir::homePath() + QStringLiteral("/.local/share/telvo"))
        QFile(dir).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

InstallSettings& InstallSettings::instance() {
    static InstallSettings s;
    return s;
}

void InstallSettings::load() {
    m_values.clear();
    const QString path = dataFile(QStringLiteral("telvo.conf"));
    if (!QFile::exists(path))
        return;
    QSettings ini(path, QSettings::IniFormat);
    for (const QString& k : ini.allKeys())
        m_values[k] = ini.value(k).toString();
}

bool InstallSettings::save() const {
    ensureDataDir();
    const QString path = dataFile(QStringLiteral("telvo.conf"));
    // Create the file with owner-only permissions before any secret goes into it.
    {
        QFile f(path);
        if (!f.exists()) {
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.close();
        }
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.clear();
    for (const auto& [k, v] : m_values)
        ini.setValue(k, v);
    ini.sync();
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ini.status() == QSettings::NoError;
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
