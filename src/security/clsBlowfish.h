#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace telvo::security {

// Blowfish (64-bit blocks, 16 rounds) in the program's own framing:
//   12-byte header (two random words and the plain length, least significant
//   byte first), the plain bytes, zero padding to a whole number of blocks,
//   all enciphered in CBC mode with a zero initial vector; block halves are
//   read and written most significant byte first.
// The initial S-box words are the standard ones dealt out in the program's own
// arrangement, so a plain Blowfish library does not read what this class writes.
// Strings become bytes through a single-byte code page (Latin-1): one byte per
// character and back, so a cipher text held as a String keeps every byte.
// Functions taking a key treat an empty key as "keep the key in force".
class clsBlowfish {
public:
    // Where the 1024 initial S-box words go. The program always uses its own
    // arrangement; the published one exists to check the core against the
    // published test vectors.
    enum class SBoxArrangement { Program, Published };

    explicit clsBlowfish(SBoxArrangement arrangement = SBoxArrangement::Program);

    // Base64 with the standard alphabet, "=" padding and lines of 76 characters,
    // each full line followed by CR LF.
    QString decode64(const QString& sInput);
    QByteArray decodeArray64(const QString& sInput);
    QString encode64(const QString& sInput);
    QString encodeArray64(const QByteArray& bytInput);

    // Frames and enciphers the array in place; it grows to the cipher text's length.
    void encryptByte(QByteArray& byteArray, const QString& key);
    void encryptByte(QByteArray& byteArray) { encryptByte(byteArray, QString()); }
    // Deciphers in place. Returns false, leaving the array as far as it got,
    // when the data is shorter than a framed text, is not a whole number of
    // blocks, or fails the size check; on success the array holds the plain bytes.
    [[nodiscard]] bool decryptByte(QByteArray& byteArray, const QString& key);
    [[nodiscard]] bool decryptByte(QByteArray& byteArray) { return decryptByte(byteArray, QString()); }

    // Enciphers a string; the result holds one character per enciphered byte
    // (or its Base64 text). The caller's text and key are emptied.
    QString encryptString(QString& text, QString& key, bool outputIn64);
    // Deciphers a string written by encryptString; nothing when the value does
    // not decipher. The caller's text and key are emptied.
    std::optional<QString> decryptString(QString& text, QString& key, bool isTextIn64);

    // Changes the key in force: the same key again changes nothing; another key
    // resets the tables and, when not empty, runs the key schedule over them.
    void setKey(const QString& newValue);
    void setKeyBytes(const QByteArray& newValue);

    // Whole-file forms. Return false, doing nothing, when the input is missing or
    // the output exists and may not be overwritten. The caller's paths and key
    // are emptied when the operation runs.
    bool encryptFile(QString& inFile, QString& outFile, bool overwrite, QString& key, bool outputIn64);
    bool decryptFile(QString& inFile, QString& outFile, bool overwrite, QString& key, bool isFileIn64);

    // Raised while enciphering or deciphering: 0 at the first block, at most
    // once per whole percent after it, and 100 at the end of a good run.
    std::function<void(int& percent)> progress;

    // The block core on two halves, in place.
    void encipherBlock(std::uint32_t& l, std::uint32_t& r) const;
    void decipherBlock(std::uint32_t& l, std::uint32_t& r) const;

private:
    void resetTables();
    std::uint32_t roundFunction(std::uint32_t x) const;
    void progressStep(qsizetype offset, qsizetype total, double& threshold);
    void raiseProgress(int percent);
    void initBase64Tables();

    SBoxArrangement m_arrangement;
    std::array<std::uint32_t, 18> m_p{};
    std::array<std::array<std::uint32_t, 256>, 4> m_s{};
    QByteArray m_keyInForce;
    std::array<char, 64> m_alphabet{};
    std::array<std::uint8_t, 256> m_reverse{};
};

} // namespace telvo::security
