#include "setup/BackupBytes.h"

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
    if (!copy.ctx || EVP_MD_CTX_copy_ex(copy.ctx, m_ctx->ctx) != 1 || EVP_DigestFinal_ex(copy.ctx, out, &n) != 1)
        throw std::runtime_error("SHA-256 is not available from the system's crypto library");
    return QByteArray(reinterpret_cast<const char*>(out), qsizetype(n));
}

BackupBytesWriter::BackupBytesWriter(Sink sink) : m_sink(std::move(sink)) {
    m_block.reserve(kBlock);
}

void BackupBytesWriter::raw(const char* data, qsizetype n) {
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

void BackupBytesWriter::f64(double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToBigEndian(bits, b);
    raw(b, 8);
}

void BackupBytesWriter::text(const QString& s) {
    if (s.isNull()) {
        u32(0xFFFFFFFFu);
        return;
    }
    const qsizetype n = s.size();
    reserve(4 + 2 * n);
    const size_t at = m_block.size();
    m_block.resize(at + 4 + size_t(2 * n));
    char* p = m_block.data() + at;
    qToBigEndian(quint32(2 * n), p);
    p += 4;
    const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        p[2 * i] = char(u[i] >> 8);
        p[2 * i + 1] = char(u[i] & 0xFF);
    }
}

void BackupBytesWriter::latin1(const char* s, qsizetype n) {
    reserve(4 + 2 * n);
    const size_t at = m_block.size();
    m_block.resize(at + 4 + size_t(2 * n));
    char* p = m_block.data() + at;
    qToBigEndian(quint32(2 * n), p);
    p += 4;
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
    if (!d.isValid() || y < 1 || y > 9999) {
        text(d.toString(Qt::ISODate));
        return;
    }
    const int m = d.month(), day = d.day();
    const char s[10] = {char('0' + y / 1000),     char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                        char('0' + y % 10),       '-',                      char('0' + m / 10),
                        char('0' + m % 10),       '-',                      char('0' + day / 10),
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
    m_hash.add(m_block.data(), qsizetype(m_block.size()));
    m_failed = !m_sink(m_block.data(), qsizetype(m_block.size()));
    m_block.clear();
    return !m_failed;
}

QByteArray BackupBytesWriter::digest() {
    flush();
    return m_hash.result();
}

} // namespace telvo::setup::backupformat
