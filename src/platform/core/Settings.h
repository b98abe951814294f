#pragma once
#include <QString>
#include <map>

namespace telvo {

// The data folder stands for the program folder: conn.txt, catcherr.txt,
// telvo.conf and the working database live there.
QString dataDir();
void setDataDir(const QString& dir);
QString dataFile(const QString& name);
// Creates the data folder when missing, private to its user (0700): it holds
// the database and the installation's secrets. A folder found wider (given
// with --data-dir or the default) is made private. Returns false when it
// cannot be made.
bool ensureDataDir();
// At every start: the data folder 0700 (ensureDataDir), telvo.conf and
// catcherr.txt 0600 when found wider and the program's own (OwnFile.h).
void makeDataFolderPrivate();

// Installation settings kept in telvo.conf (INI) in the data folder, mode 0600.
// Keys: DatabaseBackend, DatabaseFile, DatabaseName, ServerInstanceName (the
// PostgreSQL port), DatabaseLoginName, DatabaseLoginPassword, PasswordCipherKey,
// DefaultUserName, DefaultUserPassword, InstitutionKind, and a few optional ones. None has a
// built-in secret value.
class InstallSettings {
public:
    static InstallSettings& instance();

    void load(); // reads telvo.conf from the data folder (missing file = all empty), made 0600 if wider
    // Writes telvo.conf with mode 0600; false, leaving it as it is, when it
    // cannot be written or is not the program's own file (a symbolic link,
    // another user's file, a file with another name: OwnFile.h). `why` then
    // says which, in words naming the file.
    bool save(QString* why = nullptr) const;
    QString value(const QString& key) const;
    void setValue(const QString& key, const QString& value);
    void clear() { m_values.clear(); }
    void remove(const QString& key) { m_values.erase(key); }

    QString backend() const;      // "sqlite" (default) or "postgresql"
    QString sqliteFile() const;   // absolute path; default <data>/telvo.db
    QString databaseName() const; // PostgreSQL database; default "telvo"
    // The edition: "COLLEGE" when InstitutionKind says so (any case), otherwise "SCHOOL".
    QString institutionKind() const;

private:
    std::map<QString, QString> m_values;
};

inline InstallSettings& settings() {
    return InstallSettings::instance();
}

} // namespace telvo
