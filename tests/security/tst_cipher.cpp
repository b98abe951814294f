/*
 * Tests Blowfish on single blocks, on whole messages in raw, Base64 and file form, and in the
 * password cipher, whose key comes from the settings. A message is framed as a 12-byte header, the
 * plain bytes and padding to a multiple of 8, then chained block by block. The header holds the
 * plain length, and deciphering accepts a message only if that length fits its size, so several
 * tests build or damage frames to reach that check. The password tests share one instance and must
 * set the key before they use it.
 */
#include "platform/core/Settings.h"
#include "security/PasswordCipher.h"
#include "security/clsBlowfish.h"

#include <QTemporaryDir>
#include <QtTest>

using telvo::security::clsBlowfish;

namespace {

// Reads the most significant byte first, so 4E F9 97 45 becomes 0x4EF99745. Where char is signed,
// a byte of 0x80 or more would sign-extend into the higher bits without the quint8 casts. at + 3
// must lie inside the array.
std::uint32_t word(const QByteArray& b, int at) {
    return (std::uint32_t(quint8(b[at])) << 24) | (std::uint32_t(quint8(b[at + 1])) << 16) |
           (std::uint32_t(quint8(b[at + 2])) << 8) | std::uint32_t(quint8(b[at + 3]));
}

// Enciphers a frame laid out by hand, in the class's chaining, so that
// deciphering meets exactly the header the test wants.
QByteArray chainEncipher(const clsBlowfish& bf, const QByteArray& frame) {
    // Works on a copy in steps of 8 and adds no padding, so the frame size must be a multiple of
    // 8.
    QByteArray out = frame;
    std::uint32_t cl = 0, cr = 0;
    for (int o = 0; o < out.size(); o += 8) {
        // Each half is mixed with the same half of the previous cipher block, or with zero for the
        // first one, so a block's cipher text depends on all the blocks before it.
        std::uint32_t l = word(out, o) ^ cl, r = word(out, o + 4) ^ cr;
        bf.encipherBlock(l, r);
        for (int i = 0; i < 4; ++i) {
            out[o + i] = char(l >> (24 - 8 * i));
            out[o + 4 + i] = char(r >> (24 - 8 * i));
        }
        // encipherBlock() changed l and r in place, so they hold the cipher text that the next
        // block needs.
        cl = l;
        cr = r;
    }
    return out;
}

// Builds a frame whose header claims m plain bytes whether or not total has room for them. total
// must be at least 12, as the header is filled unconditionally.
QByteArray frameWithLength(qint32 m, int total) {
    QByteArray f(total, '\0');
    for (int i = 0; i < 12; ++i)
        f[i] = char(0x30 + i);
    // Overwrites bytes 8 to 11 of the filler with the length, least significant byte first, unlike
    // the cipher words: 5 becomes 05 00 00 00, and -1 becomes FF FF FF FF through the cast.
    for (int i = 0; i < 4; ++i)
        f[8 + i] = char((quint32(m) >> (8 * i)) & 0xFF);
    for (int i = 12; i < total; ++i)
        f[i] = char('a' + i % 26);
    return f;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it fills the table from which its namesake is called once per row.
class TestCipher : public QObject {
    Q_OBJECT
private slots:
    void publishedVectors_data();
    void publishedVectors();
    void ownArrangementDiffersFromPublished();
    void blockRoundTrip();
    void roundTrip_data();
    void roundTrip();
    void stringFormsEmptyCallerArguments();
    void keyInForce();
    void keyBeyond72BytesHasNoEffect();
    void decipherFailures_data();
    void decipherFailures();
    void sizeCheck_data();
    void sizeCheck();
    void base64_data();
    void base64();
    void base64OddCharacterIgnored();
    void progressAtMostOncePerPercent();
    void files();
    void passwordCipher();
    void passwordCipherKeyMatters();
};

void TestCipher::publishedVectors_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // The row is named after key and plain text together, since either of them alone comes back in
    // other rows.
    auto row = [](const char* k, const char* p, const char* c) {
        QTest::addRow("%s/%s", k, p) << QByteArray::fromHex(k) << QByteArray::fromHex(p)
                                     << QByteArray::fromHex(c);
    };
    row("0000000000000000", "0000000000000000", "4EF997456198DD78");
    row("FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A");
    row("3000000000000000", "1000000000000001", "7D856F9A613063F2");
    row("1111111111111111", "1111111111111111", "2466DD878B963C9D");
    row("0123456789ABCDEF", "1111111111111111", "61F9C3802281B096");
    row("1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7");
    row("FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D");
    row("7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B");
    row("0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0");
}

void TestCipher::publishedVectors() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // The expected values hold for the published table arrangement, which has to be asked for, as
    // the default constructor gives the other one.
    clsBlowfish bf(clsBlowfish::SBoxArrangement::Published);
    bf.setKeyBytes(key);
    std::uint32_t l = word(plain, 0), r = word(plain, 4);
    bf.encipherBlock(l, r);
    QCOMPARE(l, word(cipher, 0));
    QCOMPARE(r, word(cipher, 4));
    bf.decipherBlock(l, r);
    QCOMPARE(l, word(plain, 0));
    QCOMPARE(r, word(plain, 4));
}

