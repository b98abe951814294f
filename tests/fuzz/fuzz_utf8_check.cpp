// The backup's check of SQLite's stored text bytes, on any bytes: it agrees
// with a decoder written from the code points' ranges, and a text it passes
// comes back byte for byte through the program's own reading of UTF-8.
#include "platform/db/Utf8Check.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

bool wellFormed(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        const uint8_t c = p[i];
        size_t len;
        uint32_t cp, least;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (n - i < len)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20)
        return 0;
    const bool ok = telvo::db::isUtf8(data, int(size));
    if (ok != wellFormed(data, size))
        __builtin_trap();
    if (ok) {
        const QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
        if (telvo::db::textFromUtf8(bytes.constData(), bytes.size()).toUtf8() != bytes)
            __builtin_trap();
    }
    return 0;
}
