#include "setup/BackupFormat.h"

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
    // "yyyy-MM-dd" exactly: ten characters, digits but for the two dashes.
    if (s.size() != 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return {};
    int n[3] = {0, 0, 0};
    for (int i = 0, part = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return {};
        n[part] = n[part] * 10 + (c - u'0');
    }
    const QDate d(n[0], n[1], n[2]);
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
    Sha256 hash;
    file.seek(0);
    qint64 left = size - kDigestSize;
    while (left > 0) {
        const QByteArray chunk = file.read(qMin<qint64>(left, 1 << 20));
        if (chunk.isEmpty())
            refuse(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
        hash.add(chunk.constData(), chunk.size());
        left -= chunk.size();
    }
    if (file.read(kDigestSize) != hash.result())
        refuse(damaged);
    return true;
}

CheckedReading::CheckedReading(QIODevice* file) : m_file(file), m_size(file->size()) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 CheckedReading::readData(char* data, qint64 maxSize) {
    const qint64 n = m_file->read(data, maxSize);
    if (n <= 0)
        return n;
    const qint64 hashedEnd = m_size - kDigestSize;
    const qint64 hashed = std::clamp<qint64>(hashedEnd - m_read, 0, n);
    if (hashed > 0)
        m_hash.add(data, hashed);
    if (hashed < n && m_digest.size() < kDigestSize)
        m_digest.append(data + hashed, qMin<qint64>(n - hashed, kDigestSize - m_digest.size()));
    m_read += n;
    return n;
}

bool CheckedReading::matches() const {
    return m_read == m_size && m_size >= kDigestSize && m_digest == m_hash.result();
}

BackupReader::BackupReader(QIODevice* device) : m_in(device) {}

void BackupReader::check() {
    if (!m_in.ok())
        refuse(kDamaged);
}

// A list of texts as QDataStream writes one (a count, then each text), read
// a text at a time: a count the file does not bear out reserves nothing.
QStringList BackupReader::readList() {
    const quint32 n = m_in.u32();
    QStringList out;
    for (quint32 i = 0; i < n && m_in.ok(); ++i) {
        QString s = m_in.text();
        if (m_in.ok())
            out << s;
    }
    return out;
}

void BackupReader::readHeader() {
    const quint32 magic = m_in.u32();
    m_version = m_in.u32();
    if (magic != kMagic)
        refuse(QStringLiteral("it is not a Telvo backup file"));
    if (m_version != kVersion && m_version != kVersionWithoutStamps && m_version != kVersionWithoutChecksum)
        refuse(QStringLiteral("it was written by a later version of the program"));
    const QString producer = m_in.text(), written = m_in.text(), source = m_in.text();
    check();
    m_source = source;
    m_written = QDateTime::fromString(written, Qt::ISODate);
}

quint32 BackupReader::readCount() {
    const quint32 n = m_in.u32();
    check();
    return n;
}

BackupReader::SchemaEntry BackupReader::readSchemaFile() {
    SchemaEntry e;
    e.name = m_in.text();
    e.statements = readList();
    if (m_version == kVersion)
        e.appliedOn = m_in.text();
    check();
    return e;
}

BackupReader::TableHead BackupReader::readTableHead() {
    TableHead t;
    t.name = m_in.text();
    t.columns = readList();
    t.rows = m_in.i64();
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
Read BackupReader::readValue(bool keep) {
    const quint8 tag = m_in.u8();
    Read r{tag, {}};
    switch (tag) {
    case Null:
        break;
    case Int: {
        const qint64 n = m_in.i64();
        if (keep)
            r.value = QVariant::fromValue<qlonglong>(n);
        break;
    }
    case Real: {
        const double d = m_in.f64();
        if (keep)
            r.value = d;
        break;
    }
    case Bytes:
        if (keep)
            r.value = m_in.bytes();
        else
            m_in.skipSized(false);
        break;
    case Date: {
        const QString s = m_in.text();
        const QDate d = strictDate(s);
        if (m_in.ok() && !d.isValid())
            refuse(QStringLiteral("it is damaged (\"%1\" is not a date)").arg(s.left(40)));
        r.value = d;
        break;
    }
    case Text:
    case DateTime:
    case Time:
        if (keep)
            r.value = m_in.text();
        else
            m_in.skipSized(true);
        break;
    default:
        if (m_in.ok())
            refuse(QStringLiteral("it is damaged (a value of unknown kind %1)").arg(tag));
    }
    check();
    return r;
}

void BackupReader::readEnd() {
    const quint32 trailer = m_in.u32();
    // The digest is read, never skipped: a skip may seek past bytes that the
    // checked reading then never sees, whatever its buffer holds.
    if (m_version != kVersionWithoutChecksum) {
        char digest[kDigestSize];
        m_in.raw(digest, kDigestSize);
    }
    if (!m_in.ok() || trailer != kTrailer || !m_in.atEnd())
        refuse(kDamaged);
}

void requireChecksum(const BackupReader& in, const CheckedReading& checked) {
    if (in.version() != kVersionWithoutChecksum && !checked.matches())
        refuse(QStringLiteral("it is damaged or cut off (its checksum does not match)"));
}

bool readBack(QIODevice& file) {
    CheckedReading checked(&file);
    BackupReader in(&checked);
    in.readHeader();
    for (quint32 i = 0, n = in.readCount(); i < n; ++i)
        in.readSchemaFile();
    for (quint32 t = 0, n = in.readCount(); t < n; ++t) {
        const BackupReader::TableHead head = in.readTableHead();
        for (qint64 r = 0; r < head.rows; ++r)
            for (qsizetype c = 0; c < head.columns.size(); ++c)
                in.readValue(false);
    }
    in.readEnd();
    requireChecksum(in, checked);
    return in.version() != kVersionWithoutChecksum;
}

} // namespace telvo::setup::backupformat