void TestCipher::ownArrangementDiffersFromPublished() {
    // Both objects get the same key and the same block, so a difference in either half comes from
    // the table arrangement.
    for (const QByteArray& key : {QByteArray(), QByteArray::fromHex("0000000000000000")}) {
        clsBlowfish own, published(clsBlowfish::SBoxArrangement::Published);
        own.setKeyBytes(key);
        published.setKeyBytes(key);
        std::uint32_t l1 = 0, r1 = 0, l2 = 0, r2 = 0;
        own.encipherBlock(l1, r1);
        published.encipherBlock(l2, r2);
        QVERIFY(l1 != l2 || r1 != r2);
    }
    // A cipher text of the program's arrangement does not decipher with the published one.
    clsBlowfish own, published(clsBlowfish::SBoxArrangement::Published);
    QByteArray data("PASSWORD");
    own.encryptByte(data);
    // The wrong tables turn the header into noise. 8 plain bytes make 24 bytes of cipher text, so
    // the length read back would have to lie from 5 to 12 to be accepted.
    QVERIFY(!published.decryptByte(data));
}

void TestCipher::blockRoundTrip() {
    clsBlowfish bf; // initial tables, empty key
    const std::uint32_t l0 = 0x01234567, r0 = 0x89ABCDEF;
    std::uint32_t l = l0, r = r0;
    bf.encipherBlock(l, r);
    QVERIFY(l != l0 || r != r0);
    bf.decipherBlock(l, r);
    QCOMPARE(l, l0);
    QCOMPARE(r, r0);
}

// cipherSize is the plain length plus 12, rounded up to a multiple of 8: 4 bytes give exactly 16,
// 5 give 17 and so 24, 1000 give 1012 and so 1016. An empty message still takes 16 for its header.
void TestCipher::roundTrip_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("cipherSize");
    QTest::newRow("empty") << QByteArray() << QString() << 16;
    QTest::newRow("1 byte") << QByteArray("A") << QString() << 16;
    QTest::newRow("4 bytes") << QByteArray("ABCD") << QStringLiteral("k") << 16;
    QTest::newRow("5 bytes") << QByteArray("ABCDE") << QString() << 24;
    QTest::newRow("12 bytes") << QByteArray("ABCDEFGHIJKL") << QStringLiteral("secret key") << 24;
    QTest::newRow("13 bytes") << QByteArray("ABCDEFGHIJKLM") << QString() << 32;
    QTest::newRow("20 bytes") << QByteArray(20, '\xff') << QStringLiteral("K") << 32;
    // The explicit size is needed because the constructor would otherwise stop at the first zero
    // byte and leave an empty array.
    QTest::newRow("zero bytes inside") << QByteArray("\0\0\0x\0", 5) << QStringLiteral("z") << 24;
    QTest::newRow("many blocks") << QByteArray(1000, 'q') << QStringLiteral("long") << 1016;
}

void TestCipher::roundTrip() {
    QFETCH(QByteArray, plain);
    QFETCH(QString, key);
    QFETCH(int, cipherSize);
    clsBlowfish bf;
    // Two copies, because encryptByte() puts the cipher text in the array that held the plain
    // bytes.
    QByteArray a = plain, b = plain;
    bf.encryptByte(a, key);
    bf.encryptByte(b, key);
    QCOMPARE(a.size(), cipherSize);
    QVERIFY(a != b);   // random header words
    clsBlowfish other; // a second instance with the same key reads them
    QVERIFY(other.decryptByte(a, key));
    QVERIFY(bf.decryptByte(b, key));
    QCOMPARE(a, plain);
    QCOMPARE(b, plain);
}

