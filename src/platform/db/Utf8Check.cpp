/*
 * Checks bytes against the UTF-8 rules by hand, one sequence at a time, and turns UTF-8 into text
 * without losing a leading U+FEFF.
 */
#include "platform/db/Utf8Check.h"

#include <QStringDecoder>

namespace telvo::db {

bool isUtf8(const unsigned char* p, int n) {
    int i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned lowest = 0, highest = 0xBF; // the second byte's bounds
        // C0 and C1 are left out because they could begin just overlong forms; a stray 80..BF
        // falls to the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            // E0 9F BF would spell U+07FF, which fits in two bytes.
            lowest = c == 0xE0 ? 0xA0 : 0x80;
            // ED 9F BF is U+D7FF, the last character before the surrogates.
            highest = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            lowest = c == 0xF0 ? 0x90 : 0x80;
            // F4 8F BF BF is U+10FFFF, the highest allowed.
            highest = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // Must come before the reads below: with n = 3, a three-byte lead at i = 1 gives 1 + 2 >=
        // 3 and is refused.
        if (i + more >= n) // cut off
            return false;
        if (p[i + 1] < lowest || p[i + 1] > highest)
            return false;
        for (int k = 2; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += more + 1;
    }
    return true;
}

QString textFromUtf8(const char* p, qsizetype n) {
    if (n >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF) {
        QStringDecoder keepingAll(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return keepingAll(QByteArrayView(p, n));
    }
    return QString::fromUtf8(p, n);
}

} // namespace telvo::db
