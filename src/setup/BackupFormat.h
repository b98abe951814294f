#pragma once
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
};

} // namespace backupformat
} // namespace telvo::setup