void TestCipher::stringFormsEmptyCallerArguments() {
    clsBlowfish bf;
    for (bool in64 : {false, true}) {
        // The string calls empty both arguments, so they are built anew in each pass, and key2
        // repeats the key for the way back.
        QString text = QStringLiteral("ADMIN\u00e9"), key = QStringLiteral("k1");
        const QString stored = bf.encryptString(text, key, in64);
        QVERIFY(text.isEmpty());
        QVERIFY(key.isEmpty());
        // fromBase64() skips characters outside its alphabet, so encoding again gives the same
        // text only if stored had no line breaks or other additions.
        if (in64)
            QCOMPARE(stored, QString::fromLatin1(QByteArray::fromBase64(stored.toLatin1()).toBase64()));
        else
            QCOMPARE(stored.size(), 24);
        QString back = stored, key2 = QStringLiteral("k1");
        const auto plain = bf.decryptString(back, key2, in64);
        QVERIFY(back.isEmpty());
        QVERIFY(key2.isEmpty());
        QVERIFY(plain.has_value());
        QCOMPARE(*plain, QStringLiteral("ADMIN\u00e9"));
    }
}

void TestCipher::keyInForce() {
    clsBlowfish bf, reference;
    reference.setKey(QStringLiteral("alpha"));
    std::uint32_t rl = 7, rr = 9;
    reference.encipherBlock(rl, rr);

    bf.setKey(QStringLiteral("alpha"));
    bf.setKey(QStringLiteral("alpha")); // the same key again: still keyed once
    QByteArray data("x");
    bf.encryptByte(data, QString()); // an empty key keeps "alpha" in force
    // A block shows which key is in force: if the second setKey() had mixed the key into tables
    // already keyed, or the empty key had reset them, the result would differ from rl and rr.
    std::uint32_t l = 7, r = 9;
    bf.encipherBlock(l, r);
    QCOMPARE(l, rl);
    QCOMPARE(r, rr);

    // An empty key means two things: encryptByte() keeps the current key, while setKey() drops it.
    bf.setKey(QString()); // back to the initial tables
    clsBlowfish initial;
    std::uint32_t il = 7, ir = 9, l2 = 7, r2 = 9;
    initial.encipherBlock(il, ir);
    bf.encipherBlock(l2, r2);
    QCOMPARE(l2, il);
    QCOMPARE(r2, ir);
}

// Blowfish mixes the key into 18 subkeys of 4 bytes each, 18 * 4 = 72, so later bytes are not
// reached. The 71-byte key wraps round one place early and puts '!' where the full key has 'h',
// which changes the result.
void TestCipher::keyBeyond72BytesHasNoEffect() {
    QByteArray k72;
    for (int i = 0; i < 72; ++i)
        k72 += char('!' + i);
    clsBlowfish a, b, c;
    a.setKeyBytes(k72);
    b.setKeyBytes(k72 + "tail");
    c.setKeyBytes(k72.left(71));
    std::uint32_t al = 1, ar = 2, bl = 1, br = 2, cl = 1, cr = 2;
    a.encipherBlock(al, ar);
    b.encipherBlock(bl, br);
    c.encipherBlock(cl, cr);
    QCOMPARE(bl, al);
    QCOMPARE(br, ar);
    QVERIFY(cl != al || cr != ar);
}

// The lengths 24 + 1 = 25 and 16 + 5 = 21 are no multiples of 8, and a single block of 8 cannot
// hold the 12-byte header.
void TestCipher::decipherFailures_data() {
    QTest::addColumn<int>("keep");  // bytes of a 24-byte cipher text kept
    QTest::addColumn<int>("extra"); // junk bytes added after them
    QTest::newRow("nothing") << 0 << 0;
    QTest::newRow("one blank") << 0 << 1;
    QTest::newRow("seven bytes") << 0 << 7;
    QTest::newRow("one block") << 8 << 0;
    QTest::newRow("whole plus one") << 24 << 1;
    QTest::newRow("two blocks and a part") << 16 << 5;
}

void TestCipher::decipherFailures() {
    QFETCH(int, keep);
    QFETCH(int, extra);
    clsBlowfish bf;
    QByteArray full("HELLO WORLD");
    bf.encryptByte(full);
    QByteArray data = full.left(keep) + QByteArray(extra, ' ');
    const QByteArray before = data;
    QVERIFY(!bf.decryptByte(data));
    // A failed run may change the whole blocks, so just the size and the tail are compared.
    QCOMPARE(data.size(), before.size());
    QCOMPARE(data.right(extra), before.right(extra)); // a trailing part stays as it was
    QString text = QString::fromLatin1(before), key;
    QVERIFY(!bf.decryptString(text, key, false).has_value());
}

