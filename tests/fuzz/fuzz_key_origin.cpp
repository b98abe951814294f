// The words read from the database's record of the installation that made
// its password key, on any bytes (a restored backup's): a plain computer
// name and a printable folder or "the installation the database was made
// on", never a line break nor more than the bytes hold, and what an
// installation writes reads back as it was written.
#include "security/KeyOrigin.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace telvo::security;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString words = keyOriginWords(bytes);
    if (words.size() > 520 || words.contains(QLatin1Char('\n')) || words.contains(QLatin1Char('\r')))
        __builtin_trap();
    const QString name = QString::fromLatin1(bytes.left(12).toHex());
    const QString folder = QStringLiteral("/home/") + name;
    if (!name.isEmpty() &&
        keyOriginWords(keyOriginContent(name, folder)) !=
            QStringLiteral("the installation on the computer %1 (data folder %2)").arg(name, folder))
        __builtin_trap();
    return 0;
}
