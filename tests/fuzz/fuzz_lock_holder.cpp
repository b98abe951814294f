// The words read from an installation lock file, on any bytes: a plain
// computer name and process number or "another workstation", never more than
// the bytes hold, and what a holder writes reads back as it was written.
#include "setup/LockHolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace telvo::setup;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString words = lockHolderWords(bytes);
    if (words.size() > 120 || words.contains(QLatin1Char('\n')))
        __builtin_trap();
    const QString name = QString::fromLatin1(bytes.left(12).toHex());
    if (!name.isEmpty() &&
        lockHolderWords(lockHolderContent(name, 4242)) != QStringLiteral("the computer %1 (process 4242)").arg(name))
        __builtin_trap();
    return 0;
}