// A frame of N bytes claiming m passes when N - m lies from 12 to 19, the header plus at most 7
// bytes of padding. 16 - 4 = 12 passes, 24 - 4 = 20 does not. A length of -1 gives 17, inside that
// range, so the sign must be refused separately.
void TestCipher::sizeCheck_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("passes");
    QTest::newRow("negative") << -1 << 16 << false;
    QTest::newRow("N-m = 11") << 5 << 16 << false;
    QTest::newRow("N-m = 12") << 4 << 16 << true;
    QTest::newRow("N-m = 19") << 5 << 24 << true;
    QTest::newRow("N-m = 20") << 4 << 24 << false;
    QTest::newRow("zero length") << 0 << 16 << true;
    QTest::newRow("huge") << 0x7fffffff << 16 << false;
}

void TestCipher::sizeCheck() {
    QFETCH(int, length);
    QFETCH(int, total);
    QFETCH(bool, passes);
    clsBlowfish bf;
    const QByteArray frame = frameWithLength(length, total);
    QByteArray data = chainEncipher(bf, frame);
    QCOMPARE(bf.decryptByte(data), passes);
    if (passes)
        QCOMPARE(data, frame.mid(12, length));
    else
        QCOMPARE(data, frame); // fully deciphered, header and padding included
}

// 57 bytes fill a line, as 57 / 3 * 4 = 76 characters. A break follows each full line, even at the
// end, so 114 bytes give 2; a text of exactly one line gets none.
void TestCipher::base64_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("lineBreaks");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("2") << 2 << 0;
    QTest::newRow("57: exactly one line") << 57 << 0;
    QTest::newRow("58") << 58 << 1;
    QTest::newRow("114: two full lines") << 114 << 2;
    QTest::newRow("200") << 200 << 3;
}

void TestCipher::base64() {
    QFETCH(int, bytes);
    QFETCH(int, lineBreaks);
    QByteArray data;
    for (int i = 0; i < bytes; ++i)
        data += char((i * 37 + 11) & 0xFF);
    clsBlowfish bf;
    const QString text = bf.encodeArray64(data);
    QCOMPARE(text.count(QStringLiteral("\r\n")), lineBreaks);
    QString joined = text;
    joined.remove(QStringLiteral("\r\n"));
    QCOMPARE(joined.toLatin1(), data.toBase64());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size() - 1; ++i)
        QCOMPARE(lines[i].size(), 76);
    // With 114 bytes the text ends in a break and the last piece is empty. With 57 it is the one
    // full line, which the second condition lets through.
    QVERIFY(lines.last().size() < 76 || lines.size() == 1);
    QCOMPARE(bf.decodeArray64(text), data);
    QCOMPARE(bf.decode64(bf.encode64(QString::fromLatin1(data))), QString::fromLatin1(data));
}

void TestCipher::base64OddCharacterIgnored() {
    clsBlowfish bf;
    const QString text = QStringLiteral("QUJDREVG"); // "ABCDEF"
    // Four characters carry 3 bytes. A ninth leaves 6 bits over, too few for a byte, so it must
    // add nothing.
    QCOMPARE(bf.decodeArray64(text + QLatin1Char('Q')), bf.decodeArray64(text));
    QCOMPARE(bf.decodeArray64(text), QByteArray("ABCDEF"));
    QCOMPARE(bf.decodeArray64(QStringLiteral("QQ==")), QByteArray("A"));
    QVERIFY(bf.decodeArray64(QStringLiteral("====")).isEmpty());
}

void TestCipher::progressAtMostOncePerPercent() {
    clsBlowfish bf;
    QList<int> seen;
    bf.progress = [&](int& p) { seen << p; };
    // 80000 bytes are framed to 80016, or 10002 blocks, about 100 to a percent, so a call per
    // block would far exceed the limit of 102.
    QByteArray data(80000, 'x');
    bf.encryptByte(data);
    QCOMPARE(seen.first(), 0);
    QCOMPARE(seen.last(), 100);
    QVERIFY(seen.size() <= 102);
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY(seen[i] > seen[i - 1]);
    seen.clear();
    QVERIFY(bf.decryptByte(data));
    QCOMPARE(seen.first(), 0);
    QCOMPARE(seen.last(), 100);
    QVERIFY(seen.size() <= 102);
    seen.clear();
    QByteArray bad(64, 'z');
    QVERIFY(!bf.decryptByte(bad));
    QVERIFY(!seen.contains(100)); // no final event for a failed run
}

