/*
 * Checks the bytes of a backup and turns them into typed pieces, without a database.
 * verifyBackup() hashes a whole file ahead of use; CheckedReading hashes the same bytes while a
 * reader takes them and gives its verdict after the last one. BackupReader knows its place only by
 * the stream's position, so its calls must follow the file's order, readHeader() first: the
 * version stored there decides what later calls read. Bad content ends in refuse(), which throws.
 */
#include "setup/BackupFormat.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRegularExpression>
#include <algorithm>

namespace telvo::setup::backupformat {

namespace {

const QString kDamaged = QStringLiteral("it is damaged or cut off");

void requireName(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(s).hasMatch())
        refuse(QStringLiteral("it is damaged (\"%1\" is not a table or column name)").arg(s.left(60)));
}

// A column's name as a catalogue can hold it: any characters but NUL, in
// well-formed UTF-16 (so in UTF-8 too), not empty and not past the bound.
// The simple names of every earlier backup are among them.
void requireColumnName(const QString& s) {
    // The bound counts UTF-8 bytes, not characters: a name of 600 "é" takes 1200 bytes and is
    // refused at 1024. The message shows a NUL as the replacement character, since what() would
    // end at it.
    if (s.isEmpty() || s.contains(QChar(0)) || !QStringView(s).isValidUtf16() ||
        s.toUtf8().size() > kMostNameBytes)
        refuse(QStringLiteral("it is damaged (\"%1\" is not a table or column name)")
                   .arg(s.left(60).replace(QChar(0), QChar::ReplacementCharacter)));
}

} // namespace

void refuse(const QString& reason) {
    throw BackupRefused(reason);
}

QDate strictDate(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!re.match(s).hasMatch())
        return {};
    // The pattern alone lets 2023-02-30 through, which comes out invalid here; the parsing alone
    // would accept a date with more text after it.
    const QDate d = QDate::fromString(s, Qt::ISODate);
    return d.isValid() && d.year() >= 1 ? d : QDate();
}

