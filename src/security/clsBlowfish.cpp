#include "security/clsBlowfish.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cmath>

namespace telvo::security {

namespace {

#include "security/clsBlowfishTables.inc"

constexpr qsizetype kHeaderSize = 12;
constexpr qsizetype kBlock = 8;
constexpr int kBase64LineLength = 76;

QByteArray toAnsi(const QString& s) {
    return s.toLatin1();
}
QString fromAnsi(const QByteArray& b) {
    return QString::fromLatin1(b);
}

std::uint32_t getWord(const QByteArray& a, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(a.constData()) + at;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

void putWord(QByteArray& a, qsizetype at, std::uint32_t w) {
    a[at] = char((w >> 24) & 0xFF);
    a[at + 1] = char((w >> 16) & 0xFF);
    a[at + 2] = char((w >> 8) & 0xFF);
    a[at + 3] = char(w & 0xFF);
}

void putLittleEndian(QByteArray& a, qsizetype at, std::uint32_t w) {
    for (int i = 0; i < 4; ++i)
        a[at + i] = char((w >> (8 * i)) & 0xFF);
}

std::int32_t getLittleEndian(const QByteArray& a, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(a.constData()) + at;
    const std::uint32_t u = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                            (std::uint32_t(p[3]) << 24);
    return std::int32_t(u);
}

} // namespace

clsBlowfish::clsBlowfish(SBoxArrangement arrangement) : m_arrangement(arrangement) {
    resetTables();
    m_reverse.fill(0);
}

void clsBlowfish::resetTables() {
    for (int i = 0; i < 18; ++i)
        m_p[i] = kPiP[i];
    for (int w = 0; w < 1024; ++w) {
        if (m_arrangement == SBoxArrangement::Program)
            m_s[w % 4][w / 4] = kPiS[w];
        else
            m_s[w / 256][w % 256] = kPiS[w];
    }
    m_keyInForce.clear();
}

std::uint32_t clsBlowfish::roundFunction(std::uint32_t x) const {
    const std::uint32_t a = (x >> 24) & 0xFF, b = (x >> 16) & 0xFF, c = (x >> 8) & 0xFF, d = x & 0xFF;
    return ((m_s[0][a] + m_s[1][b]) ^ m_s[2][c]) + m_s[3][d];
}

void clsBlowfish::encipherBlock(std::uint32_t& l, std::uint32_t& r) const {
    std::uint32_t L = l, R = r;
    for (int i = 0; i < 16; i += 2) {
        L ^= m_p[i];
        R ^= roundFunction(L);
        R ^= m_p[i + 1];
        L ^= roundFunction(R);
    }
    l = R ^ m_p[17];
    r = L ^ m_p[16];
}

void clsBlowfish::decipherBlock(std::uint32_t& l, std::uint32_t& r) const {
    std::uint32_t R = m_p[17] ^ l;
    std::uint32_t L = m_p[16] ^ r;
    for (int i = 14; i >= 0; i -= 2) {
        L ^= roundFunction(R);
        R ^= m_p[i + 1];
        R ^= roundFunction(L);
        L ^= m_p[i];
    }
    l = L;
    r = R;
}

void clsBlowfish::setKey(const QString& newValue) {
    setKeyBytes(toAnsi(newValue));
}

void clsBlowfish::setKeyBytes(const QByteArray& newValue) {
    if (newValue == m_keyInForce)
        return;
    resetTables();
    m_keyInForce = newValue;
    if (newValue.isEmpty())
        return;
    const auto* key = reinterpret_cast<const unsigned char*>(newValue.constData());
    const qsizetype len = newValue.size();
    qsizetype k = 0;
    for (int i = 0; i < 18; ++i) {
        std::uint32_t w = 0;
        for (int j = 0; j < 4; ++j) {
            w = (w << 8) | key[k];
            k = (k + 1) % len;
        }
        m_p[i] ^= w;
    }
    std::uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        encipherBlock(l, r);
        m_p[i] = l;
        m_p[i + 1] = r;
    }
    for (auto& box : m_s) {
        for (int j = 0; j < 256; j += 2) {
            encipherBlock(l, r);
            box[j] = l;
            box[j + 1] = r;
        }
    }
}

void clsBlowfish::raiseProgress(int percent) {
    if (progress)
        progress(percent);
}

// After the block at `offset`: report the whole percent reached, then wait
// until the next whole percent before reporting again.
void clsBlowfish::progressStep(qsizetype offset, qsizetype total, double& threshold) {
    if (double(offset) < threshold)
        return;
    const int p = int((offset * 100) / total);
    threshold = std::nearbyint(double((p + 1) * total) / 100.0 + 1.0); // halves to even
    raiseProgress(p);
}

void clsBlowfish::encryptByte(QByteArray& byteArray, const QString& key) {
    if (!key.isEmpty())
        setKey(key);
    const qsizetype n = byteArray.size();
    const qsizetype total = ((n + kHeaderSize + kBlock - 1) / kBlock) * kBlock;

    QByteArray out(total, '\0');
    auto* rng = QRandomGenerator::global();
    putLittleEndian(out, 0, rng->bounded(2147483648u));
    putLittleEndian(out, 4, rng->bounded(2147483648u));
    putLittleEndian(out, 8, std::uint32_t(std::int32_t(n)));
    std::copy(byteArray.cbegin(), byteArray.cend(), out.begin() + kHeaderSize);

    std::uint32_t cl = 0, cr = 0;
    double threshold = 0;
    for (qsizetype o = 0; o < total; o += kBlock) {
        std::uint32_t l = getWord(out, o) ^ cl;
        std::uint32_t r = getWord(out, o + 4) ^ cr;
        encipherBlock(l, r);
        putWord(out, o, l);
        putWord(out, o + 4, r);
        cl = l;
        cr = r;
        progressStep(o, total, threshold);
    }
    byteArray = out;
    raiseProgress(100);
}

bool clsBlowfish::decryptByte(QByteArray& byteArray, const QString& key) {
    if (!key.isEmpty())
        setKey(key);
    const qsizetype total = byteArray.size();
    std::uint32_t cl = 0, cr = 0;
    double threshold = 0;
    qsizetype o = 0;
    for (; o + kBlock <= total; o += kBlock) {
        const std::uint32_t keptL = getWord(byteArray, o), keptR = getWord(byteArray, o + 4);
        std::uint32_t l = keptL, r = keptR;
        decipherBlock(l, r);
        l ^= cl;
        r ^= cr;
        cl = keptL;
        cr = keptR;
        putWord(byteArray, o, l);
        putWord(byteArray, o + 4, r);
        progressStep(o, total, threshold);
    }
    if (o != total || total < kHeaderSize + 4)
        return false; // a trailing part block, or too short to hold the header
    const std::int32_t m = getLittleEndian(byteArray, 8);
    if (m < 0 || total - m < kHeaderSize || total - m > kHeaderSize + kBlock - 1)
        return false;
    byteArray = byteArray.mid(kHeaderSize, m);
    raiseProgress(100);
    return true;
}

QString clsBlowfish::encryptString(QString& text, QString& key, bool outputIn64) {
    QByteArray bytes = toAnsi(text);
    encryptByte(bytes, key);
    QString result = fromAnsi(bytes);
    if (outputIn64)
        result = encode64(result);
    text.clear();
    key.clear();
    return result;
}

std::optional<QString> clsBlowfish::decryptString(QString& text, QString& key, bool isTextIn64) {
    if (isTextIn64)
        text = decode64(text);
    QByteArray bytes = toAnsi(text);
    const bool ok = decryptByte(bytes, key);
    text.clear();
    key.clear();
    if (!ok)
        return std::nullopt;
    return fromAnsi(bytes);
}

void clsBlowfish::initBase64Tables() {
    if (m_reverse[std::uint8_t('/')] == 63)
        return;
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    m_reverse.fill(0);
    for (int i = 0; i < 64; ++i) {
        m_alphabet[i] = alphabet[i];
        m_reverse[std::uint8_t(alphabet[i])] = std::uint8_t(i);
    }
}

QString clsBlowfish::encodeArray64(const QByteArray& bytInput) {
    initBase64Tables();
    QByteArray text;
    const auto* b = reinterpret_cast<const unsigned char*>(bytInput.constData());
    const qsizetype n = bytInput.size();
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        text += m_alphabet[b[i] >> 2];
        text += m_alphabet[((b[i] & 3) << 4) | (b[i + 1] >> 4)];
        text += m_alphabet[((b[i + 1] & 15) << 2) | (b[i + 2] >> 6)];
        text += m_alphabet[b[i + 2] & 63];
    }
    if (n - i == 1) {
        text += m_alphabet[b[i] >> 2];
        text += m_alphabet[(b[i] & 3) << 4];
        text += "==";
    } else if (n - i == 2) {
        text += m_alphabet[b[i] >> 2];
        text += m_alphabet[((b[i] & 3) << 4) | (b[i + 1] >> 4)];
        text += m_alphabet[(b[i + 1] & 15) << 2];
        text += '=';
    }
    if (text.size() <= kBase64LineLength)
        return QString::fromLatin1(text);
    QByteArray lines;
    for (qsizetype at = 0; at < text.size(); at += kBase64LineLength) {
        const QByteArray line = text.mid(at, kBase64LineLength);
        lines += line;
        if (line.size() == kBase64LineLength)
            lines += "\r\n";
    }
    return QString::fromLatin1(lines);
}

