#pragma once
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

// The bytes of a backup file (see BackupFile.h for its sections), read
// without a database: the part of a restore that a file from outside reaches
// first. Whatever the bytes claim (counts, lengths), what is read is bounded
// by the bytes there are.
namespace telvo::setup {

// What a restore found wrong with a backup file, in words that name the table
// and the kind of value ("the table X holds a text in its whole-number column
// Y"): a reason, starting in lower case, without a full stop. The restore says
// it as restoreRefusal() does.
class BackupRefused : public std::runtime_error {
public:
    explicit BackupRefused(const QString& reason)
        : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

namespace backupformat {

constexpr quint32 kMagic = 0x544C5642;   // "TLVB"
constexpr quint32 kTrailer = 0x454E4421; // "END!"
// Version 3 gives each schema file the time it was applied to the database;
// version 2 did not; version 1 did not end with the SHA-256 of every byte
// before it either.
constexpr quint32 kVersion = 3;
constexpr quint32 kVersionWithoutStamps = 2;
constexpr quint32 kVersionWithoutChecksum = 1;
constexpr qint64 kDigestSize = 32;
constexpr auto kStreamVersion = QDataStream::Qt_6_0;
// The most bytes (in UTF-8) of a column's name a backup holds: every name
// PostgreSQL can hold (63 bytes), and far past any an SQLite table is given.
constexpr qsizetype kMostNameBytes = 1024;

// The kinds of value a backup holds.
enum Tag : quint8 { Null = 0, Int = 1, Real = 2, Text = 3, Bytes = 4, Date = 5, DateTime = 6, Time = 7 };

// A value read from a backup, or about to be written into one, with the
// kind the backup gives it.
struct Read {
    quint8 tag = Null;
    QVariant value;
};

// Throws BackupRefused with `reason`.
[[noreturn]] void refuse(const QString& reason);

// A date exactly as the program keeps it: "yyyy-MM-dd", of the years 1 to
// 9999 (what both backends hold as a date and read back the same); invalid
// for anything else, a text after it ("0044-03-15 BC") included.
QDate strictDate(const QString& s);

// Checks that `device` (open for reading) holds a Telvo backup whose
// checksum matches its content; throws BackupRefused when not. Returns false
// for a backup of the first format, written before backups carried a
// checksum: it has none to check.
bool verifyBackup(QIODevice& device);

// The bytes of a backup file as they are read, checked on the way: every
// byte before the digest is hashed as the reader takes it, and once the
// reading has reached the end, matches() tells whether the digest the file
// ends with is theirs (so what was loaded is what was checked, however the
// file changed since an earlier look). `file` is open for reading at its
// start and outlives this device.
class CheckedReading : public QIODevice {
public:
    explicit CheckedReading(QIODevice* file);
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    // After the whole file was read: the digest at its end is that of the
    // bytes before it. A file of the first format (no checksum) is refused
    // by its reader's own checks instead.
    bool matches() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* m_file;
    qint64 m_size = 0;
    qint64 m_read = 0; // bytes read from the file so far
    QCryptographicHash m_hash;
    QByteArray m_digest; // the bytes after the hashed ones, as read
};

// Reads a backup's sections in their order, each checked for its form; the
// caller judges what they name (the schema files, the tables, the values
// against their columns). Every failure throws BackupRefused.
class BackupReader {
public:
    struct SchemaEntry {
        QString name;
        QStringList statements;
        QString appliedOn; // null where the backup holds none (before version 3)
    };
    struct TableHead {
        QString name; // a name of letters, digits and underscores
        // Any name a catalogue can hold (blanks, quotes, hyphens, capitals,
        // letters beyond ASCII), none empty, none with a NUL, none longer
        // than kMostNameBytes.
        QStringList columns;
        qint64 rows = 0;
    };

    // `device` open for reading, at the start of the file.
    explicit BackupReader(QIODevice* device);
    // The header: a file that is not a backup, or of a later version, is refused.
    void readHeader();
    quint32 version() const { return m_version; }
    // When the backup was written, as its header says (UTC; invalid when it
    // says nothing readable).
    QDateTime written() const { return m_written; }
    // The backend the backup was written from, as its header says
    // ("postgresql" or "sqlite").
    QString source() const { return m_source; }
    quint32 readCount();
    SchemaEntry readSchemaFile();
    TableHead readTableHead();
    Read readValue();
    // The end mark, the digest's place after it (checked by verifyBackup),
    // and nothing more.
    void readEnd();

private:
    void check();
    QStringList readList();

    QDataStream m_in;
    quint32 m_version = 0;
    QDateTime m_written;
    QString m_source;
};

} // namespace backupformat
} // namespace telvo::setup