void TestCipher::files() {
    QTemporaryDir dir;
    const QString plainPath = dir.filePath("plain.txt"), encPath = dir.filePath("enc.bin"),
                  backPath = dir.filePath("back.txt");
    // 300 bytes run through all 256 values, zero and line ends included, so a text-mode write or
    // an early stop could not go unnoticed.
    QByteArray content(300, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i);
    {
        // The enclosing block closes the file, which writes out the buffered bytes before
        // encryptFile() reads them.
        QFile f(plainPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    clsBlowfish bf;
    for (bool in64 : {false, true}) {
        QString in = plainPath, out = encPath, key = QStringLiteral("file key");
        QVERIFY(bf.encryptFile(in, out, true, key, in64));
        QVERIFY(in.isEmpty() && out.isEmpty() && key.isEmpty());
        in = encPath;
        out = backPath;
        key = QStringLiteral("file key");
        QVERIFY(bf.decryptFile(in, out, true, key, in64));
        QFile f(backPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
    // Existing output without overwrite, and a missing input, are refused untouched.
    QString in = plainPath, out = backPath, key = QStringLiteral("k");
    // back.txt exists from the loop above. A refused call leaves the key alone, so the same key
    // serves the calls that follow.
    QVERIFY(!bf.encryptFile(in, out, false, key, false));
    QCOMPARE(key, QStringLiteral("k"));
    in = dir.filePath("missing");
    QVERIFY(!bf.encryptFile(in, out, true, key, false));
    // A file that does not decipher is reported.
    in = plainPath;
    out = dir.filePath("never");
    // 300 bytes are no multiple of 8, so this is no cipher text. The attempt was made, though, and
    // so the key is emptied.
    QVERIFY(!bf.decryptFile(in, out, true, key, false));
    QVERIFY(key.isEmpty());
}

void TestCipher::passwordCipher() {
    QTemporaryDir dir;
    telvo::setDataDir(dir.path());
    telvo::settings().clear();
    telvo::settings().setValue(QStringLiteral("PasswordCipherKey"), QStringLiteral("installation key"));
    auto& pc = telvo::security::PasswordCipher::instance();

    struct Case {
        QString typed, stored;
        int size;
    };
    // The typed password is trimmed and upper-cased before enciphering, and the size follows from
    // the result: "  abcd " becomes 4 characters, and 4 + 12 = 16.
    const QList<Case> cases = {
        {"  abcd ", "ABCD", 16}, {"abcde", "ABCDE", 24}, {"Secret123456", "SECRET123456", 24}, {"", "", 16}};
    for (const Case& c : cases) {
        const QByteArray stored = pc.encipherPassword(c.typed);
        QCOMPARE(stored.size(), c.size);
        QCOMPARE(pc.decipherPassword(stored), std::optional<QString>(c.stored));
    }
    const QByteArray stored = pc.encipherPassword(QStringLiteral("Tiger"));
    // Log-in ignores case but does not trim: " tiger" fails, although encipherPassword() would
    // store it as TIGER.
    QVERIFY(pc.matchesLogin(stored, QStringLiteral("tiger")));
    QVERIFY(pc.matchesLogin(stored, QStringLiteral("TIGER")));
    QVERIFY(!pc.matchesLogin(stored, QStringLiteral(" tiger")));
    QVERIFY(!pc.matchesLogin(stored, QStringLiteral("tige")));
    // An empty password never matches, not even a stored empty one.
    QVERIFY(!pc.matchesLogin(pc.encipherPassword(QString()), QString()));
    // Stored values that do not decipher count as wrong.
    QVERIFY(!pc.decipherPassword(QByteArray("TIGER")).has_value());
    QVERIFY(!pc.matchesLogin(QByteArray("TIGER"), QStringLiteral("tiger")));
    // 16 bytes is a size that a stored password can have, so the size alone does not refuse this
    // one, unlike the 5 bytes above.
    QVERIFY(!pc.matchesLogin(QByteArray(16, '\0'), QStringLiteral("tiger")));
}

void TestCipher::passwordCipherKeyMatters() {
    QTemporaryDir dir;
    telvo::setDataDir(dir.path());
    telvo::settings().clear();
    telvo::settings().setValue(QStringLiteral("PasswordCipherKey"), QStringLiteral("first"));
    auto& pc = telvo::security::PasswordCipher::instance();
    const QByteArray stored = pc.encipherPassword(QStringLiteral("abc"));
    // The instance is told nothing of the change, so it has to follow the setting from call to
    // call. With the first key back, the old stored value must match again.
    telvo::settings().setValue(QStringLiteral("PasswordCipherKey"), QStringLiteral("second"));
    QVERIFY(!pc.matchesLogin(stored, QStringLiteral("abc")));
    telvo::settings().setValue(QStringLiteral("PasswordCipherKey"), QStringLiteral("first"));
    QVERIFY(pc.matchesLogin(stored, QStringLiteral("abc")));
}

// No test here needs a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
