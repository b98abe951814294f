/*
 * Encodes values big-endian into a memory block and decodes them again from a device. On the way
 * out, values gather in the block until the next one would not fit; flush() then hashes the block
 * and passes it to the sink. Nothing flushes on destruction, so a caller ends with flush() or
 * digest(). On the way in, fill() tops up the block and the typed reads advance a position in it.
 * A read that fails clears m_ok, which stays cleared, so a caller may do several reads and check
 * ok() once.
 */
#include "setup/BackupBytes.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <openssl/evp.h>
#include <stdexcept>

namespace telvo::setup::backupformat {

struct Sha256::Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : m_ctx(std::make_unique<Context>()) {
    // A throw here still frees the context, since m_ctx is already constructed.
    if (!m_ctx->ctx || EVP_DigestInit_ex(m_ctx->ctx, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available from the system's crypto library");
}

Sha256::~Sha256() = default;

void Sha256::add(const char* data, qsizetype size) {
    if (size > 0)
        EVP_DigestUpdate(m_ctx->ctx, data, size_t(size));
}

QByteArray Sha256::result() const {
    // Finished on a copy, so more can be added to this one after.
    Context copy;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!copy.ctx || EVP_MD_CTX_copy_ex(copy.ctx, m_ctx->ctx) != 1 ||
        EVP_DigestFinal_ex(copy.ctx, out, &n) != 1)
        throw std::runtime_error("SHA-256 is not available from the system's crypto library");
    return QByteArray(reinterpret_cast<const char*>(out), qsizetype(n));
}

BackupBytesWriter::BackupBytesWriter(Sink sink) : m_sink(std::move(sink)) {
    m_block.reserve(kBlock);
}

void BackupBytesWriter::raw(const char* data, qsizetype n) {
    // May flush first. A value larger than kBlock is not split: it goes into the emptied block,
    // which grows to hold it.
    reserve(n);
    m_block.append(data, size_t(n));
}

void BackupBytesWriter::u32(quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    raw(b, 4);
}

void BackupBytesWriter::i64(qint64 v) {
    char b[8];
    qToBigEndian(v, b);
    raw(b, 8);
}

// Writes the bit pattern, so a negative zero or a NaN keeps its bits: 1.5 becomes 3F F8 and six
// zero bytes.
void BackupBytesWriter::f64(double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToBigEndian(bits, b);
    raw(b, 8);
}

// The length counts bytes, not units: "AB" takes 00 00 00 04, then 00 41 00 42. The pointer
// returned leads into m_block and holds only until the next write or flush, so the caller fills
// the room at once.
char* BackupBytesWriter::textRoom(qsizetype units) {
    reserve(4 + 2 * units);
    const size_t at = m_block.size();
    m_block.resize(at + 4 + size_t(2 * units));
    char* p = m_block.data() + at;
    qToBigEndian(quint32(2 * units), p);
    return p + 4;
}

void BackupBytesWriter::text(const QString& s) {
    if (s.isNull()) {
        u32(0xFFFFFFFFu);
        return;
    }
    const qsizetype n = s.size();
    char* p = textRoom(n);
    const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        p[2 * i] = char(u[i] >> 8);
        p[2 * i + 1] = char(u[i] & 0xFF);
    }
}

void BackupBytesWriter::latin1(const char* s, qsizetype n) {
    char* p = textRoom(n);
    for (qsizetype i = 0; i < n; ++i) {
        p[2 * i] = 0;
        p[2 * i + 1] = s[i];
    }
}

void BackupBytesWriter::bytes(const QByteArray& b) {
    if (b.isNull()) {
        u32(0xFFFFFFFFu);
        return;
    }
    u32(quint32(b.size()));
    raw(b.constData(), b.size());
}

void BackupBytesWriter::texts(const QStringList& list) {
    u32(quint32(list.size()));
    for (const QString& s : list)
        text(s);
}

void BackupBytesWriter::isoDate(const QDate& d) {
    const int y = d.year();
    // The digits below suit four-figure years only: year 987 gives 0987, but 10000 / 1000 is 10,
    // which would put a colon in the first place.
    if (!d.isValid() || y < 1 || y > 9999) {
        text(d.toString(Qt::ISODate));
        return;
    }
    const int m = d.month(), day = d.day();
    const char s[10] = {char('0' + y / 1000),
                        char('0' + y / 100 % 10),
                        char('0' + y / 10 % 10),
                        char('0' + y % 10),
                        '-',
                        char('0' + m / 10),
                        char('0' + m % 10),
                        '-',
                        char('0' + day / 10),
                        char('0' + day % 10)};
    latin1(s, 10);
}

bool BackupBytesWriter::flush() {
    if (m_failed) {
        m_block.clear();
        return false;
    }
    if (m_block.empty())
        return true;
    // Hashed here and not as values arrive, so the digest follows the same blocks, in the same
    // order, as the sink.
    m_hash.add(m_block.data(), qsizetype(m_block.size()));
    m_failed = !m_sink(m_block.data(), qsizetype(m_block.size()));
    m_block.clear();
    return !m_failed;
}

QByteArray BackupBytesWriter::digest() {
    // The hash knows only flushed blocks, so what is still in the block has to go out first.
    flush();
    return m_hash.result();
}

// Drops the bytes already read, then appends device reads until n are there: with 3 left and 8
// wanted, a read that brings 5 is enough. Pointers from at() do not outlast this call. Running
// short leaves m_ok alone and keeps the bytes that did come, which lets atEnd() probe without
// failing the reader.
bool BackupBytesReader::fill(qsizetype n) {
    if (available() >= n)
        return true;
    m_block.erase(0, size_t(m_pos));
    m_pos = 0;
    while (available() < n) {
        const size_t had = m_block.size();
        m_block.resize(size_t(kBlock) + had);
        const qint64 got = m_device->read(m_block.data() + had, kBlock);
        m_block.resize(had + size_t(qMax<qint64>(got, 0)));
        if (got <= 0)
            return false;
    }
    return true;
}

bool BackupBytesReader::atEnd() {
    return available() == 0 && !fill(1);
}

// Works through any length without holding it whole, handing over what the block has before
// refilling it. On failure the parts already passed to `each` stay with the caller; a length of 0
// succeeds without touching the device.
template <typename Each> bool BackupBytesReader::consume(qsizetype n, Each each) {
    if (!m_ok)
        return false;
    while (n > 0) {
        if (!fill(1)) {
            m_ok = false;
            return false;
        }
        const qsizetype k = qMin(n, available());
        each(at(), k);
        m_pos += k;
        n -= k;
    }
    return true;
}

bool BackupBytesReader::raw(char* out, qsizetype n) {
    return consume(n, [&out](const char* p, qsizetype k) {
        std::memcpy(out, p, size_t(k));
        out += k;
    });
}

bool BackupBytesReader::take(qsizetype n, QByteArray& out) {
    // Grown by what each block brings, never by what the length claims.
    return consume(n, [&out](const char* p, qsizetype k) { out.append(p, k); });
}

void BackupBytesReader::skipSized(bool isText) {
    const quint32 n = u32();
    if (!m_ok || n == 0xFFFFFFFFu)
        return;
    if (isText && (n & 1u)) {
        m_ok = false;
        return;
    }
    consume(n, [](const char*, qsizetype) {});
}

template <typename T> T BackupBytesReader::bigEndian() {
    // Asks for the whole value at once, so one that straddles two device reads lies in one piece
    // before it is decoded.
    if (!m_ok || !fill(qsizetype(sizeof(T)))) {
        m_ok = false;
        return 0;
    }
    const T v = qFromBigEndian<T>(at());
    m_pos += qsizetype(sizeof(T));
    return v;
}

quint8 BackupBytesReader::u8() {
    return bigEndian<quint8>();
}

quint32 BackupBytesReader::u32() {
    return bigEndian<quint32>();
}

qint64 BackupBytesReader::i64() {
    return bigEndian<qint64>();
}

double BackupBytesReader::f64() {
    // The eight bytes are taken as bits, not as a number to convert; a failed read gives 0 bits
    // and so 0.0.
    const quint64 bits = quint64(i64());
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

namespace {

QString fromUtf16BigEndian(const char* p, qsizetype bytes) {
    const qsizetype n = bytes / 2;
    QString s(n, Qt::Uninitialized);
    char16_t* u = reinterpret_cast<char16_t*>(s.data());
    // The quint8 casts matter where char is signed: byte E9 would widen to FFE9 and overwrite the
    // high byte.
    for (qsizetype i = 0; i < n; ++i)
        u[i] = char16_t(quint8(p[2 * i]) << 8 | quint8(p[2 * i + 1]));
    return s;
}

} // namespace

QString BackupBytesReader::text() {
    const quint32 bytes = u32();
    if (!m_ok)
        return {};
    // Tested before the odd-length check, because the null marker is itself odd and would
    // otherwise fail the reader.
    if (bytes == 0xFFFFFFFFu)
        return {};
    if (bytes & 1u) {
        m_ok = false;
        return {};
    }
    if (bytes == 0)
        return QString(QLatin1String(""));
    // The request is capped at kBlock, as fill() requires, whatever length was claimed. A text
    // wholly in the block is decoded in place; a longer or cut-off one goes through take(), which
    // gathers it in parts and fails the reader if the bytes run out.
    if (fill(qMin<qsizetype>(bytes, kBlock)) && available() >= qsizetype(bytes)) {
        QString s = fromUtf16BigEndian(at(), bytes);
        m_pos += bytes;
        return s;
    }
    QByteArray raw;
    if (!take(bytes, raw))
        return {};
    return fromUtf16BigEndian(raw.constData(), raw.size());
}

QByteArray BackupBytesReader::bytes() {
    const quint32 n = u32();
    if (!m_ok || n == 0xFFFFFFFFu)
        return {};
    if (n == 0)
        return QByteArray("");
    // The same two paths as in text(), but any length is accepted, odd ones too.
    if (fill(qMin<qsizetype>(n, kBlock)) && available() >= qsizetype(n)) {
        QByteArray b(at(), qsizetype(n));
        m_pos += n;
        return b;
    }
    QByteArray b;
    if (!take(n, b))
        return {};
    return b;
}

} // namespace telvo::setup::backupformat