QByteArray clsBlowfish::decodeArray64(const QString& sInput) {
    initBase64Tables();
    QString s = sInput;
    s.remove(QStringLiteral("\r\n"));
    s.remove(QLatin1Char('='));
    QByteArray out;
    std::array<std::uint8_t, 4> v{};
    int have = 0;
    auto flush = [&](int count) {
        if (count >= 2)
            out += char((v[0] << 2) | (v[1] >> 4));
        if (count >= 3)
            out += char(((v[1] & 15) << 4) | (v[2] >> 2));
        if (count >= 4)
            out += char(((v[2] & 3) << 6) | v[3]);
    };
    for (const QChar ch : s) {
        v[have++] = m_reverse[ch.unicode() & 0xFF];
        if (have == 4) {
            flush(4);
            have = 0;
        }
    }
    flush(have);
    return out;
}

QString clsBlowfish::encode64(const QString& sInput) {
    if (sInput.isEmpty())
        return QString();
    return encodeArray64(toAnsi(sInput));
}

QString clsBlowfish::decode64(const QString& sInput) {
    if (sInput.isEmpty())
        return QString();
    return fromAnsi(decodeArray64(sInput));
}

bool clsBlowfish::encryptFile(QString& inFile, QString& outFile, bool overwrite, QString& key,
                              bool outputIn64) {
    if (!QFileInfo::exists(inFile) || (QFileInfo::exists(outFile) && !overwrite))
        return false;
    resetTables();
    QFile in(inFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    in.close();
    encryptByte(bytes, key);
    QFile::remove(outFile);
    QFile out(outFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(outputIn64 ? encodeArray64(bytes).toLatin1() : bytes);
    out.close();
    key.clear();
    inFile.clear();
    outFile.clear();
    return out.error() == QFileDevice::NoError;
}

bool clsBlowfish::decryptFile(QString& inFile, QString& outFile, bool overwrite, QString& key,
                              bool isFileIn64) {
    if (!QFileInfo::exists(inFile) || (QFileInfo::exists(outFile) && !overwrite))
        return false;
    auto fail = [&] {
        key.clear();
        inFile.clear();
        outFile.clear();
        return false;
    };
    QFile in(inFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail();
    QByteArray bytes = in.readAll();
    in.close();
    if (isFileIn64)
        bytes = decodeArray64(QString::fromLatin1(bytes));
    if (!decryptByte(bytes, key))
        return fail();
    QFile::remove(outFile);
    QFile out(outFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return fail();
    out.close();
    key.clear();
    inFile.clear();
    outFile.clear();
    return true;
}

} // namespace telvo::security
