#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class QIODevice;

// The bytes of a backup as they are written, and the checksum over them.
// The writer puts each value down exactly as QDataStream (Qt_6_0, big-endian)
// writes it, so every earlier and later reader of the format reads it, but
// straight into a block of its own: no virtual call, no QVariant and no
// temporary per value.
namespace telvo::setup::backupformat {

// SHA-256 through the system's crypto library (which uses the processor's
// SHA instructions where it has them); the same digest as
// QCryptographicHash's, several times faster.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const char* data, qsizetype size);
    // The digest of everything added so far (more may be added after).
    QByteArray result() const;

private:
    struct Context;
    std::unique_ptr<Context> m_ctx;
};

// Encodes a backup's values into blocks, hashes each block and hands it to
// `sink`; a sink that returns false fails the writer (failed()), and nothing
// more reaches it.
class BackupBytesWriter {
public:
    using Sink = std::function<bool(const char* data, qsizetype size)>;
    explicit BackupBytesWriter(Sink sink);

    void u8(quint8 v) {
        reserve(1);
        m_block.push_back(char(v));
    }
    void u32(quint32 v);
    void i64(qint64 v);
    void f64(double v);
    // A null text as QDataStream writes one (0xFFFFFFFF), an empty one as 0.
    void text(const QString& s);
    // A text of Latin-1 characters (an ASCII date or number), as text() writes it.
    void latin1(const char* s, qsizetype n);
    void bytes(const QByteArray& b);
    void texts(const QStringList& list);
    // A date of the years 1 to 9999 as its ISO text, as text() would write
    // QDate::toString(Qt::ISODate).
    void isoDate(const QDate& d);

    // Hands the block to the sink; false when the sink refused it (now or before).
    bool flush();
    bool failed() const { return m_failed; }
    // The digest of every byte written so far, flushed or not.
    QByteArray digest();

private:
    static constexpr qsizetype kBlock = 256 * 1024;
    void reserve(qsizetype n) {
        if (m_block.size() + n > kBlock && !m_block.empty())
            flush();
    }
    void raw(const char* data, qsizetype n);
    // Room for a text of `units` UTF-16 units, its length written before it.
    char* textRoom(qsizetype units);

    Sink m_sink;
    Sha256 m_hash;
    std::string m_block;
    bool m_failed = false;
};

// Reads what BackupBytesWriter (or QDataStream, Qt_6_0, big-endian) wrote,
// from `device` through a block of its own. As QDataStream does, a read the
// bytes do not bear out (past the end, a text of an odd number of bytes)
// fails the reader (ok() false) and yields nothing; every read after it
// yields nothing too. A length a value claims reserves no more memory than
// the bytes there are.
class BackupBytesReader {
public:
    explicit BackupBytesReader(QIODevice* device) : m_device(device) {}
    bool ok() const { return m_ok; }
    // No byte is left, in the block or the device.
    bool atEnd();

    quint8 u8();
    quint32 u32();
    qint64 i64();
    double f64();
    QString text();
    QByteArray bytes();
    // `n` bytes as they are; false (and the reader failed) when fewer are there.
    bool raw(char* out, qsizetype n);
    // A text or bytes passed over, checked as text() and bytes() check them
    // (`isText`: an even number of bytes), nothing made of them.
    void skipSized(bool isText);

private:
    static constexpr qsizetype kBlock = 256 * 1024;
    // At least `n` bytes in the block (n <= kBlock); false at the end.
    bool fill(qsizetype n);
    // `n` bytes taken from the block and the device, however many that is.
    bool take(qsizetype n, QByteArray& out);
    // `n` bytes passed to `each` a part at a time as they come; false (and
    // the reader failed) when fewer are there.
    template <typename Each> bool consume(qsizetype n, Each each);
    template <typename T> T bigEndian();
    const char* at() const { return m_block.data() + m_pos; }
    qsizetype available() const { return qsizetype(m_block.size()) - m_pos; }

    QIODevice* m_device;
    std::string m_block;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace telvo::setup::backupformat