bool verifyBackup(QIODevice& file) {
    QDataStream head(&file);
    head.setVersion(kStreamVersion);
    quint32 magic = 0, version = 0;
    head >> magic >> version;
    if (head.status() != QDataStream::Ok || magic != kMagic)
        refuse(QStringLiteral("it is not a Telvo backup file"));
    if (version == kVersionWithoutChecksum)
        return false; // an earlier backup: its end mark and structure are checked while reading
    if (version != kVersion && version != kVersionWithoutStamps)
        refuse(QStringLiteral("it was written by a later version of the program"));
    const qint64 size = file.size();
    const QString damaged = QStringLiteral("it is damaged or cut off (its checksum does not match)");
    if (size < 8 + kDigestSize)
        refuse(damaged);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The stream above has already taken 8 bytes that the digest covers too, so hashing starts
    // again from 0. The loop stops 32 bytes short of the end, which leaves the file positioned at
    // the digest.
    file.seek(0);
    qint64 left = size - kDigestSize;
    while (left > 0) {
        const QByteArray chunk = file.read(qMin<qint64>(left, 1 << 20));
        if (chunk.isEmpty())
            refuse(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
        hash.addData(chunk);
        left -= chunk.size();
    }
    if (file.read(kDigestSize) != hash.result())
        refuse(damaged);
    return true;
}

CheckedReading::CheckedReading(QIODevice* file)
    : m_file(file), m_size(file->size()), m_hash(QCryptographicHash::Sha256) {
    open(QIODevice::ReadOnly);
}

qint64 CheckedReading::readData(char* data, qint64 maxSize) {
    const qint64 n = m_file->read(data, maxSize);
    if (n <= 0)
        return n;
    // With a size of 100 the hashed part ends at 68: a read of 50 bytes from position 40 hashes 28
    // and keeps 22 as digest, and a next read of 10 hashes none and completes the 32. This relies
    // on the bytes arriving in file order.
    const qint64 hashedEnd = m_size - kDigestSize;
    const qint64 hashed = std::clamp<qint64>(hashedEnd - m_read, 0, n);
    if (hashed > 0)
        m_hash.addData(QByteArrayView(data, hashed));
    if (hashed < n && m_digest.size() < kDigestSize)
        m_digest.append(data + hashed, qMin<qint64>(n - hashed, kDigestSize - m_digest.size()));
    m_read += n;
    return n;
}

// False until the bytes read equal the size taken at construction, so a call made too early, or
// for a file that has shrunk since, does not pass.
bool CheckedReading::matches() const {
    return m_read == m_size && m_size >= kDigestSize && m_digest == m_hash.result();
}

BackupReader::BackupReader(QIODevice* device) : m_in(device) {
    m_in.setVersion(kStreamVersion);
}

void BackupReader::check() {
    if (m_in.status() != QDataStream::Ok)
        refuse(kDamaged);
}

// A list of texts as QDataStream writes one (a count, then each text), read
// a text at a time: a count the file does not bear out reserves nothing.
QStringList BackupReader::readList() {
    quint32 n = 0;
    m_in >> n;
    QStringList out;
    // Ends at the first failed read, so a huge count in a short file costs one failed read, and
    // the half-read text is not added. The caller's check() turns the failure into a refusal.
    for (quint32 i = 0; i < n && m_in.status() == QDataStream::Ok; ++i) {
        QString s;
        m_in >> s;
        if (m_in.status() == QDataStream::Ok)
            out << s;
    }
    return out;
}

void BackupReader::readHeader() {
    quint32 magic = 0;
    m_in >> magic >> m_version;
    if (magic != kMagic)
        refuse(QStringLiteral("it is not a Telvo backup file"));
    if (m_version != kVersion && m_version != kVersionWithoutStamps && m_version != kVersionWithoutChecksum)
        refuse(QStringLiteral("it was written by a later version of the program"));
    QString producer, written, source;
    m_in >> producer >> written >> source;
    check();
    m_source = source;
    m_written = QDateTime::fromString(written, Qt::ISODate);
}

quint32 BackupReader::readCount() {
    quint32 n = 0;
    m_in >> n;
    check();
    return n;
}

BackupReader::SchemaEntry BackupReader::readSchemaFile() {
    SchemaEntry e;
    m_in >> e.name;
    e.statements = readList();
    // Earlier versions have no such field; reading one there would swallow the start of what
    // follows.
    if (m_version == kVersion)
        m_in >> e.appliedOn;
    check();
    return e;
}

BackupReader::TableHead BackupReader::readTableHead() {
    TableHead t;
    m_in >> t.name;
    t.columns = readList();
    m_in >> t.rows;
    check();
    requireName(t.name);
    if (t.columns.isEmpty() || t.rows < 0)
        refuse(QStringLiteral("it is damaged (the table %1)").arg(t.name));
    for (const QString& c : std::as_const(t.columns))
        requireColumnName(c);
    return t;
}

// A value as it is bound into the restored row. Date-times and times go in as
// text so no time-zone conversion touches them.
Read BackupReader::readValue() {
    quint8 tag = 0;
    // A failed read leaves the tag 0, which is Null, so a cut-off file passes through that case
    // and is refused by check() at the end.
    m_in >> tag;
    Read r{tag, {}};
    switch (tag) {
    case Null:
        break;
    case Int: {
        qint64 n = 0;
        m_in >> n;
        r.value = QVariant::fromValue<qlonglong>(n);
        break;
    }
    case Real: {
        double d = 0;
        m_in >> d;
        r.value = d;
        break;
    }
    case Bytes: {
        QByteArray b;
        m_in >> b;
        r.value = b;
        break;
    }
    case Date: {
        QString s;
        m_in >> s;
        const QDate d = strictDate(s);
        if (m_in.status() == QDataStream::Ok && !d.isValid())
            refuse(QStringLiteral("it is damaged (\"%1\" is not a date)").arg(s.left(40)));
        r.value = d;
        break;
    }
    case Text:
    case DateTime:
    case Time: {
        QString s;
        m_in >> s;
        r.value = s;
        break;
    }
    default:
        // Reading cannot go on past an unknown kind: its length is not known, so the next tag
        // could not be found.
        refuse(QStringLiteral("it is damaged (a value of unknown kind %1)").arg(tag));
    }
    check();
    return r;
}

void BackupReader::readEnd() {
    quint32 trailer = 0;
    m_in >> trailer;
    if (m_version != kVersionWithoutChecksum)
        m_in.skipRawData(int(kDigestSize)); // checked before anything was read
    if (m_in.status() != QDataStream::Ok || trailer != kTrailer || !m_in.atEnd())
        refuse(kDamaged);
}

} // namespace telvo::setup::backupformat
