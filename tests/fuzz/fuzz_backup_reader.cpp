// The backup reader on any bytes: the checksum's check, then every section
// read in order as a restore and a backup's reading back read it (readBack),
// through the checked reading that hashes them on the way and the digest read
// at the end, whatever the checksum said (a file of the first
// format has none; a crafted one can carry a right one). Nothing
// here may crash, overflow or read past the bytes, nor take memory or time
// beyond what the bytes bear out; a refusal in words is the only way out.
#include "setup/BackupFormat.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace telvo::setup;
    using namespace telvo::setup::backupformat;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    try {
        verifyBackup(file);
    } catch (const BackupRefused&) {
    }
    file.seek(0);
    try {
        readBack(file);
    } catch (const BackupRefused&) {
    }
    return 0;
}
